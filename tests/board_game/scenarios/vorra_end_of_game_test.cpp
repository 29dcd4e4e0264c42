// The end of the game: the standings in every player's voice, the winner,
// the records file and the two waits, on vorra-sim. Most games here are
// saved with everyone retired, so they go straight to the end.
#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;

namespace {

const std::string kThanks = "Thank you for playing P C vorra By Tav Corvan";
// No menu program stands beside the game in most of these.
const std::string kNoMenu = "Sorry, but I could not find the Corvanworks game menu program.";

class EndOfGame : public VorraTurns {
protected:
    // Every seat retired with the money given, in voice seat - 1.
    static game::GameState finished(const std::vector<std::string>& names, const std::vector<game::Money>& cash)
    {
        game::GameState g = gameOf(names);
        for (int seat = 1; seat <= g.playerCount; ++seat) {
            g.seat(seat).position = game::kRetired;
            g.seat(seat).cash = cash[static_cast<size_t>(seat - 1)];
            g.seat(seat).playerVoice = seat - 1;
        }
        g.finishedCount = g.playerCount;
        g.firstFinishPaid = 1;
        return g;
    }
    std::string cwdFile(const std::string& name) const { return dir.read(name); }
};

// The standings in each player's voice, " zero " for nothing, the lower
// seat winning a tie, the winner named in the winner's voice; then the
// records, and the way out to the menu with the saved game discarded.
TEST_F(EndOfGame, StandingsWinnerRecordsAndTheWayOut)
{
    menuProgram();
    game::GameState g = finished({"Ann", "Bob", "Cy"}, {0, 3000000, 3000000});
    g.seat(2).playerRate = 2;
    g.seat(3).playerRate = -1;
    SimResult r = play(g, "key space\nkey space\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {
        "Ann Finishes with  zero  dollars",
        " ",
        "Bob Finishes with 3,000,000 dollars",
        " ",
        "Cy Finishes with 3,000,000 dollars",
        " ",
        "THE WINNER IS",
        "Bob",
        "THIS GAMES AVERAGE  2,000,000 dollars",
        "High game was played 01-01-2027 by 3 players with an average of 2,000,000 dollars",
        "Bob Had the best game on 01-01-2027 With a score of 3,000,000 dollars",
        kThanks,
    };
    EXPECT_EQ(slice(spoken(r), expected.front(), kNoMenu), expected) << r.text();

    const Lines events = r.events();
    for (const Lines& run : std::vector<Lines>{
             {"newvoice", "voice 0", "rate 0", "volume 95", "speak1 Ann Finishes with  zero  dollars", "speak0  "},
             {"newvoice", "voice 1", "rate 2", "volume 95", "speak1 Bob Finishes with 3,000,000 dollars", "speak0  "},
             {"newvoice", "voice 2", "rate -1", "volume 95", "speak1 Cy Finishes with 3,000,000 dollars", "speak0  "},
             {"newvoice", "voice 1", "rate 2", "volume 95", "speak1 THE WINNER IS", "speak1 Bob"},
             {"launch zindle", "end"}}) {
        EXPECT_TRUE(containsRun(events, run)) << ::testing::PrintToString(run) << "\n" << r.text();
    }
    EXPECT_EQ(dataFile("vorrarecs.txt"), " 2000000\r\n 3\r\n01-01-2027\r\n 3000000\r\n01-01-2027\r\nBob\r\n");
    EXPECT_EQ(dataFile("vorra.sav"), game::kNoSavedGameMarker);
    // Files are written whole and renamed: nothing half-written is left.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dataFolder())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"vorra.cfg", "vorra.lock", "vorra.sav", "vorra.txt", "vorralog.txt",
                                              "vorrarecs.txt"}));
}

// The records are written while the winner's name is still spoken, before
// any key is awaited.
TEST_F(EndOfGame, RecordsAreWrittenBeforeTheFirstKey)
{
    SimResult r = play(finished({"Ann", "Bob"}, {100, 200}), "");
    EXPECT_TRUE(r.has("end script")) << r.text();
    EXPECT_EQ(dataFile("vorrarecs.txt"), " 150\r\n 2\r\n01-01-2027\r\n 200\r\n01-01-2027\r\nBob\r\n");
}

