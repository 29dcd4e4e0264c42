#pragma once
// The speech object of the web version: the same espeak-ng voices as the
// desktop, synthesised by the page's speech workers and played through Web
// Audio; with the built-in voice turned off, each text takes about as long
// as the voice would have. Every spoken line also goes to the page's live
// region, for the player's own screen reader, as a braille display shows it.

#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace platform::web {

class WebSpeech : public Speech {
public:
    // Waits for the page's engine and keeps the voices it accepts.
    WebSpeech();

    void recreate() override;
    int voiceCount() const override;
    void setVoice(int index) override;
    void setRate(int rate) override;
    int rate() const override;
    void setVolume(int volume) override;
    void speak(const std::string& text, int flags) override;
    bool speaking() const override;

    // The program's spellings for the ear, written in the live region as
    // they are read (Platform::setWrittenForms).
    void setWrittenForms(WrittenForms forms) { writtenForms_ = std::move(forms); }

private:
    struct Voice {
        std::string name;
        int level = 100;
    };
    std::vector<Voice> voices_;
    int voice_ = 0;
    int rate_ = 0;
    int volume_ = 100;
    WrittenForms writtenForms_;
};

}  // namespace platform::web
