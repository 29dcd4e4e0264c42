/*
 * Turns the text of a script into two queues, one of input events and one of draw values, both in
 * script order. The text is cut at line feeds and each line goes through the same parser object,
 * because a wait is no event of its own: it is kept in the parser and attached to the next event.
 * Lines must therefore be parsed in order. A line that cannot be understood ends the parse with a
 * SimError that carries its number.
 */
#include "platform/sim/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace platform::sim {

namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 character pass through
// untouched.
std::string lowerCase(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

bool isBlank(char c)
{
    // The carriage return counts as blank because parseScript() cuts at line feeds only; trimming
    // then removes what a CRLF line end leaves behind.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string trim(const std::string& s)
{
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && isBlank(s[begin])) ++begin;
    while (end > begin && isBlank(s[end - 1])) --end;
    // For a text of blanks alone, begin has reached end and the result is empty.
    return s.substr(begin, end - begin);
}

const std::map<std::string, int>& namedKeys()
{
    // Built on the first call and only read afterwards.
    static const std::map<std::string, int> keys = [] {
        std::map<std::string, int> k{
            {"enter", 13}, {"esc", 27},  {"space", 32},      {"tab", 9},   {"backspace", 8},
            {"shift", 16}, {"ctrl", 17}, {"alt", 18},        {"left", 37}, {"up", 38},
            {"right", 39}, {"down", 40}, {"kpdecimal", 110},
        };
        // Letters take the codes of their capitals: 'c' gives 65 + 2 = 67.
        for (char c = 'a'; c <= 'z'; ++c) k[std::string(1, c)] = 65 + (c - 'a');
        for (char c = '0'; c <= '9'; ++c) k[std::string(1, c)] = 48 + (c - '0');
        // f1 gives 112 and f12 gives 123.
        for (int i = 1; i <= 12; ++i) k["f" + std::to_string(i)] = 111 + i;
        for (int i = 0; i <= 9; ++i) k["kp" + std::to_string(i)] = 96 + i;
        return k;
    }();
    return keys;
}

// The longest wait, alone or added up (about 31 years).
constexpr long long kLongestWaitSeconds = 1'000'000'000;

[[noreturn]] void fail(int lineNumber, const std::string& what)
{
    throw SimError("script line " + std::to_string(lineNumber) + ": " + what);
}

bool parseInteger(const std::string& s, long long& value)
{
    // Without this check an empty text would pass as 0, since strtoll would stop exactly at its
    // end.
    if (s.empty()) return false;
    // strtoll sets errno on overflow but never clears it, so an older error would be taken for a
    // failure here.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(s.c_str(), &end, 10);
    // The whole text must have been used: "12x" stops at the x and is refused.
    return errno == 0 && end == s.c_str() + s.size();
}

}  // namespace

std::optional<int> keyCodeOf(const std::string& rawName)
{
    std::string name = lowerCase(rawName);
    const auto& keys = namedKeys();
    if (auto it = keys.find(name); it != keys.end()) return it->second;
    // A bare "vk" has no digits and is an unknown name.
    if (name.size() > 2 && name.compare(0, 2, "vk") == 0) {
        std::string digits = name.substr(2);
        for (char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
        }
        // At most three digits, so std::stoi cannot overflow. "vk013" gives 13, while "vk256"
        // passes here and fails the range check below.
        if (digits.size() > 3) return std::nullopt;
        int code = std::stoi(digits);
        if (code <= 255) return code;
    }
    return std::nullopt;
}

