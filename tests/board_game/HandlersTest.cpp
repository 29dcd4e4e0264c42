// What the rules' handlers do to a game, in-process: from a state and the
// players' choices and spins to the state after and the lines heard.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board_game/Handlers.h"
#include "tests/board_game/SameGame.h"

namespace game {
// A game as a failed comparison shows it: the game values and the seats in play.
inline void PrintTo(const GameState& s, std::ostream* os)
{
    *os << "{players " << s.playerCount << ", current " << s.currentPlayer << ", computer " << s.computerSeat
        << ", finished " << s.finishedCount << ", first paid " << s.firstFinishPaid << ", winner " << s.winner
        << ", steps " << s.stepNumber << "/" << s.stepsThisMove << ", spin again " << s.spinAgain << ", one more "
        << s.moveOneMore << ", amount " << s.spaceAmount;
    // Seats count from 1, and the second bound keeps the printing inside the seats when a failed
    // comparison holds a player count that is too large.
    for (int n = 1; n <= s.playerCount && n <= kMaxSeats; ++n) {
        *os << ", ";
        PrintTo(s.seat(n), os);
    }
    *os << "}";
}
}  // namespace game

namespace {

using game::GameState;
using game::Landing;
using game::Money;
using game::Offer;
using game::Outcome;
using game::spaceReached;
using Lines = std::vector<std::string>;

// Three players, Ann to move, in the middle of a move of 5 steps.
GameState threePlayers()
{
    GameState s;
    s.playerCount = 3;
    s.currentPlayer = 1;
    // The two step values differ on purpose: a handler that ends the move sets stepNumber to
    // stepsThisMove, and that would be invisible if they were already equal.
    s.stepsThisMove = 5;
    s.stepNumber = 2;
    const char* names[] = {"Ann", "Bob", "Cy"};
    // Seats start at 1 and the names at 0, hence n - 1. The positions become 31, 32 and 33, so
    // nobody shares a space until a test arranges it.
    for (int n = 1; n <= 3; ++n) {
        s.seat(n).playerName = names[n - 1];
        s.seat(n).cash = game::kStartCash;
        s.seat(n).position = 30 + n;
    }
    return s;
}

// Returns a reference into the state it is given, so a case can write through it. Seat 1 is also
// the current player of threePlayers, the one most handlers act on.
game::Seat& ann(GameState& s)
{
    return s.seat(1);
}

// The usual other player: the one who is sued, sent back or asked for presents.
game::Seat& bob(GameState& s)
{
    return s.seat(2);
}

// A handler that returns a state alone, as an outcome without lines.
Outcome silent(GameState state)
{
    return Outcome{std::move(state), {}};
}

using Change = std::function<void(GameState&)>;
// One row of a handler table. The given change prepares the three-player game, the changed one
// lists what the handler must do to that prepared game, and heard holds the lines in their order.
struct Case {
    const char* name;
    Change given;
    std::function<Outcome(GameState)> handler;
    Change changed;
    Lines heard;
};

// Runs each case from its own fresh game, so the cases neither build on one another nor depend on
// their order.
void expectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        GameState before = threePlayers();
        c.given(before);
        // The expected state starts as a copy of the prepared one, so a case names just the
        // differences. Since whole states are compared, any field the handler touches beyond those
        // fails the case.
        GameState want = before;
        c.changed(want);
        // The handler takes its state by value, so the prepared game stays as it was.
        const Outcome got = c.handler(before);
        EXPECT_EQ(got.state, want) << c.name;
        // This compares the words alone. The state that goes with each line is the subject of
        // EachLineIsHeardWithTheStateOfItsMoment.
        EXPECT_EQ(got.texts(), c.heard) << c.name;
    }
}

// As the given change it leaves the three players as they are; as the expected one it demands that
// the handler alters nothing at all.
const Change nothing = [](GameState&) {};

// Interest is 10,000 a note, so three notes cost 30,000, and taxes take half the salary, 250,000
// of 500,000. Nothing to pay is worded in two ways: pay day and taxes leave the number out, which
// leaves two spaces in the line, while interest says zero.
TEST(Handlers, PayDayTaxesInterestAndNotes)
{
    expectCases({
        {"pay day",
         [](GameState& s) { ann(s).salary = 300000; },
         game::payDay,
         [](GameState& s) { ann(s).cash += 300000; },
         {"PAY DAY 300,000 dollars"}},
        {"pay day without a salary", nothing, game::payDay, nothing, {"PAY DAY  dollars"}},
        {"taxes, half the salary",
         [](GameState& s) { ann(s).salary = 500000; },
         game::taxes,
         [](GameState& s) { ann(s).cash -= 250000; },
         {"TAXES DUE PAY 250,000 dollars", " one half OF YOUR SALARY"}},
        {"taxes without a salary",
         nothing,
         game::taxes,
         nothing,
         {"TAXES DUE PAY  dollars", " one half OF YOUR SALARY"}},
        {"interest on three notes",
         [](GameState& s) { ann(s).noteCount = 3; },
         game::interest,
         [](GameState& s) { ann(s).cash -= 30000; },
         {"interest DUE 30,000 dollars "}},
        {"interest without notes", nothing, game::interest, nothing, {"interest DUE  zero "}},
        {"pay off with 2 notes and exactly 200,000",
         [](GameState& s) {
             // The cash sets the limit here: 200,000 buys back one of the two notes and leaves
             // exactly nothing.
             ann(s).noteCount = 2;
             ann(s).cash = 200000;
         },
         game::payOffNotes,
         [](GameState& s) {
             ann(s).noteCount = 1;
             ann(s).cash = 0;
         },
         {"Ann you paid off  1 promissory note"}},
        {"pay off with 3 notes and 450,000",
         [](GameState& s) {
             // 450,000 covers two notes at 200,000 each. The third stays and 50,000 is left, as a
             // part of a note cannot be paid.
             ann(s).noteCount = 3;
             ann(s).cash = 450000;
         },
         game::payOffNotes,
         [](GameState& s) {
             ann(s).noteCount = 1;
             ann(s).cash = 50000;
         },
         {"Ann you paid off  2 promissory notes"}},
    });
}

