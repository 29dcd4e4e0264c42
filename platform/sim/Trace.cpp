/*
 * Turns simulator events into single trace lines: a formatted time, a word, then optional values
 * and an escaped text. Both event writers end in finish(), which closes the line and flushes it
 * when asked to. Escaping keeps a line break inside a text from splitting its event.
 */
#include "platform/sim/Trace.h"

#include <cstdio>

namespace platform::sim {

std::string escapeText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the c < 0x20
        // test as control characters.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    return out;
}

std::string formatTime(Micros time)
{
    if (time < 0) time = 0;
    // Adding half a millisecond rounds to nearest: 1234500 becomes 1235, printed as 1.235.
    long long millis = (time + 500) / 1000;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld.%03lld", millis / 1000, millis % 1000);
    return buf;
}

void Trace::event(Micros time, const std::string& word, const std::string& values)
{
    out_ << formatTime(time) << ' ' << word;
    if (!values.empty()) out_ << ' ' << values;
    finish();
}

void Trace::eventWithText(Micros time, const std::string& word, const std::string& values, const std::string& text)
{
    out_ << formatTime(time) << ' ' << word;
    if (!values.empty()) out_ << ' ' << values;
    out_ << ' ' << escapeText(text);
    finish();
}

void Trace::finish()
{
    out_ << '\n';
    if (flush_) out_.flush();
}

}  // namespace platform::sim