void ScriptParser::parseLine(const std::string& rawLine, int lineNumber, Script& script)
{
    std::string line = rawLine;
    // The comment is cut before the command is looked at, so a '#' cannot be part of a text to
    // type either.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    line = trim(line);
    if (line.empty()) return;

    size_t split = 0;
    while (split < line.size() && !isBlank(line[split])) ++split;
    // Only the command word is lowered; the argument keeps its case, which 'type' needs to tell
    // capitals apart.
    const std::string command = lowerCase(line.substr(0, split));
    const std::string argument = trim(line.substr(split));

    auto addKey = [&](ScriptEvent::Kind kind, int code) {
        // The event takes the whole pending wait, which then starts again from zero. After "wait
        // 1" and "wait 0.5", "type ab" gives the a 1,500,000 microseconds and the b none.
        script.events.push_back(ScriptEvent{kind, code, pendingWait_, lineNumber});
        pendingWait_ = 0;
    };
    auto keyArgument = [&]() {
        if (argument.empty()) fail(lineNumber, "'" + command + "' needs a key name");
        auto code = keyCodeOf(argument);
        if (!code) fail(lineNumber, "unknown key name '" + argument + "'");
        return *code;
    };

    if (command == "key") {
        addKey(ScriptEvent::kKey, keyArgument());
    } else if (command == "key!") {
        addKey(ScriptEvent::kKeyNow, keyArgument());
    } else if (command == "type") {
        if (argument.empty()) fail(lineNumber, "'type' needs a text");
        for (size_t i = 0; i < argument.size(); ++i) {
            const char c = argument[i];
            if (c >= 'a' && c <= 'z') {
                addKey(ScriptEvent::kKey, 65 + (c - 'a'));
            } else if (c >= 'A' && c <= 'Z') {
                // A capital becomes two events, shift and then the letter: "A" gives 16 and 65. A
                // pending wait goes to the shift.
                addKey(ScriptEvent::kKey, 16);
                addKey(ScriptEvent::kKey, 65 + (c - 'A'));
            } else if (c >= '0' && c <= '9') {
                addKey(ScriptEvent::kKey, 48 + (c - '0'));
            } else if (c == ' ') {
                addKey(ScriptEvent::kKey, 32);
            } else {
                // The whole character, not its first byte.
                size_t end = i + 1;
                while (end < argument.size() && (static_cast<unsigned char>(argument[end]) & 0xC0) == 0x80) ++end;
                fail(lineNumber,
                     "'type' cannot type '" + argument.substr(i, end - i) + "' (only letters, digits and spaces)");
            }
        }
    } else if (command == "wait") {
        if (argument.empty()) fail(lineNumber, "'wait' needs a number of seconds");
        errno = 0;
        char* end = nullptr;
        double seconds = std::strtod(argument.c_str(), &end);
        // strtod also accepts "inf" and "nan". NaN would slip through both comparisons, as they
        // are false for it, so it has to be caught by isfinite.
        if (errno != 0 || end != argument.c_str() + argument.size() || !std::isfinite(seconds) || seconds < 0 ||
            seconds > kLongestWaitSeconds) {
            fail(lineNumber, "'wait' needs a number of seconds from 0 on, not '" + argument + "'");
        }
        // Waits add up only as far as one wait may go: far beyond any
        // session, and far from where the virtual clock would overflow.
        const Micros micros = std::llround(seconds * 1e6);
        // Reaching the limit exactly is allowed. With 999,999,999 seconds pending, "wait 1" still
        // fits and "wait 2" fails.
        if (pendingWait_ > kLongestWaitSeconds * 1'000'000 - micros) {
            fail(lineNumber, "the waits before the next key add up to more than " +
                                 std::to_string(kLongestWaitSeconds) + " seconds");
        }
        pendingWait_ += micros;
    } else if (command == "close" || command == "signal" || command == "signal!") {
        if (!argument.empty()) fail(lineNumber, "'" + command + "' takes nothing after it");
        const auto kind = command == "close"    ? ScriptEvent::kClose
                          : command == "signal" ? ScriptEvent::kSignal
                                                : ScriptEvent::kSignalNow;
        // These events use up the pending wait just as a key does.
        addKey(kind, 0);
    } else if (command == "draw") {
        long long value = 0;
        // The range is checked while the value is still a long long, before it is narrowed to int.
        // An empty argument is refused by parseInteger().
        if (!parseInteger(argument, value) || value < std::numeric_limits<int>::min() ||
            value > std::numeric_limits<int>::max()) {
            fail(lineNumber, "'draw' needs a whole number, not '" + argument + "'");
        }
        script.draws.push_back(ScriptDraw{static_cast<int>(value), lineNumber});
    } else {
        fail(lineNumber, "unknown command '" + command + "'");
    }
}

void refuseForcedDraws(const Script& script)
{
    // Draws are queued in script order, so the front one is the first in the text and gives the
    // line to report.
    if (script.draws.empty()) return;
    const ScriptDraw& d = script.draws.front();
    throw SimError("script line " + std::to_string(d.line) + ": draw " + std::to_string(d.value) +
                   " forces a draw, which a journal does not keep; seed the draws with --seed instead");
}

Script parseScript(const std::string& text)
{
    Script script;
    ScriptParser parser;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a line feed runs to the end of the text; a line feed at the very end
        // adds no further line.
        if (end == std::string::npos) end = text.size();
        // Blank and comment lines are counted too, so the numbers match those of the text.
        parser.parseLine(text.substr(pos, end - pos), ++lineNumber, script);
        pos = end + 1;
    }
    // A wait with no event after it leaves nothing in the script, since it goes away with the
    // parser.
    return script;
}

}  // namespace platform::sim
