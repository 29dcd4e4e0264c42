// What a write killed half-way leaves behind: its temporary file, which the
// next atomic write of the same file removes, unless a live writer still
// holds it. Nothing else in the folder is touched.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/posix/Files.h"
#include "tests/robustness/FolderChecks.h"

namespace robustness {
namespace {

TEST(AtomicWrite, RemovesTheTemporaryFilesOfKilledWritesOnly)
{
    GameFolder folder{SOUND_DIR};
    const fs::path dir = folder.data();
    writeFile(dir / "vorra.sav", "old");
    // Left by writes that were killed.
    for (const char* dead : {".vorra.sav.AbC123", ".vorra.sav.zzzzzz"}) writeFile(dir / dead, "half");
    // Held by a writer still at work (this test, through its lock).
    writeFile(dir / ".vorra.sav.Live00", "busy");
    const int live = open((dir / ".vorra.sav.Live00").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(flock(live, LOCK_EX), 0);
    // Names that only look alike, and another file's leftover.
    const std::vector<std::string> others = {".vorra.sav.ABC12",  ".vorra.sav.ABC1234", "vorra.sav.ABC123",
                                             ".vorra.sav.AB-123", ".Vorra.sav.ABC123",  ".vorra.cfg.ABC123"};
    for (const std::string& name : others) writeFile(dir / name, "other");

    ASSERT_TRUE(platform::posix::PosixFiles().writeAtomic((dir / "vorra.sav").string(), "new"));
    close(live);

    EXPECT_EQ(readFile(dir / "vorra.sav"), "new");
    std::vector<std::string> expected = others;
    expected.push_back(".vorra.sav.Live00");
    expected.push_back("vorra.sav");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.dataNames(), expected);
}

}  // namespace
}  // namespace robustness
