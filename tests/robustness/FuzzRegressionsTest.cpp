// Every input the fuzzers found a fault with (tests/fuzz_regressions/TARGET/)
// and every seed they start from (fuzz/corpus/TARGET/), read again by the
// reader it was found in, with the same checks the fuzz targets make. Built
// with the sanitizers (scripts/test --sanitize), a crash or an undefined
// behaviour fails the test too.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/ReaderChecks.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    std::function<std::string(const std::string&)> check;
};

const Target kTargets[] = {
    {"saved_game", readers::checkSavedGame},
    {"restore", [](const std::string& bytes) { return readers::checkRestore(bytes, PROGRAM_DIR); }},
    {"vorra_cfg", readers::checkVorraSettings},
    {"zindle_cfg", readers::checkZindleSettings},
    {"records", readers::checkRecords},
    {"script", readers::checkScript},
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

}  // namespace