// The question needs both a note and the 200,000 to redeem it. No notes gives no question, 199,999
// with a note gives none either, and exactly 200,000 does.
TEST(Handlers, NotesHeldAndThePayOffQuestion)
{
    GameState s = threePlayers();
    EXPECT_EQ(game::notesHeld(ann(s)), Lines{});
    EXPECT_EQ(game::payOffQuestion(ann(s)), std::nullopt);
    ann(s).noteCount = 1;
    ann(s).cash = 199999;
    // One note is singular and two are plural, with the small s the expected text shows. The
    // leading space of the second line belongs to it as well.
    EXPECT_EQ(game::notesHeld(ann(s)), (Lines{"WITH 1", " 200,000 dollar PROMISSORY NOTE"}));
    EXPECT_EQ(game::payOffQuestion(ann(s)), std::nullopt);
    ann(s).noteCount = 2;
    ann(s).cash = 200000;
    EXPECT_EQ(game::notesHeld(ann(s)), (Lines{"WITH 2", " 200,000 dollar PROMISSORY NOTEs"}));
    EXPECT_EQ(game::payOffQuestion(ann(s)), "Pay off PROMISSORY notes?");
}

// Settling adds the space's amount to the cash, then takes 200,000 notes until the cash is no
// longer negative. The amount itself stays in the state afterwards, since no case here expects it
// cleared.
TEST(Handlers, TheMovesEnd)
{
    expectCases({
        {"a debt of 150,000 takes a note",
         [](GameState& s) {
             ann(s).cash = 0;
             s.spaceAmount = -150000;
         },
         game::settleMove,
         [](GameState& s) {
             // 0 - 150,000 is a debt of 150,000; one note of 200,000 lifts it to 50,000.
             ann(s).cash = 50000;
             ann(s).noteCount = 1;
         },
         {"YOU NOW HAVE 50,000 dollars ", "WITH 1", "200,000 dollar PROMISSORY NOTE"}},
        {"a debt of 400,000 takes two",
         [](GameState& s) {
             // Two notes cover the 400,000 exactly. Ending on zero must not take a third.
             ann(s).cash = 0;
             s.spaceAmount = -400000;
         },
         game::settleMove,
         [](GameState& s) {
             ann(s).cash = 0;
             ann(s).noteCount = 2;
         },
         {"YOU NOW HAVE  zero  dollars ", "WITH 2", "200,000 dollar PROMISSORY NOTEs"}},
        {"one dollar short takes one",
         [](GameState& s) { s.spaceAmount = -100001; },
         game::settleMove,
         [](GameState& s) {
             // 100,000 - 100,001 leaves -1, and even that takes a whole note: 200,000 - 1 is
             // 199,999.
             ann(s).cash = 199999;
             ann(s).noteCount = 1;
         },
         {"YOU NOW HAVE 199,999 dollars ", "WITH 1", "200,000 dollar PROMISSORY NOTE"}},
        {"exactly nothing takes none",
         [](GameState& s) { s.spaceAmount = -100000; },
         game::settleMove,
         [](GameState& s) { ann(s).cash = 0; },
         {"YOU NOW HAVE  zero  dollars "}},
    });
}

TEST(Handlers, RoadEventsOnTheStep)
{
    // Builds a handler for one board number, so the event is chosen through the board's own row
    // rather than written out by hand.
    const auto onSpace = [](int number) {
        return [number](GameState s) { return game::roadEvent(std::move(s), spaceReached(number, 0)); };
    };
    // In play stepOn puts the space's amount into the state before the event is handled. These
    // cases call the handler directly, so they have to do that themselves.
    const auto amountOf = [](int number) {
        return [number](GameState& s) { s.spaceAmount = game::boardSpace(number).amount; };
    };
    expectCases({
        {"tuition paid at once",
         amountOf(5),
         onSpace(5),
         [](GameState& s) {
             // The amount is cleared along with the payment. settleMove adds whatever is left in
             // it to the cash, so a remaining -50,000 would be charged a second time at the end of
             // the move.
             ann(s).cash -= 50000;
             s.spaceAmount = 0;
         },
         {"PAY 50,000 dollar TUITION"}},
        {"the degree replaces a salary and ends the move",
         [&](GameState& s) {
             amountOf(14)(s);
             ann(s).salary = 500000;
         },
         onSpace(14),
         [](GameState& s) {
             // The degree's 160,000 replaces the salary even though 500,000 was more. Setting the
             // step number to the number of steps gives up the rest of the move, and moveOneMore
             // owes one step from where the roads join.
             ann(s).salary = 160000;
             ann(s).position = game::kRoadsJoin;
             s.moveOneMore = true;
             s.stepNumber = s.stepsThisMove;
         },
         {"UNIVERSITY DEGREE SALARY 160,000 dollars"}},
        {"the business salary for one who has none",
         amountOf(18),
         onSpace(18),
         [](GameState& s) { ann(s).salary = 120000; },
         {"BUSINESS SALARY 120,000 dollars"}},
        {"the business salary, not for one who has one",
         [&](GameState& s) {
             // A salary already held blocks the business one, even though the move passes the same
             // space: no change and no words.
             amountOf(18)(s);
             ann(s).salary = 200000;
         },
         onSpace(18),
         nothing,
         {}},
        {"pay day is not this handler's", nothing, onSpace(21), nothing, {}},
        {"the honeymoon",
         nothing,
         game::honeymoon,
         [](GameState& s) {
             // The steps that remain are dropped in exchange for a new spin, so both fields have
             // to change together.
             s.spinAgain = true;
             s.stepNumber = s.stepsThisMove;
         },
         {"NOW TAKE A HONEYMOON"}},
    });
}

