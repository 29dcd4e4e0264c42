// The board game's data folder (chooseDataFolder), the readme
// (writeReadmeOnce) and the spoken instructions and key list (readInstructions, readSpecialKeys).

#include <string>
#include <vector>

#include "speech_console/Contact.h"
#include "tests/speech_console/ConsoleRig.h"

namespace sctest {
namespace {

// ----- chooseDataFolder --------------------------------------------------------------------

TEST_F(ConsoleTest, DataFolderIsAnExistingFolderOfAnyCase)
{
    const fs::path documents = scratch / "Documents";
    // The capitals differ from the "corvanworks" that the console creates when it finds no folder,
    // as the next test shows. The folder must be found regardless of case and its name kept as it
    // is on disk; the listing proves that no second folder was made beside it.
    fs::create_directories(documents / "CorvanWorks");
    SimOptions options = defaultOptions();
    options.documentsFolder = documents.string();
    Rig rig("", options);
    rig.con.chooseDataFolder();
    EXPECT_EQ(rig.con.dataFolder(), (documents / "CorvanWorks").string());
    EXPECT_EQ(listing(documents), (Lines{"CorvanWorks"}));
}

TEST_F(ConsoleTest, DataFolderIsCreatedWhenMissing)
{
    const fs::path documents = scratch / "Documents";
    // Only the documents folder itself is made, so the data folder inside it has to come from
    // chooseDataFolder.
    fs::create_directories(documents);
    SimOptions options = defaultOptions();
    options.documentsFolder = documents.string();
    Rig rig("", options);
    rig.con.chooseDataFolder();
    EXPECT_EQ(rig.con.dataFolder(), (documents / "corvanworks").string());
    EXPECT_TRUE(fs::is_directory(documents / "corvanworks"));
}

TEST_F(ConsoleTest, DataFolderWithoutADocumentsFolderIsTheCurrentDirectory)
{
    Rig rig("");
    rig.con.chooseDataFolder();
    // The current directory is the scratch folder here, because the fixture's InFolder member
    // lasts as long as the test. The two are compared as paths, so a repeated separator would not
    // count as a difference.
    EXPECT_EQ(fs::path(rig.con.dataFolder()), fs::current_path());
    EXPECT_EQ(listing(scratch), Lines{});  // nothing created
}

// A documents folder the user may not write to: as if there were none.
TEST_F(ConsoleTest, DataFolderInAnUnwritableDocumentsFolderIsTheCurrentDirectory)
{
    const fs::path documents = scratch / "Documents";
    fs::create_directories(documents);
    SimOptions options = defaultOptions();
    options.documentsFolder = documents.string();
    // The folder does exist, unlike in the test before; it is this option that makes the simulated
    // platform treat it as closed to writing. The listing below must stay empty, so a failed
    // attempt may leave nothing behind.
    options.unwritableFolders = {documents.string()};
    Rig rig("", options);
    rig.con.chooseDataFolder();
    EXPECT_EQ(fs::path(rig.con.dataFolder()), fs::current_path());
    EXPECT_EQ(listing(documents), Lines{});
    // Writing the readme shows that the fallback folder is really the one used afterwards, not
    // just the one reported.
    rig.con.writeReadmeOnce();
    EXPECT_TRUE(fs::exists(scratch / "vorra.txt"));
}

// ----- writeReadmeOnce --------------------------------------------------------------------

TEST_F(ConsoleTest, ReadmeIsWrittenOnce)
{
    using namespace console::contact;
    // Written out in full because the file's wording differs from the spoken texts in
    // ConsoleRig.h: it has "read" where the speech has "reed", and "a computer opponent" where the
    // speech has "A. computer opponent". A change to the instructions therefore has to be made in
    // both places.
    const Lines lines = {
        "Thank you for checking out the game of Vorra version 4  By Tav Corvan.",
        "",
        "Vorra game instructions.",
        "The object of the board game of vorra is to retire with the most money.  To play, you spin the wheel and "
        "move that many spaces on the board.",
        "Along the way you will be asked such questions as if you want to go to college, buy insurance, buy stocks "
        "etc.",
        "If you land on a lucky day you will be asked to pick 2 numbers between 1 and 10.  You then spin the wheel "
        "and if it lands on one of the numbers you picked you win.",
        "If you buy stock and play the stock market you spin the wheel.  If it lands on 1, 2 or 3 you lose money, "
        "If it lands on 4, 5, 6, or 7 you break even, If  it lands on 8, 9 or 10, you win money.",
        "If you choose 1 for the number of players you will automatically have a computer opponent.  Other wise "
        "you will be asked if you want one.",
        "The game ends just past the day of reckoning at space 154.",
        "",
        "Special Key Instructions.",
        "F1. repeat turn.",
        "F2. read game instructions.",
        "F3. read special key instructions.",
        "F11. adjust volume of speech and sounds.",
        "F12. change voice.",
        "Control Key. adjust rate of speech.",
        "Escape Key. exit or save game.",
        "",
        "If you have any questions, comments or whatever about the game, please write or call",
        "",
        kEmail,
        kWeb,
        kTelephone,
        kTown,
        "",
    };
    std::string expected;
    // Each entry gets its own CR LF, the last one too, so the empty entry at the end makes the
    // file close with a blank line after kTown. readFile must return these line ends unchanged for
    // the comparison to hold.
    for (const std::string& line : lines) expected += line + "\r\n";

    Rig rig("");
    // The folder is set directly, so this test does not depend on how chooseDataFolder picks one.
    rig.con.setDataFolder(scratch.string());
    rig.con.writeReadmeOnce();
    EXPECT_EQ(readFile(scratch / "vorra.txt"), expected);
    EXPECT_EQ(listing(scratch), (Lines{"vorra.txt"}));

    // One that is there already, in any case, is left as it is.
    fs::remove(scratch / "vorra.txt");
    // The lower-case file has to be removed first: on a file system that ignores case, this write
    // would otherwise go into the old file, and the listing would still show its old name.
    writeFile(scratch / "VORRA.TXT", "my own notes");
    rig.con.writeReadmeOnce();
    EXPECT_EQ(readFile(scratch / "VORRA.TXT"), "my own notes");
    EXPECT_EQ(listing(scratch), (Lines{"VORRA.TXT"}));

    // A data folder that is not there: nothing happens.
    rig.con.setDataFolder((scratch / "gone").string());
    // The missing folder must not be created for the sake of the readme, and the call must return
    // without an exception.
    rig.con.writeReadmeOnce();
    EXPECT_FALSE(fs::exists(scratch / "gone"));
}

// ----- readInstructions and readSpecialKeys -------------------------------------------------------

TEST_F(ConsoleTest, InstructionsAndSpecialKeysAreReadWholeThenAskForTheRepeat)
{
    // The routine is held as a pointer to a member function, so both readings go through the same
    // checks. The text is a reference, which stays valid because it is bound to a constant that
    // lives as long as the program.
    struct Case {
        console::AfterRoutine (console::Console::*routine)();
        const std::string& text;
    };
    for (const Case& c : {Case{&console::Console::readInstructions, kInstructions},
                          Case{&console::Console::readSpecialKeys, kSpecialKeys}}) {
        // A new rig for each routine starts with an empty trace and its clock at zero, which the
        // exact event list and the time of the purge below rely on.
        Rig rig("");
        rig.con.allowSpecialKeys(true);
        console::AfterRoutine after{};
        // run gives false when the script ends while the routine still waits for something. True
        // therefore means that the routine came back by itself after the reading, without needing
        // a key.
        ASSERT_TRUE(rig.run([&] { after = (rig.con.*c.routine)(); }));
        EXPECT_EQ(rig.events(), (Lines{"speak1 " + c.text, "purge"}));
        // Read to its end: 0.06 s a character.
        EXPECT_NEAR(rig.timeOf("purge"), 0.06 * static_cast<double>(c.text.size()), 1e-3);
        EXPECT_EQ(after, console::AfterRoutine::SayPromptAgain);
        EXPECT_EQ(rig.con.keys().lastChar(), "");
    }
    // A program's own line after the list is read with it, to its end.
    console::Program program = game::consoleProgram();
    // This replaces whatever line the game's description carries, so the expected events do not
    // depend on the game's own wording.
    program.specialKeyAfterword = "and one more";
    Rig rig("", defaultOptions(), program);
    rig.con.allowSpecialKeys(true);
    ASSERT_TRUE(rig.run([&] { rig.con.readSpecialKeys(); }));
    EXPECT_EQ(rig.events(), (Lines{"speak1 " + kSpecialKeys, "speak1 and one more", "purge"}));
    // The 12 is the length of "and one more", which adds 0.72 s: the purge has to wait for the
    // second text as well.
    EXPECT_NEAR(rig.timeOf("purge"), 0.06 * static_cast<double>(kSpecialKeys.size() + 12), 1e-3);
}

TEST_F(ConsoleTest, AKeyStopsTheReadingAtOnce)
{
    for (auto routine : {&console::Console::readInstructions, &console::Console::readSpecialKeys}) {
        // The key comes at 1 s, long before either text is over at 0.06 s a character.
        Rig rig("wait 1\nkey! x\n");
        rig.con.allowSpecialKeys(true);
        console::AfterRoutine after{};
        ASSERT_TRUE(rig.run([&] { after = (rig.con.*routine)(); }));
        const Lines timed = rig.timed();
        // The lines are the speech, the key and the purge. This has to be an ASSERT, since the
        // lines below index into the list. The purge bears the same time as the key, so the
        // routine does not wait any longer once a key is down.
        ASSERT_EQ(timed.size(), 3u) << rig.trace();
        EXPECT_EQ(timed[1], "1.000 key 88");
        EXPECT_EQ(timed[2], "1.000 purge");
        EXPECT_EQ(after, console::AfterRoutine::SayPromptAgain);
        // The x that stopped the reading is used up, so it cannot be taken as the answer to the
        // prompt that is said again.
        EXPECT_EQ(rig.con.keys().lastChar(), "");
    }
}

TEST_F(ConsoleTest, InstructionsAndSpecialKeysAreNotReadWhileTheSpecialKeysAreOff)
{
    for (auto routine : {&console::Console::readInstructions, &console::Console::readSpecialKeys}) {
        // The rig is left without allowSpecialKeys(true), and the script holds a key that must
        // stay unread: had the routine taken it, a "key 88" event would stand in the trace.
        Rig rig("key! x\n");
        rig.con.readAsKey(Key::F2);
        console::AfterRoutine after{};
        ASSERT_TRUE(rig.run([&] { after = (rig.con.*routine)(); }));
        EXPECT_EQ(rig.events(), Lines{});
        // The key set by readAsKey is still there, so a routine that is turned off leaves the last
        // key for its caller. Nothing, in place of SayPromptAgain, tells that caller not to repeat
        // the prompt.
        EXPECT_EQ(rig.con.keys().last(), Key::F2);
        EXPECT_EQ(after, console::AfterRoutine::Nothing);
    }
}

}  // namespace
}  // namespace sctest
