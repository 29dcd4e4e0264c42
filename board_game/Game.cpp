#include "board_game/Game.h"
#include "board_game/StatusTexts.h"

namespace game {

void run(platform::Platform& platform)
{
    Game(platform).run();
}

Game::Game(platform::Platform& platform) : platform_(platform), con_(console::Form::BoardGame, platform)
{
    con_.attachGame(this);
}

int Game::currentPlayer() const
{
    // Before the first turn the seat counter stands past the last seat; the
    // settings keys then act for seat 1.
    const int seat = state_.currentPlayer;
    return seat >= 1 && seat <= state_.playerCount ? seat : 1;
}

std::string Game::playerName(int seat) const
{
    return seat >= 1 && seat <= kMaxSeats ? state_.seat(seat).playerName : "";
}

std::string Game::specialKeysAfterword() const { return kStatusKeysLine; }

void Game::run()
{
    try {
        startUp();
        turnLoop();
    } catch (const ProgramEnd&) {
    } catch (const platform::Terminated&) {
        onTerminated();
    }
}

}  // namespace game
