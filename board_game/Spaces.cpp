// What a space does: the dispatch by family and number to the handlers
// (Handlers.h) and the questions they ask, the offers, the settlement.
#include "board_game/Game.h"

namespace game {

Answer Game::answer(ComputerSays computers, ComputerWaits wait)
{
    if (computerPlays()) {
        if (wait == ComputerWaits::ForSpeech) drainSpeech();
        const bool yes = computers == ComputerSays::Yes;
        con_.sayAnswer(yes ? " yes " : " no ");
        return yes ? Answer::Yes : Answer::No;
    }
    con_.askYesNo();
    return con_.prompts().answer();
}

// The result is Yes or No, never None, so a caller may treat anything but Yes as No. For the
// computer's seat the loop ends in its first pass, with Yes.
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
    switch (space.roadEvent()) {
    case RoadEvent::CashAtOnce:
    case RoadEvent::UniversityDegree:
    case RoadEvent::BusinessSalary:
        tell(roadEvent(state_, space));
        break;
    // Pay days and taxes announce in their own words.
    case RoadEvent::PayDay:
        tell(payDay(state_));
        break;
    case RoadEvent::Marriage:
        speak(space.text);
        collectPresents();
        tell(honeymoon(state_));
        break;
    case RoadEvent::Taxes:
        tell(taxes(state_));
        break;
    case RoadEvent::PayDayWithInterest:
        tell(payDay(state_));
        tell(interest(state_));
        break;
    case RoadEvent::DayOfReckoning:
        speak(space.text);
        dayOfReckoning();
        break;
    case RoadEvent::LifeInsuranceBonus:
        speak(space.text);
        tell(lifeInsuranceBenefit(state_));
        break;
    case RoadEvent::Retirement:
        speak(space.text);
        tell(retirement(state_));
        break;
    }
}

void Game::resolveOffer(const SpaceReached& space)
{
    const Offer offer = space.offer();
    queue(space.text);
    if (std::optional<Outcome> closed = offerClosed(state_, offer)) {
        tell(std::move(*closed));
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
    if (offer == Offer::StockMarket) {
        stockMarket();
    } else {
        state_ = offerTaken(state_, offer);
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
    switch (landing) {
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
        state_ = spunForCash(state_, spin());
        break;
    default:
        tell(game::landing(state_, landing));
        break;
    }
}

void Game::tell(Outcome outcome)
{
    for (Outcome::Line& line : outcome.lines) {
        state_ = std::move(line.during);
        speak(line.text);
    }
    state_ = std::move(outcome.state);
}

}  // namespace game
