#pragma once
// The braille display, through BRLTTY's BrlAPI: it shows the line being
// spoken. When BRLTTY does not run, nothing happens. The connection is made
// in the background, so that start-up never waits on it, and the display's
// panning keys move along a line longer than the display; every other key,
// and the PC keyboard, stay BRLTTY's.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/SpokenText.h"

namespace platform::braille {

class BrailleDisplay : public TextDisplay {
public:
    BrailleDisplay();
    ~BrailleDisplay() override;
    BrailleDisplay(const BrailleDisplay&) = delete;
    BrailleDisplay& operator=(const BrailleDisplay&) = delete;

    // Blanks are trimmed and runs of them shown as one; the display shows
    // the start of the line until its panning keys move it.
    void show(const std::string& line) override;

    // Waits until the connection has been made or has failed; true when the
    // display is BrlAPI's to write on.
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
