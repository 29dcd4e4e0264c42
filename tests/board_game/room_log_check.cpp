// A room's game played from a kept log of its answers, by a machine that
// answers for no seat: each answer must come at a wait of its seat with the
// game at the digest the log names. The same program is built for the
// desktop and (tests/web) for the browser's engine under node, so both
// builds are held to one log: machines of either kind play one game.
//   room_log_check LOG PROGRAM_DIR DOCUMENTS_DIR   exits 1 naming what differs
// PROGRAM_DIR holds the game's sounds and becomes the current directory;
// the game keeps its files in DOCUMENTS_DIR/corvanworks (made when missing).
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "board_game/RoomGame.h"
#include "platform/sim/Script.h"
#include "platform/sim/SimPlatform.h"
#include "tests/board_game/RoomLogs.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::printf("usage: room_log_check LOG PROGRAM_DIR DOCUMENTS_DIR\n");
        return 2;
    }
    const std::optional<roomlogs::KeptLog> log = roomlogs::readKeptLog(argv[1]);
    if (!log || log->answers.empty()) {
        std::printf("%s: no kept log\n", argv[1]);
        return 2;
    }
    mkdir(argv[3], 0700);
    if (chdir(argv[2]) != 0) {
        std::printf("%s: no such folder\n", argv[2]);
        return 2;
    }
    platform::sim::SimOptions options;
    options.programFolder = argv[2];
    options.documentsFolder = argv[3];
    std::ostringstream trace;
    platform::sim::SimPlatform sim(platform::sim::parseScript(""), options, trace);
    roomlogs::AnswersNone inputs(log->answers);
    try {
        game::playInRoom(sim, log->start, inputs);
    } catch (const platform::sim::ScriptEnded&) {
        // The result: each machine hears it at its own pace.
    }
    if (inputs.taken != log->answers.size()) {
        std::printf("%zu of %zu answers taken; the game said:\n%s", inputs.taken, log->answers.size(),
                    trace.str().c_str());
        return 1;
    }
    if (inputs.mismatches > 0 || inputs.handedOn > 0) return 1;
    std::printf("%zu answers, every digest as kept\n", inputs.taken);
    return 0;
}