// Landings that concern money mostly decide whether the space's amount stands or becomes zero; the
// cash is left for settleMove. That is why the insured and uninsured cases expect no change of
// cash.
TEST(Handlers, Landings)
{
    const auto on = [](Landing l) { return [l](GameState s) { return game::landing(std::move(s), l); }; };
    const auto amount = [](Money m) { return [m](GameState& s) { s.spaceAmount = m; }; };
    // Spaces 65 and 105 look at the length of the move: 800,000 stands after 8 steps, but a move
    // of 1 step zeroes it, so an extra step onto the space does not count as the spin.
    const auto steps = [](int n, Money m) {
        return [n, m](GameState& s) {
            s.stepsThisMove = n;
            s.spaceAmount = m;
        };
    };
    // Zero means that the landing costs or pays nothing when the move is settled.
    const Change zeroAmount = [](GameState& s) { s.spaceAmount = 0; };
    expectCases({
        {"spin again", nothing, on(Landing::SpinAgain), [](GameState& s) { s.spinAgain = true; }, {}},
        {"lose a turn", nothing, on(Landing::LoseTurn), [](GameState& s) { ann(s).loseTurn = true; }, {}},
        {"a profession",
         amount(500000),
         on(Landing::Profession),
         [](GameState& s) {
             // The space's amount becomes the yearly figure in salary. Unlike the degree on the
             // road, this leaves the step number alone, and the amount stays in the state too.
             ann(s).salary = 500000;
             ann(s).position = game::kRoadsJoin;
             s.moveOneMore = true;
         },
         {}},
        {"the tornado",
         nothing,
         on(Landing::TornadoToStart),
         [](GameState& s) { ann(s).position = game::kBusinessStart; },
         {}},
        {"a car accident, insured",
         [](GameState& s) {
             // Insurance cancels the loss but is not used up: the expected state still has
             // autoInsured set.
             s.spaceAmount = -120000;
             ann(s).autoInsured = true;
         },
         on(Landing::CarAccident),
         zeroAmount,
         {"You Are Insured"}},
        {"a car accident, not insured", amount(-120000), on(Landing::CarAccident), nothing, {"You Are Not Insured"}},
        {"a stock space with stock",
         [](GameState& s) {
             // Owning stock lets the amount stand whatever its sign, so here the owner is the one
             // who pays; without stock the same space costs nothing.
             s.spaceAmount = -360000;
             ann(s).ownsStock = true;
         },
         on(Landing::StockSpace),
         nothing,
         {"And Ann You Do"}},
        {"a stock space without", amount(-360000), on(Landing::StockSpace), zeroAmount, {"But Ann You Dont"}},
        {"space 65 after a spin of 8", steps(8, 800000), on(Landing::PaysAfterSpinOf8), nothing, {}},
        {"space 65 after the extra step", steps(1, 800000), on(Landing::PaysAfterSpinOf8), zeroAmount, {}},
        {"space 105 after a spin of 3", steps(3, 300000), on(Landing::PaysAfterSpinOf3), nothing, {}},
        {"space 105 after a spin of 8", steps(8, 300000), on(Landing::PaysAfterSpinOf3), zeroAmount, {}},
        {"life insurance pays",
         [](GameState& s) {
             // The payout is kept in the amount and not yet added to the cash. A player without
             // the insurance has it zeroed.
             s.spaceAmount = 240000;
             ann(s).lifeInsured = true;
         },
         on(Landing::LifeInsurancePayout),
         nothing,
         {"Ann You Do Have LIFE Insurance"}},
        {"no life insurance",
         amount(240000),
         on(Landing::LifeInsurancePayout),
         zeroAmount,
         {"Ann You Have No LIFE Insurance"}},
        {"car insurance lost",
         [](GameState& s) { ann(s).autoInsured = true; },
         on(Landing::LoseAutoInsurance),
         [](GameState& s) { ann(s).autoInsured = false; },
         {}},
        {"a fire, insured",
         [](GameState& s) {
             // The same rule as for the car, tied to the fire insurance flag instead.
             s.spaceAmount = -600000;
             ann(s).fireInsured = true;
         },
         on(Landing::FireOrTornado),
         zeroAmount,
         {"You Are Insured"}},
        {"a fire, not insured", amount(-600000), on(Landing::FireOrTornado), nothing, {"You Are Not Insured"}},
        {"fire insurance lost",
         [](GameState& s) { ann(s).fireInsured = true; },
         on(Landing::LoseFireInsurance),
         [](GameState& s) { ann(s).fireInsured = false; },
         {}},
        {"the bridge out",
         [](GameState& s) { ann(s).position = 131; },
         on(Landing::BridgeOut),
         [](GameState& s) { ann(s).position = 116; },
         {}},
        // The landings that ask or spin are the flow's, through their own handlers.
        {"children are not this handler's", amount(1), on(Landing::Children), nothing, {}},
        {"the spin for cash",
         nothing,
         [](GameState s) { return silent(game::spunForCash(std::move(s), 7)); },
         [](GameState& s) { ann(s).cash += 70000; },
         {}},
    });
}

