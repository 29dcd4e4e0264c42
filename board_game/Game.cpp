/*
 * Holds the game's outer frame: it ties the console and the game to each other, answers the
 * console's questions about seats, and turns the exceptions that end a game into a plain return.
 */
#include "board_game/Game.h"

#include "board_game/ConsoleProgram.h"

namespace game {

void run(platform::Platform& platform)
{
    Game(platform).run();
}

// The console gets this object's address only in the body, when state_ and the other members
// already exist.
Game::Game(platform::Platform& platform) : platform_(platform), con_(consoleProgram(), platform)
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

// The bound is kMaxSeats, not playerCount, so seats not in play answer too; slot 0 does not.
std::string Game::playerName(int seat) const
{
    return seat >= 1 && seat <= kMaxSeats ? state_.seat(seat).playerName : "";
}

int Game::seatVoice(int seat) const
{
    return seat >= 1 && seat <= kMaxSeats ? state_.seat(seat).playerVoice : 0;
}

void Game::setSeatVoice(int seat, int voice)
{
    if (seat >= 1 && seat <= kMaxSeats) state_.seat(seat).playerVoice = voice;
}

void Game::setSeatRate(int seat, int rate)
{
    if (seat >= 1 && seat <= kMaxSeats) state_.seat(seat).playerRate = rate;
}

void Game::run()
{
    // Other exceptions pass through to the caller.
    try {
        startUp();
        turnLoop();
    } catch (const ProgramEnd&) {
    } catch (const platform::Terminated&) {
        onTerminated();
    }
}

}  // namespace game
