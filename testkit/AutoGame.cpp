/*
 * Plays a whole game on the simulated platform with an AutoPlayer taking its trace and supplying
 * its keys, and records in SessionEnd how the run stopped. An alarm bounds the real time of a
 * session; endHungSessions has to be called beforehand for its message and exit status to apply.
 */
#include "testkit/AutoGame.h"

#include <unistd.h>

#include <csignal>
#include <exception>
#include <fstream>

#include "board_game/Game.h"

namespace testkit {

namespace {

// Written out as it stands: a signal handler may not build a text.
std::string hungMessage;

// write and _exit may be called from a signal handler, unlike streams and exit.
void onHungSession(int)
{
    ssize_t ignored = write(STDOUT_FILENO, hungMessage.data(), hungMessage.size());
    (void)ignored;
    _exit(1);
}

}  // namespace

SessionEnd playSession(AutoPlayer& player, const platform::sim::SimOptions& options, unsigned watchdogSeconds)
{
    platform::sim::SimPlatform sim({}, options, player.trace(), &player.input());
    SessionEnd end;
    alarm(watchdogSeconds);
    try {
        game::run(sim);
        end.returned = true;
    } catch (const platform::sim::ScriptEnded&) {
        end.inputEnded = true;
        end.stop = "the player's answers ran out";
    } catch (const platform::sim::SimStop& e) {
        end.stop = e.message();
    } catch (const std::exception& e) {
        end.stop = std::string("the game failed: ") + e.what();
    }
    // Cancels the alarm still pending, so it does not go off after the session.
    alarm(0);
    end.virtualSeconds = sim.elapsedSeconds();
    return end;
}

void endHungSessions(const std::string& program)
{
    hungMessage = program + ": a game neither ended nor waited for a key FAILED\n";
    std::signal(SIGALRM, onHungSession);
}

double residentMb()
{
    long pages = 0;
    long resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    // statm counts in pages, the second number being the resident ones: 2560 pages of 4096 bytes
    // give 10 MB.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace testkit
