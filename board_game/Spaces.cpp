// What a space does: the dispatch by family and number, the offers, the
// settlement and the handlers of a few lines.
#include "board_game/Game.h"
#include "board_game/Money.h"

namespace game {

Answer Game::answer(ComputerSays computers, ComputerWaits wait)
{
    if (state_.computerToMove()) {
        if (wait == ComputerWaits::ForSpeech) drainSpeech();
        const bool yes = computers == ComputerSays::Yes;
        con_.sayAnswer(yes ? " yes " : " no ");
        return yes ? Answer::Yes : Answer::No;
    }
    con_.askYesNo();
    return con_.prompts().answer();
}

Answer Game::askUntilAnswered(const std::string& question)
{
    for (;;) {
        queue(question);
        const Answer yes = answer(ComputerSays::Yes);
        if (yes != Answer::None) return yes;
        con_.dropLastAnswer();
    }
}

void Game::resolveRoadEvent(const SpaceReached& space)
{
    const RoadEvent event = space.roadEvent();
    Seat& p = player();
    // The business salary is only for those who have none.
    if (event == RoadEvent::BusinessSalary && p.salary > 0) return;
    // Pay days and taxes announce in their own words.
    if (event != RoadEvent::PayDay && event != RoadEvent::Taxes && event != RoadEvent::PayDayWithInterest) {
        speak(space.text);
    }
    switch (event) {
    case RoadEvent::CashAtOnce:
        p.cash += state_.spaceAmount;
        state_.spaceAmount = 0;
        break;
    case RoadEvent::UniversityDegree:
        p.salary = state_.spaceAmount;
        p.position = kRoadsJoin;
        state_.moveOneMore = true;
        endMove();
        break;
    case RoadEvent::BusinessSalary:
        p.salary = state_.spaceAmount;
        break;
    case RoadEvent::PayDay:
        payDay();
        break;
    case RoadEvent::Marriage:
        collectPresents();
        speak("NOW TAKE A HONEYMOON");
        state_.spinAgain = true;
        endMove();
        break;
    case RoadEvent::Taxes:
        taxes();
        break;
    case RoadEvent::PayDayWithInterest:
        interestDue();
        break;
    case RoadEvent::DayOfReckoning:
        dayOfReckoning();
        break;
    case RoadEvent::LifeInsuranceBonus:
        lifeInsuranceBenefit();
        break;
    case RoadEvent::Retirement:
        retirement();
        break;
    }
}

void Game::resolveOffer(const SpaceReached& space)
{
    const Offer offer = space.offer();
    Seat& p = player();
    queue(space.text);
    if (offer == Offer::StockMarket) {
        if (!p.ownsStock) {
            state_.spaceAmount = 0;
            speak("But " + p.playerName + " You Dont");
            return;
        }
    } else if ((offer == Offer::LifeInsurance && p.lifeInsured) || (offer == Offer::FireInsurance && p.fireInsured) ||
               (offer == Offer::Stock && p.ownsStock)) {
        speak("You Bought It The First Time");
        return;
    }
    // The computer takes every offer, after a spoken yes.
    for (;;) {
        const Answer yes = answer(ComputerSays::Yes, ComputerWaits::No);
        if (yes == Answer::No) {
            con_.clearKeys();
            return;
        }
        if (yes == Answer::Yes) break;
        con_.dropLastAnswer();
        queue(space.text);
    }
    // The price is taken at once; the settlement mends a debt.
    con_.clearKeys();
    switch (offer) {
    case Offer::LifeInsurance:
        p.lifeInsured = true;
        p.cash -= kInsurancePrice;
        break;
    case Offer::FireInsurance:
        p.fireInsured = true;
        p.cash -= kInsurancePrice;
        break;
    case Offer::Stock:
        p.ownsStock = true;
        p.cash -= kStockPrice;
        break;
    case Offer::StockMarket:
        stockMarket();
        break;
    }
}

void Game::resolveLanding(const SpaceReached& space)
{
    // Road events and offers acted on the step.
    if (space.isRoadEvent() || space.isOffer()) return;
    const bool handled = space.isLanding();
    const Landing landing = space.landing();
    // A lucky day's text is its question, answered while it is spoken.
    if (handled && landing == Landing::LuckyDay) {
        queue(space.text);
    } else {
        speak(space.text);
    }
    if (handled) landingHandler(landing);
}

void Game::landingHandler(Landing landing)
{
    Seat& p = player();
    switch (landing) {
    case Landing::SpinAgain:
        state_.spinAgain = true;
        break;
    case Landing::LoseTurn:
        p.loseTurn = true;
        break;
    case Landing::Profession:
        p.salary = state_.spaceAmount;
        p.position = kRoadsJoin;
        state_.moveOneMore = true;
        break;
    case Landing::TornadoToStart:
        p.position = kBusinessStart;
        break;
    case Landing::CarAccident:
        carAccident();
        break;
    case Landing::Children:
        children();
        break;
    case Landing::LuckyDay:
        luckyDay();
        break;
    case Landing::Revenge:
        revenge();
        break;
    case Landing::SpinForCash:
        p.cash += kCashPerNumberSpun * static_cast<Money>(spin());
        break;
    case Landing::StockSpace:
        stockSpace();
        break;
    case Landing::PaysAfterSpinOf8:
        if (state_.stepsThisMove != kStepsForSpace65) state_.spaceAmount = 0;
        break;
    case Landing::LifeInsurancePayout:
        lifeInsurancePayout();
        break;
    case Landing::LoseAutoInsurance:
        p.autoInsured = false;
        break;
    case Landing::FireOrTornado:
        fireOrTornado();
        break;
    case Landing::PaysAfterSpinOf3:
        if (state_.stepsThisMove != kStepsForSpace105) state_.spaceAmount = 0;
        break;
    case Landing::LoseFireInsurance:
        p.fireInsured = false;
        break;
    case Landing::BridgeOut:
        p.position -= kBridgeOutSpaces;
        break;
    }
}

void Game::settleMove()
{
    Seat& p = player();
    p.cash += state_.spaceAmount;
    takeNotes(p);
    announceMoney("YOU NOW HAVE ");
    if (p.noteCount != 0) {
        speak("WITH" + countText(p.noteCount));
        speak(std::string("200,000 dollar PROMISSORY NOTE") + (p.noteCount > 1 ? "s" : ""));
    }
}

}  // namespace game
