#pragma once
// What becomes of a spoken text besides its sound: one line on standard
// output, and the line a text display (braille) shows.

#include <optional>
#include <string>

#include "platform/Platform.h"

namespace platform {

// The text as one line (line breaks become blanks); nullopt for a text of
// blanks, such as the single space that readies a new voice.
std::optional<std::string> spokenLine(const std::string& text);

// The line as a reader expects it: every spoken form of forms that stands
// in line as whole words, in the same case, becomes its written form. Where
// two could start at one place the first in forms wins; a replaced part is
// not looked at again.
std::string writtenLine(const std::string& line, const WrittenForms& forms);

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
