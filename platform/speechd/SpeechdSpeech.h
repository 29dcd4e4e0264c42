#pragma once
// The user's own speech engine: speech-dispatcher, the server a Linux screen
// reader speaks through (libspeechd). Its voices are the English voices of
// the user's default output module. It connects in the background, so that
// start-up never waits on a server that is slow or hung; when none answers
// in time it has no voices. A server that was not there, or that has gone,
// is looked for again when it is used (the voices are asked for, or a text
// is to be spoken with them), at most once every retry interval; nothing
// wakes while it is not used.
//
// Every wait on the server is bounded. A server that takes a text and does
// not report its end within the text's end bound (a hung output module), or
// that leaves a request unanswered for the stall bound, is given up for the
// rest of the run: it counts as not available, is not looked for again, and
// hands the texts it never finished back (takeUnfinished), so that another
// engine can speak them.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/CombinedSpeech.h"

namespace platform::speechd {

class SpeechdSpeech : public ExternalSpeech {
public:
    static constexpr int kMaxVoices = 16;

    struct Options {
        // How long voiceCount() may wait, from construction, for the server
        // to answer and list its voices.
        std::chrono::milliseconds startBound{3000};
        // A server that takes longer than this over one request is given
        // up, so that no wait hangs on it.
        std::chrono::milliseconds stallBound{3000};
        // What a text may take beyond the time it could take to be spoken
        // (see endBound).
        std::chrono::milliseconds endMargin{10000};
        // A failed attempt to connect, or a server that has gone, is not
        // tried again sooner than this.
        std::chrono::milliseconds retryInterval{3000};
        // True once the program has been told to end: a wait for a text
        // then returns at once.
        std::function<bool()> terminated;
    };

    // speechEnded runs (on another thread) whenever the last text has been
    // spoken or cancelled, to wake the program's wait.
    explicit SpeechdSpeech(std::function<void()> speechEnded = {});
    SpeechdSpeech(std::function<void()> speechEnded, Options options);
    ~SpeechdSpeech() override;
    SpeechdSpeech(const SpeechdSpeech&) = delete;
    SpeechdSpeech& operator=(const SpeechdSpeech&) = delete;

    void recreate() override;
    // 0 until a server has answered (the first call waits up to startBound
    // for it; a later one connects again when the retry interval allows, and
    // waits up to startBound); from then on fixed for the run: at most
    // kMaxVoices, 1 when the module lists no English voice (its default
    // voice). A server that goes and comes back keeps its numbers.
    int voiceCount() const override;
    void setVoice(int index) override;
    void setRate(int rate) override;
    int rate() const override;
    void setVolume(int volume) override;
    // A text of blanks is not sent: with kWait it waits for what is queued.
    // A wait ends also when the server is given up or the program has been
    // told to end. Without a server the text is lost, and the server is
    // looked for again for the next one; a server given up hands it back
    // with what it never finished.
    void speak(const std::string& text, int flags) override;
    bool speaking() const override;
    // False also while a server that has come back is being connected to:
    // the text asked about goes elsewhere, the next one to the server.
    bool available() const override;
    bool givenUp() const override;
    std::vector<std::string> takeUnfinished() override;

    // The module's name of voice `index` ("" for its default voice).
    std::string voiceName(int index) const;

    // The server's rate (-100 to 100) for a rate setting, around the user's
    // own default rate `base`: 0 is the user's speed, each step about ten
    // per cent, 10 steps up or 8 down reach the ends of the scale.
    static int serverRate(int rate, int base = 0);
    // The server's volume (-100 to 100) for 0 to 100.
    static int serverVolume(int volume);
    // How long after it could start (once it has been handed over and the
    // text before it has ended) a text may go unreported before the server
    // is given up, at the server's rate (-100 to 100).
    static std::chrono::milliseconds endBound(const std::string& text, int serverRate,
                                              std::chrono::milliseconds margin);

    // One voice of the server's list.
    struct ListedVoice {
        std::string name, language, variant;
    };
    // The voices offered, from the server's whole list: English ones in the
    // server's order, plain voices before variants, at most kMaxVoices.
    static std::vector<std::string> chooseVoices(const std::vector<ListedVoice>& listed);

private:
    // The worker keeps the core alive: a worker stuck on a hung server is
    // left behind at exit instead of holding the program up. The watcher
    // keeps the time of every wait on the server; it never blocks on it.
    struct Core;
    std::shared_ptr<Core> core_;
    std::thread worker_;
    std::thread watcher_;
};

}  // namespace platform::speechd
