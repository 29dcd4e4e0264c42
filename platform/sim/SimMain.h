#pragma once
// The shared main of the sim programs (vorra-sim, zindle-sim):
//
//   NAME [--script FILE] [--dir DIR] [--documents DIR | --no-documents]
//        [--voices N] [--clock HH:MM:SS] [--date MM-DD-YYYY] [--interactive]
//        [--unwritable DIR]... [--disk-full DIR]...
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
// Besides the commands of Script.h, the script may hold `signal`: SIGTERM
// arrives, delivered like a key and traced `signal`; the program's waits
// throw platform::Terminated from then on.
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
    bool help = false;
};

// Parses the options; throws SimError with the message for a usage error.
SimCommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usageText(const std::string& programName);

// The whole main, with its streams given (for tests).
int runSimProgram(int argc, char** argv, const std::function<void(platform::Platform&)>& program, std::istream& in,
                  std::ostream& out, std::ostream& err);

}  // namespace platform::sim
