/*
 * Works out what turns, spaces and choices do to a game and which lines go with it. A handler that
 * returns an Outcome moves the state it was given into it and edits it there; say() copies that
 * state into the line, so a change made before a say() is part of what is heard and a later one is
 * not. A space's amount travels in spaceAmount: stepOn sets it, other handlers keep, replace or
 * clear it, and settleMove adds it to the player's cash. Spins and steps still owed are left as
 * flags for the caller.
 */
#include "board_game/Handlers.h"

#include "board_game/Money.h"

namespace game {
namespace {

std::string plural(int count)
{
    return count > 1 ? "s" : "";
}

// A handler that ends the move: no step of it is left.
void endMove(GameState& state)
{
    state.stepNumber = state.stepsThisMove;
}

// A profession or the degree: its salary, in place of any, and on to the end
// of both roads, to step on to the first pay day.
void takeUpSalary(GameState& state)
{
    // Read the amount before the owed step is taken, since stepOn overwrites spaceAmount with that
    // of the next space.
    state.player().salary = state.spaceAmount;
    state.player().position = kRoadsJoin;
    state.moveOneMore = true;
}

// Shared by sue and sendBack. The amount is cleared first, even when the seat cannot move, so
// settleMove has nothing to add for the player. The line about moving back is said before the move
// and carries the old place.
void sendBackInto(Outcome& o, int seat)
{
    o.state.spaceAmount = 0;
    Seat& s = o.state.seat(seat);
    if (s.outOfPlay()) {
        o.say("CANT MOVE " + s.playerName + " BACK");
        return;
    }
    o.say(s.playerName + " MOVES BACK 10 SPACES");
    // Each road has its own floor. A seat with too few spaces behind it stops at kStart; one on
    // the business road, kRoadsJoin included, goes to kBusinessStart however far along it stands,
    // where a plain subtraction could put it below that road's first space.
    if (s.position < kSendBackSpaces) {
        s.position = kStart;
    } else if (s.position >= kBusinessStart && s.position <= kRoadsJoin) {
        s.position = kBusinessStart;
    } else {
        s.position -= kSendBackSpaces;
    }
}

}  // namespace

std::vector<std::string> Outcome::texts() const
{
    std::vector<std::string> texts;
    for (const Line& line : lines) texts.push_back(line.text);
    return texts;
}

// --- Setup and resume ------------------------------------------------------

GameState nobodySeated(GameState state)
{
    // Nothing inside the seats changes here; clearing those is the work of seatsCleared.
    state.playerCount = 0;
    state.finishedCount = 0;
    state.computerSeat = 0;
    state.firstFinishPaid = false;
    return state;
}

GameState seatsCleared(GameState state)
{
    // Only seats up to playerCount are cleared, so the new count must be set first: straight after
    // nobodySeated the count is 0 and the loop touches none.
    for (int seat = 1; seat <= state.playerCount; ++seat) {
        Seat& s = state.seat(seat);
        s.salary = 0;
        s.lifeInsured = s.autoInsured = s.fireInsured = false;
        s.childCount = s.noteCount = 0;
        s.ownsStock = s.loseTurn = false;
    }
    return state;
}

GameState voicesInstalled(GameState state, int lastVoice)
{
    // Goes over all the seats, whatever playerCount is. lastVoice itself is kept: with lastVoice
    // 2, voice 3 becomes 0 and voice 2 stays.
    for (int seat = 1; seat <= kMaxSeats; ++seat) {
        int& voice = state.seat(seat).playerVoice;
        if (voice > lastVoice) voice = 0;
    }
    return state;
}

// --- The turn and the move --------------------------------------------------

GameState nextTurn(GameState state)
{
    // With 3 players the turn goes 1, 2, 3, 1. Seats out of play are not skipped here; turnPassed
    // deals with them.
    state.currentPlayer = state.currentPlayer + 1 > state.playerCount ? 1 : state.currentPlayer + 1;
    return state;
}

std::optional<GameState> turnPassed(const GameState& state)
{
    // The lost turn is looked at before retirement, so the flag is spent by the first turn that
    // passes. A seat out of play gives back the state unchanged, which still differs from the
    // empty result of a turn to be played.
    if (state.player().loseTurn) {
        GameState passed = state;
        passed.player().loseTurn = false;
        return passed;
    }
    if (state.player().outOfPlay()) return state;
    return std::nullopt;
}

std::string turnOpening(const GameState& state)
{
    return state.player().playerName + " player " + countText(state.currentPlayer) + " at space " +
           countText(state.player().position);
}

bool gameOver(const GameState& state)
{
    // This tests equality, so a seat must be counted only once: retirement and a lost gamble add
    // one each, and a won gamble sets the count to playerCount.
    return state.finishedCount == state.playerCount;
}

Step stepOn(GameState state)
{
    Seat& p = state.player();
    // The token moves before the lookup, so the amount is that of the new place. p refers into
    // state and must not be used once the return has moved it away.
    p.position += 1;
    SpaceReached space = spaceReached(p.position, p.cash);
    state.spaceAmount = space.amount;
    return {std::move(state), std::move(space)};
}

bool sameSpaceBump(const GameState& state)
{
    // A step or spin still owed comes first; the space is looked at again
    // when that move ends.
    if (state.spinAgain || state.moveOneMore) return false;
    const int position = state.player().position;
    if (position > kOutOfPlay) return false;
    // The player's own seat is in the count, so 2 means exactly one other; with three on the space
    // no step is due.
    int count = 0;
    for (int seat = 1; seat <= state.playerCount; ++seat) {
        if (state.seat(seat).position == position) ++count;
    }
    return count == 2;
}

std::string moneyLine(const std::string& prefix, const Seat& seat)
{
    return prefix + spokenMoney(seat.cash) + " dollars ";
}

Outcome settleMove(GameState state)
{
    Outcome o{std::move(state), {}};
    Seat& p = o.state.player();
    // spaceAmount is not cleared, so a second call for the same move would add it again. takeNotes
    // comes after the sum, when a debt can show, and before the lines, which tell the cash and
    // notes it leaves.
    p.cash += o.state.spaceAmount;
    takeNotes(p);
    o.say(moneyLine("YOU NOW HAVE ", p));
    if (p.noteCount != 0) {
        o.say("WITH" + countText(p.noteCount));
        o.say("200,000 dollar PROMISSORY NOTE" + plural(p.noteCount));
    }
    return o;
}

// --- The spaces -------------------------------------------------------------

Outcome roadEvent(GameState state, const SpaceReached& space)
{
    Outcome o{std::move(state), {}};
    Seat& p = o.state.player();
    const RoadEvent event = space.roadEvent();
    switch (event) {
    case RoadEvent::CashAtOnce:
        o.say(space.text);
        p.cash += o.state.spaceAmount;
        // Already paid, so it is cleared; otherwise settleMove would add it again if the move
        // ended here.
        o.state.spaceAmount = 0;
        break;
    case RoadEvent::UniversityDegree:
        o.say(space.text);
        // One step is left owed and the rest of the spin is dropped: a degree reached on step 3 of
        // 8 puts stepNumber at 8.
        takeUpSalary(o.state);
        endMove(o.state);
        break;
    case RoadEvent::BusinessSalary:
        // A salary already held is kept, and the space's words are not said either.
        if (p.salary > 0) break;
        o.say(space.text);
        p.salary = o.state.spaceAmount;
        break;
    default:
        break;
    }
    return o;
}

Outcome honeymoon(GameState state)
{
    Outcome o{std::move(state), {}};
    o.say("NOW TAKE A HONEYMOON");
    // The spin owed also makes sameSpaceBump answer no for this move.
    o.state.spinAgain = true;
    endMove(o.state);
    return o;
}

// A case that leaves spaceAmount alone lets settleMove pay or collect it; one that clears it makes
// the space cost or bring nothing.
Outcome landing(GameState state, Landing landing)
{
    Outcome o{std::move(state), {}};
    Seat& p = o.state.player();
    switch (landing) {
    case Landing::SpinAgain:
        o.state.spinAgain = true;
        break;
    case Landing::LoseTurn:
        p.loseTurn = true;
        break;
    case Landing::Profession:
        takeUpSalary(o.state);
        break;
    case Landing::TornadoToStart:
        p.position = kBusinessStart;
        break;
    case Landing::CarAccident:
        if (p.autoInsured) {
            o.say("You Are Insured");
            o.state.spaceAmount = 0;
        } else {
            o.say("You Are Not Insured");
        }
        break;
    case Landing::StockSpace:
        if (!p.ownsStock) {
            o.state.spaceAmount = 0;
            o.say("But " + p.playerName + " You Dont");
        } else {
            o.say("And " + p.playerName + " You Do");
        }
        break;
    case Landing::PaysAfterSpinOf8:
        // The length of the whole move decides: the amount stands only if stepsThisMove equals
        // kStepsForSpace65.
        if (o.state.stepsThisMove != kStepsForSpace65) o.state.spaceAmount = 0;
        break;
    case Landing::LifeInsurancePayout:
        // The test runs the other way from the accident and the fire: there being insured clears
        // the amount, here being uninsured does.
        if (p.lifeInsured) {
            o.say(p.playerName + " You Do Have LIFE Insurance");
        } else {
            o.say(p.playerName + " You Have No LIFE Insurance");
            o.state.spaceAmount = 0;
        }
        break;
    case Landing::LoseAutoInsurance:
        p.autoInsured = false;
        break;
    case Landing::FireOrTornado:
        if (p.fireInsured) {
            o.state.spaceAmount = 0;
            o.say("You Are Insured");
        } else {
            o.say("You Are Not Insured");
        }
        break;
    case Landing::PaysAfterSpinOf3:
        if (o.state.stepsThisMove != kStepsForSpace105) o.state.spaceAmount = 0;
        break;
    case Landing::LoseFireInsurance:
        p.fireInsured = false;
        break;
    case Landing::BridgeOut:
        // Only the place changes. The space moved back to is not looked up, and spaceAmount stays
        // as it was.
        p.position -= kBridgeOutSpaces;
        break;
    case Landing::Children:
    case Landing::LuckyDay:
    case Landing::Revenge:
    case Landing::SpinForCash:
        break;
    }
    return o;
}

GameState spunForCash(GameState state, int spun)
{
    state.player().cash += kCashPerNumberSpun * static_cast<Money>(spun);
    return state;
}

// An empty result means the question may be asked. The market's test is the reverse of the others:
// owning stock opens the market but closes the purchase. Only the closed market clears the amount.
std::optional<Outcome> offerClosed(GameState state, Offer offer)
{
    Outcome o{std::move(state), {}};
    Seat& p = o.state.player();
    if (offer == Offer::StockMarket) {
        if (p.ownsStock) return std::nullopt;
        o.state.spaceAmount = 0;
        o.say("But " + p.playerName + " You Dont");
        return o;
    }
    const bool bought = (offer == Offer::LifeInsurance && p.lifeInsured) ||
                        (offer == Offer::FireInsurance && p.fireInsured) || (offer == Offer::Stock && p.ownsStock);
    if (!bought) return std::nullopt;
    o.say("You Bought It The First Time");
    return o;
}

// Ask offerClosed first: a second purchase would be charged again here. The cash is not checked
// either, so the price can leave a debt, which takeNotes mends in settleMove.
GameState offerTaken(GameState state, Offer offer)
{
    Seat& p = state.player();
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
        break;
    }
    return state;
}