TEST(Handlers, Offers)
{
    // offerTaken gives back a state without lines, so it is wrapped to fit the table, and the
    // cases expect nothing to be heard.
    const auto taken = [](Offer o) { return [o](GameState s) { return silent(game::offerTaken(std::move(s), o)); }; };
    expectCases({
        {"life insurance bought, into a debt",
         [](GameState& s) { ann(s).cash = 50000; },
         taken(Offer::LifeInsurance),
         [](GameState& s) {
             // Life insurance costs 100,000, so 50,000 becomes -50,000. Buying does not check the
             // cash and takes no note; the debt waits for the end of the move.
             ann(s).lifeInsured = true;
             ann(s).cash = -50000;
         },
         {}},
        {"fire insurance bought",
         nothing,
         taken(Offer::FireInsurance),
         [](GameState& s) {
             ann(s).fireInsured = true;
             ann(s).cash = 0;
         },
         {}},
        {"stock bought",
         nothing,
         taken(Offer::Stock),
         [](GameState& s) {
             // Stock costs 500,000, which takes the starting 100,000 to -400,000.
             ann(s).ownsStock = true;
             ann(s).cash = -400000;
         },
         {}},
        {"the market is no purchase", nothing, taken(Offer::StockMarket), nothing, {}},
    });

    GameState s = threePlayers();
    // A small amount that no rule uses makes it visible whether a closed offer clears it.
    s.spaceAmount = 5;
    // An empty result means the offer is still open and the player may be asked. A result holds
    // the outcome that replaces the question.
    EXPECT_EQ(game::offerClosed(s, Offer::LifeInsurance), std::nullopt);
    EXPECT_EQ(game::offerClosed(s, Offer::Stock), std::nullopt);
    const std::optional<Outcome> market = game::offerClosed(s, Offer::StockMarket);
    ASSERT_TRUE(market);
    EXPECT_EQ(market->texts(), Lines{"But Ann You Dont"});
    // The market is closed to a player without stock, and the refusal clears the amount as well as
    // saying so.
    EXPECT_EQ(market->state.spaceAmount, 0);
    // With both bought the answers turn round: the market opens, while fire insurance and stock
    // close because they are already held.
    ann(s).fireInsured = true;
    ann(s).ownsStock = true;
    EXPECT_EQ(game::offerClosed(s, Offer::StockMarket), std::nullopt);
    for (Offer held : {Offer::FireInsurance, Offer::Stock}) {
        const std::optional<Outcome> closed = game::offerClosed(s, held);
        ASSERT_TRUE(closed);
        EXPECT_EQ(closed->texts(), Lines{"You Bought It The First Time"});
        // Being told that it was bought before changes nothing, so the amount of 5 is still there,
        // unlike after the market's refusal.
        EXPECT_EQ(closed->state, s) << "costs nothing";
    }
}

