#include "board_game/Money.h"

#include <climits>
#include <cstdint>

namespace game {

std::string formatMoney(Money amount)
{
    if (amount == 0) return "";
    // The magnitude as unsigned, so that the lowest 64-bit value has one too.
    const std::uint64_t magnitude =
        amount < 0 ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
    const std::string digits = std::to_string(magnitude);
    std::string text = amount < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

std::string spokenMoney(Money amount)
{
    return amount == 0 ? " zero " : formatMoney(amount);
}

std::string countText(long long n)
{
    return " " + std::to_string(n);
}

void takeNotes(Seat& seat)
{
    if (seat.cash >= 0) return;
    // As many notes as one at a time would take, counted at once: a damaged
    // saved game may hold a debt of billions of notes.
    const std::uint64_t debt = 0 - static_cast<std::uint64_t>(seat.cash);
    const std::uint64_t face = static_cast<std::uint64_t>(kNoteValue);
    std::uint64_t notes = (debt + face - 1) / face;
    // The count cannot grow past what it holds; the debt beyond stays in cash.
    const auto room = static_cast<std::uint64_t>(static_cast<long long>(INT_MAX) - seat.noteCount);
    if (notes > room) notes = room;
    // Unsigned sum: the result fits although notes * face alone may not.
    seat.cash = static_cast<Money>(static_cast<std::uint64_t>(seat.cash) + notes * face);
    seat.noteCount = static_cast<int>(seat.noteCount + static_cast<long long>(notes));
}

}  // namespace game
