/*
 * Builds the sentences spoken when a player asks where someone stands, reading the game state
 * without changing it. The local helpers each turn one side of a seat into a fragment; seatStatus
 * strings them all into one line, while standingsLines sorts the seats and reuses only the money
 * and place fragments. Those fragments carry their own leading space and no closing mark, so the
 * callers add just commas and full stops.
 */
#include "board_game/StatusTexts.h"

#include <algorithm>
#include <numeric>

#include "board_game/Board.h"
#include "board_game/Money.h"

namespace game {

const char* const kStatusKeysLine =
    "At the end of a turn: 1 to 9, and 0 for player 10. where that player stands. W. the standings. "
    "While the game speaks: Space, Enter or Tab. cut the line short. "
    "The numbers and W also while a turn is told, and at a yes or no question, but not where a number is "
    "asked for.";
const char* const kBriskKeysLine = "While the wheel spins or the token steps: Space, Enter or Tab. stop it. "
                                   "While the game speaks: End. skip to the next question.";

namespace {

std::string plural(int count, const char* one, const char* many)
{
    return count == 1 ? one : many;
}

// The words of a space whose table text is only its handler's ("0" for the
// pay days and taxes): what its handler says of it.
std::string spaceWords(int position, Money cash)
{
    const Space& space = boardSpace(position);
    // The last space is settled by its position before any code is compared, because its words
    // depend on the player's cash.
    if (position == kLastSpace) return retirementText(cash);
    if (space.code == "R4") return "PAY DAY";
    if (space.code == "R6") return "TAXES DUE";
    if (space.code == "R7") return "PAY DAY interest DUE";
    return std::string(space.text);
}

// Where the seat is: out of play, before the first space, or on a space
// (with its words when withWords and the board has the space).
std::string place(const Seat& s, bool withWords)
{
    // Tested before the position, so a seat out of play is called retired wherever its token
    // stopped.
    if (s.outOfPlay()) return " retired";
    if (s.position <= kStart) return " at the start";
    std::string text = " on space " + countText(s.position);
    // The bound keeps a position past kLastSpace from being looked up on the board; such a seat
    // gets the number alone.
    if (withWords && s.position <= kLastSpace) text += " " + spaceWords(s.position, s.cash);
    return text;
}

std::string money(const Seat& s)
{
    return " has " + spokenMoney(s.cash) + " dollars";
}

std::string insurances(const Seat& s)
{
    std::vector<std::string> held;
    if (s.autoInsured == 1) held.push_back("car");
    if (s.lifeInsured == 1) held.push_back("life");
    if (s.fireInsured == 1) held.push_back("fire");
    if (held.empty()) return " no insurance";
    std::string text = " " + held.front();
    // The joining word depends on whether this is the last item: car, life and fire give " car,
    // life and fire insurance", car and fire give " car and fire insurance".
    for (size_t i = 1; i < held.size(); ++i) text += (i + 1 == held.size() ? " and " : ", ") + held[i];
    return text + " insurance";
}

}  // namespace

std::string seatStatus(const GameState& state, int seat)
{
    const Seat& s = state.seat(seat);
    std::string notes;
    if (s.noteCount > 0) notes = " and" + countText(s.noteCount) + plural(s.noteCount, " note", " notes");
    const std::string salary = s.salary == 0 ? " no salary" : " salary " + formatMoney(s.salary) + " dollars";
    const std::string children =
        s.childCount == 0 ? " no children" : countText(s.childCount) + plural(s.childCount, " child", " children");
    const std::string stock = s.ownsStock == 1 ? " owns stock" : " no stock";
    return s.playerName + " player " + countText(seat) + money(s) + notes + "." + place(s, true) + "." + salary + "." +
           children + "." + insurances(s) + "." + stock + ".";
}

std::vector<std::string> standingsLines(const GameState& state)
{
    // Holds seat numbers, which run from 1 to playerCount, not indexes from 0.
    std::vector<int> seats(static_cast<size_t>(state.playerCount));
    std::iota(seats.begin(), seats.end(), 1);
    // The comparison must stay strict for ties to keep seat order: cash of 500, 900 and 500 gives
    // seats 2, 1, 3.
    std::stable_sort(seats.begin(), seats.end(), [&](int a, int b) { return state.seat(a).cash > state.seat(b).cash; });
    std::vector<std::string> lines;
    for (int seat : seats) {
        const Seat& s = state.seat(seat);
        lines.push_back(s.playerName + money(s) + "," + place(s, false));
    }
    return lines;
}

std::string noSuchPlayer(int seat)
{
    return "there is no player " + countText(seat);
}

}  // namespace game
