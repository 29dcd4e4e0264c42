#pragma once
// Runs a sim program on a script in a scratch folder and reads its trace.

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testkit/FileText.h"
#include "testkit/ScratchFolder.h"

namespace scenario {

namespace fs = std::filesystem;

struct TraceLine {
    double time = 0;
    std::string event;  // the event word and its values, without the time
};

struct SimResult {
    int exitCode = -1;
    std::vector<TraceLine> lines;

    // Every event, without times.
    std::vector<std::string> events() const
    {
        std::vector<std::string> out;
        for (const TraceLine& l : lines) out.push_back(l.event);
        return out;
    }
    // Only what was spoken (speak0 and speak1 lines).
    std::vector<std::string> spoken() const
    {
        std::vector<std::string> out;
        for (const TraceLine& l : lines) {
            if (l.event.rfind("speak", 0) == 0) out.push_back(l.event);
        }
        return out;
    }
    bool has(const std::string& event) const
    {
        for (const TraceLine& l : lines) {
            if (l.event == event) return true;
        }
        return false;
    }
    // The time of the first line with this event, or -1.
    double timeOf(const std::string& event) const
    {
        for (const TraceLine& l : lines) {
            if (l.event == event) return l.time;
        }
        return -1;
    }
    std::string text() const
    {
        std::string out;
        for (const TraceLine& l : lines) out += std::to_string(l.time) + " " + l.event + "\n";
        return out;
    }
};

// A scratch folder that is removed afterwards.
class ScratchDir {
public:
    const fs::path& path() const { return folder_.path(); }

    void write(const std::string& name, const std::string& data) const
    {
        fs::create_directories((path() / name).parent_path());
        testkit::writeFile(path() / name, data);
    }
    void program(const std::string& name) const
    {
        write(name, "#!/bin/sh\nexit 0\n");
        chmod((path() / name).c_str(), 0755);
    }
    std::string read(const std::string& name) const { return testkit::fileText(path() / name); }

private:
    testkit::ScratchFolder folder_{"scenario"};
};

// Runs program with the options and the script, tracing into the result.
inline SimResult runSim(const std::string& program, const std::string& options, const std::string& script,
                        const fs::path& scratch)
{
    const fs::path scriptFile = scratch / "script.txt.in";
    std::ofstream(scriptFile) << script;
    const std::string command = "'" + program + "' " + options + " --script '" + scriptFile.string() + "'";
    SimResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) all.append(buf, n);
    int status = pclose(pipe);
    fs::remove(scriptFile);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(all);
    std::string line;
    while (std::getline(in, line)) {
        size_t space = line.find(' ');
        TraceLine t;
        t.time = std::atof(line.substr(0, space).c_str());
        t.event = space == std::string::npos ? "" : line.substr(space + 1);
        result.lines.push_back(t);
    }
    return result;
}

}  // namespace scenario
