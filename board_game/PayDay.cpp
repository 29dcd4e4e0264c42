// The pay-off of notes at the start of a turn: its question and pauses.
#include "board_game/Game.h"

namespace game {

bool Game::notePayOff()
{
    for (const std::string& line : notesHeld(player())) speak(line);
    const std::optional<std::string> question = payOffQuestion(player());
    if (!question) return false;
    // Asked again until there is a yes or a no.
    for (;;) {
        con_.clearKeys();
        queue(*question);
        const Answer yes = answer(ComputerSays::Yes);
        if (yes == Answer::No) return false;
        if (yes == Answer::Yes) break;
        con_.dropLastAnswer();
    }
    // The notes are paid before the pause; the line stands apart.
    Outcome paid = payOffNotes(state_);
    state_ = paid.state;
    con_.pauseWatched(kBeforePaidOffPause);
    tell(std::move(paid));
    con_.pauseWatched(kAfterPaidOffPause);
    return true;
}

}  // namespace game
