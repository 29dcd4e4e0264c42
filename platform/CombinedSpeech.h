#pragma once
// The speech object the real programs see: the embedded engine's voices
// first, then those of an engine outside the program (speech-dispatcher), in
// one list. Every text also goes, as one line, to the mirror on standard
// output as it is heard, and to a text display (braille) with the program's
// spellings for the ear in their written forms; both get control characters
// in a visible form (visibleLine), whatever engine speaks.
// The outside engine's voices join the list when the program asks for the
// count (at start-up, and again at F12), so a server started later is
// offered then; the numbers of the voices never change. When the outside
// engine gives up on a server that does not answer, the embedded voice 0
// says so once and speaks what the server never finished.

#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/SpokenText.h"

namespace platform {

// A speech engine in another process: it can go away while the program runs.
class ExternalSpeech : public Speech {
public:
    // False once it can no longer speak (its server has gone).
    virtual bool available() const = 0;
    // True once it has been found not to answer (a text it took never
    // ended in time, or a request went unanswered): from then on it is
    // never available again in this run.
    virtual bool givenUp() const { return false; }
    // The texts it had taken and not finished when it gave up, in order,
    // handed out once; a purge drops them.
    virtual std::vector<std::string> takeUnfinished() { return {}; }
};

class CombinedSpeech : public Speech {
public:
    // external, display and mirror may be null.
    CombinedSpeech(Speech& embedded, ExternalSpeech* external, TextDisplay* display, TextDisplay* mirror);

    void recreate() override;
    // Asks the external engine again; the count never falls.
    int voiceCount() const override;
    void setVoice(int index) override;
    void setRate(int rate) override;
    int rate() const override;
    void setVolume(int volume) override;
    void speak(const std::string& text, int flags) override;
    bool speaking() const override;

    // Once the external engine has given up: the notice (once) and the texts
    // it never finished, queued on the embedded voice 0. Every text and every
    // wait for one does this first; the program's thread also calls it when
    // its window's wait wakes, so that nothing waits for the next key.
    void takeOver();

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
    // Shows the text on the display and queues it on the embedded engine.
    // A line on the display and on standard output's mirror.
    void showLine(const std::string& text);
    void sayOwn(const std::string& text);
    void sayNotice();
    // After a wait on the external engine that ended with its giving up:
    // what it never finished, waited for as the text itself would have been.
    void takeOverAfterWait(int flags);

    Speech& embedded_;
    ExternalSpeech* external_;
    TextDisplay* display_;
    TextDisplay* mirror_;
    WrittenForms writtenForms_;
    mutable int externalCount_ = -1;  // -1: not asked yet
    int voice_ = 0;
    int rate_ = 0;
    Speech* last_ = nullptr;  // the engine of the last text
    bool noticeSaid_ = false;
};

}  // namespace platform
