#include "speech_console/Console.h"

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

void Console::speak(const std::string& text, int flags) { platform_.speech().speak(text, flags); }

void Console::keyDown(int virtualKey)
{
    lastKeyCode = std::to_string(virtualKey);
    lastKeyChar = text::keyChar(virtualKey);
    if (inSpecialRoutine_) return;

    inSpecialRoutine_ = true;
    if (form_ == Form::BoardGame) {
        if (lastKeyCode == "17") adjrate();
        if (lastKeyCode == "113") readins();
        if (lastKeyCode == "114") speckeys();
        if (lastKeyCode == "122") adjvol();
        if (lastKeyCode == "123") changevoice();
    } else {
        if (lastKeyCode == "17") adjrate();
        if (lastKeyCode == "123") changevoice();
    }
    inSpecialRoutine_ = false;
}

void Console::pumpEvents() { platform_.window().pumpEvents(); }

void Console::pumpUntil(const std::function<bool()>& done, bool keyWait)
{
    pumpEvents();
    while (!done()) platform_.window().waitEvents(platform::kForever, keyWait);
}

void Console::clk()
{
    if (form_ == Form::Menu) {
        lastKeyCode.clear();
        pumpEvents();
        lastKeyChar.clear();
        pumpEvents();
        return;
    }
    // Keys already queued are consumed and forgotten.
    for (;;) {
        lastKeyCode.clear();
        pumpEvents();
        lastKeyChar.clear();
        pumpEvents();
        if (lastKeyCode.empty()) {
            pumpEvents();
            if (lastKeyChar.empty()) break;
        }
    }
    pumpEvents();
}

void Console::getkey()
{
    clk();
    pumpUntil([this] { return !lastKeyCode.empty(); }, true);
    stopspeech();
}

void Console::say(const std::string& text)
{
    if (form_ == Form::BoardGame) {
        clk();
        if (logEnabled == 1) logLine(text);
    }
    speak(text, Speech::kWait);
}

void Console::say2(const std::string& text)
{
    if (form_ == Form::BoardGame) {
        clk();
        if (logEnabled == 1) logLine(text);
    }
    speak(text, Speech::kQueue);
}

void Console::stopspeech() { speak("", Speech::kPurge); }

void Console::saykey()
{
    platform::Speech& voice = platform_.speech();
    voice.setRate(speechRate + 5);
    voice.speak("", Speech::kPurge);
    if (lastKeyCode != "112") voice.speak(lastKeyChar, Speech::kQueue);
    voice.setRate(speechRate);
}

void Console::dy(double seconds)
{
    platform::Clock& clock = platform_.clock();
    const double start = clock.monotonic();
    pumpEvents();
    for (;;) {
        double left = seconds - (clock.monotonic() - start);
        if (left <= 0) break;
        platform_.window().waitEvents(left, false);
    }
}

void Console::rac()
{
    if (transcriptCount > 0) --transcriptCount;
    lastKeyCode.clear();
    lastKeyChar.clear();
}

void Console::speakAndRecord(const std::string& text) { speakStep(text, Speech::kWait); }

void Console::queueAndRecord(const std::string& text) { speakStep(text, Speech::kQueue); }

void Console::speakStep(const std::string& text, int flags)
{
    if (logEnabled == 1) {
        logLine(text);
        pumpEvents();
    }
    speak(text, flags);
    lastPrompt = text;
    if (recordTranscript == 1) {
        // A full transcript keeps the turn's first lines.
        if (transcriptCount >= kTranscriptLines) return;
        ++transcriptCount;
    }
    turnTranscript[transcriptCount] = text;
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
    const std::string path = files::pathFor(dataFolder, "vorralog.txt");
    log_.close();
    log_.clear();
    log_.open(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    if (!append) {
        log_ << "The game of Vorra " << platform_.clock().date() << " By Tav Corvan\r\n\r\n";
        log_.flush();
    }
}

void Console::closeLog() { log_.close(); }

void Console::logLine(const std::string& text)
{
    if (!log_.is_open()) return;
    log_ << text << "\r\n";
    log_.flush();
}

}  // namespace console