// --- Insurance and family -----------------------------------------------------

GameState carInsured(GameState state)
{
    state.player().autoInsured = true;
    // Sets the cash instead of taking a price off it, so it must come before anything is earned or
    // spent.
    state.player().cash = kCarInsuredCash;
    return state;
}

Outcome childrenBorn(GameState state)
{
    Outcome o{std::move(state), {}};
    Seat& p = o.state.player();
    // On this space the amount is a number of children. It is cleared once added, or settleMove
    // would pay it out as money: with one child and an amount of 2, childCount becomes 3 and the
    // cash stays.
    p.childCount += static_cast<int>(o.state.spaceAmount);
    o.state.spaceAmount = 0;
    if (p.childCount == 1) {
        o.say("That's Your First Child " + p.playerName);
    } else {
        o.say("That's ");
        o.say(countText(p.childCount) + "Children " + p.playerName);
    }
    return o;
}

Outcome presents(GameState state, int spun)
{
    Outcome o{std::move(state), {}};
    // Spins up to 3 bring nothing, 4 to 7 bring kPresentsLow, and 8 or more kPresentsHigh.
    const Money sum = spun <= 3 ? 0 : spun <= 7 ? kPresentsLow : kPresentsHigh;
    if (sum == 0) {
        o.say(std::string("YOU COLLECT ") + " nothing ");
    } else {
        o.say("YOU COLLECT " + formatMoney(sum) + " dollars");
        o.say(" FROM EACH PLAYER");
    }
    // Everybody pays at once, even into debt, retired or not.
    for (int seat = 1; seat <= o.state.playerCount; ++seat) {
        // The player's own seat is in the loop, but its payment cancels out: with 4 seats the gain
        // is three times sum.
        o.state.seat(seat).cash -= sum;
        o.state.player().cash += sum;
    }
    return o;
}

