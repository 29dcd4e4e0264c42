#pragma once
// The script of a simulated session: key presses, close requests, waits and
// random draws, one command a line.
//
//   key NAME      a key press, delivered to a key wait once no speech runs
//   key! NAME     a key press, delivered at the very next event pump
//   type TEXT     one `key` per character: letters (shift before a capital),
//                 digits, space; TEXT is the rest of the line, blanks around
//                 it dropped
//   wait SECONDS  the next key (or close) comes no sooner than SECONDS after
//                 the previous one's delivery (several waits add up)
//   close         a window close request, delivered like a `key`
//   signal        SIGTERM (or SIGINT, SIGHUP) arrives, delivered like a `key`:
//                 that wait and every later one throw platform::Terminated
//   signal!       the same, delivered like a `key!`: at the very next event
//                 pump, whatever the program is doing (speaking its last
//                 words, pausing)
//   draw N        the next random draw gives N
//   # ...         a comment, to the end of the line; blank lines are skipped
//
// Key names: a-z, 0-9, enter, esc, space, tab, backspace, shift, ctrl, alt,
// left, up, right, down, f1-f12, kp0-kp9, kpdecimal, vkN (N from 0 to 255).
// Command words and key names are matched without regard to case.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace platform::sim {

// Virtual time in whole microseconds.
using Micros = std::int64_t;

// Stops the simulated program. Deliberately not a std::exception, so that no
// catch block of the program's logic takes it; only the sim main catches it.
class SimStop {
public:
    SimStop(int exitCode, std::string message) : exitCode_(exitCode), message_(std::move(message)) {}
    virtual ~SimStop() = default;
    int exitCode() const { return exitCode_; }
    const std::string& message() const { return message_; }

private:
    int exitCode_;
    std::string message_;
};

// The script ran out while nothing else could happen (the trace already holds
// `end script`): exit code 3.
class ScriptEnded : public SimStop {
public:
    ScriptEnded() : SimStop(3, "end script") {}
};

// A script error (bad line, a draw value outside the draw's range) or a program
// that waits forever for nothing: exit code 2, the message goes to stderr.
class SimError : public SimStop {
public:
    explicit SimError(std::string message) : SimStop(2, std::move(message)) {}
};

struct ScriptEvent {
    enum Kind { kKey, kKeyNow, kClose, kSignal, kSignalNow };
    Kind kind = kKey;
    int code = 0;     // the virtual-key code (0 for close and signal)
    Micros wait = 0;  // the least time after the previous key's delivery
    int line = 0;     // script line number, from 1
};

struct ScriptDraw {
    int value = 0;
    int line = 0;
};

// The parsed script: the key events in order and the draw values in order.
struct Script {
    std::deque<ScriptEvent> events;
    std::deque<ScriptDraw> draws;
};

// The virtual-key code of a key name, or nothing when the name is unknown.
std::optional<int> keyCodeOf(const std::string& name);

// Parses a script line by line; waits accumulate until the next key event.
class ScriptParser {
public:
    // Adds what the line holds to `script`; throws SimError naming the line.
    void parseLine(const std::string& line, int lineNumber, Script& script);

private:
    Micros pendingWait_ = 0;
};

// Throws SimError naming the script's first forced draw, if it has one: a
// journal (--journal-out) keeps no draws; a seed takes their place.
void refuseForcedDraws(const Script& script);

// Parses a whole script text; throws SimError naming the first bad line.
Script parseScript(const std::string& text);

}  // namespace platform::sim
