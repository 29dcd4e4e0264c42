#include "speech_console/Console.h"
#include "speech_console/Text.h"

namespace console {

int Console::yesNoChoice(int choice, bool echo, bool f1Silent)
{
    say2(choice == 1 ? " yes " : " no ");
    getkey();
    for (;;) {
        if (lastKeyCode == "13") return choice;
        if (lastKeyCode == "38" || lastKeyCode == "40") {
            // Only the first pass forgets what was typed before it: arrows
            // and Enter typed fast count one by one.
            choice = 3 - choice;
            sayWith(choice == 1 ? " yes " : " no ", platform::Speech::kQueue, false);
            nextKey();
            continue;
        }
        if (f1Silent && lastKeyCode == "112") return 0;
        if (echo) saykey();
        if (lastKeyChar == "y") return 1;
        if (lastKeyChar == "n") return 2;
        return 0;
    }
}

void Console::sayyorn()
{
    yesNoAnswer = yesNoChoice(answerDefaultsToNo == 1 ? 2 : 1, true, true);
    if (yesNoAnswer == 0 && lastKeyCode != "112") {
        lastKeyCode = "112";
        lastKeyChar.clear();
    }
}

void Console::checkname(const std::string& name)
{
    for (;;) {
        clk();
        say2(" Is " + name + " o k for the name of the computer player? ");
        int answer = yesNoChoice(1, true, false);
        if (answer != 0) {
            yesNoAnswer = answer;
            return;
        }
    }
}

void Console::getter(const std::string& prompt)
{
    // The shift flag lasts for one key of the call: F1 does not use it up.
    bool shift = false;
    for (;;) {
        clk();
        say2(prompt);
        enteredText.clear();
        for (;;) {
            // Every key typed after the prompt counts, however fast.
            nextKey();
            if (lastKeyCode == "112") break;  // the prompt again, the entry afresh
            if (lastKeyCode == "16") {
                shift = true;
                continue;
            }
            if (shift) {
                shift = false;
                lastKeyChar = text::upperChar(lastKeyChar);
            }
            if (lastKeyCode == "8") {
                if (!enteredText.empty()) {
                    std::string removed = enteredText;
                    lastKeyChar = text::popLastChar(removed);
                    saykey();
                    enteredText = removed;
                }
                continue;
            }
            if (lastKeyCode == "13") return;
            saykey();
            enteredText += lastKeyChar;
        }
    }
}

}  // namespace console
