// What a space does: the dispatch by family and number, the offers, the
// settlement and the handlers of a few lines.
#include "board_game/Game.h"
#include "board_game/Money.h"

namespace game {

namespace {

constexpr Money kInsurancePrice = 100000;
constexpr Money kStockPrice = 500000;

}  // namespace

int Game::answer(bool computerAnswer, bool drainFirst)
{
    if (state_.computerToMove()) {
        if (drainFirst) drainSpeech();
        con_.say(computerAnswer ? " yes " : " no ");
        return computerAnswer ? 1 : 2;
    }
    con_.sayyorn();
    return con_.yesNoAnswer;
}

void Game::resolveRoadEvent()
{
    const int n = state_.codeNumber;
    Seat& p = player();
    // 2. The business salary is only for those who have none.
    if (n == 3 && p.salary > 0) return;
    // 3. Pay days and taxes announce in their own words.
    if (n != 4 && n != 6 && n != 7) speak(state_.spaceText);
    // 4.
    switch (n) {
    case 1:
        p.cash += state_.spaceAmount;
        state_.spaceAmount = 0;
        break;
    case 2:
        p.salary = state_.spaceAmount;
        p.position = 20;
        state_.moveOneMore = 1;
        endMove();
        break;
    case 3:
        p.salary = state_.spaceAmount;
        break;
    case 4:
        payDay();
        break;
    case 5:
        collectPresents();
        speak("NOW TAKE A HONEYMOON");
        state_.spinAgain = 1;
        endMove();
        break;
    case 6:
        taxes();
        break;
    case 7:
        interestDue();
        break;
    case 8:
        dayOfReckoning();
        break;
    case 9:
        lifeInsuranceBenefit();
        break;
    case 10:
        retirement();
        break;
    default:
        break;
    }
}

void Game::resolveOffer()
{
    const int n = state_.codeNumber;
    Seat& p = player();
    // 1.
    queue(state_.spaceText);
    // 2. and 3. Nothing to ask.
    if (n == 4) {
        if (p.ownsStock != 1) {
            state_.spaceAmount = 0;
            speak("But " + p.playerName + " You Dont");
            return;
        }
    } else if ((n == 1 && p.lifeInsured == 1) || (n == 2 && p.fireInsured == 1) ||
               (n == 3 && p.ownsStock == 1)) {
        speak("You Bought It The First Time");
        return;
    }
    // 4. and 5. The computer takes every offer, after a spoken yes.
    for (;;) {
        const int yes = answer(true, false);
        if (yes == 2) {
            con_.clk();
            return;
        }
        if (yes == 1) break;
        con_.rac();
        queue(state_.spaceText);
    }
    // 6. The price is taken at once; the settlement mends a debt.
    con_.clk();
    switch (n) {
    case 1:
        p.lifeInsured = 1;
        p.cash -= kInsurancePrice;
        break;
    case 2:
        p.fireInsured = 1;
        p.cash -= kInsurancePrice;
        break;
    case 3:
        p.ownsStock = 1;
        p.cash -= kStockPrice;
        break;
    case 4:
        stockMarket();
        break;
    default:
        break;
    }
}

void Game::resolveLanding()
{
    // 1. Road events and offers acted on the step.
    if (state_.spaceCode.starts_with("R") || state_.spaceCode.starts_with("W")) return;
    // 2.
    speak(state_.spaceText);
    if (state_.spaceCode.starts_with("S")) landingHandler(state_.codeNumber);
}

void Game::landingHandler(int number)
{
    Seat& p = player();
    switch (number) {
    case 1:
        state_.spinAgain = 1;
        break;
    case 2:
        p.loseTurn = 1;
        break;
    case 3:
        p.salary = state_.spaceAmount;
        p.position = 20;
        state_.moveOneMore = 1;
        break;
    case 4:
        p.position = 14;
        break;
    case 5:
        carAccident();
        break;
    case 6:
        children();
        break;
    case 7:
        luckyDay();
        break;
    case 8:
        revenge();
        break;
    case 9:
        spin();
        p.cash += 10000 * static_cast<Money>(state_.lastSpin);
        break;
    case 10:
        stockSpace();
        break;
    case 11:
        if (state_.stepsThisMove != 8) state_.spaceAmount = 0;
        break;
    case 12:
        lifeInsurancePayout();
        break;
    case 13:
        p.autoInsured = 0;
        break;
    case 14:
        fireOrTornado();
        break;
    case 15:
        if (state_.stepsThisMove != 3) state_.spaceAmount = 0;
        break;
    case 16:
        p.fireInsured = 0;
        break;
    case 17:
        p.position -= 15;
        break;
    default:
        break;
    }
}

void Game::settleMove()
{
    Seat& p = player();
    // 1. and 2.
    p.cash += state_.spaceAmount;
    takeNotes(p);
    // 3.
    state_.moneyPrefix = "YOU NOW HAVE ";
    announceMoney();
    // 4.
    if (p.noteCount != 0) {
        speak("WITH" + countText(p.noteCount));
        speak(std::string("200,000 dollar PROMISSORY NOTE") + (p.noteCount > 1 ? "s" : ""));
    }
}

}  // namespace game
