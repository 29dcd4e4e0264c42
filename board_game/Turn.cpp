// The turn cycle, the move, the spin and the money announcement.
#include "board_game/Board.h"
#include "board_game/Game.h"
#include "board_game/Money.h"

namespace game {

void Game::useSeatVoice(int seat)
{
    con_.recreateVoice(spokenVoice(seat), seatRate(seat), con_.settings().seatVolume(seat));
    con_.useRate(seatRate(seat));
}

void Game::turnLoop()
{
    // The game set up or resumed, then each turn's end, for a game left in
    // play.
    keepGameInPlay();
    for (;;) {
        // The settings and help keys wait for the turn-end wait.
        con_.allowSpecialKeys(false);
        con_.clearKeys();

        state_ = nextTurn(state_);
        con_.clearKeys();
        const int seat = state_.currentPlayer;

        // Its voice, also for a seat that is then passed over.
        useSeatVoice(seat);
        con_.useVoice(spokenVoice(seat));

        // The turn transcript starts empty.
        con_.clearTranscript();

        // A lost turn, or a seat out of play, passes in silence.
        if (std::optional<GameState> passed = turnPassed(state_)) {
            state_ = std::move(*passed);
        } else {
            // Space, Enter or Tab cut what the turn says, up to its wait;
            // meanwhile a digit or W says where the players stand.
            con_.allowCutting(true);
            con_.allowWhereTheyStand(true);
            // Who, where and what; a note pay-off tells it again.
            do {
                speak(turnOpening(state_));
                speak(moneyLine("YOU HAVE ", player()));
            } while (notePayOff());

            state_.stepsThisMove = spin();
            move();

            keepGameInPlay();
            turnEndWait();
        }

        if (gameOver(state_)) endOfGame();
    }
}

void Game::move()
{
    // The space the last step reached: where the move lands.
    SpaceReached reached;
    for (;;) {
        // Step by step, every space on the way looked up.
        const int steps = state_.stepsThisMove;
        // A cutting key ends the pauses and step sounds of the rest of the
        // move; the spaces on the way still act.
        bool stepsCut = false;
        for (state_.stepNumber = 1; state_.stepNumber <= steps; ++state_.stepNumber) {
            if (!stepsCut) stepsCut = con_.pauseWatched(kStepPause);
            con_.playSoundsAt(kStepSoundFrequency);
            if (!stepsCut) stepsCut = con_.playWatched("vorrastep");
            con_.clearKeys();
            con_.playSoundsAt(console::SoundState::kDefaultFrequency);
            Step step = stepOn(state_);
            state_ = std::move(step.state);
            reached = std::move(step.space);
            if (reached.isRoadEvent()) resolveRoadEvent(reached);
            if (reached.isOffer()) resolveOffer(reached);
        }

        // One other player alone on the space: one more step.
        if (sameSpaceBump(state_)) {
            state_.stepsThisMove = 1;
            continue;
        }

        resolveLanding(reached);

        // A further move.
        if (state_.spinAgain) {
            state_.spinAgain = false;
            state_.stepsThisMove = spin();
            continue;
        }
        if (state_.moveOneMore) {
            state_.moveOneMore = false;
            state_.stepsThisMove = 1;
            continue;
        }

        tell(settleMove(state_));
        return;
    }
}

int Game::spin()
{
    platform_.random().reseed();
    speak("YOU spin");
    con_.clearKeys();
    // A cutting key stops the wheel: the number comes at once.
    con_.playWatched("vorraspin");
    const int spun = platform_.random().draw(1, 10);
    speak((spun == 8 ? " an " : " a ") + countText(spun));
    con_.clearKeys();
    return spun;
}

}  // namespace game
