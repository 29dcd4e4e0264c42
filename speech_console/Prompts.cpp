#include "speech_console/Console.h"
#include "speech_console/Text.h"

namespace console {

namespace {

// Said after a yes/no question asked again because of a key that answered
// neither, once for the question.
constexpr const char* kYesNoHint = "press y for yes or n for no";

}  // namespace

int Console::yesNoChoice(int choice, bool echo, bool f1Silent)
{
    if (keyAnsweredNeither_ && !hintSaid_) {
        sayQueued(kYesNoHint);
        hintSaid_ = true;
    }
    const int answer = yesNoPasses(choice, echo, f1Silent);
    if (answer != 0) {
        // Answered: the next question is a new one.
        keyAnsweredNeither_ = false;
        hintSaid_ = false;
    } else if (lastKeyCode != Key::F1) {
        // F1, and the routines that leave it, ask to hear the question
        // again; any other key did not know what it wants.
        keyAnsweredNeither_ = true;
    }
    return answer;
}

int Console::yesNoPasses(int choice, bool echo, bool f1Silent)
{
    sayQueued(choice == 1 ? " yes " : " no ");
    waitForKey();
    for (;;) {
        if (lastKeyCode == Key::Enter) return choice;
        if (lastKeyCode == Key::Up || lastKeyCode == Key::Down) {
            // Only the first pass forgets what was typed before it: arrows
            // and Enter typed fast count one by one.
            choice = 3 - choice;
            sayWith(choice == 1 ? " yes " : " no ", platform::Speech::kQueue, false);
            nextKey();
            continue;
        }
        if (f1Silent && lastKeyCode == Key::F1) return 0;
        if (echo) echoKey();
        if (lastKeyChar == "y") return 1;
        if (lastKeyChar == "n") return 2;
        return 0;
    }
}

void Console::askYesNo()
{
    yesNoAnswer = yesNoChoice(answerDefaultsToNo == 1 ? 2 : 1, true, true);
    if (yesNoAnswer == 0 && lastKeyCode != Key::F1) {
        lastKeyCode = Key::F1;
        lastKeyChar.clear();
    }
}

void Console::askYesNoOnce()
{
    askYesNo();
    // A question not asked again: no hint is owed to the next one.
    keyAnsweredNeither_ = false;
    hintSaid_ = false;
}

void Console::confirmName(const std::string& name)
{
    for (;;) {
        clearKeys();
        sayQueued(" Is " + name + " o k for the name of the computer player? ");
        int answer = yesNoChoice(1, true, false);
        if (answer != 0) {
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
