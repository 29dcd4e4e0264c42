#pragma once
// The whole state of one game of vorra: the seats and the game values, with
// their start values. A value: copied, compared and digested whole; the game
// owns one and the rules' handlers (Handlers.h) map one to the next.

#include <array>
#include <cstdint>
#include <string>

#include "board_game/Rules.h"
#include "speech_console/ConsoleState.h"

namespace game {

// The console keeps a speech volume for each seat, so the limit is its own.
using console::kMaxSeats;
// The longest name, in characters, that the saved game and the records file
// keep: far beyond a typed name, and a longer one (a damaged or hand-made
// file) is cut to it.
constexpr int kMaxNameLength = 1000;

struct Seat {
    std::string playerName;  // UTF-8
    int position = 0;
    Money cash = 0;
    Money salary = 0;
    bool lifeInsured = false;
    bool autoInsured = false;
    bool fireInsured = false;
    int childCount = 0;
    int noteCount = 0;
    bool ownsStock = false;
    bool loseTurn = false;
    // The seat's voice and rate, kept here only: the console speaks with them
    // and reads them through its view of the game.
    int playerVoice = console::kDefaultVoice;
    int playerRate = console::kDefaultRate;

    bool outOfPlay() const { return position > kOutOfPlay; }
    bool operator==(const Seat&) const = default;
};

struct GameState {
    // Slot = seat number; slot 0 is never used.
    std::array<Seat, kMaxSeats + 1> seats{};
    int playerCount = 0;
    int currentPlayer = 0;
    int computerSeat = 0;
    int finishedCount = 0;
    bool firstFinishPaid = false;
    int winner = 0;

    // The move under way: its steps, the step it stands at (a handler that
    // ends the move sets it to the last), a spin or a step still owed, and
    // the amount of the space last reached, which the move's end settles.
    int stepsThisMove = 0;
    int stepNumber = 0;
    bool spinAgain = false;
    bool moveOneMore = false;
    Money spaceAmount = 0;

    bool operator==(const GameState&) const = default;

    Seat& player() { return seats[static_cast<size_t>(currentPlayer)]; }
    const Seat& player() const { return seats[static_cast<size_t>(currentPlayer)]; }
    Seat& seat(int n) { return seats[static_cast<size_t>(n)]; }
    const Seat& seat(int n) const { return seats[static_cast<size_t>(n)]; }
    bool computerToMove() const { return computerSeat != 0 && currentPlayer == computerSeat; }
};

// A 64-bit digest of every field of the state, the same on every platform and
// build: FNV-1a (offset basis 0xcbf29ce484222325, prime 0x100000001b3) over
// the state's bytes written as follows, field after field in the order they
// are declared above.
// - A number (int, Money) as the 8 bytes of its value as a two's-complement
//   64-bit integer, least significant byte first.
// - A flag (bool) as one byte, 0 or 1.
// - A text (std::string) as its length in bytes, written as a number, then
//   its bytes as they stand (UTF-8, unchanged).
// - The seats first, all kMaxSeats + 1 slots from slot 0 (the unused ones
//   too), each seat's fields in their order (playerName, position, cash,
//   salary, lifeInsured, autoInsured, fireInsured, childCount, noteCount,
//   ownsStock, loseTurn, playerVoice, playerRate); then playerCount,
//   currentPlayer, computerSeat, finishedCount, firstFinishPaid, winner,
//   stepsThisMove, stepNumber, spinAgain, moveOneMore, spaceAmount.
// Equal states have equal digests. A field added to the state is added here
// in its place, and the kept digest of the test changes with it.
std::uint64_t digest(const GameState& state);

}  // namespace game
