#pragma once
// One session of the board game on the simulated platform, answered by an
// AutoPlayer, as the soak and the benchmark play them, and what both watch
// besides: a session that hangs, and the process's resident memory.

#include <string>

#include "platform/sim/SimPlatform.h"
#include "testkit/AutoPlayer.h"

namespace testkit {

struct SessionEnd {
    bool returned = false;    // game::run came back by itself
    bool inputEnded = false;  // the player's answers ran out (its turn limit, or a guard gave up)
    std::string stop;         // why it stopped, when it did not return
    double virtualSeconds = 0;
};

// Plays game::run with the player answering. A session that neither ends
// nor waits for a key within watchdogSeconds ends the process (see
// endHungSessions).
SessionEnd playSession(AutoPlayer& player, const platform::sim::SimOptions& options, unsigned watchdogSeconds);

// From now on a session that hangs ends the process with status 1 and
// "PROGRAM: a game neither ended nor waited for a key FAILED".
void endHungSessions(const std::string& program);

double residentMb();

}  // namespace testkit
