// Every input the fuzzers found a fault with (tests/fuzz_regressions/TARGET/)
// and every seed they start from (fuzz/corpus/TARGET/), read again by the
// reader it was found in, with the same checks the fuzz targets make. Built
// with the sanitizers (scripts/test --sanitize), a crash or an undefined
// behaviour fails the test too.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testkit/ReaderChecks.h"
#include "testkit/RoomChecks.h"
#include "platform/sim/Script.h"
#include "platform/sim/SimPlatform.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    std::function<std::string(const std::string&)> check;
};

void PrintTo(const Target& t, std::ostream* os)
{
    *os << t.name;
}

const Target kTargets[] = {
    {"saved_game", readers::checkSavedGame},
    {"restore", [](const std::string& bytes) { return readers::checkRestore(bytes, PROGRAM_DIR); }},
    {"vorra_cfg", readers::checkVorraSettings},
    {"zindle_cfg", readers::checkZindleSettings},
    {"records", readers::checkRecords},
    {"script", readers::checkScript},
    {"room_start_message", readers::checkStartMessage},
    {"room_join_request", readers::checkJoinRequest},
    {"room_presence", readers::checkPresence},
    {"room_lobby_entry", readers::checkLobbyEntry},
    {"room_entry", readers::checkEntry},
    {"room_retained_log", readers::checkRetainedLog},
};

std::vector<fs::path> filesOf(const fs::path& dir)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Inputs : public ::testing::TestWithParam<Target> {};

TEST_P(Inputs, ReadAsTheProgramsReadThem)
{
    const Target& t = GetParam();
    const std::vector<fs::path> seeds = filesOf(fs::path(SEEDS_DIR) / t.name);
    EXPECT_FALSE(seeds.empty()) << "no seeds for " << t.name;
    std::vector<fs::path> all = seeds;
    for (const fs::path& p : filesOf(fs::path(REGRESSIONS_DIR) / t.name)) all.push_back(p);
    for (const fs::path& file : all) {
        EXPECT_EQ(t.check(contentOf(file)), "") << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, Inputs, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

std::string repeated(const std::string& lines, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += lines;
    return out;
}

// Scripts too long for the fuzzers' inputs: waits that add up, before one
// key or over many, to more than 64 bits of microseconds.
TEST(LongScripts, WaitsThatAddUpPastTheClockAreScriptErrors)
{
    const std::string oneKey = repeated("wait 1000000000\n", 9300) + "key a\n";
    EXPECT_EQ(readers::checkScript(oneKey), "");
    try {
        platform::sim::parseScript(oneKey);
        ADD_FAILURE() << "waits of 9300 billion seconds were taken";
    } catch (const platform::sim::SimError& e) {
        EXPECT_EQ(e.message(), "script line 2: the waits before the next key add up to more than 1000000000 seconds");
    }

    const std::string manyKeys = repeated("wait 1000000000\nkey a\n", 9300);
    EXPECT_EQ(readers::checkScript(manyKeys), "");
    std::ostringstream trace;
    platform::sim::SimPlatform sim(platform::sim::parseScript(manyKeys), {}, trace);
    try {
        for (;;) sim.window().waitForInput(platform::kForever);
    } catch (const platform::sim::SimError& e) {
        EXPECT_NE(e.message().find("the virtual clock would run past its end"), std::string::npos) << e.message();
    } catch (const platform::sim::SimStop& e) {
        ADD_FAILURE() << e.message();
    }
}

}  // namespace
