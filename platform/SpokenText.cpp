#include "platform/SpokenText.h"

#include <algorithm>

#include "platform/Utf8.h"

namespace platform {

std::optional<std::string> spokenLine(const std::string& text)
{
    if (text.find_first_not_of(" \t") == std::string::npos) return std::nullopt;
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    return line;
}

namespace {

// Bytes of UTF-8 beyond ASCII count as letters: "Noël" is one word.
bool isWordByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

}  // namespace

std::string writtenLine(const std::string& line, const WrittenForms& forms)
{
    // A form stands as whole words when no letter or digit touches its ends
    // from outside.
    auto standsAt = [&line](const std::string& spoken, size_t i) {
        if (spoken.empty() || line.compare(i, spoken.size(), spoken) != 0) return false;
        const size_t end = i + spoken.size();
        const bool startFree = i == 0 || !isWordByte(line[i - 1]) || !isWordByte(spoken.front());
        const bool endFree = end == line.size() || !isWordByte(line[end]) || !isWordByte(spoken.back());
        return startFree && endFree;
    };
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        const auto form =
            std::find_if(forms.begin(), forms.end(), [&](const WrittenForm& f) { return standsAt(f.spoken, i); });
        if (form != forms.end()) {
            out += form->written;
            i += form->spoken.size();
        } else {
            out += line[i++];
        }
    }
    return out;
}

namespace {

// Each character of the line in turn: its code, how many bytes it takes and
// whether it is a control character.
template <typename Visit> void forEachCharacter(const std::string& line, Visit visit)
{
    for (size_t i = 0; i < line.size();) {
        size_t length = 0;
        const char32_t c = text::decodeUtf8(line, i, length);
        // A stray byte stands for itself: in the C1 range a terminal set
        // for 8-bit controls would still act on it.
        const unsigned code = length == 0 ? static_cast<unsigned char>(line[i]) : unsigned(c);
        const bool control = code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0);
        const size_t taken = length == 0 ? 1 : length;
        visit(i, taken, code, control);
        i += taken;
    }
}

}  // namespace

std::string visibleLine(const std::string& line)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(line.size());
    forEachCharacter(line, [&](size_t at, size_t taken, unsigned code, bool control) {
        if (control) {
            out += "\\x";
            out += kHex[code >> 4];
            out += kHex[code & 0xF];
        } else {
            out.append(line, at, taken);
        }
    });
    return out;
}

std::optional<std::string> readableLine(const std::string& line)
{
    std::string out;
    out.reserve(line.size());
    forEachCharacter(line, [&](size_t at, size_t taken, unsigned, bool control) {
        if (!control) out.append(line, at, taken);
    });
    if (out.find_first_not_of(' ') == std::string::npos) return std::nullopt;
    return out;
}

}  // namespace platform
