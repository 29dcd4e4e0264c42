// A data folder where the game can keep nothing is said once at start-up,
// after the title lines and before anything else, with where the game tried;
// one that can be written (a full disk included: there may be room again by
// the time a file is written) is not.
#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;

namespace {

const std::string kCannot = "sorry, but games and settings cannot be kept, because nothing can be written in ";

}  // namespace

TEST_F(VorraPlay, ADataFolderThatCannotBeWrittenIsSaidOnceAfterTheTitle)
{
    const std::string data = dataFolder().string();
    const std::string docs = documents().string();
    const std::string program = dir.path().string();
    struct Row {
        const char* what;
        bool dataFolderThere;
        bool savedGame;
        std::string options;
        std::string heard;  // "" for nothing
    };
    const std::vector<Row> rows = {
        {"a read-only data folder", true, false, "--unwritable '" + data + "'", kCannot + data},
        {"a read-only data folder with a saved game", true, true, "--unwritable '" + data + "'", kCannot + data},
        {"no data folder, and neither it nor the program's folder can be made or written", false, false,
         "--unwritable '" + program + "'", kCannot + data + " nor in " + program},
        {"no data folder and a read-only documents folder: the program's folder keeps the files", false, false,
         "--unwritable '" + docs + "'", ""},
        {"a full disk", true, false, "--disk-full '" + data + "'", ""},
        {"a data folder that can be written", true, false, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(dataFolder());
        if (row.dataFolderThere) fs::create_directories(dataFolder());
        if (row.savedGame) saveGame(gameOf({"Ann"}));
        SimResult r = runFor("key space\nkey n\nkey n\n", row.options);
        EXPECT_EQ(r.exitCode, 3) << r.text();
        Lines expected = {"By Tav Corvan "};
        if (!row.heard.empty()) expected.push_back(row.heard);
        expected.push_back(row.savedGame ? " getting saved game " : "Would you like to read the instructions?");
        const Lines all = spoken(r);
        const Lines after = slice(all, "By Tav Corvan ");
        ASSERT_GE(after.size(), expected.size()) << r.text();
        EXPECT_EQ(Lines(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected)
            << r.text();
        EXPECT_EQ(std::count_if(all.begin(), all.end(),
                                [](const std::string& s) { return s.find("cannot be kept") != std::string::npos; }),
                  row.heard.empty() ? 0 : 1)
            << r.text();
        fs::remove(dir.path() / "vorra.txt");
        fs::remove(dir.path() / "vorralog.txt");
        fs::remove(dir.path() / "vorra.lock");
    }
}
