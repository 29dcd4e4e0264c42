// Standard error forwarded through the program's own pipe, against the
// outputs that do not take what is written (a reader gone, a stopped
// terminal, a pipe nobody reads) and the ways a program ends (exit, abort,
// an uncaught exception, a fault, a sanitizer's report). Each case runs in a
// child whose standard error the test chose, with a time limit: the child
// starts the forwarding, writes as any library would, and ends.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/posix/OutputMirror.h"
#include "platform/posix/PosixSystem.h"
#include "platform/posix/StandardError.h"
#include "testkit/ScratchFolder.h"
#include "tests/platform/posix/OutputTestSupport.h"

namespace {

using platform::posix::OutputMirror;
using posixtest::numbered;
using posixtest::Pipe;

struct Ending {
    bool ended = false;  // within the time limit
    int status = 0;      // as waitpid gives it
    std::string errors;  // what reached the test's end of standard error
};

// Runs `body` in a child whose standard error is `errors` (closed if -1),
// with the forwarding started, then exit(0). The test reads `readEnd` (if
// not -1) until the child, and whatever it started, has let go of it.
// `errors` is the child's only: the test closes its own copy. `afterFork`
// runs in the test once the child is there: a thread the test needs while
// the child runs starts there, never before the fork (a child forked while a
// thread starts can inherit a lock that thread holds, the sanitizer's among
// them, and hang on it).
Ending inChild(int errors, int readEnd, double seconds, const std::function<void()>& body,
               const std::function<void()>& afterFork = nullptr)
{
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        signal(SIGPIPE, SIG_DFL);
        if (errors >= 0) {
            dup2(errors, STDERR_FILENO);
            close(errors);
        } else {
            close(STDERR_FILENO);
        }
        platform::posix::forwardStandardError();
        body();
        std::exit(0);
    }
    Ending ending;
    if (errors >= 0) close(errors);
    if (child < 0) return ending;
    if (afterFork) afterFork();
    std::thread reader;
    if (readEnd >= 0) reader = std::thread([&] { ending.errors = posixtest::readAll(readEnd, seconds); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!ending.ended && std::chrono::steady_clock::now() < deadline) {
        ending.ended = waitpid(child, &ending.status, WNOHANG) == child;
        if (!ending.ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ending.ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    if (reader.joinable()) reader.join();
    return ending;
}

std::string describe(const Ending& e)
{
    if (!e.ended) return "held past its time limit";
    if (WIFSIGNALED(e.status)) return "ended by signal " + std::to_string(WTERMSIG(e.status));
    return "exited with " + std::to_string(WEXITSTATUS(e.status));
}

bool exitedWell(const Ending& e)
{
    return e.ended && WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0;
}

// Writes to standard error as C, C++ and the system call do.
void writeLines(int count)
{
    for (int i = 0; i < count; ++i) std::fprintf(stderr, "%s\n", numbered(i).c_str());
}

// A crash leaves no core behind, for any core handler of the machine.
void noCore()
{
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0);
}

}  // namespace

// Every writer (stdio, write(2) on another thread at the same time,
// iostreams in pieces) gets out, each one's lines in order and whole, the
// last words without a line feed included; the exit waits for them.
TEST(StandardError, EveryWriterGetsOutInOrder)
{
    Pipe pipe;
    const Ending e = inChild(pipe.fds[1], pipe.fds[0], 20, [] {
        std::thread other([] {
            for (int i = 0; i < 300; ++i) {
                const std::string raw = "raw " + std::to_string(i) + "\n";
                [[maybe_unused]] ssize_t n = write(STDERR_FILENO, raw.data(), raw.size());
            }
        });
        for (int i = 0; i < 300; ++i) std::fprintf(stderr, "stdio %d\n", i);
        other.join();
        for (int i = 0; i < 300; ++i)
            std::cerr << "piece " << i << " and "
                      << "its end" << std::endl;
        std::fputs("the last words, without a line feed", stderr);
    });
    pipe.fds[1] = -1;
    ASSERT_TRUE(exitedWell(e)) << describe(e);
    int raw = 0, stdio = 0, piece = 0;
    const auto lines = posixtest::linesOf(e.errors + "\n");
    for (const std::string& line : lines) {
        if (line.rfind("raw ", 0) == 0)
            EXPECT_EQ(line, "raw " + std::to_string(raw++));
        else if (line.rfind("stdio ", 0) == 0)
            EXPECT_EQ(line, "stdio " + std::to_string(stdio++));
        else if (line.rfind("piece ", 0) == 0)
            EXPECT_EQ(line, "piece " + std::to_string(piece++) + " and its end");
        else
            EXPECT_EQ(&line, &lines.back()) << "out of place: " << line;
    }
    EXPECT_EQ(raw, 300);
    EXPECT_EQ(stdio, 300);
    EXPECT_EQ(piece, 300);
    EXPECT_EQ(lines.back(), "the last words, without a line feed");
}

// The reader has gone (a closed terminal, a screen reader's pipe that has
// ended, with standard output or without): no SIGPIPE ends the program.
TEST(StandardError, AReaderThatHasGoneEndsNothing)
{
    Pipe pipe;
    pipe.closeEnd(0);
    const Ending e = inChild(pipe.fds[1], -1, 10, [] { writeLines(2000); });
    pipe.fds[1] = -1;
    EXPECT_TRUE(exitedWell(e)) << describe(e);
}

// A terminal stopped with Ctrl+S: no write to standard error waits, and the
// end waits no longer than its bound.
TEST(StandardError, AStoppedTerminalHoldsNothing)
{
    const int master = posixtest::openPty();
    ASSERT_GE(master, 0);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    ASSERT_EQ(tcflow(slave, TCOOFF), 0);
    const Ending e = inChild(slave, -1, OutputMirror::kExitBound.count() / 1000.0 + 5, [] { writeLines(5000); });
    EXPECT_TRUE(exitedWell(e)) << describe(e);
    close(master);
}

// Nobody reads for a while (a full pipe): the writes go on at once, and the
// reader that comes back gets the lines in order, the oldest of those that
// could not wait told by a note, up to the newest.
TEST(StandardError, APipeNobodyReadsHoldsNothingAndLosesOnlyTheOldest)
{
    Pipe pipe, written;
    fcntl(pipe.fds[1], F_SETPIPE_SZ, 4096);
    constexpr int kLines = 20000;  // about a megabyte
    const int told = written.fds[1];
    std::string got;
    // The test reads only once the child says it has written everything.
    std::thread late;
    const Ending e = inChild(
        pipe.fds[1], -1, 20,
        [told] {
            writeLines(kLines);
            [[maybe_unused]] ssize_t n = write(told, "w", 1);
            close(told);
        },
        [&] {
            late = std::thread([&] {
                pollfd p{written.fds[0], POLLIN, 0};
                char byte = 0;
                if (poll(&p, 1, 15000) == 1 && read(written.fds[0], &byte, 1) == 1)
                    got = posixtest::readAll(pipe.fds[0], 2);
            });
        });
    pipe.fds[1] = -1;
    written.closeEnd(1);
    late.join();
    EXPECT_TRUE(exitedWell(e)) << describe(e);
    EXPECT_GT(posixtest::expectInOrderUpToTheNewest(got, kLines), 0);
}

// Standard error closed from the start: a file the program opens later does
// not take descriptor 2, so what is written there does not land in it.
TEST(StandardError, AClosedOneTakesNoFileInItsPlace)
{
    testkit::ScratchFolder dir{"stderr"};
    const std::string file = (dir.path() / "settings").string();
    const Ending e = inChild(-1, -1, 10, [&] {
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::fprintf(stderr, "not for the settings\n");
        close(fd);
    });
    EXPECT_TRUE(exitedWell(e)) << describe(e);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
}

// The last words before a crash get out, after a long run of others that
// the forwarding has not written yet.
TEST(StandardError, TheLastWordsBeforeACrashGetOut)
{
    struct Crash {
        const char* name;
        std::function<void()> crash;
        const char* words;  // written by the crash itself, or before it
    };
    const Crash crashes[] = {
        {"abort",
         [] {
             std::fputs("the last words before abort\n", stderr);
             std::abort();
         },
         "the last words before abort"},
        {"uncaught exception",
         [] { std::thread([] { throw std::runtime_error("the exception's own words"); }).join(); },
         "the exception's own words"},
        {"fault",
         [] {
             std::fputs("the last words before a fault\n", stderr);
             raise(SIGSEGV);
         },
         "the last words before a fault"},
    };
    for (const Crash& c : crashes) {
        Pipe pipe;
        const Ending e = inChild(pipe.fds[1], pipe.fds[0], 20, [&] {
            noCore();
            writeLines(2000);
            c.crash();
        });
        pipe.fds[1] = -1;
        EXPECT_TRUE(e.ended && !exitedWell(e)) << c.name << ": " << describe(e);
        EXPECT_NE(e.errors.find(c.words), std::string::npos) << c.name << ": the words did not get out";
    }
}

// A sanitizer's report gets out whole before the sanitizer ends the
// program, in its place after what was written before it: each runtime
// loaded waits for its own report.
TEST(StandardError, ASanitizersReportGetsOut)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not built with AddressSanitizer";
#else
    struct Fault {
        const char* sanitizer;
        const char* runtimeSymbol;  // the runtime is loaded
        std::function<void()> fault;
        const char* report;  // its start
        const char* end;     // its last part
    };
    const Fault faults[] = {
        {"AddressSanitizer", "__asan_init",
         [] {
             char* bytes = new char[16];
             char* volatile kept = bytes;
             delete[] bytes;
             [[maybe_unused]] volatile char read = kept[0];
         },
         "ERROR: AddressSanitizer: heap-use-after-free", "==ABORTING\n"},
        // UndefinedBehaviorSanitizer sees the store past the end first, and
        // shows the memory, the place marked with a caret.
        {"UndefinedBehaviorSanitizer", "__ubsan_handle_type_mismatch_v1",
         [] {
             char* bytes = new char[16];
             volatile int past = 16;
             bytes[past] = 1;
             delete[] bytes;
         },
         "runtime error: store to address", "\n              ^"},
    };
    for (const Fault& f : faults) {
        if (dlsym(RTLD_DEFAULT, f.runtimeSymbol) == nullptr) continue;
        Pipe pipe;
        const Ending e = inChild(pipe.fds[1], pipe.fds[0], 30, [&] {
            noCore();
            writeLines(2000);
            std::fputs("the last words before the report\n", stderr);
            f.fault();
        });
        pipe.fds[1] = -1;
        EXPECT_TRUE(e.ended && !exitedWell(e)) << f.sanitizer << ": " << describe(e);
        const auto before = e.errors.find("the last words before the report");
        const auto report = e.errors.find(f.report);
        EXPECT_NE(report, std::string::npos) << f.sanitizer << ": no report came out";
        if (report == std::string::npos) continue;
        EXPECT_LT(before, report) << f.sanitizer;
        EXPECT_NE(e.errors.find(f.end, report), std::string::npos) << f.sanitizer << ": the report was cut";
    }
#endif
}

