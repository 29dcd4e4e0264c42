// The day of reckoning's questions: the gamble and the lucky number.
#include "board_game/Game.h"

namespace game {

void Game::dayOfReckoning()
{
    tell(reckoning(state_));
    // No answer: the question again, with the hint, as at every question;
    // the turn's replay and its wait for a key to go on would leave y and n
    // unheard under a reminder of the space bar. The computer never gambles.
    Answer yes = Answer::None;
    for (;;) {
        queue("TRY TO BECOME THE WINNER INSTANTLY?) ");
        yes = answer(ComputerSays::No);
        if (yes != Answer::None) break;
        con_.dropLastAnswer();
    }
    // Declined, or thought better of: only a no keeps to it.
    bool gamble = false;
    if (yes == Answer::Yes) {
        speak("You are about to gamble your entire LIFE savings.");
        queue("Would you like to change your mind?");
        con_.askYesNoOnce();
        gamble = con_.prompts().answer() == Answer::No;
    }
    if (!gamble) {
        state_ = gambleDeclined(state_);
        return;
    }

    int luckyNumber = 0;
    numberAsked(true);
    for (;;) {
        con_.clearKeys();
        queue("press YOUR LUCKY NUMBER 0 for 10" + player().playerName);
        con_.keyOrWait();
        con_.echoKey();
        const int digit = digitOf(con_.keys().last());
        if (digit < 0 || digit > 9) {
            con_.dropLastAnswer();
            continue;
        }
        luckyNumber = digit == 0 ? 10 : digit;
        break;
    }
    numberAsked(false);
    // The chosen number is part of the turn, for its replay.
    con_.addToTranscript(std::to_string(luckyNumber));
    speak("OK " + player().playerName + " HERE GOES EVERYTHING");
    const int spun = spin();
    tell(game::gamble(state_, luckyNumber, spun));
}

}  // namespace game
