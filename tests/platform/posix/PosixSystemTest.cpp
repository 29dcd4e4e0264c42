// The real system services: documents folder, program folder, launch.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/posix/Files.h"
#include "platform/posix/PosixClock.h"
#include "platform/posix/PosixSystem.h"
#include "platform/posix/ProcessEnvironment.h"
#include "tests/platform/posix/PosixTestSupport.h"

namespace {

namespace fs = std::filesystem;
using platform::posix::PosixSystem;
using posixtest::readFile;
using posixtest::writeFile;

// Sets an environment variable for one test, restoring it after.
class ScopedEnv {
public:
    // A null value removes the variable for the scope. The old value is copied before the change,
    // because the pointer from getenv may not survive a setenv of the same name.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    // Tells a variable that was absent from one that was set but empty, so that each is put back
    // as it was.
    bool had_ = false;
};

class DocumentsFolder : public ::testing::Test {
protected:
    // The order of these members matters: the folder must exist before HOME is pointed at it, and
    // destruction in reverse restores HOME before the folder object goes. XDG_CONFIG_HOME is
    // removed so that the settings of whoever runs the tests cannot leak in.
    testkit::ScratchFolder home{"posix"};
    ScopedEnv homeEnv{"HOME", home.str().c_str()};
    ScopedEnv configEnv{"XDG_CONFIG_HOME", nullptr};
    PosixSystem system;

