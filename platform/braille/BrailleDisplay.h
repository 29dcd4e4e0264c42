#pragma once
// The braille display, through BRLTTY's BrlAPI: it shows the line being
// spoken. When BRLTTY does not run, nothing happens. The connection is made
// in the background, so that start-up never waits on it, and the display's
// panning keys move along a line longer than the display; every other key,
// and the PC keyboard, stay BRLTTY's.
//
// A BRLTTY that is not there yet (started after the program, or slow to
// start) or that has gone is looked for again when a line is to be shown, at
// most once every retry interval; nothing wakes while no line comes. A
// display that BRLTTY has not brought up yet shows the line once it is up.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/SpokenText.h"

namespace platform::braille {

class BrailleDisplay : public TextDisplay {
public:
    static constexpr std::chrono::milliseconds kRetryInterval{3000};

    explicit BrailleDisplay(std::chrono::milliseconds retryInterval = kRetryInterval);
    ~BrailleDisplay() override;
    BrailleDisplay(const BrailleDisplay&) = delete;
    BrailleDisplay& operator=(const BrailleDisplay&) = delete;

    // Blanks are trimmed and runs of them shown as one; the display shows
    // the start of the line until its panning keys move it.
    void show(const std::string& line) override;

    // Waits until the attempt to connect under way has succeeded or failed;
    // true when the display is BrlAPI's to write on (false again once BRLTTY
    // has gone).
    bool waitConnected(std::chrono::milliseconds timeout) const;

    // The line as the display gets it, in code points.
    static std::u32string cells(const std::string& line);

private:
    // The worker keeps the core alive, as in SpeechdSpeech.
    struct Core;
    std::shared_ptr<Core> core_;
    std::thread worker_;
};

}  // namespace platform::braille
