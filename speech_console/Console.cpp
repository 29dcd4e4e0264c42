#include "speech_console/Console.h"

#include <algorithm>
#include <limits>

#include "speech_console/Files.h"
#include "speech_console/Text.h"

namespace console {

using platform::Speech;

Console::Console(Form form, platform::Platform& platform) : form_(form), platform_(platform)
{
    playerVolume.fill(95);
    platform_.window().setHandlers({
        [this](int key) { keyDown(key); },
        // The programs that refuse a close install their own handler.
        [] {},
    });
}

int Console::playerCount() const { return game_ ? game_->playerCount() : 0; }

int Console::currentPlayer() const
{
    int seat = game_ ? game_->currentPlayer() : 1;
    return seat >= 1 && seat <= kMaxSeats ? seat : 1;
}

std::string Console::playerName(int seat) const { return game_ ? game_->playerName(seat) : ""; }

int Console::seatVoice(int seat) const { return game_ ? game_->seatVoice(seat) : 0; }

void Console::speak(const std::string& text, int flags) { platform_.speech().speak(text, flags); }

void Console::keyDown(int virtualKey)
{
    if (lastKeyCode != Key::None || !lastKeyChar.empty() || !laterKeys_.empty()) {
        if (laterKeys_.size() < kLaterKeys) laterKeys_.push_back(virtualKey);
        return;
    }
    handleKey(virtualKey);
}

void Console::handleKey(int virtualKey)
{
    lastKeyCode = platform::keyOf(virtualKey);
    lastKeyChar = text::keyChar(virtualKey);
    if (inSpecialRoutine_) return;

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
        handleKey(key);
    }
}

void Console::pumpEvents()
{
    takeLaterKeys(false);
    platform_.window().pumpEvents();
}

void Console::waitEvents(double timeoutSeconds, EndsOn endsOn)
{
    platform_.window().waitEvents(timeoutSeconds, endsOn == EndsOn::KeyPress);
    takeLaterKeys(true);
}

void Console::pumpUntil(const std::function<bool()>& done, EndsOn endsOn)
{
    pumpEvents();
    // A wait for a key that empties only lastKeyCode still gets the press
    // that waits.
    takeLaterKeys(true);
    while (!done()) waitEvents(platform::kForever, endsOn);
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
    pumpUntil([this] { return lastKeyCode != Key::None; }, EndsOn::KeyPress);
    stopSpeech();
}

void Console::nextKey()
{
    dropKey();
    pumpUntil([this] { return lastKeyCode != Key::None; }, EndsOn::KeyPress);
    stopSpeech();
}

void Console::dropKey()
{
    lastKeyCode = Key::None;
    lastKeyChar.clear();
}

void Console::say(const std::string& text)
{
    sayWith(text, Speech::kWait, form_ == Form::BoardGame ? PendingKeys::Cleared : PendingKeys::Kept);
}

void Console::sayQueued(const std::string& text)
{
    sayWith(text, Speech::kQueue, form_ == Form::BoardGame ? PendingKeys::Cleared : PendingKeys::Kept);
}

void Console::sayWith(const std::string& text, int flags, PendingKeys keys)
{
    if (keys == PendingKeys::Cleared) clearKeys();
    if (form_ == Form::BoardGame && logEnabled) logLine(text);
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
        waitEvents(left, EndsOn::AnyEvent);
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

void Console::speakAndRecord(const std::string& text) { speakStep(text, Speech::kWait); }

void Console::queueAndRecord(const std::string& text) { speakStep(text, Speech::kQueue); }

void Console::speakStep(const std::string& text, int flags)
{
    if (logEnabled) {
        logLine(text);
        pumpEvents();
    }
    speak(text, flags);
    lastPrompt = text;
    if (recordTranscript) {
        recordLine(text);
        return;
    }
    // Recording off: the current last line (or index 0) is overwritten.
    turnTranscript[static_cast<size_t>(std::clamp(transcriptCount, 0, kTranscriptLines))] = text;
    lastLineRecorded_ = false;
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
