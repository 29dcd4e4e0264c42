/*
 * Boils a game state down to one 64-bit number by feeding its fields, in a fixed order, through a
 * small running hash.
 */
#include "board_game/GameState.h"

namespace game {
namespace {

// FNV-1a, fed in the byte order the header defines.
class Digest {
public:
    void byte(unsigned char b)
    {
        // The xor comes before the multiplication, which makes this FNV-1a and not FNV-1; the
        // product wraps modulo 2^64.
        value_ ^= b;
        value_ *= 0x100000001b3ULL;
    }
    void number(std::int64_t n)
    {
        const auto bits = static_cast<std::uint64_t>(n);
        // Shifting the value, instead of reading its memory, keeps the machine's byte order out of
        // the digest: 258 gives 2, 1 and then six zero bytes.
        for (int shift = 0; shift < 64; shift += 8) byte(static_cast<unsigned char>(bits >> shift));
    }
    void flag(bool b) { byte(b ? 1 : 0); }
    void text(const std::string& s)
    {
        // The length goes first, so that a name's end cannot be mistaken for the number after it.
        number(static_cast<std::int64_t>(s.size()));
        for (char c : s) byte(static_cast<unsigned char>(c));
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

}  // namespace

std::uint64_t digest(const GameState& state)
{
    Digest d;
    for (const Seat& s : state.seats) {
        d.text(s.playerName);
        d.number(s.position);
        d.number(s.cash);
        d.number(s.salary);
        d.flag(s.lifeInsured);
        d.flag(s.autoInsured);
        d.flag(s.fireInsured);
        d.number(s.childCount);
        d.number(s.noteCount);
        d.flag(s.ownsStock);
        d.flag(s.loseTurn);
        d.number(s.playerVoice);
        d.number(s.playerRate);
    }
    d.number(state.playerCount);
    d.number(state.currentPlayer);
    d.number(state.computerSeat);
    d.number(state.finishedCount);
    d.flag(state.firstFinishPaid);
    d.number(state.winner);
    d.number(state.stepsThisMove);
    d.number(state.stepNumber);
    d.flag(state.spinAgain);
    d.flag(state.moveOneMore);
    d.number(state.spaceAmount);
    return d.value();
}

}  // namespace game
