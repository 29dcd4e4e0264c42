#pragma once
// The platform of a room's game: every machine of the room runs the same game
// from the room's start, so what the game draws comes from the room's seed,
// and a machine that comes late (or comes back) runs the game up to where the
// room stands in silence and at once, before the player hears it.
//
// RoomPlatform wraps the platform of the machine (the real one or the
// simulated one). While the catch-up predicate holds:
// - speech says nothing and takes no time (speaking() is false); the voice,
//   rate and volume set meanwhile, and a new speech object, are applied once
//   the catch-up ends;
// - a sound loads but does not play (playing() is false), and there is no
//   beep;
// - the window is not pumped: the player's keys wait in it for after the
//   catch-up; a wait returns at once, and the clock (monotonic and time of
//   day) runs on by its timeout, when finite, as if it had waited, so a
//   pause costs nothing.
// Once the predicate is false everything goes through to the wrapped
// platform again; the clock keeps what it ran on, so monotonic never goes
// back. The room's draws ignore a reseed (on one machine the game reseeds
// from the time of day, which would split the machines); what this machine
// alone draws comes from localRandom(), the wrapped platform's own
// generator. A room's game is never kept as a page's game left in play.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace room {

class RoomPlatform : public platform::Platform {
public:
    // seed: the room's (the same words on every machine). catchingUp is
    // asked at each call of the speech, the sound and the window (the room's
    // SharedInputs::catchingUp); an empty one never holds.
    RoomPlatform(platform::Platform& wrapped, const std::vector<std::uint32_t>& seed, std::function<bool()> catchingUp);
    ~RoomPlatform() override;
    RoomPlatform(const RoomPlatform&) = delete;
    RoomPlatform& operator=(const RoomPlatform&) = delete;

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

    // What only this machine draws (never the room's game).
    platform::Random& localRandom();
    // The seconds the clock has run on for the waits a catch-up skipped.
    double skippedSeconds() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace room