TEST(Handlers, InsuranceChildrenLuckyDayRevenge)
{
    // Prepares a revenge case: where the victim stands, the money they have, and the damages
    // already waiting as the mover's space amount.
    const auto seatAt = [](int seat, int position, Money cash) {
        return [=](GameState& s) {
            s.seat(seat).position = position;
            s.seat(seat).cash = cash;
            s.spaceAmount = game::kDamages;
        };
    };
    // The victim needs the full 2,000,000: with exactly that they end on 0, with 1,990,000 they
    // keep their cash and move from 24 to 14 instead. A paid claim leaves the damages in the
    // amount, and the mover's own cash is untouched until the move is settled.
    const auto sue = [](int victim) { return [victim](GameState s) { return game::sue(std::move(s), victim); }; };
    // The ten spaces are not always subtracted plainly. 24, 22 and 21 become 14, 12 and 11, but 17
    // and 20 both stop at 14 instead of going to 7 and 10, and 7 stops at 0 rather than below it.
    const auto back = [](int seat) { return [seat](GameState s) { return game::sendBack(std::move(s), seat); }; };
    // The player picks two numbers and wins when the spin is either of them: picks 5 and 10 win on
    // a 10, while 3 and 3 lose on a 4. The prize replaces the 200,000 instead of being added to
    // it.
    const auto lucky = [](int first, int second, int spun) {
        return [=](GameState s) { return game::luckyDayTried(std::move(s), first, second, spun); };
    };
    // Sending somebody back gives up the damages, so the amount is cleared along with the move. A
    // retired victim stays put, and the amount is cleared all the same.
    const auto movedTo = [](int seat, int position) {
        return [=](GameState& s) {
            s.seat(seat).position = position;
            s.spaceAmount = 0;
        };
    };
    expectCases({
        {"car insurance at the setup",
         nothing,
         [](GameState s) { return silent(game::carInsured(std::move(s))); },
         [](GameState& s) {
             // The car insurance costs 10,000, taken from the starting 100,000.
             ann(s).autoInsured = true;
             ann(s).cash = 90000;
         },
         {}},
        {"a first child",
         [](GameState& s) { s.spaceAmount = 1; },
         game::childrenBorn,
         [](GameState& s) {
             // The amount holds the number of children born, not dollars. It is added to
             // childCount and then cleared, or settleMove would pay it out as money.
             ann(s).childCount = 1;
             s.spaceAmount = 0;
         },
         {"That's Your First Child Ann"}},
        {"twins as a first birth",
         [](GameState& s) { s.spaceAmount = 2; },
         game::childrenBorn,
         [](GameState& s) {
             // Twins add 2, and being the first birth does not give them the words for a first
             // child.
             ann(s).childCount = 2;
             s.spaceAmount = 0;
         },
         {"That's ", " 2Children Ann"}},
        {"lucky day won on the 10",
         [](GameState& s) { s.spaceAmount = 200000; },
         lucky(5, 10, 10),
         [](GameState& s) { s.spaceAmount = game::kLuckyDayPrize; },
         {"Ann YOU WON! 3,000,000 dollars"}},
        {"lucky day lost",
         [](GameState& s) { s.spaceAmount = 200000; },
         lucky(3, 3, 4),
         [](GameState& s) { s.spaceAmount = 0; },
         {"YOU COLLECT NOTHING"}},
        {"sued with exactly 2,000,000",
         seatAt(2, 40, 2000000),
         sue(2),
         [](GameState& s) { bob(s).cash = 0; },
         {"Bob PAYS YOU 2,000,000 dollars"}},
        {"sued, 10,000 short: sent back instead",
         seatAt(2, 24, 1990000),
         sue(2),
         movedTo(2, 14),
         {"Bob HAS LESS THAN 2,000,000 dollars", "Bob MOVES BACK 10 SPACES"}},
        {"sent back from 24", seatAt(2, 24, 0), back(2), movedTo(2, 14), {"Bob MOVES BACK 10 SPACES"}},
        {"sent back from 22, onto the college road",
         seatAt(2, 22, 0),
         back(2),
         movedTo(2, 12),
         {"Bob MOVES BACK 10 SPACES"}},
        {"sent back from 17", seatAt(3, 17, 0), back(3), movedTo(3, 14), {"Cy MOVES BACK 10 SPACES"}},
        {"sent back from 20, the road's end", seatAt(2, 20, 0), back(2), movedTo(2, 14), {"Bob MOVES BACK 10 SPACES"}},
        {"sent back from 21", seatAt(2, 21, 0), back(2), movedTo(2, 11), {"Bob MOVES BACK 10 SPACES"}},
        {"sent back from 7", seatAt(2, 7, 0), back(2), movedTo(2, 0), {"Bob MOVES BACK 10 SPACES"}},
        {"sent back from 10", seatAt(2, 10, 0), back(2), movedTo(2, 0), {"Bob MOVES BACK 10 SPACES"}},
        {"a retired player stays",
         seatAt(2, game::kRetired, 0),
         back(2),
         movedTo(2, game::kRetired),
         {"CANT MOVE Bob BACK"}},
    });
}

// The state never names a computer seat, so these answers rest on the last seat in play being the
// computer's.
TEST(Handlers, TheComputersVictim)
{
    GameState s = threePlayers();
    // With two players there is one possible victim, so player 1 is chosen although seat 2 has far
    // more money.
    s.playerCount = 2;
    bob(s).cash = 9000000;
    EXPECT_EQ(game::computerVictim(s), 1) << "of two, always player 1";
    s.playerCount = 3;
    EXPECT_EQ(game::computerVictim(s), 2) << "the richest before the computer";
    // Equal cash goes to the lower seat, so a later one has to be strictly richer to be picked.
    bob(s).cash = ann(s).cash;
    EXPECT_EQ(game::computerVictim(s), 1) << "the lowest seat on a tie";
    // Seat 3 is now the richest by far, but it is the last seat and must be passed over.
    s.seat(3).cash = 9000000;
    EXPECT_EQ(game::computerVictim(s), 1) << "never the computer's own seat";
}

TEST(Handlers, StocksCollegeAndPresents)
{
    // The spins tried here show the three results: 1 loses 600,000, 7 changes nothing and 8 wins
    // 1,200,000. The cash moves at once instead of going through the space's amount.
    const auto market = [](int spun) { return [spun](GameState s) { return game::stockMarket(std::move(s), spun); }; };
    // A 3 brings nothing, a 4 brings 10,000 from each other player and an 8 brings 20,000.
    const auto presents = [](int spun) { return [spun](GameState s) { return game::presents(std::move(s), spun); }; };
    // The fourth player has just 5,000, less than a present costs, to show that they pay in full
    // all the same.
    const Change fourPlayers = [](GameState& s) {
        s.playerCount = 4;
        s.seat(4).playerName = "Di";
        s.seat(4).cash = 5000;
    };
    expectCases({
        {"college",
         nothing,
         [](GameState s) { return silent(game::college(std::move(s), true)); },
         [](GameState& s) { ann(s).position = game::kStart; },
         {}},
        {"business",
         nothing,
         [](GameState s) { return silent(game::college(std::move(s), false)); },
         [](GameState& s) { ann(s).position = game::kBusinessStart; },
         {}},
        {"the market lost, into a debt",
         [](GameState& s) { ann(s).cash = 500000; },
         market(1),
         [](GameState& s) { ann(s).cash = -100000; },
         {"Ann YOU LOST 600,000 dollars"}},
        {"the market broke even", nothing, market(7), nothing, {"Ann YOU BROKE EVEN"}},
        {"the market won",
         nothing,
         market(8),
         [](GameState& s) { ann(s).cash += 1200000; },
         {"Ann YOU WON! 1,200,000 dollars"}},
        {"presents on a 3", nothing, presents(3), nothing, {"YOU COLLECT  nothing "}},
        {"presents on a 4 among four, into a debt",
         fourPlayers,
         presents(4),
         [](GameState& s) {
             // Three others give 10,000 each, 30,000 together. Di's 5,000 becomes -5,000, and no
             // note is taken for the debt.
             ann(s).cash += 30000;
             bob(s).cash -= 10000;
             s.seat(3).cash -= 10000;
             s.seat(4).cash = -5000;
         },
         {"YOU COLLECT 10,000 dollars", " FROM EACH PLAYER"}},
        {"presents on an 8, from a retired player too",
         [](GameState& s) { s.seat(3).position = game::kRetired; },
         presents(8),
         [](GameState& s) {
             // Two others give 20,000 each, so 40,000 comes in. Being retired does not excuse seat
             // 3.
             ann(s).cash += 40000;
             bob(s).cash -= 20000;
             s.seat(3).cash -= 20000;
         },
         {"YOU COLLECT 20,000 dollars", " FROM EACH PLAYER"}},
    });
}