// A data folder that takes no writes: the records cannot be kept and the
// saved game cannot be removed, which the player hears, but the game still
// ends and goes to the menu.
TEST_F(EndOfGame, AnUnwritableDataFolderStillEndsTheGame)
{
    menuProgram();
    SimResult r = play(finished({"Ann", "Bob"}, {100, 200}), "key space\nkey space\n",
                       "--unwritable '" + dataFolder().string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {"Bob Had the best game on 01-01-2027 With a score of 200 dollars",
                            "sorry, but the earlier saved game could not be removed, and it will be resumed at "
                            "the next start",
                            kThanks, "sorry, but the settings could not be saved"};
    EXPECT_EQ(slice(spoken(r), expected.front()), expected) << r.text();
    EXPECT_TRUE(containsRun(r.events(), {"launch zindle", "end"})) << r.text();
    EXPECT_FALSE(fs::exists(dataFolder() / "vorrarecs.txt"));
}

// F1 at the first wait says the standings, the heading and the name again;
// at the second, those and the records again.
TEST_F(EndOfGame, F1RepeatsAtBothWaits)
{
    SimResult r = play(finished({"Ann", "Bob"}, {1000000, 2000000}), "key f1\nkey space\nkey f1\nkey space\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines result = {
        "Ann Finishes with 1,000,000 dollars", " ", "Bob Finishes with 2,000,000 dollars", " ", "THE WINNER IS", "Bob"};
    const Lines records = {"THIS GAMES AVERAGE  1,500,000 dollars",
                           "High game was played 01-01-2027 by 2 players with an average of 1,500,000 dollars",
                           "Bob Had the best game on 01-01-2027 With a score of 2,000,000 dollars"};
    const Lines expected = result + result + records + result + records + Lines{kThanks};
    EXPECT_EQ(slice(spoken(r), result.front(), kNoMenu), expected) << r.text();
}

// ----------------------------------------------------------------------------
// The records file: Ann, Bob and Cy finish with 1,000,000, 1,000,000 and
// 1,000,001, an average of 1,000,000, Cy the winner.

struct RecordsCase {
    const char* what;
    std::string inCurrentDirectory;  // "" when there is none
    std::string inDataFolder;        // "" when there is none
    std::string bestAverageText, bestScoreText;
    std::string written;
    std::string options;
    bool keptAside = false;  // the data folder's file is damaged
};

const std::string kKeptAside = "sorry, but the records file could not be read, it is kept as vorrarecs.txt.bad";
const std::string kRecordsNotSaved = "sorry, but the records could not be saved";

// What this game sets when no records are held.
const std::string kThisGameHigh = "High game was played 01-01-2027 by 3 players with an average of 1,000,000 dollars";
const std::string kThisGameBest = "Cy Had the best game on 01-01-2027 With a score of 1,000,001 dollars";
const std::string kThisGameFile = " 1000000\r\n 3\r\n01-01-2027\r\n 1000001\r\n01-01-2027\r\nCy\r\n";
const std::string kMaxFile = " 5000000\r\n 4\r\n07-04-2021\r\n 8000000\r\n07-04-2021\r\nMax\r\n";

void PrintTo(const RecordsCase& c, std::ostream* os)
{
    *os << c.what;
}

// Records of 99,000,000 held by a name of `length` letters: read with the
// name cut to 1,000 letters, and kept.
RecordsCase longName(const char* what, size_t length)
{
    const std::string head = " 99000000\r\n 4\r\n07-04-2021\r\n 99000000\r\n07-04-2021\r\n";
    const std::string cut(1000, 'M');
    return {what,
            "",
            head + std::string(length, 'M') + "\r\n",
            "High game was played 07-04-2021 by 4 players with an average of 99,000,000 dollars",
            cut + " Had the best game on 07-04-2021 With a score of 99,000,000 dollars",
            head + cut + "\r\n",
            ""};
}

class RecordsFile : public EndOfGame, public ::testing::WithParamInterface<RecordsCase> {};

TEST_P(RecordsFile, IsReadUpdatedAndWrittenToTheDataFolder)
{
    const RecordsCase& c = GetParam();
    if (!c.inCurrentDirectory.empty()) dir.write("VorraRecs.txt", c.inCurrentDirectory);
    if (!c.inDataFolder.empty()) dir.write("docs/corvanworks/vorrarecs.txt", c.inDataFolder);
    SimResult r =
        play(finished({"Ann", "Bob", "Cy"}, {1000000, 1000000, 1000001}), "key space\nkey space\n", c.options);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {"THIS GAMES AVERAGE  1,000,000 dollars", c.bestAverageText, c.bestScoreText, kThanks};
    EXPECT_EQ(slice(spoken(r), expected.front(), kNoMenu), expected) << r.text();
    EXPECT_EQ(dataFile("vorrarecs.txt"), c.written);
    // The current directory's copy is only read.
    if (!c.inCurrentDirectory.empty()) {
        EXPECT_EQ(cwdFile("VorraRecs.txt"), c.inCurrentDirectory);
    }
    // A damaged file is kept whole beside the new one, and the players hear
    // so once, after the winner's name.
    const Lines afterName = c.keptAside ? Lines{"Cy", kKeptAside} : Lines{"Cy"};
    EXPECT_EQ(slice(spoken(r), "Cy", expected.front()), afterName) << r.text();
    EXPECT_EQ(fs::exists(dataFolder() / "vorrarecs.txt.bad"), c.keptAside);
    if (c.keptAside) {
        EXPECT_EQ(dataFile("vorrarecs.txt.bad"), c.inDataFolder);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, RecordsFile,
    ::testing::Values(
        RecordsCase{"NoneAnywhere", "", "", kThisGameHigh, kThisGameBest, kThisGameFile, ""},
        RecordsCase{"TodayIsTheDate", "", "",
                    "High game was played 03-04-2028 by 3 players with an average of 1,000,000 dollars",
                    "Cy Had the best game on 03-04-2028 With a score of 1,000,001 dollars",
                    " 1000000\r\n 3\r\n03-04-2028\r\n 1000001\r\n03-04-2028\r\nCy\r\n", "--date 03-04-2028"},
        // A tie replaces the stored average's date and players; a name is
        // read up to a comma.
        RecordsCase{"TieWithTheStoredAverage", "",
                    " 1000000\r\n 5\r\n12-25-2020\r\n 9000000\r\n12-25-2020\r\nZed, the great\r\n", kThisGameHigh,
                    "Zed Had the best game on 12-25-2020 With a score of 9,000,000 dollars",
                    " 1000000\r\n 3\r\n01-01-2027\r\n 9000000\r\n12-25-2020\r\nZed\r\n", ""},
        RecordsCase{"TieWithTheStoredScore", "", " 2000000\r\n 5\r\n12-25-2020\r\n 1000001\r\n12-25-2020\r\nZed\r\n",
                    "High game was played 12-25-2020 by 5 players with an average of 2,000,000 dollars", kThisGameBest,
                    " 2000000\r\n 5\r\n12-25-2020\r\n 1000001\r\n01-01-2027\r\nCy\r\n", ""},
        RecordsCase{"OnlyInTheCurrentDirectory", kMaxFile, "",
                    "High game was played 07-04-2021 by 4 players with an average of 5,000,000 dollars",
                    "Max Had the best game on 07-04-2021 With a score of 8,000,000 dollars", kMaxFile, ""},
        RecordsCase{"TheDataFolderHasTheLastWord", kMaxFile,
                    " 6000000\r\n 2\r\n08-08-2022\r\n 7000000\r\n08-08-2022\r\nEve\r\n",
                    "High game was played 08-08-2022 by 2 players with an average of 6,000,000 dollars",
                    "Eve Had the best game on 08-08-2022 With a score of 7,000,000 dollars",
                    " 6000000\r\n 2\r\n08-08-2022\r\n 7000000\r\n08-08-2022\r\nEve\r\n", ""},
        // Files that hold no records: this game sets both, in a good file.
        RecordsCase{"FirstFieldZero", "", " 0\r\n 4\r\n07-04-2021\r\n 8000000\r\n07-04-2021\r\nMax\r\n", kThisGameHigh,
                    kThisGameBest, kThisGameFile, ""},
        // Damaged files: kept aside, and this game sets both records in a
        // good file.
        RecordsCase{"FewerThanSixLines", "", " 5000000\r\n 4\r\n07-04-2021\r\n", kThisGameHigh, kThisGameBest,
                    kThisGameFile, "", true},
        RecordsCase{"TextForTheAverage", "", " lots\r\n 4\r\n07-04-2021\r\n 8000000\r\n07-04-2021\r\nMax\r\n",
                    kThisGameHigh, kThisGameBest, kThisGameFile, "", true},
        RecordsCase{"TextForTheScore", "", " 5000000\r\n 4\r\n07-04-2021\r\n 8 million\r\n07-04-2021\r\nMax\r\n",
                    kThisGameHigh, kThisGameBest, kThisGameFile, "", true},
        RecordsCase{"NotText", "", std::string("\x00\x01\xff\xfe", 4), kThisGameHigh, kThisGameBest, kThisGameFile, "",
                    true},
        // Only the data folder's copy is ever written, so only it is kept
        // aside; a damaged one in the current directory is left alone.
        RecordsCase{"DamagedInTheCurrentDirectory", " lots\r\n", "", kThisGameHigh, kThisGameBest, kThisGameFile, ""},
        // A name longer than anybody types is cut; the records stand.
        longName("ANameOf4000Characters", 4000), longName("ANameLongerThanWhatIsRead", 200000)),
    [](const auto& info) { return std::string(info.param.what); });

// Records that cannot be written (a read-only folder, a full disk) are said
// to be lost, once, after the winner's name: not again when F1 repeats the
// result. The file there stays as it was, a damaged one too.
TEST_F(EndOfGame, RecordsThatCannotBeSavedAreSaidOnce)
{
    struct Row {
        const char* what;
        const char* option;
        std::string file;
    };
    const std::vector<Row> rows = {
        {"a read-only folder", "--unwritable", kMaxFile},
        {"a full disk", "--disk-full", kMaxFile},
        {"a read-only folder and a damaged file", "--unwritable", " lots\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        dir.write("docs/corvanworks/vorrarecs.txt", row.file);
        SimResult r = play(finished({"Ann", "Bob"}, {100, 9000000}), "key f1\nkey space\nkey f1\nkey space\n",
                           std::string(row.option) + " '" + dataFolder().string() + "'");
        ASSERT_EQ(r.exitCode, 0) << r.text();
        const Lines all = spoken(r);
        EXPECT_EQ(slice(all, "Bob", "THIS GAMES AVERAGE  4,500,050 dollars"),
                  (Lines{"Bob", kRecordsNotSaved, "Ann Finishes with 100 dollars", " ",
                         "Bob Finishes with 9,000,000 dollars", " ", "THE WINNER IS", "Bob"}))
            << r.text();
        EXPECT_EQ(countOf(all, kRecordsNotSaved), 1) << r.text();
        EXPECT_EQ(countOf(all, kKeptAside), 0) << r.text();
        EXPECT_EQ(dataFile("vorrarecs.txt"), row.file);
        EXPECT_FALSE(fs::exists(dataFolder() / "vorrarecs.txt.bad"));
    }
}

// What cannot be read as a records file is kept aside, whatever it is: an
// empty file, a folder of that name. An earlier one kept aside is never
// written over: the next takes the next number.
TEST_F(EndOfGame, EveryDamagedRecordsFileIsKeptAsideUnderItsOwnName)
{
    // A game's end: what is heard after the winner's name, and the new file.
    const auto endAGame = [this](const Lines& afterName) {
        SimResult r = play(finished({"Ann", "Bob"}, {100, 200}), "key space\nkey space\n");
        ASSERT_EQ(r.exitCode, 0) << r.text();
        EXPECT_EQ(slice(spoken(r), "Bob", "THIS GAMES AVERAGE  150 dollars"), Lines{"Bob"} + afterName) << r.text();
        EXPECT_EQ(dataFile("vorrarecs.txt"), " 150\r\n 2\r\n01-01-2027\r\n 200\r\n01-01-2027\r\nBob\r\n");
    };
    const std::string older = "kept from before\r\n";
    dir.write("docs/corvanworks/vorrarecs.txt.bad", older);
    dir.write("docs/corvanworks/vorrarecs.txt", "");
    endAGame({"sorry, but the records file could not be read, it is kept as vorrarecs.txt.bad2"});
    EXPECT_EQ(dataFile("vorrarecs.txt.bad2"), "");

    fs::remove(dataFolder() / "vorrarecs.txt");
    dir.write("docs/corvanworks/vorrarecs.txt/inside", "x");
    endAGame({"sorry, but the records file could not be read, it is kept as vorrarecs.txt.bad3"});
    EXPECT_EQ(dataFile("vorrarecs.txt.bad3/inside"), "x");

    // A good file is read as always: nothing more is kept aside, and what
    // was kept stays as it was.
    endAGame({});
    EXPECT_FALSE(fs::exists(dataFolder() / "vorrarecs.txt.bad4"));
    EXPECT_EQ(dataFile("vorrarecs.txt.bad"), older);
    EXPECT_EQ(dataFile("vorrarecs.txt.bad2"), "");
}

// ----------------------------------------------------------------------------
// An instant winner poorer than another: Ann wins the gamble with 500,000
// against Bob's 5,000,000. She is named the winner and holds the best score;
// every line is said in its own player's voice.

TEST_F(EndOfGame, TheInstantWinnerIsTheWinnerWhateverTheMoney)
{
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 153;
    g.seat(1).cash = 500000;
    g.seat(1).playerVoice = 1;
    g.seat(2).cash = 5000000;
    g.seat(2).playerVoice = 2;
    SimResult r = play(g, draws({1, 7}) + "key y\nkey n\nkey 7\nkey space\nkey f1\nkey space\nkey space\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines standings = {"Ann Finishes with 500,000 dollars", " ", "Bob Finishes with 5,000,000 dollars", " "};
    const Lines expected = standings + Lines{"THE INSTANT WINNER IS", "Ann"} + standings +
                           Lines{"THE WINNER IS",
                                 "Ann",
                                 "THIS GAMES AVERAGE  2,750,000 dollars",
                                 "High game was played 01-01-2027 by 2 players with an average of 2,750,000 dollars",
                                 "Ann Had the best game on 01-01-2027 With a score of 500,000 dollars",
                                 kThanks};
    EXPECT_EQ(slice(spoken(r), expected.front(), kNoMenu), expected) << r.text();

    const Lines events = r.events();
    // The instant win is announced in the voice that spoke last, Bob's; the
    // heading repeated with F1 is said in the winner's.
    EXPECT_TRUE(
        containsRun(events, {"newvoice", "voice 2", "rate 0", "volume 95", "speak1 Bob Finishes with 5,000,000 dollars",
                             "speak0  ", "speak0 THE INSTANT WINNER IS", "speak1 Ann"}))
        << r.text();
    EXPECT_TRUE(
        containsRun(events, {"newvoice", "voice 1", "rate 0", "volume 95", "speak1 Ann Finishes with 500,000 dollars"}))
        << r.text();
    EXPECT_TRUE(containsRun(events, {"newvoice", "voice 1", "rate 0", "volume 95", "speak1 THE WINNER IS"}))
        << r.text();
    EXPECT_EQ(dataFile("vorrarecs.txt"), " 2750000\r\n 2\r\n01-01-2027\r\n 500000\r\n01-01-2027\r\nAnn\r\n");
}

}  // namespace
