// Pay day, taxes, interest and the pay-off of notes at the start of a turn.
#include "board_game/Game.h"
#include "board_game/Money.h"

namespace game {

namespace {

std::string plural(int count)
{
    return count > 1 ? "s" : "";
}

}  // namespace

void Game::payDay()
{
    player().cash += player().salary;
    speak("PAY DAY " + formatMoney(player().salary) + " dollars");
}

void Game::taxes()
{
    const Money tax = player().salary / 2;
    player().cash -= tax;
    speak("TAXES DUE PAY " + formatMoney(tax) + " dollars");
    speak(" one half OF YOUR SALARY");
}

void Game::interestDue()
{
    payDay();
    Seat& p = player();
    const Money interest = static_cast<Money>(p.noteCount) * kInterestPerNote;
    p.cash -= interest;
    speak("interest DUE " + (p.noteCount == 0 ? std::string(" zero ") : formatMoney(interest) + " dollars "));
}

bool Game::notePayOff()
{
    Seat& p = player();
    if (p.noteCount == 0) return false;
    speak("WITH" + countText(p.noteCount));
    speak(" 200,000 dollar PROMISSORY NOTE" + plural(p.noteCount));
    if (p.cash < kNoteValue) return false;
    // Asked again until there is a yes or a no.
    for (;;) {
        con_.clearKeys();
        queue("Pay off PROMISSORY note" + plural(p.noteCount) + "?");
        const Answer yes = answer(ComputerSays::Yes);
        if (yes == Answer::No) return false;
        if (yes == Answer::Yes) break;
        con_.dropLastAnswer();
    }
    // Every note that can be paid is paid.
    int paidOff = 0;
    do {
        p.noteCount -= 1;
        p.cash -= kNoteValue;
        paidOff += 1;
    } while (p.noteCount > 0 && p.cash >= kNoteValue);
    con_.pauseWatched(kBeforePaidOffPause);
    speak(p.playerName + " you paid off " + countText(paidOff) + " promissory note" + plural(paidOff));
    con_.pauseWatched(kAfterPaidOffPause);
    return true;
}

}  // namespace game
