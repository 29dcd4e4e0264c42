#pragma once
// What becomes of a spoken text besides its sound: one line on standard
// output, and the line a text display (braille) shows.

#include <optional>
#include <string>

namespace platform {

// The text as one line (line breaks become blanks); nullopt for a text of
// blanks, such as the single space that readies a new voice.
std::optional<std::string> spokenLine(const std::string& text);

// Writes spokenLine(text), when there is one, to standard output and flushes.
void printSpokenLine(const std::string& text);

// A display that shows the line being spoken (a braille display).
class TextDisplay {
public:
    virtual ~TextDisplay() = default;
    // Called from the program's thread; must not block.
    virtual void show(const std::string& line) = 0;
};

}  // namespace platform
