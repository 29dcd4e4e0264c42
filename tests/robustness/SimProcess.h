#pragma once
// vorra-sim as a child process in a GameFolder: its script fed through a
// pipe (read one line at a time with --interactive), its trace read line by
// line as it is written.

#include <chrono>
#include <string>
#include <vector>

#include "testkit/PipedChild.h"
#include "tests/robustness/FolderChecks.h"

namespace robustness {

// One run of vorra-sim --interactive on a script. With holdInput the script
// stays open after its lines: the sim waits at the next key for send().
class SimProcess {
public:
    using Clock = std::chrono::steady_clock;

    SimProcess(const GameFolder& folder, const std::string& script, const std::vector<std::string>& extra = {},
               bool holdInput = false)
        : child_(argsFor(folder, extra))
    {
        // The whole script at once; the sim reads a line only when it waits.
        send(script);
        if (!holdInput) closeInput();
    }

    // Reads the trace up to and including the first line that holds `part`;
    // false when the trace ends (or 30 s pass) first.
    bool readUntil(const std::string& part)
    {
        for (std::string line; child_.readLine(line);) {
            trace_ += line + "\n";
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    // The rest of the trace, and the exit code (-1 for a signal).
    int finish()
    {
        closeInput();
        readUntil("\x01never\x01");
        return child_.wait();
    }
    void killNow() { child_.kill(); }
    const std::string& trace() const { return trace_; }
    // More script lines.
    void send(const std::string& lines) { child_.send(lines); }
    void closeInput() { child_.closeInput(); }

private:
    static std::vector<std::string> argsFor(const GameFolder& folder, const std::vector<std::string>& extra)
    {
        std::vector<std::string> args = {
            VORRA_SIM, "--interactive", "--dir", folder.root().string(), "--documents", folder.documents().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    testkit::PipedChild child_;
    std::string trace_;
};

}  // namespace robustness
