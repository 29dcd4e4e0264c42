// Standard output's mirror against outputs that do not take its lines: a
// pipe whose reader has gone, a pipe nobody reads, a stopped terminal, a
// terminal on which the program is a background job. None of them may end,
// stop or hold the program; a reader that reads gets every line in order.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/posix/OutputMirror.h"
#include "tests/platform/posix/OutputTestSupport.h"

using platform::posix::OutputMirror;
using posixtest::endsWithin;
using posixtest::linesOf;
using posixtest::numbered;
using posixtest::openPty;
using posixtest::Pipe;
using posixtest::readAll;

// A reader that reads gets every line, in order, by the mirror's end; the
// output's own flags (shared with the shell) are left as they were.
TEST(OutputMirror, AReaderGetsEveryLineInOrder)
{
    Pipe pipe;
    const int flags = fcntl(pipe.fds[1], F_GETFL);
    std::string got;
    std::thread reader([&] { got = readAll(pipe.fds[0], 5); });
    {
        OutputMirror mirror(pipe.fds[1]);
        for (int i = 0; i < 1000; ++i) mirror.show(numbered(i));  // within the queue's bound
    }
    EXPECT_EQ(fcntl(pipe.fds[1], F_GETFL), flags);
    pipe.closeEnd(1);
    reader.join();
    const std::vector<std::string> lines = linesOf(got);
    ASSERT_EQ(lines.size(), 1000u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(lines[size_t(i)], numbered(i));
}

// The reader has gone (the terminal closed, the screen reader ended): no
// SIGPIPE ends the program, and the lines after it cost nothing.
TEST(OutputMirror, AReaderThatHasGoneEndsOnlyTheMirror)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGPIPE, SIG_DFL);
        int fds[2];
        if (pipe(fds) != 0) _exit(2);
        close(fds[0]);
        {
            OutputMirror mirror(fds[1]);
            for (int i = 0; i < 1000; ++i) {
                mirror.show(numbered(i));
                if (i % 100 == 0) usleep(10000);
            }
        }
        _exit(0);
    }
    int status = 0;
    for (int i = 0; i < 500 && waitpid(child, &status, WNOHANG) == 0; ++i) usleep(10000);
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the mirror held its program";
    }
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

// Nobody reads (a full pipe): the program goes on at once, and a reader
// that comes back later gets lines in order, each run of them it missed
// (the oldest of those waiting) told by a note of how many, up to the newest.
TEST(OutputMirror, APipeNobodyReadsHoldsNothingAndLosesOnlyTheOldest)
{
    Pipe pipe;
    fcntl(pipe.fds[1], F_SETPIPE_SZ, 4096);
    constexpr int kLines = 20000;  // about a megabyte
    auto mirror = std::make_unique<OutputMirror>(pipe.fds[1]);
    ASSERT_TRUE(endsWithin(5, [&] {
        for (int i = 0; i < kLines; ++i) mirror->show(numbered(i));
    })) << "show waited for the reader";

    EXPECT_GT(posixtest::expectInOrderUpToTheNewest(readAll(pipe.fds[0], 1), kLines), 0);

    // Nobody reads again: the end gives up after its bound.
    for (int i = 0; i < kLines; ++i) mirror->show(numbered(i));
    EXPECT_TRUE(endsWithin(OutputMirror::kExitBound.count() / 1000.0 + 2, [&] { mirror.reset(); }))
        << "the end waited for the reader";
}

// A terminal stopped with Ctrl+S blocks every write to it: the program goes
// on and ends all the same.
TEST(OutputMirror, AStoppedTerminalHoldsNothing)
{
    const int master = openPty();
    ASSERT_GE(master, 0);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    ASSERT_EQ(tcflow(slave, TCOOFF), 0);
    EXPECT_TRUE(endsWithin(OutputMirror::kExitBound.count() / 1000.0 + 3, [&] {
        OutputMirror mirror(slave);
        for (int i = 0; i < 5000; ++i) mirror.show(numbered(i));
    })) << "the stopped terminal held the program";
    close(slave);
    close(master);
}

// A background job of a terminal set to stop those that write (stty
// tostop): the mirror writes nothing there, and nothing stops the program.
TEST(OutputMirror, ABackgroundJobIsNotStoppedByItsTerminal)
{
    const int master = openPty();
    ASSERT_GE(master, 0);
    const std::string slaveName = ptsname(master);

    const pid_t leader = fork();
    ASSERT_GE(leader, 0);
    if (leader == 0) {
        // A session whose terminal is the pty, its leader in the foreground ...
        setsid();
        const int slave = open(slaveName.c_str(), O_RDWR);
        termios modes{};
        if (slave < 0 || tcgetattr(slave, &modes) != 0) _exit(2);
        modes.c_lflag |= TOSTOP;
        if (tcsetattr(slave, TCSANOW, &modes) != 0) _exit(2);
        // ... and a job of it in the background.
        const pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            {
                OutputMirror mirror(slave);
                for (int i = 0; i < 100; ++i) mirror.show(numbered(i));
            }
            _exit(0);
        }
        int status = 0;
        for (int i = 0; i < 500; ++i) {
            const pid_t got = waitpid(job, &status, WNOHANG | WUNTRACED);
            if (got == job && WIFSTOPPED(status)) {
                kill(job, SIGKILL);
                _exit(3);
            }
            if (got == job) _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 4);
            usleep(10000);
        }
        kill(job, SIGKILL);
        _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(leader, &status, 0), leader);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 3) << "the terminal stopped the program";
    EXPECT_NE(WEXITSTATUS(status), 5) << "the program never ended";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readAll(master, 0.2), "") << "a background job wrote on its terminal";
    close(master);
}
