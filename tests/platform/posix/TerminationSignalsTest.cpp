// SIGTERM, SIGINT and SIGHUP as a request to end: noted, the waiting side
// woken, the process kept alive; a program started meanwhile gets the usual
// handling back.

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

// Once it is gone, the handling before it is back.
TEST(TerminationSignals, ThePreviousHandlingComesBack)
{
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    { TerminationSignals signals([] {}); }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
