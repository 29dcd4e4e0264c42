/*
 * Turns a spoken text into what is seen rather than heard. spokenLine flattens the text to one
 * line, and printSpokenLine writes that line out. writtenLine takes a line by itself and walks it
 * once from left to right, copying single bytes or replaced forms into a new string.
 */
#include "platform/SpokenText.h"

#include <algorithm>
#include <cstdio>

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
        // An empty form would match everywhere without moving i on, and the loop below would never
        // end. compare stops at the end of the line, so a form longer than the rest is unequal.
        if (spoken.empty() || line.compare(i, spoken.size(), spoken) != 0) return false;
        const size_t end = i + spoken.size();
        // An end is joined only when the bytes on both sides of it are word bytes: "cat" stays in
        // "cats" but is replaced in "cat,".
        const bool startFree = i == 0 || !isWordByte(line[i - 1]) || !isWordByte(spoken.front());
        const bool endFree = end == line.size() || !isWordByte(line[end]) || !isWordByte(spoken.back());
        return startFree && endFree;
    };
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        const auto form = std::find_if(forms.begin(), forms.end(),
                                       [&](const WrittenForm& f) { return standsAt(f.spoken, i); });
        if (form != forms.end()) {
            out += form->written;
            i += form->spoken.size();
        } else {
            out += line[i++];
        }
    }
    return out;
}

void printSpokenLine(const std::string& text)
{
    auto line = spokenLine(text);
    if (!line) return;
    *line += '\n';
    std::fwrite(line->data(), 1, line->size(), stdout);
    std::fflush(stdout);
}

}  // namespace platform
