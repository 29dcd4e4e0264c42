#pragma once
// The speech object the real programs see: the embedded engine's voices
// first, then those of an engine outside the program (speech-dispatcher), in
// one list. Every text also goes to a text display (braille) when there is one,
// with the program's spellings for the ear in their written forms.
// The outside engine's voices join the list when the program asks for the
// count (at start-up, and again at F12), so a server started later is
// offered then; the numbers of the voices never change.

#include <string>
#include <utility>

#include "platform/Platform.h"
#include "platform/SpokenText.h"

namespace platform {

// A speech engine in another process: it prints nothing itself, and it can
// go away while the program runs.
class ExternalSpeech : public Speech {
public:
    // False once it can no longer speak (its server has gone).
    virtual bool available() const = 0;
};

class CombinedSpeech : public Speech {
public:
    // embedded writes the standard-output line of every text it speaks
    // itself; for the external engine this object writes it. external and
    // display may be null.
    CombinedSpeech(Speech& embedded, ExternalSpeech* external, TextDisplay* display);

    void recreate() override;
    // Asks the external engine again; the count never falls.
    int voiceCount() const override;
    void setVoice(int index) override;
    void setRate(int rate) override;
    int rate() const override;
    void setVolume(int volume) override;
    void speak(const std::string& text, int flags) override;
    bool speaking() const override;

    // The display shows these spellings in their written forms (kept when
    // the speech object is re-created); what is spoken and printed is not
    // changed.
    void setWrittenForms(WrittenForms forms) { writtenForms_ = std::move(forms); }

private:
    // The engine that speaks the next text. A voice of an external engine
    // that has gone is spoken by the embedded voice 0 instead.
    Speech& engine();
    int embeddedCount() const { return embedded_.voiceCount(); }
    // The external voices the program has been told of (asked once before
    // any voice is set), without asking the engine again: asking may wait
    // on a server.
    int externalCount() const;

    Speech& embedded_;
    ExternalSpeech* external_;
    TextDisplay* display_;
    WrittenForms writtenForms_;
    mutable int externalCount_ = -1;  // -1: not asked yet
    int voice_ = 0;
    int rate_ = 0;
    Speech* last_ = nullptr;   // the engine of the last text
};

}  // namespace platform