Outcome luckyDayTried(GameState state, int first, int second, int spun)
{
    Outcome o{std::move(state), {}};
    if (spun == first || spun == second) {
        // The prize goes into spaceAmount and not into cash, so the player has it only after
        // settleMove.
        o.state.spaceAmount = kLuckyDayPrize;
        o.say(o.state.player().playerName + " YOU WON! 3,000,000 dollars");
    } else {
        o.state.spaceAmount = 0;
        o.say("YOU COLLECT NOTHING");
    }
    return o;
}

int computerVictim(const GameState& state)
{
    if (state.playerCount == 2) return 1;
    // The loop stops before the last seat, so the computer is taken to sit there. Another seat
    // must have strictly more to take the lead: with 5, 9 and 9 in seats 1 to 3 of 4, seat 2 is
    // chosen. Retired seats are not passed over.
    int richest = 1;
    for (int seat = 2; seat <= state.playerCount - 1; ++seat) {
        if (state.seat(seat).cash > state.seat(richest).cash) richest = seat;
    }
    return richest;
}

Outcome sue(GameState state, int victim)
{
    Outcome o{std::move(state), {}};
    Seat& v = o.state.seat(victim);
    // A victim who cannot pay the damages is sent back instead.
    if (v.cash < kDamages) {
        o.say(v.playerName + " HAS LESS THAN 2,000,000 dollars");
        sendBackInto(o, victim);
    } else {
        o.say(v.playerName + " PAYS YOU 2,000,000 dollars");
        v.cash -= kDamages;
    }
    return o;
}

