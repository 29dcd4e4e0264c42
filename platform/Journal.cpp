/*
 * Writes a journal's header and entries as text and reads such text back into a Journal. read()
 * splits the text into lines, checks the first line and the three header lines in their fixed
 * order, then takes each further line apart into words and checks it against the entries before
 * it. The first fault ends the reading: the caller gets no journal, and the reason is in the error
 * string. The writing functions check nothing, so what they are given must already fit the rules
 * that read() applies.
 */
#include "platform/Journal.h"

#include <cstdio>

namespace platform::journal {

namespace {

const char* kindWord(Kind kind)
{
    switch (kind) {
    case Kind::Key:
        return "key";
    case Kind::Cut:
        return "cut";
    case Kind::Close:
        return "close";
    case Kind::Signal:
        return "signal";
    }
    return "key";
}

// A whole number of digits alone, from 0 to 10^15.
std::optional<long long> number(const std::string& s)
{
    // Fifteen digits at most keep the value below 10^15, so the sum below cannot overflow a long
    // long.
    if (s.empty() || s.size() > 15) return std::nullopt;
    long long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Splits at every single space, so two in a row give an empty word, which number() then refuses.
// Even an empty line gives one (empty) word, so the first word can be read without a check.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ' ') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// Digits and separators as in "12:00:00" or "01-01-2027".
bool shaped(const std::string& s, const char* pattern)
{
    std::size_t i = 0;
    for (; pattern[i] != '\0'; ++i) {
        if (i >= s.size()) return false;
        // A 9 in the pattern stands for any digit; every other character must match itself.
        if (pattern[i] == '9' ? (s[i] < '0' || s[i] > '9') : s[i] != pattern[i]) return false;
    }
    return i == s.size();
}

// A line as it may be quoted in a message: short, and nothing unprintable.
std::string quoted(const std::string& line)
{
    std::string out;
    // Works byte by byte, so a UTF-8 letter of two bytes becomes two question marks.
    for (char c : line.substr(0, 60)) out += (c >= ' ' && c < 0x7f) ? c : '?';
    return "'" + out + (line.size() > 60 ? "...'" : "'");
}

}  // namespace

// An empty seed is written as the word clock, which read() turns back into an empty seed.
std::string headerText(const Header& header)
{
    return std::string(kFirstLine) + "\nseed " + (header.seed.empty() ? "clock" : seedText(header.seed)) + "\nclock " +
           header.clock + "\ndate " + header.date + "\n";
}

std::string entryLine(const Entry& entry)
{
    std::string line = std::to_string(entry.sequence) + " " + std::to_string(entry.moment) + " " + kindWord(entry.kind);
    // Only these two kinds carry a value; read() refuses one after close or signal. Entry 3 at
    // moment 2 for key 65, taken during speech, becomes "3 2 key 65 speaking".
    if (entry.kind == Kind::Key || entry.kind == Kind::Cut) line += " " + std::to_string(entry.value);
    return line + (entry.speaking ? " speaking\n" : "\n");
}

// Goes from the right end in steps of eight digits, so only the leftmost word can be short:
// "123456789" gives first 0x23456789, then 1.
std::optional<std::vector<std::uint32_t>> parseSeed(const std::string& hex)
{
    if (hex.empty() || hex.size() > 32) return std::nullopt;
    std::vector<std::uint32_t> out;
    std::size_t end = hex.size();
    while (end > 0) {
        const std::size_t start = end >= 8 ? end - 8 : 0;
        std::uint32_t word = 0;
        for (std::size_t i = start; i < end; ++i) {
            const char c = hex[i];
            int digit = 0;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return std::nullopt;
            }
            word = word * 16 + static_cast<std::uint32_t>(digit);
        }
        // Later words stand further left in the text, so each goes to the front; the example ends
        // as {1, 0x23456789}.
        out.insert(out.begin(), word);
        end = start;
    }
    return out;
}

std::string seedText(const std::vector<std::uint32_t>& words)
{
    std::string out;
    for (std::uint32_t word : words) {
        char buf[9];
        // Padding to eight digits keeps the word boundaries where parseSeed() looks for them: {1,
        // 2} becomes "0000000100000002". The ninth byte of the buffer is for the closing null.
        std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(word));
        out += buf;
    }
    return out;
}