// A program started by this one gets the standard error this one was
// given, not its forwarding pipe: it is heard there after this one has
// ended, with none of the standard signals (1 to 31) ignored or blocked.
// (glibc's own, above them, are glibc's: posix_spawn ignores them in the
// child, and the started program's glibc takes them up again.)
TEST(StandardError, AStartedProgramGetsTheRealOne)
{
    testkit::ScratchFolder dir{"stderr"};
    {
        std::FILE* script = std::fopen((dir.path() / "late").c_str(), "w");
        ASSERT_NE(script, nullptr);
        std::fputs(
            "#!/bin/sh\nsleep 0.5\necho \"the started program: $(grep -E '^Sig(Blk|Ign)' /proc/$$/status | cut -f 2)\" >&2\n",
            script);
        std::fclose(script);
        chmod((dir.path() / "late").c_str(), 0755);
    }
    Pipe pipe;
    const std::string folder = dir.str();
    const Ending e = inChild(pipe.fds[1], pipe.fds[0], 20, [&] {
        if (chdir(folder.c_str()) != 0 || !platform::posix::PosixSystem().launch("late")) std::exit(3);
    });
    pipe.fds[1] = -1;
    EXPECT_TRUE(exitedWell(e)) << describe(e);
    const std::string heard = "the started program: ";
    ASSERT_EQ(e.errors.substr(0, heard.size()), heard) << e.errors;
    char* end = nullptr;
    const unsigned long long blocked = std::strtoull(e.errors.c_str() + heard.size(), &end, 16);
    const unsigned long long ignored = std::strtoull(end, &end, 16);
    EXPECT_EQ(std::string(end), "\n") << e.errors;
    EXPECT_EQ(blocked & 0x7fffffffu, 0u) << e.errors;
    EXPECT_EQ(ignored & 0x7fffffffu, 0u) << e.errors;
}
