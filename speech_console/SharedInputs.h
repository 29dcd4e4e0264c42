#pragma once
// The answers of a game whose seats sit at more than one machine (a room).
// Every machine runs the same game; at a wait where a seat is asked for a
// key (a shared wait), the machine that answers for the seat takes the key
// from its own player and hands it on, and every other machine takes the
// same key, in the same order, from here. Everything else a player does
// (F1, F2, F3, F11, F12, Control, asking where the players stand, cutting
// a line) stays on their own machine and changes nothing for the others.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Keys.h"

namespace console {

// A key a seat answered with, as another machine takes it.
struct SharedKey {
    platform::Key key = platform::Key::None;
    std::string character;
    // The room's creator gave the seat, whose player stays away, to the
    // computer: it answers the seat's questions from the next one on (the
    // key, which answers nothing, asks the question again).
    bool toComputer = false;
};

// What the room tells the game at a shared wait, besides the answers.
struct RoomNews {
    // Lines to say, in order, in this machine's voice (a player left, the
    // connection is lost, it is back).
    std::vector<std::string> lines;
    // The room can take no answer now (the connection is lost): a shared
    // wait does not end until it can.
    bool paused = false;
    // The game cannot go on here (the room ended, this machine's game went
    // another way than the room's): the words to end with, then the game ends.
    std::optional<std::string> ended;
    // This machine has caught up with the room and hears the game from
    // here on: a wait of its own seat says its prompt again.
    bool caughtUp = false;
};

// Thrown from a shared wait when the game cannot go on here: the words to
// end with. Not a std::exception, so that no catch block of the program's
// logic takes it by mistake.
struct RoomEnded {
    std::string words;
};

class SharedInputs {
public:
    virtual ~SharedInputs() = default;
    // Whether this machine answers for the seat (its player's, or the
    // computer's and this machine created the room).
    virtual bool answersHere(int seat) const = 0;
    // A seat of this machine answered at a shared wait, the game's state
    // digest standing as it was when the key was taken.
    virtual void answered(int seat, const SharedKey& key, std::uint64_t stateDigest) = 0;
    // The next answer of a seat answered elsewhere, once it has come; the
    // digest the game stands at is checked against the room's.
    virtual std::optional<SharedKey> nextAnswer(int seat, std::uint64_t stateDigest) = 0;
    // What has happened in the room since the last call.
    virtual RoomNews news() = 0;
    // While true the machine is catching up with answers the room gave
    // before it came: it hears nothing and waits for nothing.
    virtual bool catchingUp() const = 0;
    // This machine may give the seat to the computer: it created the room,
    // and the seat's player has left it.
    virtual bool mayGiveToComputer(int seat) const
    {
        (void)seat;
        return false;
    }
    // Gives it, the game's state digest standing as it is: the room's next
    // answer for the seat says so, on every machine this one included.
    virtual void giveToComputer(int seat, std::uint64_t stateDigest)
    {
        (void)seat;
        (void)stateDigest;
    }
    // This machine ends the room for everyone (its creator saved the game):
    // the others end with these words.
    virtual void endRoom(const std::string& words) { (void)words; }
};

}  // namespace console
