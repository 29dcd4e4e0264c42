#pragma once
// The journal of the inputs a program takes from its window (the format in
// platform/Journal.h), written to the platform's sink when it has one.
// The console marks the start of each pump or wait of the window (a
// moment) and hands over each input as it takes it: a key press, a key
// spent cutting a line, a close request, and the end the program was told
// to make. Replaying the entries at their moments plays the same session
// again, without a clock.

#include "platform/Journal.h"
#include "platform/Platform.h"

namespace console {

class Journal {
public:
    explicit Journal(platform::Platform& platform) : platform_(platform), sink_(platform.journal()) {}

    // A pump or wait of the window begins.
    void beginMoment() { ++moment_; }
    // An input came in during the moment (over speech, or not); a second
    // end is no new input.
    void take(platform::journal::Kind kind, int value = 0);

private:
    platform::Platform& platform_;
    platform::JournalSink* sink_;
    long long moment_ = 0;
    long long sequence_ = 0;
    bool ended_ = false;
};

}  // namespace console
