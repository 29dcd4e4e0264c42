#pragma once
// The trace of a simulated session, one event a line:
//   <seconds with three decimals> <event>[ <value>...][ <text>]
// Values are separated by single spaces; an event that has a text always
// writes the space before it, so an empty text leaves the line ending in one
// space ("1.000 speak0 "). Texts (and sound and program names) are escaped:
// backslash as \\, CR as \r, LF as \n, TAB as \t, every other control
// character (0x00-0x1f, 0x7f) as \xNN with two lower-case hex digits; all
// other bytes (UTF-8 included) are written as they are.

#include <ostream>
#include <string>

#include "platform/sim/Script.h"

namespace platform::sim {

std::string escapeText(const std::string& text);

// Virtual time as seconds with three decimals, rounded to the millisecond.
std::string formatTime(Micros time);

class Trace {
public:
    Trace(std::ostream& out, bool flushEveryLine) : out_(out), flush_(flushEveryLine) {}
    // An event with values (already formatted) and no text.
    void event(Micros time, const std::string& word, const std::string& values = "");
    // An event with values (may be "") and a text, which gets escaped.
    void eventWithText(Micros time, const std::string& word, const std::string& values, const std::string& text);
    void flush() { out_.flush(); }

private:
    void finish();
    std::ostream& out_;
    bool flush_;
};

}  // namespace platform::sim
