// The day of reckoning with its gamble, the life-insurance benefit and
// retirement.
#include "board_game/Game.h"
#include "board_game/Money.h"

namespace game {

void Game::dayOfReckoning()
{
    Seat& p = player();
    p.cash += static_cast<Money>(p.childCount) * kPerChild;
    speak(p.playerName + " YOU COLLECT 480,000 dollars FOR EACH CHILD. YOU HAVE. " + countText(p.childCount));
    // The notes, paid here once and for all.
    if (p.noteCount != 0) {
        p.cash -= static_cast<Money>(p.noteCount) * kPerNote;
        speak(p.playerName + " YOU PAY 250,000 dollars FOR EACH NOTE - YOU HAVE -");
        speak(countText(p.noteCount));
        p.noteCount = 0;
    }
    speak("YOU HAVE " + formatMoney(p.cash) + " dollars");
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
        endMove();
        state_.spinAgain = true;
        return;
    }

    int luckyNumber = 0;
    numberAsked(true);
    for (;;) {
        con_.clearKeys();
        queue("press YOUR LUCKY NUMBER 0 for 10" + p.playerName);
        if (!keyPending()) con_.waitForKey();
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
    con_.transcript().add(std::to_string(luckyNumber));
    speak("OK " + p.playerName + " HERE GOES EVERYTHING");
    if (spin() == luckyNumber) {
        // The game ends after this turn; the turn stays with the winner.
        speak("INSTANT WINNER");
        endMove();
        state_.winner = state_.currentPlayer;
        state_.finishedCount = state_.playerCount;
    } else {
        // The gamble lost: all the money goes, and the player is out of play.
        p.cash = 0;
        p.position = kRetired;
        state_.finishedCount += 1;
        endMove();
        speak("BANKRUPT RETIRE TO THE COUNTRY AND BECOME A PHILOSOPHER");
    }
}

void Game::lifeInsuranceBenefit()
{
    Seat& p = player();
    if (p.lifeInsured) {
        speak(p.playerName + " You Do Have LIFE Insurance");
        p.cash += kLifeBenefit;
    } else {
        speak(p.playerName + " You Have No LIFE Insurance");
    }
}

void Game::retirement()
{
    Seat& p = player();
    if (!state_.firstFinishPaid) {
        state_.firstFinishPaid = true;
        p.cash += kFirstToFinish;
        speak("2,400,000 dollars BONUS FIRST TO FINISH");
    }
    p.position = kRetired;
    endMove();
    state_.finishedCount += 1;
}

}  // namespace game