TEST(Handlers, ReckoningAndRetirement)
{
    // The first number is the player's pick and the second the spin: equal numbers win the game
    // outright, different ones end in bankruptcy.
    const auto gamble = [](int lucky, int spun) {
        return [=](GameState s) { return game::gamble(std::move(s), lucky, spun); };
    };
    // Shared by the cases where the rest of the move is dropped. It reads the steps from the
    // state, so it follows threePlayers if the move there changes length.
    const Change endsMove = [](GameState& s) { s.stepNumber = s.stepsThisMove; };
    expectCases({
        {"the reckoning with children and notes",
         [](GameState& s) {
             ann(s).childCount = 2;
             ann(s).noteCount = 4;
         },
         game::reckoning,
         [](GameState& s) {
             // Two children bring 2 x 480,000 and four notes cost 4 x 250,000, so 100,000 ends as
             // 60,000. A note costs 50,000 more here than when it is paid off earlier.
             ann(s).cash = 100000 + 960000 - 1000000;
             ann(s).noteCount = 0;
         },
         {"Ann YOU COLLECT 480,000 dollars FOR EACH CHILD. YOU HAVE.  2",
          "Ann YOU PAY 250,000 dollars FOR EACH NOTE - YOU HAVE -", " 4", "YOU HAVE 60,000 dollars"}},
        {"the reckoning into a debt",
         [](GameState& s) {
             ann(s).cash = 0;
             ann(s).noteCount = 4;
         },
         game::reckoning,
         [](GameState& s) {
             // The notes are cleared even when the money does not cover them. The debt stays as
             // negative cash, and no new note is taken for it.
             ann(s).cash = -1000000;
             ann(s).noteCount = 0;
         },
         {"Ann YOU COLLECT 480,000 dollars FOR EACH CHILD. YOU HAVE.  0",
          "Ann YOU PAY 250,000 dollars FOR EACH NOTE - YOU HAVE -", " 4", "YOU HAVE -1,000,000 dollars"}},
        {"the reckoning with neither",
         nothing,
         game::reckoning,
         nothing,
         {"Ann YOU COLLECT 480,000 dollars FOR EACH CHILD. YOU HAVE.  0", "YOU HAVE 100,000 dollars"}},
        {"the gamble declined",
         nothing,
         [](GameState s) { return silent(game::gambleDeclined(std::move(s))); },
         [&](GameState& s) {
             // Declining gives up the steps left and owes the player a new spin, so they stay in
             // play.
             endsMove(s);
             s.spinAgain = true;
         },
         {}},
        {"an instant win",
         [](GameState& s) { s.finishedCount = 1; },
         gamble(10, 10),
         [&](GameState& s) {
             // The finished count jumps from 1 to the full 3, not to 2. That ends the game at
             // once, as gameOver is true when all the players have finished.
             endsMove(s);
             s.winner = 1;
             s.finishedCount = 3;
         },
         {"INSTANT WINNER"}},
        {"bankrupt, a debt gone too",
         [](GameState& s) {
             ann(s).cash = -70000;
             ann(s).noteCount = 2;
         },
         gamble(4, 5),
         [&](GameState& s) {
             // Losing sets the cash to zero from either side, so a debt of 70,000 is forgiven. The
             // two notes are left on the seat.
             endsMove(s);
             ann(s).cash = 0;
             ann(s).position = game::kRetired;
             s.finishedCount = 1;
         },
         {"BANKRUPT RETIRE TO THE COUNTRY AND BECOME A PHILOSOPHER"}},
        {"the life benefit",
         [](GameState& s) { ann(s).lifeInsured = true; },
         game::lifeInsuranceBenefit,
         [](GameState& s) { ann(s).cash += 2400000; },
         {"Ann You Do Have LIFE Insurance"}},
        {"no life benefit", nothing, game::lifeInsuranceBenefit, nothing, {"Ann You Have No LIFE Insurance"}},
        {"the first to retire",
         nothing,
         game::retirement,
         [&](GameState& s) {
             // The bonus and its flag belong together: firstFinishPaid is what keeps the next
             // player from being paid again.
             endsMove(s);
             ann(s).cash += 2400000;
             ann(s).position = game::kRetired;
             s.firstFinishPaid = true;
             s.finishedCount = 1;
         },
         {"2,400,000 dollars BONUS FIRST TO FINISH"}},
        {"a later one",
         [](GameState& s) {
             // With the bonus already paid, retiring changes the position and the count but not
             // the cash, and there is nothing to say.
             s.firstFinishPaid = true;
             s.finishedCount = 1;
         },
         game::retirement,
         [&](GameState& s) {
             endsMove(s);
             ann(s).position = game::kRetired;
             s.finishedCount = 2;
         },
         {}},
    });
}

