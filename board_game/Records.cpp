/*
 * Converts the best-average and best-score records to and from text, and replaces them when a
 * finished game matches or beats them. Reading picks its fields by line position, in the order
 * that writing puts them out, so the two must change together. Numbers are parsed strictly and can
 * reject the data, while texts are only trimmed and cut.
 */
#include "board_game/Records.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/TextLines.h"

namespace game {
namespace {

constexpr size_t kLineCount = 6;

std::string_view trimmed(std::string_view s)
{
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::optional<Money> numberOf(std::string_view line, Money lo, Money hi)
{
    const std::string_view s = trimmed(line);
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // std::from_chars takes a minus sign but no plus, so "+5" is read from the 5.
    if (first != last && *first == '+') ++first;
    Money n = 0;
    const auto [ptr, ec] = std::from_chars(first, last, n);
    // Digits followed by anything else, such as "12x", stop short of the end and are refused.
    if (s.empty() || ec != std::errc() || ptr != last || n < lo || n > hi) return std::nullopt;
    return n;
}

// The first `count` characters of UTF-8 text; a continuation byte belongs
// to the character before it.
std::string_view firstCharacters(std::string_view s, size_t count)
{
    size_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        // With a count of 2, "aéb" is cut at the b, after three bytes, so the é stays whole.
        if (seen++ == count) return s.substr(0, i);
    }
    return s;
}

// A text too long for a name is cut: the numbers beside it still count.
std::string textOf(std::string_view line)
{
    const std::string_view text = trimmed(line.substr(0, line.find(',')));
    // Trimmed again because the cut can fall just after a blank.
    return std::string(trimmed(firstCharacters(text, kMaxNameLength)));
}

// A line break inside a text would shift every later line.
std::string oneLine(std::string s)
{
    for (char& c : s) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return s;
}

std::string numberLine(long long n)
{
    // The blank stands in the place of the sign: 5 gives " 5" and -5 gives "-5"; numberOf trims it
    // off.
    return (n < 0 ? "" : " ") + std::to_string(n) + "\r\n";
}

}  // namespace

bool readRecordsInto(Records& held, const std::string& data)
{
    const std::vector<std::string_view> lines = platform::text::splitLines(data);
    if (lines.size() < kLineCount) return false;
    const auto average = numberOf(lines[0], INT64_MIN, INT64_MAX);
    if (!average) return false;
    if (*average == 0) {
        held.bestAverage = 0;
        return true;
    }
    // Both numbers are checked before held is assigned, and the int range keeps the cast below
    // lossless.
    const auto players = numberOf(lines[1], INT_MIN, INT_MAX);
    const auto score = numberOf(lines[3], INT64_MIN, INT64_MAX);
    if (!players || !score) return false;
    held = {*average, static_cast<int>(*players), textOf(lines[2]), *score, textOf(lines[4]), textOf(lines[5])};
    return true;
}

std::string formatRecords(const Records& records)
{
    return numberLine(records.bestAverage) + numberLine(records.bestAveragePlayers) + oneLine(records.bestAverageDate) +
           "\r\n" + numberLine(records.bestScore) + oneLine(records.bestScoreDate) + "\r\n" +
           oneLine(records.bestScoreName) + "\r\n";
}

void updateRecords(Records& records, Money winnerCash, const std::string& winnerName, Money gameAverage,
                   int playerCount, const std::string& today)
{
    // The two records are judged separately, so one game may replace either, both or neither.
    if (!(records.bestScore > winnerCash)) {
        records.bestScore = winnerCash;
        records.bestScoreDate = today;
        records.bestScoreName = winnerName;
    }
    if (!(records.bestAverage > gameAverage)) {
        records.bestAverage = gameAverage;
        records.bestAveragePlayers = playerCount;
        records.bestAverageDate = today;
    }
}

}  // namespace game
