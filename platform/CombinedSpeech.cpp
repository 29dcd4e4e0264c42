/*
 * Passes the program's texts to one of two engines, chosen by the voice number, and keeps them in
 * order when the engine changes. speak() first takes over what the external engine gave up on,
 * then picks the engine, lets the engine of the last text finish if it is the other one, and shows
 * the line before speaking it. voice_ holds the program's choice and last_ the engine whose queue
 * may still be running.
 */
#include "platform/CombinedSpeech.h"

#include <algorithm>

namespace platform {

namespace {

// Said once, by the embedded voice, when it speaks in place of a server
// that took texts and never answered for them.
constexpr const char* kServerSilent = "the speech server does not answer, the built-in voice speaks instead";

}  // namespace

CombinedSpeech::CombinedSpeech(Speech& embedded, ExternalSpeech* external, TextDisplay* display, TextDisplay* mirror)
    : embedded_(embedded), external_(external), display_(display), mirror_(mirror)
{
}

// externalCount_ and noticeSaid_ survive this, so the voices keep their numbers and the notice is
// not repeated.
void CombinedSpeech::recreate()
{
    embedded_.recreate();
    if (external_ != nullptr) external_->recreate();
    voice_ = 0;
    rate_ = 0;
    last_ = nullptr;
}

int CombinedSpeech::voiceCount() const
{
    // The larger count wins, so a server that has gone takes back no number already given out.
    if (external_ != nullptr) externalCount_ = std::max(externalCount_, external_->voiceCount());
    return embeddedCount() + externalCount();
}

int CombinedSpeech::externalCount() const
{
    if (external_ == nullptr) return 0;
    if (externalCount_ < 0) externalCount_ = external_->voiceCount();
    return externalCount_;
}

void CombinedSpeech::setVoice(int index)
{
    voice_ = index;
    const int own = embeddedCount();
    // With 16 embedded voices, index 18 is the external engine's voice 2.
    if (index >= own && externalCount() > 0)
        external_->setVoice(index - own);
    else
        embedded_.setVoice(index);
}

void CombinedSpeech::setRate(int rate)
{
    rate_ = rate;
    embedded_.setRate(rate);
    if (external_ != nullptr) external_->setRate(rate);
}

int CombinedSpeech::rate() const
{
    return rate_;
}

void CombinedSpeech::setVolume(int volume)
{
    embedded_.setVolume(volume);
    if (external_ != nullptr) external_->setVolume(volume);
}

Speech& CombinedSpeech::engine()
{
    const int own = embeddedCount();
    if (voice_ < own || externalCount() == 0) return embedded_;
    if (external_->available()) return *external_;
    // voice_ keeps the program's choice, so a later text goes to the external engine again if that
    // is available by then.
    embedded_.setVoice(0);
    if (external_->givenUp()) sayNotice();
    return embedded_;
}

void CombinedSpeech::showLine(const std::string& text)
{
    if (const auto line = spokenLine(text)) {
        if (display_ != nullptr) display_->show(visibleLine(writtenLine(*line, writtenForms_)));
        if (mirror_ != nullptr) mirror_->show(visibleLine(*line));
    }
}

void CombinedSpeech::sayOwn(const std::string& text)
{
    showLine(text);
    embedded_.speak(text, kQueue);
}

void CombinedSpeech::sayNotice()
{
    if (noticeSaid_) return;
    noticeSaid_ = true;
    sayOwn(kServerSilent);
}

void CombinedSpeech::takeOver()
{
    if (external_ == nullptr || !external_->givenUp()) return;
    const std::vector<std::string> unfinished = external_->takeUnfinished();
    if (unfinished.empty()) return;
    embedded_.setVoice(0);
    sayNotice();
    for (const std::string& text : unfinished) sayOwn(text);
    // The external engine has nothing left to finish, so the next text need not wait for it.
    last_ = &embedded_;
}

void CombinedSpeech::takeOverAfterWait(int flags)
{
    if (!external_->givenUp()) return;
    takeOver();
    // kWaitWithEvents contains the kQueue bit, so only a plain kWait blocks here.
    if ((flags & kQueue) == 0) embedded_.speak("", kWait);
}

void CombinedSpeech::speak(const std::string& text, int flags)
{
    if ((flags & kPurge) != 0) {
        embedded_.speak("", kPurge);
        if (external_ != nullptr) external_->speak("", kPurge);
        // A text given with the purge goes on without that bit: kPurge | kQueue (3) becomes kQueue
        // (1).
        flags &= ~kPurge;
        if (text.empty()) return;
    }
    takeOver();
    if (text.empty()) {
        // Nothing to say: a wait for whatever either engine has queued.
        if ((flags & kQueue) != 0) return;
        embedded_.speak("", kWait);
        if (external_ != nullptr) {
            external_->speak("", kWait);
            takeOverAfterWait(flags);
        }
        return;
    }
    Speech& target = engine();
    // Texts keep their order across a change of engine: the other one
    // finishes first. (The programs re-create the speech object, which
    // silences everything, before they change the voice, so this wait is
    // rare.)
    if (last_ != nullptr && last_ != &target && last_->speaking()) {
        last_->speak("", kWait);
        // The external engine may have given up during the wait; what it left unfinished must then
        // be spoken to its end before the new text.
        if (last_ == external_) takeOverAfterWait(kWait);
    }
    last_ = &target;

    showLine(text);
    target.speak(text, flags);
    if (&target != &embedded_) takeOverAfterWait(flags);
}

bool CombinedSpeech::speaking() const
{
    return embedded_.speaking() || (external_ != nullptr && external_->speaking());
}

}  // namespace platform
