// SIGTERM, SIGINT and SIGHUP as a request to end: noted, the waiting side
// woken, the process kept alive; an end asked for from inside goes the same
// way; a program started meanwhile gets the usual handling back.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/posix/TerminationSignals.h"

namespace {

using platform::posix::TerminationSignals;

bool waitFor(const std::atomic<int>& value, int wanted)
{
    for (int i = 0; i < 500 && value.load() != wanted; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return value.load() == wanted;
}

TEST(TerminationSignals, EachSignalIsNotedAndWakesTheWaiter)
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        std::atomic<int> wakes{0};
        TerminationSignals signals([&] { ++wakes; });
        EXPECT_FALSE(TerminationSignals::arrived()) << sig;
        ASSERT_EQ(raise(sig), 0);
        EXPECT_TRUE(TerminationSignals::arrived()) << sig;
        EXPECT_TRUE(waitFor(wakes, 1)) << sig;
    }
}

// A second signal that nobody answered ends the process the usual way.
TEST(TerminationSignals, ASecondSignalEndsTheProcess)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TerminationSignals signals([] {});
        raise(SIGTERM);
        raise(SIGTERM);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

// An end asked for from inside (the display gone) is noted and woken like a
// signal, once; a signal after it is the first signal, which the process
// lives through, and only the one after that ends it.
TEST(TerminationSignals, AnEndAskedForFromInsideCountsAsNoSignal)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<int> wakes{0};
        TerminationSignals signals([&] { ++wakes; });
        TerminationSignals::requestEnd();
        TerminationSignals::requestEnd();
        if (!TerminationSignals::arrived() || !waitFor(wakes, 1)) _exit(2);
        raise(SIGTERM);
        if (!waitFor(wakes, 2)) _exit(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (wakes.load() != 2) _exit(4);
        raise(SIGTERM);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

// Once it is gone, the handling before it is back.
TEST(TerminationSignals, ThePreviousHandlingComesBack)
{
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    {
        TerminationSignals signals([] {});
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
