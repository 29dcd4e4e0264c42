#include "speech_console/Console.h"
#include "speech_console/Text.h"

namespace console {

Answer Console::yesNoChoice(Answer choice, OtherKeys others)
{
    sayQueued(choice == Answer::Yes ? " yes " : " no ");
    waitForKey();
    for (;;) {
        if (lastKeyCode == Key::Enter) return choice;
        if (lastKeyCode == Key::Up || lastKeyCode == Key::Down) {
            // Only the first pass forgets what was typed before it: arrows
            // and Enter typed fast count one by one.
            choice = choice == Answer::Yes ? Answer::No : Answer::Yes;
            sayWith(choice == Answer::Yes ? " yes " : " no ", platform::Speech::kQueue, PendingKeys::Kept);
            nextKey();
            continue;
        }
        if (others.f1Silent && lastKeyCode == Key::F1) return Answer::None;
        if (others.echoed) echoKey();
        if (lastKeyChar == "y") return Answer::Yes;
        if (lastKeyChar == "n") return Answer::No;
        return Answer::None;
    }
}

void Console::askYesNo()
{
    yesNoAnswer = yesNoChoice(answerDefaultsToNo ? Answer::No : Answer::Yes, {.echoed = true, .f1Silent = true});
    if (yesNoAnswer == Answer::None && lastKeyCode != Key::F1) {
        lastKeyCode = Key::F1;
        lastKeyChar.clear();
    }
}

void Console::confirmName(const std::string& name)
{
    for (;;) {
        clearKeys();
        sayQueued(" Is " + name + " o k for the name of the computer player? ");
        const Answer answer = yesNoChoice(Answer::Yes, {.echoed = true});
        if (answer != Answer::None) {
            yesNoAnswer = answer;
            return;
        }
    }
}

void Console::enterText(const std::string& prompt)
{
    // The shift flag lasts for one key of the call: F1 does not use it up.
    bool shift = false;
    for (;;) {
        clearKeys();
        sayQueued(prompt);
        enteredText.clear();
        for (;;) {
            // Every key typed after the prompt counts, however fast.
            nextKey();
            if (lastKeyCode == Key::F1) break;  // the prompt again, the entry afresh
            if (lastKeyCode == Key::Shift) {
                shift = true;
                continue;
            }
            if (shift) {
                shift = false;
                lastKeyChar = text::upperChar(lastKeyChar);
            }
            if (lastKeyCode == Key::Backspace) {
                if (!enteredText.empty()) {
                    std::string removed = enteredText;
                    lastKeyChar = text::popLastChar(removed);
                    echoKey();
                    enteredText = removed;
                }
                continue;
            }
            if (lastKeyCode == Key::Enter) return;
            echoKey();
            enteredText += lastKeyChar;
        }
    }
}

}  // namespace console