// A player may ask where someone stands during any line: each line is heard
// with the state as it then stands, as the rules order the change and the words.
TEST(Handlers, EachLineIsHeardWithTheStateOfItsMoment)
{
    GameState s = threePlayers();
    ann(s).cash = 500000;
    // Handlers take the state by value, so s is still the game before the loss and can be compared
    // with what the line carries.
    const Outcome lost = game::stockMarket(s, 2);
    EXPECT_EQ(lost.lines.at(0).during, s) << "the loss is said, then taken";
    const Outcome won = game::stockMarket(s, 9);
    EXPECT_EQ(won.lines.at(0).during, won.state) << "the win is taken, then said";

    const Outcome first = game::retirement(s);
    // 500,000 plus the bonus of 2,400,000 is already in the line's state, while the position is
    // still the old one.
    EXPECT_EQ(first.lines.at(0).during.seat(1).cash, 2900000) << "the bonus is paid before it is said";
    EXPECT_EQ(first.lines.at(0).during.seat(1).position, s.seat(1).position) << "retired after the words";

    ann(s).noteCount = 3;
    const Outcome day = game::reckoning(s);
    // Stops the test when a line is missing, as the indexes below would otherwise reach past the
    // end.
    ASSERT_EQ(day.lines.size(), 4U);
    EXPECT_EQ(day.lines[2].during.seat(1).noteCount, 3) << "the notes are counted while still held";
    // Three notes at 250,000 cost 750,000, so this line already goes with -250,000 although the
    // notes are still counted. The last line then carries the final state.
    EXPECT_EQ(day.lines[2].during.seat(1).cash, 500000 - 750000) << "and already paid for";
    EXPECT_EQ(day.lines[3].during, day.state);

    bob(s).cash = 3000000;
    const Outcome paid = game::sue(s, 2);
    EXPECT_EQ(paid.lines.at(0).during.seat(2).cash, 3000000) << "the damages are said, then paid";
    bob(s).position = 40;
    const Outcome sent = game::sendBack(s, 2);
    EXPECT_EQ(sent.lines.at(0).during.seat(2).position, 40) << "the words come before the move";
    EXPECT_EQ(sent.state.seat(2).position, 30);
}

TEST(Handlers, StepsAndTheBump)
{
    GameState s = threePlayers();
    ann(s).position = 157;
    ann(s).cash = 1500000;
    // stepOn moves the current player on by one and returns both the new state and the space
    // reached. From 157 that is 158, and 1,500,000 lies between the two limits of the retirement
    // text.
    game::Step step = game::stepOn(s);
    EXPECT_EQ(step.state.seat(1).position, 158);
    EXPECT_EQ(step.space.text, "MILLIONAIRE RETIRE IN STYLE") << "the words of the mover's money";
    EXPECT_EQ(step.space.roadEvent(), game::RoadEvent::Retirement);

    ann(s).position = 17;
    // A leftover from the space before, there to show that the new amount replaces it: the result
    // is 120,000, not 110,000.
    s.spaceAmount = -10000;
    step = game::stepOn(s);
    EXPECT_EQ(step.space, spaceReached(18, 0));
    EXPECT_EQ(step.state.spaceAmount, 120000) << "the last space's amount is the move's";
    // s itself has not moved, since stepOn worked on a copy. It is brought to 18 here so that the
    // expected state below differs from it in the amount alone.
    s.seat(1).position = 18;
    EXPECT_EQ(step.state, [&] {
        GameState want = s;
        want.spaceAmount = 120000;
        return want;
    }());

    // One other player alone on the space bumps the mover on.
    GameState bump = threePlayers();
    // Moves seat 2 to the mover's space, so exactly one other player stands there, the one
    // situation that bumps.
    bob(bump).position = ann(bump).position;
    EXPECT_TRUE(game::sameSpaceBump(bump));
    bump.seat(3).position = ann(bump).position;
    EXPECT_FALSE(game::sameSpaceBump(bump)) << "two others";
    // Seat 3 has to leave the space again. Otherwise the two checks that follow would fail to bump
    // because of the crowd and prove nothing about the flags.
    bump.seat(3).position = 1;
    bump.spinAgain = true;
    EXPECT_FALSE(game::sameSpaceBump(bump)) << "a spin owed first";
    bump.spinAgain = false;
    bump.moveOneMore = true;
    EXPECT_FALSE(game::sameSpaceBump(bump)) << "a step owed first";
    bump.moveOneMore = false;
    // Retired players all share one position, which would look like a shared space if it were not
    // ruled out.
    ann(bump).position = game::kRetired;
    bob(bump).position = game::kRetired;
    EXPECT_FALSE(game::sameSpaceBump(bump)) << "out of play";
}

}  // namespace

