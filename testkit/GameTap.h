#pragma once
// A platform that passes everything on to another and taps what a game takes
// from it: the keys its window hands over, the draws, and the state of the
// game at each point it is kept in play (the setup's end and each turn's).
// It can also hand the game a recorded game's keys itself, at its waits for
// input, as a room's log hands a machine that catches up the answers given
// before it came; the platform below then sees no wait at all.
//
//   GameTap bare(sim);            // the game as played: its keys recorded
//   game::run(bare);
//   GameTap again(room);
//   again.feed(bare.tapped().keys, bare.tapped().keys.size());
//   game::run(again);             // the same game, from those keys

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/sim/SimPlatform.h"
#include "testkit/AutoPlayer.h"

namespace testkit {

struct TappedGame {
    // The window's inputs in order: virtual-key codes, kCloseRequest for a close.
    std::vector<int> keys;
    std::vector<int> draws;
    // GameState digests of the games kept in play.
    std::vector<std::uint64_t> keptDigests;
};

inline constexpr int kCloseRequest = -1;

// Thrown at a wait for input when the keys fed have run out (no more are to
// come: without them the wait would never end).
struct FedKeysRanOut {};

class GameTap : public platform::Platform {
public:
    explicit GameTap(platform::Platform& wrapped);
    ~GameTap() override;
    GameTap(const GameTap&) = delete;
    GameTap& operator=(const GameTap&) = delete;

    // The first `count` of these keys come from here, one at each wait for
    // input, before the waits go through again; with count past the keys a
    // wait after the last throws FedKeysRanOut.
    void feed(std::vector<int> keys, std::size_t count);
    std::size_t fed() const;
    const TappedGame& tapped() const;

    platform::Speech& speech() override;
    platform::Sound& sound() override;
    platform::Window& window() override;
    platform::Clock& clock() override;
    platform::Random& random() override;
    platform::System& system() override;
    platform::Files& files() override;
    void setWrittenForms(platform::WrittenForms forms) override;
    void keepGameInPlay(const std::string& savedGame) override;
    std::string gameLeftInPlay() override;
    platform::JournalSink* journal() override;
    platform::Broker* broker() override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// A game as played on the simulated platform, its inputs tapped.
struct RecordedGame {
    TappedGame game;
    std::string trace;
    bool returned = false;  // game::run came back by itself
};

// Plays game::run on a SimPlatform (interactive, whatever the options say)
// answered by the player.
RecordedGame playRecorded(AutoPlayer& player, platform::sim::SimOptions options);

}  // namespace testkit
