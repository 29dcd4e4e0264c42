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

// The line as a terminal or a braille display may show it: every control
// character (C0, DEL and C1, and a stray byte 0x80 to 0x9F that is no part
// of a UTF-8 character) as \xNN, with two lower-case hex digits, as the sim's
// trace writes them. A name read from a file then shows its escape
// sequences instead of acting on the terminal.
std::string visibleLine(const std::string& line);

// The line as a screen reader reads it from a page: every control character
// (as visibleLine counts them) left out, so that the echo of a key that
// prints nothing (Escape, Backspace) writes nothing; nullopt when nothing
// but blanks remains.
std::optional<std::string> readableLine(const std::string& line);

// A display that shows the line being spoken (a braille display, the mirror
// on standard output).
class TextDisplay {
public:
    virtual ~TextDisplay() = default;
    // Called from the program's thread; must not block.
    virtual void show(const std::string& line) = 0;
};

}  // namespace platform