Outcome sendBack(GameState state, int seat)
{
    Outcome o{std::move(state), {}};
    sendBackInto(o, seat);
    return o;
}

// --- Stocks and college ------------------------------------------------------

GameState college(GameState state, bool yes)
{
    state.player().position = yes ? kStart : kBusinessStart;
    return state;
}

Outcome stockMarket(GameState state, int spun)
{
    Outcome o{std::move(state), {}};
    Seat& p = o.state.player();
    // Up to 3 loses, 4 to 7 changes nothing, 8 and up wins. The losing line is said before the
    // cash drops, the winning line after it rises.
    if (spun <= 3) {
        o.say(p.playerName + " YOU LOST 600,000 dollars");
        p.cash -= kMarketLoss;
    } else if (spun <= 7) {
        o.say(p.playerName + " YOU BROKE EVEN");
    } else {
        p.cash += kMarketWin;
        o.say(p.playerName + " YOU WON! 1,200,000 dollars");
    }
    return o;
}

// --- Pay day, taxes, notes -------------------------------------------------

Outcome payDay(GameState state)
{
    Outcome o{std::move(state), {}};
    Seat& p = o.state.player();
    // Paid straight into cash and not through spaceAmount, so the next stepOn cannot overwrite it.
    p.cash += p.salary;
    o.say("PAY DAY " + formatMoney(p.salary) + " dollars");
    return o;
}

Outcome taxes(GameState state)
{
    Outcome o{std::move(state), {}};
    Seat& p = o.state.player();
    // Whole-number division drops the half: a salary of 7 gives a tax of 3. With no salary the tax
    // is 0 and both lines are still said.
    const Money tax = p.salary / 2;
    p.cash -= tax;
    o.say("TAXES DUE PAY " + formatMoney(tax) + " dollars");
    o.say(" one half OF YOUR SALARY");
    return o;
}

Outcome interest(GameState state)
{
    Outcome o{std::move(state), {}};
    Seat& p = o.state.player();
    const Money interest = static_cast<Money>(p.noteCount) * kInterestPerNote;
    p.cash -= interest;
    o.say("interest DUE " + (p.noteCount == 0 ? std::string(" zero ") : formatMoney(interest) + " dollars "));
    return o;
}

std::vector<std::string> notesHeld(const Seat& seat)
{
    if (seat.noteCount == 0) return {};
    return {"WITH" + countText(seat.noteCount), " 200,000 dollar PROMISSORY NOTE" + plural(seat.noteCount)};
}

std::optional<std::string> payOffQuestion(const Seat& seat)
{
    // payOffNotes repeats on these same two conditions; cash of exactly kNoteValue is enough for
    // one note.
    if (seat.noteCount == 0 || seat.cash < kNoteValue) return std::nullopt;
    return "Pay off PROMISSORY note" + plural(seat.noteCount) + "?";
}

Outcome payOffNotes(GameState state)
{
    Outcome o{std::move(state), {}};
    Seat& p = o.state.player();
    int paidOff = 0;
    // The first note is paid without a test, so call this only when payOffQuestion has given a
    // question, or noteCount could fall below 0. With 3 notes and cash for two and a half, two are
    // paid and one stays.
    do {
        p.noteCount -= 1;
        p.cash -= kNoteValue;
        paidOff += 1;
    } while (p.noteCount > 0 && p.cash >= kNoteValue);
    o.say(p.playerName + " you paid off " + countText(paidOff) + " promissory note" + plural(paidOff));
    return o;
}