    void userDirs(const fs::path& configDir, const std::string& text)
    {
        fs::create_directories(configDir);
        writeFile(configDir / "user-dirs.dirs", text);
    }
};

TEST_F(DocumentsFolder, NoneKnown)
{
    EXPECT_EQ(system.documentsFolder(), "");
}

TEST_F(DocumentsFolder, DocumentsInTheHomeFolder)
{
    fs::create_directory(home.path() / "Documents");
    EXPECT_EQ(system.documentsFolder(), (home.path() / "Documents").string());
}

TEST_F(DocumentsFolder, UserDirsWithHomeExpanded)
{
    fs::create_directories(home.path() / "My Papers");
    fs::create_directory(home.path() / "Documents");
    userDirs(home.path() / ".config", "# written by xdg-user-dirs-update\n"
                                      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                      "XDG_DOCUMENTS_DIR=\"$HOME/My Papers\"\n"
                                      "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    EXPECT_EQ(system.documentsFolder(), (home.path() / "My Papers").string());
}

TEST_F(DocumentsFolder, UserDirsAbsoluteWithEscapesAndBlanks)
{
    testkit::ScratchFolder other{"posix"};
    fs::create_directories(other.path() / "a \"quoted\" name");
    userDirs(home.path() / ".config", "  XDG_DOCUMENTS_DIR = \"" + other.str() + "/a \\\"quoted\\\" name/\"\n");
    EXPECT_EQ(system.documentsFolder(), (other.path() / "a \"quoted\" name").string());
}

TEST_F(DocumentsFolder, XdgConfigHomeIsRead)
{
    testkit::ScratchFolder config{"posix"};
    // Hides the fixture's removal of the same variable until this test ends; being the inner
    // object, it is undone first. Both configuration files name a folder that exists, so the
    // answer tells which of them was read.
    ScopedEnv env("XDG_CONFIG_HOME", config.str().c_str());
    fs::create_directories(home.path() / "Dokumente");
    fs::create_directory(home.path() / "Documents");
    userDirs(home.path() / ".config", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
    userDirs(config.path(), "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(system.documentsFolder(), (home.path() / "Dokumente").string());
}

TEST_F(DocumentsFolder, MissingFolderFallsBackToDocuments)
{
    fs::create_directory(home.path() / "Documents");
    userDirs(home.path() / ".config", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n");
    EXPECT_EQ(system.documentsFolder(), (home.path() / "Documents").string());
}

TEST_F(DocumentsFolder, MissingFolderAndNoDocumentsIsNone)
{
    userDirs(home.path() / ".config", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n");
    EXPECT_EQ(system.documentsFolder(), "");
}

TEST_F(DocumentsFolder, DisabledEntryIsNotTheHomeFolder)
{
    // An entry that points at the home folder itself is the xdg-user-dirs way of switching a
    // folder off. The home folder exists, so a check for existence alone would let it through.
    userDirs(home.path() / ".config", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
    EXPECT_EQ(system.documentsFolder(), "");
}

TEST_F(DocumentsFolder, CommentedAndMalformedLinesAreIgnored)
{
    fs::create_directories(home.path() / "Papers");
    userDirs(home.path() / ".config", "#XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
                                      "XDG_DOCUMENTS_DIR=relative/Papers\n"
                                      "XDG_DOCUMENTS_DIR=\"relative\"\n");
    EXPECT_EQ(system.documentsFolder(), "");
}

TEST_F(DocumentsFolder, RelativeXdgConfigHomeIsIgnored)
{
    // The XDG rules allow only absolute paths here, so the lookup goes on to .config in the home
    // folder as if the variable were not set.
    ScopedEnv env("XDG_CONFIG_HOME", "relative/config");
    fs::create_directories(home.path() / "Papers");
    userDirs(home.path() / ".config", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    EXPECT_EQ(system.documentsFolder(), (home.path() / "Papers").string());
}

// Whatever stands in the place of user-dirs.dirs (a FIFO nobody writes, a
// FIFO that never ends, a file far larger than any real one), the answer
// comes at once and without filling the memory: only the head of a regular
// file is read.
TEST_F(DocumentsFolder, UserDirsThatIsNoFileOrEndlessIsPassedQuickly)
{
    fs::create_directory(home.path() / "Documents");
    fs::create_directories(home.path() / "Papers");
    const fs::path dirs = home.path() / ".config" / "user-dirs.dirs";
    fs::create_directories(dirs.parent_path());
    const posixtest::TimeLimit limit(20);

    ASSERT_EQ(mkfifo(dirs.c_str(), 0644), 0);
    EXPECT_EQ(system.documentsFolder(), (home.path() / "Documents").string());

    // A writer that never stops.
    std::atomic<bool> stop{false};
    std::atomic<bool> stopped{false};
    std::thread writer([&] {
        // Its reader gone, a write fails with EPIPE rather than end the test.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        const int fd = open(dirs.c_str(), O_WRONLY);
        const std::string line = "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
        while (fd >= 0 && !stop && write(fd, line.data(), line.size()) > 0) {
        }
        if (fd >= 0) close(fd);
        stopped = true;
    });
    EXPECT_EQ(system.documentsFolder(), (home.path() / "Documents").string());
    stop = true;
    // Unblocks the writer's open, should nothing have opened the FIFO, and
    // drains the pipe until the writer has stopped: a write that filled the
    // pipe while the lookup held it open, and had not yet woken to its
    // closing when this reader came, would wait on this reader for ever.
    const int unblock = open(dirs.c_str(), O_RDONLY | O_NONBLOCK);
    char drained[4096];
    while (!stopped) {
        if (read(unblock, drained, sizeof drained) <= 0) std::this_thread::yield();
    }
    writer.join();
    close(unblock);
    fs::remove(dirs);

    // An entry, then 8 GiB of nothing on one line (sparse: no room taken).
    writeFile(dirs, "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    fs::resize_file(dirs, std::uintmax_t{8} << 30);
    EXPECT_EQ(system.documentsFolder(), (home.path() / "Papers").string());
}

TEST(ProgramFolder, IsTheFolderOfThisTest)
{
    PosixSystem system;
    std::string folder = system.programFolder();
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
    // Relies on the test binary being called posix_tests; building it under another name needs a
    // change here too.
    EXPECT_TRUE(fs::exists(fs::path(folder) / "posix_tests")) << folder;
}

// Runs the test inside a temporary current directory.
class Launch : public ::testing::Test {
protected:
    testkit::ScratchFolder dir{"posix"};
    // Noted while the fixture is constructed, before SetUp changes the directory.
    std::string oldCwd = platform::files::currentDirectory();
    PosixSystem system;

    // A fatal failure here keeps the test body from running, so no test launches anything from the
    // wrong directory.
    void SetUp() override { ASSERT_TRUE(platform::files::changeDirectory(dir.str())); }
    // Runs before the members are destroyed, so the process has left the folder by the time its
    // object goes.
    void TearDown() override { platform::files::changeDirectory(oldCwd); }

    void script(const fs::path& path, const std::string& body)
    {
        writeFile(path, "#!/bin/sh\n" + body);
        chmod(path.c_str(), 0755);
    }

    // Waits up to `seconds` for a file with a complete line.
    std::string waitForLine(const fs::path& path, double seconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Polls every 20 ms. Text without a final newline counts as still being written, and an
        // empty result means the time ran out.
        while (std::chrono::steady_clock::now() < end) {
            std::string text = readFile(path);
            if (!text.empty() && text.back() == '\n') return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "";
    }
};

// A program told to end starts nothing more: the launch throws instead.
TEST_F(Launch, StartsNothingOnceTheProgramIsToldToEnd)
{
    script(dir.path() / "menu", "echo ran > ran.tmp && mv ran.tmp ran\n");
    bool told = true;
    PosixSystem ending([&] { return told; });
    EXPECT_THROW(ending.launch("menu"), platform::Terminated);
    EXPECT_EQ(waitForLine(dir.path() / "ran", 0.5), "");
    // The same launch starts it when nothing tells the program to end.
    told = false;
    EXPECT_TRUE(ending.launch("menu"));
    EXPECT_EQ(waitForLine(dir.path() / "ran", 10), "ran\n");
}

TEST_F(Launch, StartsTheProgramWithoutWaiting)
{
    // The child notes its process id at once, then its working directory
    // after a pause that the launch must not wait for.
    script(dir.path() / "child.sh", "echo $$ > pid.tmp && mv pid.tmp pid\n"
                                    "sleep 0.5\n"
                                    "pwd > mark.tmp && mv mark.tmp mark\n");
    platform::posix::PosixClock clock;
    double start = clock.monotonic();
    EXPECT_TRUE(system.launch("child.sh"));
    EXPECT_LT(clock.monotonic() - start, 0.3);
    EXPECT_FALSE(fs::exists(dir.path() / "mark"));

    std::string mark = waitForLine(dir.path() / "mark", 10);
    EXPECT_EQ(mark, fs::canonical(dir.path()).string() + "\n");

    // Once it has ended it is reaped: no zombie stays behind.
    std::string pid = waitForLine(dir.path() / "pid", 1);
    ASSERT_FALSE(pid.empty());
    fs::path proc = "/proc/" + pid.substr(0, pid.size() - 1);
    for (int i = 0; i < 200 && fs::exists(proc); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(fs::exists(proc)) << "child " << pid << " left as a zombie";
}

TEST_F(Launch, ByBareNameWithoutArgumentsInASessionOfItsOwn)
{
    // The link's name differs from its target's and holds a blank, so the report shows whether the
    // name arrives as argv[0] whole and unresolved.
    fs::create_symlink(LAUNCH_CHILD, dir.path() / "Child Program");
    system.launch("Child Program");
    std::istringstream report(waitForLine(dir.path() / "child-report", 10));
    std::string argv0a, argv0b, cwd;
    int argc = 0;
    long pid = 0, session = 0;
    // The blank in argv[0] makes it two words for the stream. The directory comes last and is read
    // as a line, since it may hold blanks itself.
    report >> argv0a >> argv0b >> argc >> pid >> session;
    std::getline(report >> std::ws, cwd);
    EXPECT_EQ(argv0a + " " + argv0b, "Child Program");
    EXPECT_EQ(argc, 1);
    // A process whose session id equals its own process id leads that session, which is what
    // setsid brings about.
    EXPECT_EQ(session, pid);
    EXPECT_NE(session, static_cast<long>(getsid(0)));
    EXPECT_EQ(cwd, fs::canonical(dir.path()).string());
}

// What the process set for its own libraries (the sound server's client
// configuration) is not handed on: the program gets the value from before,
// or nothing where there was none, and the rest of the environment as it is.
TEST_F(Launch, WhatThisProcessSetForItselfAloneIsNotHandedOn)
{
    setenv("LAUNCH_TEST_KEPT", "before", 1);
    setenv("LAUNCH_TEST_OTHER", "as it is", 1);
    platform::posix::setForThisProcess("LAUNCH_TEST_KEPT", "own");
    platform::posix::setForThisProcess("LAUNCH_TEST_NEW", "own");
    platform::posix::setForThisProcess("LAUNCH_TEST_NEW", "own again");
    EXPECT_STREQ(std::getenv("LAUNCH_TEST_KEPT"), "own");
    EXPECT_STREQ(std::getenv("LAUNCH_TEST_NEW"), "own again");
    script(
        dir.path() / "child.sh",
        "printf '%s|%s|%s\\n' \"${LAUNCH_TEST_KEPT-none}\" \"${LAUNCH_TEST_NEW-none}\" \"$LAUNCH_TEST_OTHER\" > env.tmp\n"
        "mv env.tmp env\n");
    ASSERT_TRUE(system.launch("child.sh"));
    EXPECT_EQ(waitForLine(dir.path() / "env", 10), "before|none|as it is\n");
}

TEST_F(Launch, NamesWithASlashAreRefused)
{
    fs::create_directory(dir.path() / "sub");
    // Finds its mark through its own path, so it lands in the scratch folder whatever directory
    // the script is started in.
    script(dir.path() / "sub" / "child.sh", "touch \"$(dirname \"$0\")/../started\"\n");
    script(dir.path() / "child.sh", "touch started\n");
    system.launch("sub/child.sh");
    system.launch("./child.sh");
    system.launch(dir.str() + "/child.sh");
    system.launch("");
    system.launch("..");
    // There is no event to wait for when nothing should happen, so a script started by mistake
    // gets half a second to leave its mark.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(fs::exists(dir.path() / "started"));
}

// What cannot be started is told, so the menu can say so: the exec fails in
// the child, and posix_spawn (glibc's, with its vfork-like start) reports it.
TEST_F(Launch, WhatCannotBeStartedIsReported)
{
    auto executable = [&](const char* name, const std::string& text) {
        writeFile(dir.path() / name, text);
        chmod((dir.path() / name).c_str(), 0755);
    };
    executable("bad-interpreter", "#!/no/such/interpreter\ntouch started\n");
    // Executable, but without a "#!" line the kernel refuses it. The execvp family would hand such
    // a file to the shell; here it must count as a failure.
    executable("no-interpreter-line", "touch started\n");
    writeFile(dir.path() / "not-executable", "#!/bin/sh\ntouch started\n");
    fs::create_directory(dir.path() / "folder");
    for (const char* name : {"no-such-program", "not-executable", "bad-interpreter", "no-interpreter-line", "folder"})
        EXPECT_FALSE(system.launch(name)) << name;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(dir.path() / "started"));

    // The counterpart to the failures above. It writes a line instead of using touch, because
    // waitForLine does not accept an empty file.
    script(dir.path() / "good", "echo started > started\n");
    EXPECT_TRUE(system.launch("good"));
    EXPECT_EQ(waitForLine(dir.path() / "started", 10), "started\n");
}

TEST(Eject, WithoutDrivesDoesNothing)
{
    // Linux names optical drives sr0, sr1 and so on. The skip leaves the whole test, not just the
    // loop.
    for (const auto& entry : fs::directory_iterator("/dev"))
        if (entry.path().filename().string().rfind("sr", 0) == 0)
            GTEST_SKIP() << "this machine has an optical drive; its tray is left alone";
    PosixSystem system;
    // Nothing is returned to check; the test passes if the call comes back without a crash.
    system.eject();
}

}  // namespace
