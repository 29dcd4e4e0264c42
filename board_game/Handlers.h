#pragma once
// What the rules do to a game: each handler a function from the state, with
// what the players chose and the wheel gave as parameters, to the state after
// it and the lines the players hear. The questions, the spins and the speaking
// are the game's flow (Game), which calls these and tells their outcome.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "board_game/Board.h"
#include "board_game/GameState.h"
#include "board_game/Records.h"

namespace game {

// A handler's result: the state after it, and its lines in order, each with
// the state as it stands while the line is heard (a player may ask where
// someone stands during any line, and hears that state).
struct Outcome {
    struct Line {
        std::string text;
        GameState during;
        bool operator==(const Line&) const = default;
    };

    GameState state;
    std::vector<Line> lines;

    // A line heard with the state as it now stands.
    void say(std::string text) { lines.push_back({std::move(text), state}); }
    // The lines' texts alone.
    std::vector<std::string> texts() const;
};

// --- Setup and resume ------------------------------------------------------

// A new game before its setup: nobody seated, nobody finished, no computer.
GameState nobodySeated(GameState state);
// The seats of a new game, nothing of an earlier game left with them (their
// names, voices, money and places are the setup's).
GameState seatsCleared(GameState state);
// A saved game resumed where voices up to lastVoice are installed: a voice
// no longer installed is the first one.
GameState voicesInstalled(GameState state, int lastVoice);

// --- The turn and the move --------------------------------------------------

// The next seat's turn, after the last seat the first's.
GameState nextTurn(GameState state);
// A turn that passes in silence: a lost turn (taken back) or a seat out of
// play. Nothing for a turn that is played.
std::optional<GameState> turnPassed(const GameState& state);
// Who, where: the turn's first line.
std::string turnOpening(const GameState& state);
// Every seat has finished, or an instant win ended the game.
bool gameOver(const GameState& state);

// The token one step on, to the space reached, whose amount is the move's.
struct Step {
    GameState state;
    SpaceReached space;
};
Step stepOn(GameState state);
// One other player alone on the space the move ended on: one more step is due
// (a spin or a step still owed comes first).
bool sameSpaceBump(const GameState& state);
// The move's end: the space's amount paid or collected, a debt mended with
// notes, and the money and notes said.
Outcome settleMove(GameState state);
// The player's money after a prefix ("YOU HAVE ", "YOU NOW HAVE ").
std::string moneyLine(const std::string& prefix, const Seat& seat);

// --- The spaces -------------------------------------------------------------

// The road events acted on the step without a question (the amount at once,
// the university degree, the business salary), the space's words first; the
// business salary only for those who have none. Any other event, nothing.
Outcome roadEvent(GameState state, const SpaceReached& space);
// The wedding's end, after the presents: a honeymoon, and a spin again.
Outcome honeymoon(GameState state);
// The landings decided without a question or a spin (all but children,
// lucky day, revenge and the spin for cash, which change nothing here): their
// effect and their lines, after the space's words.
Outcome landing(GameState state, Landing landing);
// Spin the wheel and collect.
GameState spunForCash(GameState state, int spun);
// An offer that cannot be taken (bought the first time, or the market without
// stock): what is said instead of asking. Nothing for an open offer.
std::optional<Outcome> offerClosed(GameState state, Offer offer);
// An insurance or the stock bought (not the market, which spins).
GameState offerTaken(GameState state, Offer offer);

// --- Insurance and family -----------------------------------------------------

// Car insurance bought at the setup.
GameState carInsured(GameState state);
// Children born on the space: the count said (the presents follow).
Outcome childrenBorn(GameState state);
// Presents from every player after spun; a wedding or a birth.
Outcome presents(GameState state, int spun);
// The lucky day tried on two numbers (1 to 10) and the number spun.
Outcome luckyDayTried(GameState state, int first, int second, int spun);
// The seat the computer sues or sends back: the richest before it, or seat 1
// of two.
int computerVictim(const GameState& state);
// Seat victim sued: the damages paid, or sent back when short of them.
Outcome sue(GameState state, int victim);
// Seat sent back 10 spaces, to the start of its road at the most.
Outcome sendBack(GameState state, int seat);

// --- Stocks and college ------------------------------------------------------

// The setup's road: college, or straight into business.
GameState college(GameState state, bool yes);
// The stock market played after spun.
Outcome stockMarket(GameState state, int spun);

// --- Pay day, taxes, notes -------------------------------------------------

Outcome payDay(GameState state);
Outcome taxes(GameState state);
// The interest on notes of a pay day with interest (after its pay day).
Outcome interest(GameState state);
// At the start of a turn: the notes held, said; none, nothing.
std::vector<std::string> notesHeld(const Seat& seat);
// The question that offers to pay off the notes, when one can be paid.
std::optional<std::string> payOffQuestion(const Seat& seat);
// Every note that can be paid, paid; its one line is said between pauses.
Outcome payOffNotes(GameState state);

// --- The day of reckoning and retirement -----------------------------------

// What every player collects and pays on the day: children and notes.
Outcome reckoning(GameState state);
// The gamble declined: the move ends, and a spin again.
GameState gambleDeclined(GameState state);
// The gamble on luckyNumber (1 to 10) after spun: an instant win, or bankrupt.
Outcome gamble(GameState state, int luckyNumber, int spun);
Outcome lifeInsuranceBenefit(GameState state);
Outcome retirement(GameState state);

// --- The end of the game ------------------------------------------------------

// A seat's line of the final standings.
std::string finishesWith(const Seat& seat);
// The winner: the instant winner, or else the richest, the lowest seat among
// equals.
GameState winnerChosen(GameState state);
// The players' average money, the records' measure of a game.
Money gameAverage(const GameState& state);
// What the players hear of the records once this game is in them.
std::array<std::string, 3> recordLines(const Records& records, Money gameAverage);

}  // namespace game