std::optional<Journal> read(const std::string& text, std::string& error)
{
    if (text.size() > kMaxBytes) {
        error = "the journal is larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(from, end - from));
        // Lines that end in "\r\n" are accepted too; just one carriage return is dropped.
        if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
        // Steps over the newline, so the one that ends the last line adds no empty line. A blank
        // line elsewhere stays in the list and is refused as an entry.
        from = end + 1;
    }
    // The index counts from 0, the line number in the message from 1.
    const auto fail = [&](std::size_t index, const std::string& why) {
        error = "journal line " + std::to_string(index + 1) + ": " + why;
        return std::nullopt;
    };
    if (lines.empty() || lines[0] != kFirstLine) {
        if (!lines.empty() && lines[0].rfind("vorra-journal ", 0) == 0) {
            error = "the journal's version " + quoted(lines[0].substr(14)) + " is not known (version 1 is)";
        } else {
            error = "not a journal: its first line is not '" + std::string(kFirstLine) + "'";
        }
        return std::nullopt;
    }
    Journal journal;
    const char* const fields[] = {"seed ", "clock ", "date "};
    for (std::size_t i = 1; i <= 3; ++i) {
        const std::string field = fields[i - 1];
        if (i >= lines.size() || lines[i].rfind(field, 0) != 0) {
            return fail(i, "the header's '" + field.substr(0, field.size() - 1) + "' line is missing");
        }
        const std::string value = lines[i].substr(field.size());
        // For the value clock no branch applies, and the seed stays empty.
        if (i == 1 && value != "clock") {
            const auto seed = parseSeed(value);
            if (!seed) return fail(i, "the seed " + quoted(value) + " is not 1 to 32 hex digits, nor 'clock'");
            journal.header.seed = *seed;
        } else if (i == 2) {
            if (!shaped(value, "99:99:99")) return fail(i, "the clock " + quoted(value) + " is not HH:MM:SS");
            journal.header.clock = value;
        } else if (i == 3) {
            if (!shaped(value, "99-99-9999")) return fail(i, "the date " + quoted(value) + " is not MM-DD-YYYY");
            journal.header.date = value;
        }
    }
    for (std::size_t i = 4; i < lines.size(); ++i) {
        std::vector<std::string> w = words(lines[i]);
        // More than three words are required so that three remain once the marker is removed. In
        // "1 1 speaking" the last word is therefore taken as the kind, and refused.
        const bool speaking = w.size() > 3 && w.back() == "speaking";
        if (speaking) w.pop_back();
        const auto sequence = number(w[0]);
        const auto moment = w.size() > 1 ? number(w[1]) : std::nullopt;
        // This has to come before the kind is read, as it ensures that the third word exists.
        if (!sequence || !moment || w.size() < 3) {
            return fail(i, quoted(lines[i]) + " is not an entry (SEQ MOMENT KIND [VALUE] [speaking])");
        }
        // After two entries only 3 is accepted, so a repeated number fails just as a skipped one
        // does.
        const long long expected = static_cast<long long>(journal.entries.size()) + 1;
        if (*sequence != expected) {
            return fail(i, "entry " + std::to_string(*sequence) + " where entry " + std::to_string(expected) +
                               " comes next (a gap in the sequence)");
        }
        if (*moment < 1) return fail(i, "moment 0: moments count from 1");
        // An equal moment passes, since several inputs may share one.
        if (!journal.entries.empty() && *moment < journal.entries.back().moment) {
            return fail(i, "moment " + std::to_string(*moment) + " comes before the moment of the entry before it");
        }
        Entry entry{*sequence, *moment, Kind::Key, 0, speaking};
        const std::string& kind = w[2];
        if (kind == "key" || kind == "cut") {
            entry.kind = kind == "key" ? Kind::Key : Kind::Cut;
            // With the marker gone, exactly four words must be left: "1 1 key" and "1 1 key 65 66"
            // both fail here.
            const auto code = w.size() == 4 ? number(w[3]) : std::nullopt;
            if (!code || *code > 255) return fail(i, "a " + kind + " needs a virtual-key code from 0 to 255");
            entry.value = static_cast<int>(*code);
        } else if (kind == "close" || kind == "signal") {
            entry.kind = kind == "close" ? Kind::Close : Kind::Signal;
            if (w.size() != 3) return fail(i, "a " + kind + " takes no value");
        } else {
            return fail(i, "the kind " + quoted(kind) + " is not key, cut, close or signal");
        }
        journal.entries.push_back(entry);
    }
    return journal;
}

}  // namespace platform::journal