// --- The day of reckoning and retirement -----------------------------------

Outcome reckoning(GameState state)
{
    Outcome o{std::move(state), {}};
    Seat& p = o.state.player();
    p.cash += static_cast<Money>(p.childCount) * kPerChild;
    o.say(p.playerName + " YOU COLLECT 480,000 dollars FOR EACH CHILD. YOU HAVE. " + countText(p.childCount));
    // The notes, paid here once and for all.
    if (p.noteCount != 0) {
        p.cash -= static_cast<Money>(p.noteCount) * kPerNote;
        o.say(p.playerName + " YOU PAY 250,000 dollars FOR EACH NOTE - YOU HAVE -");
        o.say(countText(p.noteCount));
        // Cleared last, because the sum and the spoken count above both need it.
        p.noteCount = 0;
    }
    o.say("YOU HAVE " + formatMoney(p.cash) + " dollars");
    return o;
}

GameState gambleDeclined(GameState state)
{
    endMove(state);
    state.spinAgain = true;
    return state;
}

Outcome gamble(GameState state, int luckyNumber, int spun)
{
    Outcome o{std::move(state), {}};
    if (spun == luckyNumber) {
        // The game ends after this turn; the turn stays with the winner.
        o.say("INSTANT WINNER");
        endMove(o.state);
        // A winner other than 0 makes winnerChosen keep it, however rich the others are. The full
        // finishedCount below makes gameOver true even with seats still in play.
        o.state.winner = o.state.currentPlayer;
        o.state.finishedCount = o.state.playerCount;
    } else {
        // All the money goes, and the player is out of play.
        Seat& p = o.state.player();
        p.cash = 0;
        p.position = kRetired;
        // Counted as finished, but firstFinishPaid is left alone, so the bonus still waits for the
        // first seat to reach retirement.
        o.state.finishedCount += 1;
        endMove(o.state);
        o.say("BANKRUPT RETIRE TO THE COUNTRY AND BECOME A PHILOSOPHER");
    }
    return o;
}

Outcome lifeInsuranceBenefit(GameState state)
{
    Outcome o{std::move(state), {}};
    Seat& p = o.state.player();
    if (p.lifeInsured) {
        o.say(p.playerName + " You Do Have LIFE Insurance");
        // The benefit is added after the line, straight into cash, and the insurance stays in
        // force.
        p.cash += kLifeBenefit;
    } else {
        o.say(p.playerName + " You Have No LIFE Insurance");
    }
    return o;
}

Outcome retirement(GameState state)
{
    Outcome o{std::move(state), {}};
    Seat& p = o.state.player();
    // The flag guards the bonus, since finishedCount also rises with a lost gamble, which takes no
    // bonus.
    if (!o.state.firstFinishPaid) {
        o.state.firstFinishPaid = true;
        p.cash += kFirstToFinish;
        o.say("2,400,000 dollars BONUS FIRST TO FINISH");
    }
    p.position = kRetired;
    endMove(o.state);
    o.state.finishedCount += 1;
    return o;
}

// --- The end of the game ------------------------------------------------------

std::string finishesWith(const Seat& seat)
{
    return seat.playerName + " Finishes with " + spokenMoney(seat.cash) + " dollars";
}

GameState winnerChosen(GameState state)
{
    // Zero means no winner yet. A later seat needs strictly more cash: 4, 9 and 9 in seats 1 to 3
    // give seat 2.
    if (state.winner != 0) return state;
    state.winner = 1;
    for (int seat = 2; seat <= state.playerCount; ++seat) {
        if (state.seat(seat).cash > state.seat(state.winner).cash) state.winner = seat;
    }
    return state;
}

Money gameAverage(const GameState& state)
{
    Money total = 0;
    for (int seat = 1; seat <= state.playerCount; ++seat) total += state.seat(seat).cash;
    // Needs at least one player, or this divides by zero. The fraction is dropped: 10 among 3
    // gives 3.
    return total / state.playerCount;
}

// The first line tells of this game and the other two repeat the records as passed in, so a record
// just set is heard only if records was updated before the call.
std::array<std::string, 3> recordLines(const Records& records, Money gameAverage)
{
    return {"THIS GAMES AVERAGE  " + formatMoney(gameAverage) + " dollars",
            "High game was played " + records.bestAverageDate + " by" + countText(records.bestAveragePlayers) +
                " players with an average of " + formatMoney(records.bestAverage) + " dollars",
            records.bestScoreName + " Had the best game on " + records.bestScoreDate + " With a score of " +
                formatMoney(records.bestScore) + " dollars"};
}

}  // namespace game
