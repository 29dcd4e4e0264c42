#pragma once
// The real system services: the user's documents folder, the program's
// folder, starting another program, ejecting the optical drives.

#include <functional>
#include <string>
#include <utility>

#include "platform/Platform.h"

namespace platform::posix {

class PosixSystem : public System {
public:
    // terminated: true once the program has been told to end; launch then
    // throws Terminated and starts nothing.
    explicit PosixSystem(std::function<bool()> terminated = {}) : terminated_(std::move(terminated)) {}

    // The XDG documents folder of $HOME and $XDG_CONFIG_HOME (see below).
    std::string documentsFolder() override;
    // The folder of /proc/self/exe.
    std::string programFolder() override;
    // Starts ./fileName: no shell, no arguments (argv[0] is the name), the
    // same current directory, the environment without what this process set
    // for itself alone (ProcessEnvironment.h), a session of its own, the
    // standard error this program was given (StandardError.h), file
    // descriptors above standard error closed, signals at their defaults. It
    // returns at once; a thread of its own reaps the child when it ends, so a
    // long-running program leaves no zombies. A name that is not a plain file
    // name of the current directory (empty, ".", "..", or containing "/") is
    // refused. A refusal or a failure to start (glibc's posix_spawn reports
    // a failed exec, a bad interpreter included) is told on standard error
    // and returns false.
    bool launch(const std::string& fileName) override;
    // The CD-ROM eject request on every /dev/sr*; nothing when there is none.
    void eject() override;

private:
    std::function<bool()> terminated_;
};

// The documents folder for this home and XDG configuration folder ("" means
// home + "/.config"): XDG_DOCUMENTS_DIR of <configHome>/user-dirs.dirs
// ("$HOME" expanded, quoting and backslash escapes understood, the last such
// line counting), when it names an existing folder other than the home itself;
// else home + "/Documents" when that folder exists; else "".
std::string xdgDocumentsFolder(const std::string& home, const std::string& configHome);

// The home folder: $HOME, else the user's entry in the password database.
std::string homeFolder();

}  // namespace platform::posix