namespace {

TEST(Handlers, TheEndOfTheGame)
{
    GameState s = threePlayers();
    ann(s).cash = 0;
    EXPECT_EQ(game::finishesWith(ann(s)), "Ann Finishes with  zero  dollars");
    EXPECT_EQ(game::finishesWith(bob(s)), "Bob Finishes with 100,000 dollars");

    // The richest wins, the lowest seat among equals; an instant winner stays.
    s.seat(3).cash = bob(s).cash;
    // Seats 2 and 3 both have 100,000 and seat 1 has nothing, so the tie goes to seat 2. One more
    // dollar is enough for seat 3 to win.
    EXPECT_EQ(game::winnerChosen(s).winner, 2);
    s.seat(3).cash += 1;
    EXPECT_EQ(game::winnerChosen(s).winner, 3);
    // A winner already set comes from the instant win and must survive, even though seat 1 is the
    // poorest here.
    s.winner = 1;
    EXPECT_EQ(game::winnerChosen(s), s);

    // The average drops the fraction, toward zero for a debt too.
    ann(s).cash = 1000000;
    bob(s).cash = 1000000;
    s.seat(3).cash = 1000001;
    // 3,000,001 shared by three is 1,000,000 and a fraction, which is dropped.
    EXPECT_EQ(game::gameAverage(s), 1000000);
    s.seat(3).cash = -2000001;
    // The sum is -1, and integer division takes -1 / 3 to 0 instead of down to -1. The next check
    // does the same with a sum of -2.
    EXPECT_EQ(game::gameAverage(s), 0);
    ann(s).cash = -1;
    bob(s).cash = -1;
    s.seat(3).cash = 0;
    EXPECT_EQ(game::gameAverage(s), 0);

    game::Records records;
    records.bestAverage = 1250000;
    records.bestAveragePlayers = 3;
    records.bestAverageDate = "01-02-2027";
    records.bestScore = 6000000;
    records.bestScoreDate = "12-31-2026";
    records.bestScoreName = "Cy";
    // An average of 0 is spoken with no number at all, leaving three spaces before dollars, so it
    // is not the word zero that finishesWith uses.
    EXPECT_EQ(
        game::recordLines(records, 0),
        (std::array<std::string, 3>{"THIS GAMES AVERAGE   dollars",
                                    "High game was played 01-02-2027 by 3 players with an average of 1,250,000 dollars",
                                    "Cy Had the best game on 12-31-2026 With a score of 6,000,000 dollars"}));
}

}  // namespace

namespace {

TEST(Handlers, TheTurns)
{
    GameState s = threePlayers();
    EXPECT_EQ(game::nextTurn(s).currentPlayer, 2);
    s.currentPlayer = 3;
    EXPECT_EQ(game::nextTurn(s).currentPlayer, 1) << "after the last seat, the first";
    // Before the first turn the counter stands past the last seat.
    s.currentPlayer = s.playerCount + 1;
    // With three players the counter stands at 4 before the first turn. It wraps to seat 1 just as
    // the last seat does, so the opening needs no case of its own.
    EXPECT_EQ(game::nextTurn(s).currentPlayer, 1);

    s.currentPlayer = 1;
    EXPECT_EQ(game::turnOpening(s), "Ann player  1 at space  31");
    // An empty result means the turn is to be played. Otherwise the result is the state to go on
    // with after the turn was skipped.
    EXPECT_EQ(game::turnPassed(s), std::nullopt) << "a turn played";
    ann(s).loseTurn = true;
    ASSERT_TRUE(game::turnPassed(s));
    GameState lost = s;
    ann(lost).loseTurn = false;
    // The flag is cleared by the skip itself; left set, it would cost the player the following
    // turn too.
    EXPECT_EQ(*game::turnPassed(s), lost) << "a lost turn, taken back";
    ann(s).loseTurn = false;
    ann(s).position = game::kRetired;
    // A retired player is passed over with a result equal to s, which is different from the empty
    // result that would let them play.
    EXPECT_EQ(game::turnPassed(s), s) << "out of play, nothing changes";

    EXPECT_FALSE(game::gameOver(s));
    s.finishedCount = 3;
    EXPECT_TRUE(game::gameOver(s));
}

}  // namespace

namespace {

TEST(Handlers, SetupAndResume)
{
    GameState s = threePlayers();
    s.computerSeat = 3;
    s.finishedCount = 2;
    s.firstFinishPaid = true;
    GameState want = s;
    // These four values describe who takes part and how far the finish has come. The step counters
    // and the seats are not expected to change.
    want.playerCount = 0;
    want.computerSeat = 0;
    want.finishedCount = 0;
    want.firstFinishPaid = false;
    EXPECT_EQ(game::nobodySeated(s), want) << "the seats themselves stay for the setup";

    // Everything an earlier game gave a seat goes; its name, voice, money and
    // place are set by the setup.
    game::Seat& a = ann(s);
    a.salary = 500000;
    a.lifeInsured = a.autoInsured = a.fireInsured = true;
    a.childCount = 3;
    a.noteCount = 2;
    a.ownsStock = a.loseTurn = true;
    // Voice 4 is set to be kept, while the other values given to the seat here must go.
    a.playerVoice = 4;
    // Seat 4 lies past the three players, so its child must survive the clearing.
    s.seat(4).childCount = 1;
    // The expected game is built anew and then given the few things that must stay. A seat value
    // missed by the clearing therefore shows as a difference.
    want = threePlayers();
    want.computerSeat = 3;
    want.finishedCount = 2;
    want.firstFinishPaid = true;
    ann(want).playerVoice = 4;
    want.seat(4).childCount = 1;
    EXPECT_EQ(game::seatsCleared(s), want) << "only the seats in play";

    // A voice beyond those installed is the first; slot 0 is never a seat.
    GameState saved = threePlayers();
    // With 5 as the limit, voice 5 itself is still allowed and 6 falls back to 0.
    ann(saved).playerVoice = 5;
    bob(saved).playerVoice = 6;
    saved.seat(game::kMaxSeats).playerVoice = 9;
    saved.seat(0).playerVoice = 9;
    want = saved;
    bob(want).playerVoice = 0;
    // The correction covers the seats up to kMaxSeats, also those not in play, while slot 0 keeps
    // its 9.
    want.seat(game::kMaxSeats).playerVoice = 0;
    EXPECT_EQ(game::voicesInstalled(saved, 5), want);
}

}  // namespace
