// The real files: what is read of what, atomic writes (through links too),
// names found without regard to case, the program files of a folder.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/FileSizeLimit.h"
#include "platform/posix/Files.h"
#include "tests/platform/posix/PosixTestSupport.h"

namespace platform {

// A lock's state as a failed comparison shows it.
inline void PrintTo(FileLock::State state, std::ostream* os)
{
    *os << (state == FileLock::State::Held ? "Held" : state == FileLock::State::Taken ? "Taken" : "Unavailable");
}

}  // namespace platform

namespace {

namespace fs = std::filesystem;
using platform::FileLock;
using platform::posix::PosixFiles;
using posixtest::readFile;
using posixtest::writeFile;
using Names = std::vector<std::string>;

Names sorted(Names names)
{
    std::sort(names.begin(), names.end());
    return names;
}

Names listing(const fs::path& folder)
{
    Names names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return sorted(names);
}

// The numbers of the kernel's null and zero devices.
const dev_t kNullDevice = makedev(1, 3);
const dev_t kZeroDevice = makedev(1, 5);

// A character device node of the test's own at path; false where none can be
// made (only root may).
bool ownDeviceNode(const std::string& path, dev_t device = kNullDevice)
{
    return mknod(path.c_str(), S_IFCHR | 0666, device) == 0;
}

struct stat statOf(const std::string& path)
{
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

class Files : public ::testing::Test {
protected:
    testkit::ScratchFolder dir{"posix"};
    PosixFiles files;
    std::string at(const std::string& name) const { return (dir.path() / name).string(); }
};

// Only a regular file has a head to read; nothing else may hang or flood the
// reader, and a FIFO without a writer must not even be waited for.
TEST_F(Files, ReadHeadReadsOnlyTheHeadOfARegularFile)
{
    writeFile(dir.path() / "small", "abc");
    writeFile(dir.path() / "large", std::string(10000, 'x'));
    fs::create_symlink("small", dir.path() / "link");
    EXPECT_EQ(files.readHead(at("small"), 4096), "abc");
    EXPECT_EQ(files.readHead(at("link"), 4096), "abc");
    EXPECT_EQ(files.readHead(at("large"), 4096), std::string(4096, 'x'));
    EXPECT_EQ(files.readHead(at("small"), 0), "");

    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
    fs::create_directory(dir.path() / "folder");
    // An endless device of the test's own, behind a link, where one can be made.
    const bool device = ownDeviceNode(at("zero-device"), kZeroDevice);
    fs::create_symlink("zero-device", dir.path() / "zero");
    fs::create_symlink("nowhere", dir.path() / "dangling");
    const auto start = std::chrono::steady_clock::now();
    for (const char* name : {"fifo", "folder", "zero", "dangling", "missing"})
        EXPECT_EQ(files.readHead(at(name), 4096), std::nullopt) << name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    if (!device) GTEST_SKIP() << "no device node can be made here (not root): the device case was not tried";
}

TEST_F(Files, WriteAtomicReplacesWholeAndKeepsPermissions)
{
    EXPECT_TRUE(files.writeAtomic(at("new.cfg"), "one"));
    EXPECT_EQ(readFile(dir.path() / "new.cfg"), "one");

    writeFile(dir.path() / "kept.cfg", "old");
    chmod(at("kept.cfg").c_str(), 0600);
    fs::create_hard_link(dir.path() / "kept.cfg", dir.path() / "second-name");
    EXPECT_TRUE(files.writeAtomic(at("kept.cfg"), "new"));
    EXPECT_EQ(readFile(dir.path() / "kept.cfg"), "new");
    EXPECT_EQ(readFile(dir.path() / "second-name"), "old");  // replaced, not rewritten in place
    EXPECT_EQ(fs::status(dir.path() / "kept.cfg").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(listing(dir.path()), (Names{"kept.cfg", "new.cfg", "second-name"}));

    // Into a folder that is not there: false, nothing made.
    EXPECT_FALSE(files.writeAtomic(at("gone/x.cfg"), "x"));
    EXPECT_FALSE(fs::exists(dir.path() / "gone"));
}

TEST_F(Files, AnOwnerOnlyWriteIsTheOwnersAloneWhateverTheOldFileAllowed)
{
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    const auto mode = [&](const char* name) { return fs::status(dir.path() / name).permissions() & fs::perms::all; };
    EXPECT_TRUE(files.writeAtomic(at("new.ini"), "password=x", PosixFiles::Readers::OwnerOnly));
    EXPECT_EQ(mode("new.ini"), ownerOnly);

    // An old file that others could read is replaced by one they cannot.
    writeFile(dir.path() / "open.ini", "old");
    chmod(at("open.ini").c_str(), 0644);
    EXPECT_TRUE(files.writeAtomic(at("open.ini"), "password=y", PosixFiles::Readers::OwnerOnly));
    EXPECT_EQ(mode("open.ini"), ownerOnly);
    EXPECT_EQ(readFile(dir.path() / "open.ini"), "password=y");

    // Through a link the target is the file made owner-only.
    writeFile(dir.path() / "target.ini", "old");
    chmod(at("target.ini").c_str(), 0666);
    fs::create_symlink("target.ini", dir.path() / "link.ini");
    EXPECT_TRUE(files.writeAtomic(at("link.ini"), "password=z", PosixFiles::Readers::OwnerOnly));
    EXPECT_EQ(mode("target.ini"), ownerOnly);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.ini"));
}

TEST_F(Files, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    writeFile(dir.path() / "vorra.sav", "the old game");
    bool written = true, appended = true;
    {
        testkit::FileSizeLimit limit(4);
        written = files.writeAtomic(at("vorra.sav"), "a new game, longer than four bytes");
        appended = files.append(at("vorra.sav"), "more than four bytes");
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(appended);
    EXPECT_EQ(readFile(dir.path() / "vorra.sav"), "the old game");
    EXPECT_EQ(listing(dir.path()), (Names{"vorra.sav"}));
}

// A link (or a chain of them, relative or absolute) stays a link: its target
// is replaced, and the temporary file is made beside the target.
TEST_F(Files, WriteAtomicThroughALinkReplacesTheTarget)
{
    fs::create_directories(dir.path() / "real" / "deep");
    fs::create_directories(dir.path() / "data");
    writeFile(dir.path() / "real" / "deep" / "target.cfg", "old");
    fs::create_symlink(dir.path() / "real" / "deep" / "target.cfg", dir.path() / "real" / "absolute");
    fs::create_symlink("../real/absolute", dir.path() / "data" / "zindle.cfg");
    EXPECT_TRUE(files.writeAtomic(at("data/zindle.cfg"), "new"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "data" / "zindle.cfg"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "real" / "absolute"));
    EXPECT_EQ(readFile(dir.path() / "real" / "deep" / "target.cfg"), "new");
    EXPECT_EQ(listing(dir.path() / "real" / "deep"), (Names{"target.cfg"}));
    EXPECT_EQ(listing(dir.path() / "data"), (Names{"zindle.cfg"}));

    // A dangling link: its target is created.
    fs::create_symlink("made.cfg", dir.path() / "data" / "dangling");
    EXPECT_TRUE(files.writeAtomic(at("data/dangling"), "made"));
    EXPECT_EQ(readFile(dir.path() / "data" / "made.cfg"), "made");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "data" / "dangling"));
}

TEST_F(Files, AppendRemoveFoldersAndSizes)
{
    EXPECT_TRUE(files.append(at("log.txt"), "one\r\n"));
    EXPECT_TRUE(files.append(at("log.txt"), "two\r\n"));
    EXPECT_EQ(readFile(dir.path() / "log.txt"), "one\r\ntwo\r\n");
    EXPECT_EQ(files.fileSize(at("log.txt")), 10u);
    EXPECT_TRUE(files.exists(at("log.txt")));
    EXPECT_FALSE(files.isFolder(at("log.txt")));

    EXPECT_TRUE(files.makeFolder(at("corvanworks")));
    EXPECT_TRUE(files.makeFolder(at("corvanworks")));  // there already
    EXPECT_TRUE(files.isFolder(at("corvanworks")));
    EXPECT_EQ(files.fileSize(at("corvanworks")), std::nullopt);
    EXPECT_FALSE(files.makeFolder(at("log.txt")));  // a file of that name
    EXPECT_FALSE(files.makeFolder(at("a/b")));      // no parent

    fs::create_symlink("nowhere", dir.path() / "dangling");
    EXPECT_TRUE(files.exists(at("dangling")));
    EXPECT_EQ(files.fileSize(at("dangling")), std::nullopt);
    EXPECT_TRUE(files.remove(at("log.txt")));
    EXPECT_FALSE(files.remove(at("log.txt")));
    EXPECT_FALSE(files.exists(at("log.txt")));
}

// A damaged file is moved aside under a name that says so, and nothing
// already there is ever replaced: the next one takes the next number.
TEST_F(Files, KeepAsideNeverReplacesAnything)
{
    writeFile(dir.path() / "vorra.sav", "first");
    EXPECT_EQ(files.keepAside(at("vorra.sav"), ".bad"), at("vorra.sav.bad"));
    writeFile(dir.path() / "vorra.sav", "second");
    EXPECT_EQ(files.keepAside(at("vorra.sav"), ".bad"), at("vorra.sav.bad2"));
    EXPECT_EQ(readFile(dir.path() / "vorra.sav.bad"), "first");
    EXPECT_EQ(readFile(dir.path() / "vorra.sav.bad2"), "second");
    EXPECT_FALSE(fs::exists(dir.path() / "vorra.sav"));
    // Nothing of that name: nothing moves.
    EXPECT_EQ(files.keepAside(at("vorra.sav"), ".bad"), "");

    // A link is moved itself, its target stays; a folder moves whole.
    writeFile(dir.path() / "target", "t");
    fs::create_symlink("target", dir.path() / "link");
    EXPECT_EQ(files.keepAside(at("link"), ".bad"), at("link.bad"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.bad"));
    EXPECT_EQ(readFile(dir.path() / "target"), "t");
    fs::create_directory(dir.path() / "folder");
    writeFile(dir.path() / "folder" / "inside", "x");
    EXPECT_EQ(files.keepAside(at("folder"), ".bad"), at("folder.bad"));
    EXPECT_EQ(readFile(dir.path() / "folder.bad" / "inside"), "x");

    // With every name up to 99 taken it stays where it is.
    writeFile(dir.path() / "full", "kept");
    writeFile(dir.path() / "full.bad", "");
    for (int n = 2; n <= 99; ++n) writeFile(dir.path() / ("full.bad" + std::to_string(n)), "");
    EXPECT_EQ(files.keepAside(at("full"), ".bad"), "");
    EXPECT_EQ(readFile(dir.path() / "full"), "kept");
    EXPECT_FALSE(fs::exists(dir.path() / "full.bad100"));
}

TEST_F(Files, FindIgnoresCaseBeyondAscii)
{
    writeFile(dir.path() / "Vorra.CFG", "");
    writeFile(dir.path() / "ÉCLAIR.txt", "");
    EXPECT_EQ(files.find(dir.str(), "vorra.cfg"), at("Vorra.CFG"));
    EXPECT_EQ(files.find(dir.str(), "VORRA.cfg"), at("Vorra.CFG"));
    EXPECT_EQ(files.find(dir.str(), "éclair.TXT"), at("ÉCLAIR.txt"));
    EXPECT_EQ(files.find(dir.str(), "zindle.cfg"), "");
    EXPECT_EQ(files.find(at("missing"), "vorra.cfg"), "");
}

TEST_F(Files, ListProgramsKeepsOnlyWhatTheUserMayRun)
{
    auto make = [&](const char* name, mode_t mode) {
        writeFile(dir.path() / name, "#!/bin/sh\n");
        chmod(at(name).c_str(), mode);
    };
    make("game", 0755);
    make("Other Game.SH", 0700);
    make("notes.txt", 0644);
    make(".hidden", 0755);
    make("libx.so", 0755);
    make("libx.so.1", 0755);
    make("LIBY.SO", 0755);
    fs::create_directory(dir.path() / "folder.d");
    fs::create_symlink("game", dir.path() / "link-to-game");
    fs::create_symlink("nowhere", dir.path() / "dangling");
    EXPECT_EQ(sorted(files.listPrograms(dir.str())), (Names{"Other Game.SH", "game", "link-to-game"}));
    EXPECT_EQ(files.listPrograms(at("missing")), Names{});
}

// What another process finds when it tries the lock, in a child of its own.
FileLock::State stateElsewhere(const std::string& path)
{
    const pid_t pid = fork();
    if (pid == 0) _exit(static_cast<int>(PosixFiles().lockExclusive(path)->state()));
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? static_cast<FileLock::State>(WEXITSTATUS(status)) : FileLock::State::Unavailable;
}

TEST_F(Files, ALockIsHeldAgainstEveryOtherProcessUntilItsHolderEnds)
{
    const std::string path = at("vorra.lock");
    auto lock = files.lockExclusive(path);
    ASSERT_EQ(lock->state(), FileLock::State::Held);
    EXPECT_EQ(readFile(path), "");
    EXPECT_EQ(stateElsewhere(path), FileLock::State::Taken);
    // Another open of the same file in this process is another holder too.
    EXPECT_EQ(files.lockExclusive(path)->state(), FileLock::State::Taken);

    // A program started meanwhile does not inherit it: once the holder lets
    // go, the lock is free although that program still runs.
    pid_t child = 0;
    char sleepName[] = "sleep";
    char seconds[] = "30";
    char* argv[] = {sleepName, seconds, nullptr};
    ASSERT_EQ(posix_spawn(&child, "/bin/sleep", nullptr, nullptr, argv, environ), 0);
    lock.reset();
    EXPECT_EQ(stateElsewhere(path), FileLock::State::Held);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    // A holder killed outright leaves nothing locked.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        auto held = PosixFiles().lockExclusive(path);
        const char state = static_cast<char>(held->state());
        if (write(ready[1], &state, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char state = 0;
    ASSERT_EQ(read(ready[0], &state, 1), 1);
    close(ready[0]);
    EXPECT_EQ(static_cast<FileLock::State>(state), FileLock::State::Held);
    EXPECT_EQ(files.lockExclusive(path)->state(), FileLock::State::Taken);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(files.lockExclusive(path)->state(), FileLock::State::Held);
}

// Whatever stands where the lock file should be, nothing hangs, nothing is
// created or changed elsewhere, and nothing but a regular file or a folder is
// locked.
TEST_F(Files, ALockIsNeverTakenThroughALinkOrOnAnythingButAFileOrAFolder)
{
    writeFile(dir.path() / "target", "kept");
    fs::create_symlink("target", dir.path() / "link.lock");
    fs::create_symlink("made-by-the-lock", dir.path() / "dangling.lock");
    ASSERT_EQ(mkfifo(at("fifo.lock").c_str(), 0644), 0);
    const auto start = std::chrono::steady_clock::now();
    for (const char* name : {"link.lock", "dangling.lock", "fifo.lock"})
        EXPECT_EQ(files.lockExclusive(at(name))->state(), FileLock::State::Unavailable) << name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(readFile(dir.path() / "target"), "kept");
    EXPECT_FALSE(fs::exists(dir.path() / "made-by-the-lock"));
    EXPECT_EQ(files.lockExclusive(at("missing-folder/vorra.lock"))->state(), FileLock::State::Unavailable);
    // The target itself is an ordinary lock file.
    EXPECT_EQ(files.lockExclusive(at("target"))->state(), FileLock::State::Held);

    // A folder is a lock of its own, against every other process, also when
    // it may not be written.
    fs::create_directory(dir.path() / "folder.lock");
    chmod(at("folder.lock").c_str(), 0555);
    auto folder = files.lockExclusive(at("folder.lock"));
    EXPECT_EQ(folder->state(), FileLock::State::Held);
    EXPECT_EQ(stateElsewhere(at("folder.lock")), FileLock::State::Taken);
    folder.reset();
    EXPECT_EQ(stateElsewhere(at("folder.lock")), FileLock::State::Held);
    EXPECT_TRUE(fs::is_empty(dir.path() / "folder.lock"));
}

// Something that is not a regular file where a file is written (a link to a
// device, as a log switched off by a link to /dev/null; a FIFO; a folder) is
// never replaced nor written, nothing waits for a reader, and the write says
// it failed. The device is a node of the test's own, where one can be made.
TEST_F(Files, NothingButARegularFileIsWrittenOrReplaced)
{
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
    fs::create_directory(dir.path() / "folder");
    const bool device = ownDeviceNode(at("null"));
    std::vector<std::string> targets = {"fifo", "folder"};
    if (device) targets.push_back("null");
    // A FIFO with a reader waiting behind it, too.
    ASSERT_EQ(mkfifo(at("read-fifo").c_str(), 0644), 0);
    const int reader = open(at("read-fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    targets.push_back("read-fifo");

    const posixtest::TimeLimit limit(10);
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const struct stat before = statOf(at(target));
        fs::create_symlink(target, dir.path() / ("link-" + target));
        for (const std::string& name : {target, "link-" + target}) {
            EXPECT_FALSE(files.writeAtomic(at(name), "the log")) << name;
            EXPECT_FALSE(files.append(at(name), "the log\r\n")) << name;
        }
        const struct stat after = statOf(at(target));
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_TRUE(fs::is_symlink(dir.path() / ("link-" + target)));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    char byte = 0;
    EXPECT_LE(read(reader, &byte, 1), 0);  // nothing reached the reader
    close(reader);
    EXPECT_TRUE(fs::is_empty(dir.path() / "folder"));
    // Nothing was left beside them either.
    for (const std::string& name : listing(dir.path())) EXPECT_NE(name[0], '.') << name;
    if (!device) GTEST_SKIP() << "no device node can be made here (not root): the device case was not tried";
}

TEST_F(Files, CanWriteAFolderOnly)
{
    writeFile(dir.path() / "file", "x");
    EXPECT_TRUE(files.canWrite(dir.str()));
    EXPECT_FALSE(files.canWrite(at("file")));
    EXPECT_FALSE(files.canWrite(at("missing")));
    // Permissions count for everybody but root (a read-only mount is tried
    // where the game itself runs).
    fs::create_directory(dir.path() / "closed");
    chmod(at("closed").c_str(), 0555);
    EXPECT_EQ(files.canWrite(at("closed")), geteuid() == 0);
    chmod(at("closed").c_str(), 0755);
    EXPECT_EQ(listing(dir.path()), (Names{"closed", "file"})) << "the probe left something behind";

    // A read-only view of a folder that can itself be written (a bind mount
    // made read-only), where the test may make one.
    fs::create_directory(dir.path() / "view");
    if (mount(at("closed").c_str(), at("view").c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    const bool readOnly = mount(nullptr, at("view").c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    EXPECT_EQ(files.canWrite(at("view")), !readOnly);
    EXPECT_TRUE(files.canWrite(at("closed")));
    umount2(at("view").c_str(), MNT_DETACH);
    EXPECT_TRUE(readOnly) << "the bind mount could not be made read-only";
}

TEST_F(Files, CurrentDirectory)
{
    EXPECT_EQ(files.currentDirectory(), fs::current_path().string());
}

}  // namespace
