#pragma once
// What the tests of standard output's and standard error's mirrors share:
// pipes and terminals that do not take what is written, reading what did
// get through, and the check of what a reader that came back late was given.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "platform/posix/OutputMirror.h"

namespace posixtest {

// Runs `work` and says whether it ended within `seconds` (a hang fails the
// test instead of holding it; the thread is left behind then).
inline bool endsWithin(double seconds, std::function<void()> work)
{
    auto done = std::async(std::launch::async, std::move(work));
    const bool ended = done.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready;
    if (!ended) new auto(std::move(done));  // its destructor would wait
    return ended;
}

// Everything readable on fd until its end or `seconds` of silence.
inline std::string readAll(int fd, double seconds)
{
    std::string all;
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(seconds * 1000)) <= 0) return all;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return all;
        all.append(buffer, size_t(n));
    }
}

inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

inline std::string numbered(int i)
{
    return "line " + std::to_string(i) + " of the game, as it is spoken";
}

// What a reader that did not read for a while got of numbered(0) up to
// numbered(count - 1): lines in order, each run of them missed (the oldest
// of those waiting) told by a note of how many, up to the newest. Returns
// the number of notes.
inline int expectInOrderUpToTheNewest(const std::string& text, int count)
{
    int next = 0;  // the line expected next
    int notes = 0;
    for (const std::string& line : linesOf(text)) {
        if (line.rfind("(", 0) == 0) {
            const auto dropped = int(std::strtoul(line.c_str() + 1, nullptr, 10));
            EXPECT_GT(dropped, 0) << line;
            EXPECT_EQ(line, platform::posix::OutputMirror::droppedNote(size_t(dropped)));
            if (dropped <= 0) return notes;
            next += dropped;
            ++notes;
        } else {
            EXPECT_EQ(line, numbered(next));
            if (line != numbered(next)) return notes;
            ++next;
        }
    }
    EXPECT_EQ(next, count) << "the newest lines are missing";
    return notes;
}

// The master side of a new pty, -1 when there is none.
inline int openPty()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master >= 0 && (grantpt(master) != 0 || unlockpt(master) != 0)) {
        close(master);
        return -1;
    }
    return master;
}

struct Pipe {
    Pipe() { EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0); }
    ~Pipe()
    {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void closeEnd(int i)
    {
        close(fds[i]);
        fds[i] = -1;
    }
    int fds[2] = {-1, -1};
};

}  // namespace posixtest
