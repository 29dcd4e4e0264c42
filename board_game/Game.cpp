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

Game::Game(platform::Platform& platform, const RoomStart& room, console::SharedInputs& inputs) : Game(platform)
{
    room_ = &room;
    roomInputs_ = &inputs;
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
    if (seat < 1 || seat > kMaxSeats) return 0;
    return inRoom() ? roomVoices_[static_cast<size_t>(seat)] : state_.seat(seat).playerVoice;
}

int Game::seatRate(int seat) const
{
    if (seat < 1 || seat > kMaxSeats) return 0;
    return inRoom() ? roomRates_[static_cast<size_t>(seat)] : state_.seat(seat).playerRate;
}

void Game::setSeatVoice(int seat, int voice)
{
    if (seat < 1 || seat > kMaxSeats) return;
    // A room's seats sound on each machine as its player likes: the game
    // all machines share stays as it is.
    if (inRoom()) {
        roomVoices_[static_cast<size_t>(seat)] = voice;
    } else {
        state_.seat(seat).playerVoice = voice;
    }
}

void Game::setSeatRate(int seat, int rate)
{
    if (seat < 1 || seat > kMaxSeats) return;
    if (inRoom()) {
        roomRates_[static_cast<size_t>(seat)] = rate;
    } else {
        state_.seat(seat).playerRate = rate;
    }
}

void Game::run()
{
    try {
        if (inRoom()) {
            roomStartUp();
        } else {
            startUp();
        }
        turnLoop();
    } catch (const ProgramEnd&) {
    } catch (const platform::Terminated&) {
        onTerminated();
    } catch (const console::RoomEnded& ended) {
        roomEnded(ended.words);
    }
}

}  // namespace game
