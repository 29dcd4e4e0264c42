#include "speech_console/Console.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "speech_console/Files.h"
#include "speech_console/Text.h"

namespace console {

using platform::Speech;

Console::Console(Form form, platform::Platform& platform) : form_(form), platform_(platform)
{
    playerVolume.fill(95);
    // The programs that refuse a close install their own handler.
    platform_.window().setHandlers(windowHandlers({}));
}

platform::Window::Handlers Console::windowHandlers(std::function<void()> closeRequest)
{
    closeRequest_ = std::move(closeRequest);
    return {
        [this](int key) {
            if (!watchingLine_) {
                keyDown(key);
                return;
            }
            // The cutting key is spent here: it answers no question and
            // ends no wait. Every other key keeps its place.
            const Key code = platform::keyOf(key);
            if (code == Key::Space || code == Key::Enter || code == Key::Tab) {
                linePressedCut_ = true;
            } else if (heldEvents_.size() < kLaterKeys) {
                heldEvents_.push_back(key);
            }
        },
        [this] {
            if (watchingLine_) {
                heldEvents_.push_back(kHeldClose);
            } else if (closeRequest_) {
                pending_ = Pending::Close;
            }
        },
        // The events after a cutting key stay in the window for what comes next.
        [this] { return pending_ != Pending::None || linePressedCut_; },
    };
}

int Console::playerCount() const { return game_ ? game_->playerCount() : 0; }

int Console::currentPlayer() const
{
    int seat = game_ ? game_->currentPlayer() : 1;
    return seat >= 1 && seat <= kMaxSeats ? seat : 1;
}

std::string Console::playerName(int seat) const { return game_ ? game_->playerName(seat) : ""; }

void Console::speak(const std::string& text, int flags) { platform_.speech().speak(text, flags); }

void Console::keyDown(int virtualKey)
{
    if (lastKeyCode != Key::None || !lastKeyChar.empty() || !laterKeys_.empty()) {
        if (laterKeys_.size() < kLaterKeys) laterKeys_.push_back(virtualKey);
        return;
    }
    takeKey(virtualKey);
}

void Console::takeKey(int virtualKey)
{
    lastKeyCode = platform::keyOf(virtualKey);
    lastKeyChar = text::keyChar(virtualKey);
    // A routine's own keys are keys, not routines of their own.
    if (!inSpecialRoutine_ && startsRoutine(lastKeyCode)) pending_ = Pending::Routine;
}

bool Console::startsRoutine(Key key) const
{
    if (form_ == Form::Menu) return key == Key::Control || key == Key::F12;
    // Where the game allows them; elsewhere they are ordinary keys.
    return specialKeysEnabled == 1 && (key == Key::Control || key == Key::F2 || key == Key::F3 || key == Key::F11 ||
                                       key == Key::F12);
}

void Console::runPending()
{
    const Pending what = pending_;
    pending_ = Pending::None;
    if (what == Pending::Close) closeRequest_();
    if (what == Pending::Routine) runSpecialRoutines();
}

void Console::runSpecialRoutines()
{
    // Each test reads the key state the routine before it left.
    inSpecialRoutine_ = true;
    if (form_ == Form::BoardGame) {
        if (lastKeyCode == Key::Control) adjustRate();
        if (lastKeyCode == Key::F2) readInstructions();
        if (lastKeyCode == Key::F3) readSpecialKeys();
        if (lastKeyCode == Key::F11) adjustVolumes();
        if (lastKeyCode == Key::F12) changeVoice();
    } else {
        if (lastKeyCode == Key::Control) adjustRate();
        if (lastKeyCode == Key::F12) changeVoice();
    }
    inSpecialRoutine_ = false;
}

void Console::takeLaterKeys(bool whenCodeEmpty)
{
    // A routine the key runs may leave the key state empty (the rate setting
    // does): then the next press has its turn at once.
    while (!laterKeys_.empty() && lastKeyCode == Key::None && (whenCodeEmpty || lastKeyChar.empty())) {
        const int key = laterKeys_.front();
        laterKeys_.pop_front();
        takeKey(key);
        runPending();
    }
}

bool Console::deliverHeld()
{
    while (!heldEvents_.empty()) {
        const int event = heldEvents_.front();
        heldEvents_.pop_front();
        if (event != kHeldClose) {
            keyDown(event);
        } else if (closeRequest_) {
            pending_ = Pending::Close;
        }
        if (pending_ != Pending::None) return false;
    }
    return true;
}

void Console::pumpEvents()
{
    takeLaterKeys(false);
    // What came while a line played came before what the window holds now.
    if (deliverHeld()) platform_.window().pumpEvents();
    runPending();
}

void Console::waitEvents(double timeoutSeconds, bool keyWait)
{
    // Held events are pending ones: no sleep before them.
    if (heldEvents_.empty()) {
        platform_.window().waitEvents(timeoutSeconds, keyWait);
    } else if (deliverHeld()) {
        platform_.window().pumpEvents();
    }
    runPending();
    takeLaterKeys(true);
}

void Console::pumpUntil(const std::function<bool()>& done, bool keyWait)
{
    pumpEvents();
    // A wait for a key that empties only lastKeyCode still gets the press
    // that waits.
    takeLaterKeys(true);
    while (!done()) waitEvents(platform::kForever, keyWait);
}

void Console::clearKeys()
{
    if (form_ == Form::Menu) {
        lastKeyCode = Key::None;
        pumpEvents();
        lastKeyChar.clear();
        pumpEvents();
        return;
    }
    // Keys already queued are consumed and forgotten.
    for (;;) {
        lastKeyCode = Key::None;
        pumpEvents();
        lastKeyChar.clear();
        pumpEvents();
        if (lastKeyCode == Key::None) {
            pumpEvents();
            if (lastKeyChar.empty()) break;
        }
    }
    pumpEvents();
}

void Console::waitForKey()
{
    clearKeys();
    pumpUntil([this] { return lastKeyCode != Key::None; }, true);
    stopSpeech();
}

void Console::nextKey()
{
    dropKey();
    pumpUntil([this] { return lastKeyCode != Key::None; }, true);
    stopSpeech();
}

void Console::dropKey()
{
    lastKeyCode = Key::None;
    lastKeyChar.clear();
}

void Console::say(const std::string& text) { sayWith(text, Speech::kWait, form_ == Form::BoardGame); }

void Console::sayQueued(const std::string& text) { sayWith(text, Speech::kQueue, form_ == Form::BoardGame); }

void Console::sayWith(const std::string& text, int flags, bool clear)
{
    if (clear) clearKeys();
    if (form_ == Form::BoardGame && logEnabled == 1) logLine(text);
    speak(text, flags);
}

void Console::stopSpeech() { speak("", Speech::kPurge); }

void Console::echoKey()
{
    platform::Speech& voice = platform_.speech();
    // A rate at the very top of its range (from a hand-edited file) stays there.
    voice.setRate(speechRate > std::numeric_limits<int>::max() - 5 ? std::numeric_limits<int>::max()
                                                                      : speechRate + 5);
    voice.speak("", Speech::kPurge);
    if (lastKeyCode != Key::F1) voice.speak(lastKeyChar, Speech::kQueue);
    voice.setRate(speechRate);
}

void Console::pauseFor(double seconds)
{
    platform::Clock& clock = platform_.clock();
    const double start = clock.monotonic();
    pumpEvents();
    for (;;) {
        double left = seconds - (clock.monotonic() - start);
        if (left <= 0) break;
        waitEvents(left, false);
    }
}

void Console::dropLastAnswer()
{
    if (lastLineRecorded_ && transcriptCount > 0) --transcriptCount;
    dropKey();
}

void Console::recordLine(const std::string& text)
{
    lastLineRecorded_ = transcriptCount < kTranscriptLines;
    if (!lastLineRecorded_) return;
    ++transcriptCount;
    turnTranscript[transcriptCount] = text;
}

void Console::speakAndRecord(const std::string& text)
{
    speakStep(text, cuttingAllowed_ ? Speech::kWaitWithEvents : Speech::kWait);
}

void Console::askAndRecord(const std::string& text) { speakStep(text, Speech::kWait); }

void Console::queueAndRecord(const std::string& text) { speakStep(text, Speech::kQueue); }

void Console::speakStep(const std::string& text, int flags)
{
    if (logEnabled == 1) {
        logLine(text);
        pumpEvents();
    }
    if (flags == Speech::kWaitWithEvents) {
        speakCuttable(text);
    } else {
        speak(text, flags);
    }
    lastPrompt = text;
    if (recordTranscript == 1) {
        recordLine(text);
        return;
    }
    // Recording off: the current last line (or index 0) is overwritten.
    turnTranscript[static_cast<size_t>(std::clamp(transcriptCount, 0, kTranscriptLines))] = text;
    lastLineRecorded_ = false;
}

void Console::speakCuttable(const std::string& text)
{
    platform::Speech& speech = platform_.speech();
    speak(text, Speech::kWaitWithEvents);
    // Blocks on events and the end of speech, never on a timer. However the
    // wait ends (the program told to end among the ways), the window's
    // events are the console's again afterwards.
    struct Watch {
        Console& con;
        explicit Watch(Console& c) : con(c) { con.watchingLine_ = true; }
        ~Watch()
        {
            con.watchingLine_ = false;
            con.linePressedCut_ = false;
        }
    };
    bool cut = false;
    {
        Watch watch(*this);
        while (speech.speaking() && !linePressedCut_) platform_.window().waitEvents(platform::kForever, false);
        cut = linePressedCut_;
    }
    if (cut) stopSpeech();
}

void Console::recreateVoice(int voice, int rate, int volume)
{
    platform::Speech& speech = platform_.speech();
    speech.recreate();
    speech.setVoice(voice);
    speech.setRate(rate);
    if (volume >= 0) speech.setVolume(volume);
}

void Console::openLog(bool append)
{
    logPath_.clear();
    if (dataFolder.empty()) return;
    platform::Files& disk = platform_.files();
    logPath_ = files::pathFor(disk, dataFolder, "vorralog.txt");
    if (!append) disk.writeAtomic(logPath_, "The game of Vorra " + platform_.clock().date() + " By Tav Corvan\r\n\r\n");
}

void Console::closeLog() { logPath_.clear(); }

void Console::logLine(const std::string& text)
{
    if (logPath_.empty()) return;
    platform_.files().append(logPath_, text + "\r\n");
}

}  // namespace console
