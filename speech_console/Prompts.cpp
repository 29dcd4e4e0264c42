#include "speech_console/Console.h"
#include "speech_console/Text.h"

namespace console {

namespace {

// Said after a yes/no question asked again because of a key that answered
// neither, once for the question.
constexpr const char* kYesNoHint = "press y for yes or n for no";

}  // namespace

Answer Console::yesNoChoice(Answer choice, OtherKeys others)
{
    if (keyAnsweredNeither_ && !hintSaid_) {
        sayQueued(kYesNoHint);
        hintSaid_ = true;
    }
    // Its keys are its own, also those that ask where the players stand.
    struct InYesNo {
        bool& flag;
        const bool was;
        explicit InYesNo(bool& f) : flag(f), was(f) { flag = true; }
        ~InYesNo() { flag = was; }
    } inYesNo(inYesNo_);
    const Choice passes = yesNoPasses(choice, others);
    if (passes.answer != Answer::None) {
        // Answered: the next question is a new one.
        keyAnsweredNeither_ = false;
        hintSaid_ = false;
    } else if (!passes.askAgain) {
        // Any other key did not know what it wants.
        keyAnsweredNeither_ = true;
    }
    return passes.answer;
}

Console::Choice Console::yesNoPasses(Answer choice, OtherKeys others)
{
    // F1, and the routines that end as it does, ask to hear the question again.
    const auto ended = [this](Answer answer) { return Choice{answer, taken().promptAgain}; };
    sayQueued(choice == Answer::Yes ? " yes " : " no ");
    waitForKey();
    for (;;) {
        if (keys_.last() == Key::Enter) return ended(choice);
        if (keys_.last() == Key::Up || keys_.last() == Key::Down) {
            // Only the first pass forgets what was typed before it: arrows
            // and Enter typed fast count one by one.
            choice = choice == Answer::Yes ? Answer::No : Answer::Yes;
            sayWith(choice == Answer::Yes ? " yes " : " no ", platform::Speech::kQueue, PendingKeys::Kept);
            nextKey();
            continue;
        }
        if (others.f1Silent && taken().promptAgain) return ended(Answer::None);
        if (others.whereTheyStand && tellsWhereTheyStand(keys_.last())) {
            // Queued: an answer typed while they are spoken cuts them.
            for (const std::string& line : game_->whereTheyStand(keys_.last())) {
                platform_.speech().speak(line, platform::Speech::kQueue);
            }
            return {Answer::None, true};
        }
        if (others.echoed) echoKey();
        if (keys_.lastChar() == "y") return ended(Answer::Yes);
        if (keys_.lastChar() == "n") return ended(Answer::No);
        return ended(Answer::None);
    }
}

Answer Console::chooseYesNo(Answer start, bool echoOtherKeys)
{
    return yesNoChoice(start, {.echoed = echoOtherKeys});
}

Answer Console::askToUseThisVoice(bool echoOtherKeys)
{
    sayQueued("do you wish to use this voice");
    return chooseYesNo(Answer::No, echoOtherKeys);
}

void Console::askYesNo()
{
    askYesNoWith({.echoed = true, .f1Silent = true, .whereTheyStand = true});
}

void Console::askYesNoWith(OtherKeys others)
{
    const Answer start = prompts_.answerDefaultsToNo() ? Answer::No : Answer::Yes;
    prompts_.setAnswer(yesNoChoice(start, others));
    // No answer leaves the prompt asked for again, for a caller that asks
    // again on it; the key that answered nothing is no key of its own.
    if (prompts_.answer() == Answer::None && !taken().promptAgain) {
        keys_.clearLastChar();
        leavePromptAgain();
    }
}

void Console::askYesNoOnce()
{
    // A key that is no answer ends it as it is, a status key too.
    askYesNoWith({.echoed = true, .f1Silent = true});
    // A question not asked again: no hint is owed to the next one.
    keyAnsweredNeither_ = false;
    hintSaid_ = false;
}

void Console::enterText(const std::string& prompt)
{
    // The shift flag lasts for one key of the call: F1 does not use it up.
    bool shift = false;
    for (;;) {
        clearKeys();
        sayQueued(prompt);
        prompts_.setEnteredText("");
        for (;;) {
            // Every key typed after the prompt counts, however fast.
            if (nextKey().promptAgain) break;  // the prompt again, the entry afresh
            if (keys_.last() == Key::Shift) {
                shift = true;
                continue;
            }
            if (shift) {
                shift = false;
                keys_.setLastChar(text::upperChar(keys_.lastChar()));
            }
            if (keys_.last() == Key::Backspace) {
                if (!prompts_.enteredText().empty()) {
                    std::string removed = prompts_.enteredText();
                    keys_.setLastChar(text::popLastChar(removed));
                    echoKey();
                    prompts_.setEnteredText(removed);
                }
                continue;
            }
            if (keys_.last() == Key::Enter) return;
            echoKey();
            prompts_.setEnteredText(prompts_.enteredText() + keys_.lastChar());
        }
    }
}

}  // namespace console
