#pragma once
// The shared main of the sim programs (vorra-sim, zindle-sim):
//
//   NAME [--script FILE] [--dir DIR] [--documents DIR | --no-documents]
//        [--voices N] [--clock HH:MM:SS] [--date MM-DD-YYYY] [--interactive]
//        [--unwritable DIR]... [--disk-full DIR]... [--braille]
//        [--seed HEX] [--journal-out FILE] [--replay FILE]
//
// (each option also as --option=VALUE). The script comes from --script or
// else standard input, read whole before the program starts unless
// --interactive. --dir becomes the current directory and the program's folder
// (absolute); a relative --script, --documents, --unwritable or --disk-full
// is taken from the directory the sim was started in. The trace goes to
// standard output. --documents must name an existing folder, --script a file
// that can be read (not a folder).
//
// --unwritable DIR: every write, append, remove, make-folder or new lock
// file inside DIR fails as in a read-only folder. --disk-full DIR: every write or append
// inside DIR fails as on a full disk (an atomic write leaves the old file
// whole and no temporary file behind). Both may be given more than once, and
// DIR need not exist yet.
//
// --seed HEX: the draws come from the seed (1 to 32 hex digits, words of 8
// from the right) alone; a reseed keeps to it. --journal-out FILE: the
// inputs the program takes are written to FILE as a journal
// (platform/Journal.h) whose header carries the seed (or `clock`), the
// clock and the date; a script's forced draw is refused then. --replay
// FILE: the journal's inputs are delivered, each at its moment, in place of
// a script (none is read; --script and --interactive are refused, and so
// are --seed, --clock and --date, which come from its header); a journal
// that cannot be read, or an entry that cannot be taken at its moment, is
// a SimError. A session replays to the same trace (`need` aside: no
// interactive input is read), times included unless its keys came after a
// `wait`: on replay each comes at once.
//
// Besides the commands of Script.h, the script may hold `signal`: SIGTERM
// arrives, delivered like a key and traced `signal`; the program's waits
// throw platform::Terminated from then on.
//
// The platform's broker (Platform::broker()) is a real connection
// (MosquittoBroker): the sim plays the people, not the network. Once the
// program has asked it to connect, a wait with nothing due in virtual time
// (no speech, no once-played sound, no scripted key due, no finite
// timeout) blocks in real time until the broker wakes it (a message, a
// change of its state), the virtual clock standing, and returns so that
// the program takes what came; nothing of it is traced, and the script's
// `key` lines are still pressed only in key waits. A program that never
// asks for the broker runs as it always did.
//
// Returns 0 after tracing `end` when the program returned; 3 when the script
// ran out while the program waited (the trace ends with `end script`); 2 for a
// usage or script error, or a program that waits forever for nothing (the
// message on standard error); 1 when the program threw an exception of its own
// (or let Terminated escape).

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/sim/SimPlatform.h"

// The whole main over standard input, output and error; also reachable as
// platform::sim::runSimProgram.
int runSimProgram(int argc, char** argv, const std::function<void(platform::Platform&)>& program);

namespace platform::sim {

using ::runSimProgram;

struct SimCommandLine {
    SimOptions options;      // programFolder and documentsFolder as given
    std::string scriptFile;  // "" for standard input
    std::string dir;         // "" for the current directory
    std::string journalOut;  // --journal-out, "" for none
    std::string replayFile;  // --replay, "" for none
    bool help = false;
};

// Parses the options; throws SimError with the message for a usage error.
SimCommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usageText(const std::string& programName);

// The whole main, with its streams given (for tests).
int runSimProgram(int argc, char** argv, const std::function<void(platform::Platform&)>& program, std::istream& in,
                  std::ostream& out, std::ostream& err);

}  // namespace platform::sim
