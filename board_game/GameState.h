#pragma once
// The whole state of one game of vorra: the seats and the game values, with
// their start values. One plain structure, owned by the game and passed to
// what needs it.

#include <array>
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

    // The move under way.
    int lastSpin = 0;
    int stepsThisMove = 0;
    int stepNumber = 0;
    bool spinAgain = false;
    bool moveOneMore = false;
    std::string spaceCode;
    std::string spaceText;  // also the text the next speak step speaks
    Money spaceAmount = 0;
    int codeNumber = 0;
    int paidOffCount = 0;
    std::string moneyPrefix;

    Seat& player() { return seats[static_cast<size_t>(currentPlayer)]; }
    const Seat& player() const { return seats[static_cast<size_t>(currentPlayer)]; }
    Seat& seat(int n) { return seats[static_cast<size_t>(n)]; }
    const Seat& seat(int n) const { return seats[static_cast<size_t>(n)]; }
    bool computerToMove() const { return computerSeat != 0 && currentPlayer == computerSeat; }
};

}  // namespace game
