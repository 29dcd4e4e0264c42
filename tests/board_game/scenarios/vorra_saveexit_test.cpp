// The escape menu and the ways out of vorra: saving and resuming, leaving
// without saving, saves that fail, the menu program started or missing,
// and saved games that cannot be used.
#include <bit>
#include <cstring>

#include "tests/board_game/SameGame.h"
#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;
using game::GameState;
using game::Seat;
using gamecheck::expectSameGame;

namespace {

const std::string kMarker("\x02\x00\x00\x00", 4);
const std::string kThanks = "Thank you for playing P C vorra By Tav Corvan";
const std::string kNoMenu = "Sorry, but I could not find the Corvanworks game menu program.";
const std::string kNotSaved = "sorry, but the game could not be saved";
const std::string kStillThere =
    "sorry, but the earlier saved game could not be removed, and it will be resumed at the next start";
const std::string kNewGame = "Would you like to read the instructions?";
const std::string kUnreadable =
    "sorry, but the saved game could not be read, it is kept as vorra.sav.bad, a new game begins";
const std::string kSettingsNotSaved = "sorry, but the settings could not be saved";

// Where text was first spoken, or -1.
long indexOf(const Lines& lines, const std::string& text)
{
    const auto at = std::find(lines.begin(), lines.end(), text);
    return at == lines.end() ? -1 : at - lines.begin();
}

// Four seats with a little of everything: Ann and Bob on the road (Bob has
// lost his next turn), Dee retired, Hal the computer; the turn about to pass
// to Ann.
GameState fourSeats()
{
    GameState g = gameOf({"Ann", "Bob", "Dee", "Hal"}, 4, 1);
    g.finishedCount = 1;
    g.firstFinishPaid = 1;
    Seat& ann = g.seat(1);
    ann.position = 21;
    ann.cash = 1234567;
    ann.salary = 240000;
    ann.lifeInsured = 1;
    ann.fireInsured = 1;
    ann.childCount = 2;
    ann.ownsStock = 1;
    ann.playerVoice = 2;
    ann.playerRate = 3;
    Seat& bob = g.seat(2);
    bob.position = 40;
    bob.cash = 150000;
    bob.noteCount = 3;
    bob.loseTurn = 1;
    bob.playerVoice = 1;
    bob.playerRate = -2;
    Seat& dee = g.seat(3);
    dee.position = 555;
    dee.cash = 7000000;
    dee.childCount = 4;
    Seat& hal = g.seat(4);
    hal.position = 32;
    hal.cash = 90000;
    hal.autoInsured = 1;
    hal.playerRate = 1;
    return g;
}

// The bytes of a tagged value.
std::string tagged(std::uint16_t tag, const void* value, size_t size)
{
    std::string s(reinterpret_cast<const char*>(&tag), 2);
    return s + std::string(static_cast<const char*>(value), size);
}
std::string int16(std::int16_t v)
{
    return tagged(2, &v, 2);
}
std::string float64(double v)
{
    return tagged(5, &v, 8);
}
std::string float32(float v)
{
    return tagged(4, &v, 4);
}

// A lone Ann on 21 with 100,000 and its byte offsets: the five game values
// take 4 bytes each, the name's length 6, each character 4.
GameState lone()
{
    GameState g = gameOf({"Ann"});
    g.seat(1).position = 21;
    return g;
}
constexpr size_t kPosition = 20 + 6 + 3 * 4;
constexpr size_t kCash = kPosition + 4;
constexpr size_t kLifeInsured = kCash + 6 + 6;

std::string replaced(std::string bytes, size_t at, size_t length, const std::string& with)
{
    return bytes.replace(at, length, with);
}

}  // namespace

TEST_F(VorraPlay, EscapeSThenANewStartResumesWithTheNextSeatAndEveryValue)
{
    const std::string voices = "--voices 3";
    const GameState start = fourSeats();
    saveGame(start);

    // Ann plays from 21 to 22 (+10,000) and saves.
    SimResult first = runFor("key space\ndraw 1\nkey esc\nkey s\n", voices);
    ASSERT_EQ(first.exitCode, 0) << first.text();
    EXPECT_TRUE(said(first, "game saved")) << first.text();
    GameState afterAnn = start;
    afterAnn.currentPlayer = 1;
    afterAnn.seat(1).position = 22;
    afterAnn.seat(1).cash = 1244567;
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << first.text();
    expectSameGame(*saved, afterAnn);

    // The next start: Bob's lost turn and retired Dee pass in silence, each
    // in their own voice, and Hal plays.
    SimResult second = runFor("key space\ndraw 2\nkey esc\nkey s\n", voices);
    ASSERT_EQ(second.exitCode, 0) << second.text();
    const Lines resumed =
        slice(eventsWith(second, {"newvoice", "voice ", "rate ", "speak0 "}), "speak0  getting saved game ");
    const auto hal = std::find(resumed.begin(), resumed.end(), "speak0 Hal player  4 at space  32");
    ASSERT_NE(hal, resumed.end()) << second.text();
    const Lines turnStarts(resumed.begin() + 1, hal);
    // Every seat's voice loaded once from the last seat down, then the turns.
    const Lines expected = {"newvoice", "voice 0",  "rate 3",   "speak0  ", "newvoice", "voice 0",  "rate 3",
                            "speak0  ", "newvoice", "voice 1",  "rate 3",   "speak0  ", "newvoice", "voice 2",
                            "rate 3",   "speak0  ", "newvoice", "voice 1",  "rate -2",  "newvoice", "voice 0",
                            "rate 0",   "newvoice", "voice 0",  "rate 1"};
    EXPECT_EQ(turnStarts, expected) << second.text();
    EXPECT_EQ(slice(spoken(second), "Hal player  4 at space  32", "YOU spin"),
              (Lines{"Hal player  4 at space  32", "YOU HAVE 90,000 dollars "}))
        << second.text();
    GameState afterHal = afterAnn;
    afterHal.currentPlayer = 4;
    afterHal.seat(2).loseTurn = 0;
    afterHal.seat(4).position = 34;
    afterHal.seat(4).cash = 30000;
    const auto savedAgain = savedGame();
    ASSERT_TRUE(savedAgain) << second.text();
    expectSameGame(*savedAgain, afterHal);

    // The log goes on across the runs, without a new header.
    const std::string log = dataFile("vorralog.txt");
    EXPECT_EQ(log.find("The game of Vorra"), std::string::npos) << log;
    const size_t annLine = log.find("Ann player  1 at space  21\r\n");
    const size_t halLine = log.find("Hal player  4 at space  32\r\n");
    EXPECT_NE(annLine, std::string::npos) << log;
    EXPECT_NE(halLine, std::string::npos) << log;
    EXPECT_LT(annLine, halLine) << log;

    // Ended from outside without saving: the saved game stays, and the next
    // start plays Ann's turn again from it.
    const std::string bytes = dataFile("vorra.sav");
    SimResult ended = runFor("key space\ndraw 5\nsignal\n", voices);
    EXPECT_EQ(dataFile("vorra.sav"), bytes) << ended.text();
    EXPECT_TRUE(said(ended, "Ann player  1 at space  22")) << ended.text();
    SimResult again = runFor("key space\ndraw 1\nkey esc\nkey s\n", voices);
    ASSERT_EQ(again.exitCode, 0) << again.text();
    EXPECT_TRUE(said(again, "Ann player  1 at space  22")) << again.text();
    EXPECT_TRUE(said(again, "YOU HAVE 1,244,567 dollars ")) << again.text();
}

TEST_F(VorraPlay, EscapeEThenLeavesTheMarker)
{
    struct Row {
        const char* what;
        bool gameOnDisk;
    };
    for (const Row row : {Row{"a saved game on disk", true}, Row{"no saved game yet", false}}) {
        SCOPED_TRACE(row.what);
        freshData();
        std::string script;
        if (row.gameOnDisk) {
            saveGame(lone());
            script = "key space\ndraw 1\nkey esc\nkey e\n";
        } else {
            script = setupScript({"Ann"}, false) + "draw 1\nkey esc\nkey e\n";
        }
        SimResult r = runFor(script);
        ASSERT_EQ(r.exitCode, 0) << r.text();
        EXPECT_EQ(dataBytes("vorra.sav"), kMarker);
        EXPECT_EQ(slice(spoken(r), kEscapePrompt), (Lines{kEscapePrompt, kThanks, kNoMenu})) << r.text();
        // Nothing to resume: the next start sets up a new game.
        SimResult next = runFor("key space\n");
        EXPECT_FALSE(said(next, " getting saved game ")) << next.text();
        EXPECT_TRUE(said(next, kNewGame)) << next.text();
    }
}

TEST_F(VorraPlay, ASaveThatFailsIsSaidAndTheOldSavedGameStaysWhole)
{
    // S that fails brings the escape menu back; E always leaves, saying so
    // when the earlier saved game is left on disk.
    const Lines saveFailed = {kEscapePrompt, kNotSaved, kEscapePrompt, "Ann player  1 at space  22"};
    const Lines leftWithGame = {kEscapePrompt, kStillThere, kThanks, kSettingsNotSaved, kNoMenu};
    struct Row {
        const char* what;
        const char* option;
        bool gameOnDisk;
        std::string keys;  // after Escape
        Lines heard;       // from the escape menu on
    };
    const std::vector<Row> rows = {
        {"save into a read-only folder", "--unwritable", true, "s\nkey r", saveFailed},
        {"save onto a full disk", "--disk-full", true, "s\nkey r", saveFailed},
        {"exit from a read-only folder with a game on disk", "--unwritable", true, "e", leftWithGame},
        {"exit onto a full disk with a game on disk", "--disk-full", true, "e", leftWithGame},
        {"a save that failed, then exit",
         "--disk-full",
         true,
         "s\nkey e",
         {kEscapePrompt, kNotSaved, kEscapePrompt, kStillThere, kThanks, kSettingsNotSaved, kNoMenu}},
        {"exit from a read-only folder with nothing on disk",
         "--unwritable",
         false,
         "e",
         {kEscapePrompt, kThanks, kSettingsNotSaved, kNoMenu}},
        {"exit onto a full disk with nothing on disk",
         "--disk-full",
         false,
         "e",
         {kEscapePrompt, kThanks, kSettingsNotSaved, kNoMenu}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        freshData();
        std::string script;
        if (row.gameOnDisk) {
            saveGame(lone());
            script = "key space\ndraw 1\n";
        } else {
            script = setupScript({"Ann"}, false) + "draw 1\n";
        }
        const std::string before = dataBytes("vorra.sav");
        // The game's lock file aside, which a full disk still lets it make.
        const auto filesNow = [&] {
            std::vector<std::string> names;
            for (const auto& e : fs::directory_iterator(dataFolder())) {
                if (e.path().filename() != "vorra.lock") names.push_back(e.path().filename().string());
            }
            std::sort(names.begin(), names.end());
            return names;
        };
        const std::vector<std::string> filesBefore = filesNow();
        script += "key esc\nkey " + row.keys + "\nkey space\ndraw 1\n";
        const std::string option = std::string(row.option) + " '" + dataFolder().string() + "'";
        SimResult r = runFor(script, option);
        EXPECT_EQ(dataBytes("vorra.sav"), before) << r.text();
        // Nothing half-written is left behind either.
        EXPECT_EQ(filesNow(), filesBefore);
        EXPECT_FALSE(said(r, "game saved")) << r.text();
        const Lines after = slice(spoken(r), kEscapePrompt);
        ASSERT_GE(after.size(), row.heard.size()) << r.text();
        EXPECT_EQ(Lines(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(row.heard.size())), row.heard)
            << r.text();
        const bool left = row.heard.back() == kNoMenu;
        EXPECT_EQ(r.exitCode, left ? 0 : 3) << r.text();
        if (left && row.gameOnDisk) {
            // As the player was told: the next start resumes the earlier game.
            SimResult next = runFor("key space\n");
            EXPECT_TRUE(said(next, " getting saved game ")) << next.text();
        }
    }
}

// Told to end (a termination signal) while it says "game saved" or its
// closing words: the game falls silent at once and starts nothing; the
// settings are kept, and the saved game is the one just saved, or the
// marker.
TEST_F(VorraPlay, ASignalDuringTheLastWordsEndsAtOnceAndStartsNothing)
{
    struct Row {
        const char* what;
        std::string key;    // after Escape
        std::string words;  // being said when the signal comes
        bool saved;
    };
    const std::vector<Row> rows = {
        {"saved", "s", "game saved", true},
        {"left", "e", kThanks, false},
    };
    menuProgram();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        freshData();
        saveGame(lone());
        SimResult r = runFor("key space\ndraw 1\nkey esc\nkey " + row.key + "\nwait 0.3\nsignal!\n");
        EXPECT_EQ(r.exitCode, 0) << r.text();
        const Lines ending =
            slice(eventsWith(r, {"speak0 ", "signal", "purge", "launch", "end"}), "speak0 " + row.words);
        EXPECT_EQ(ending, (Lines{"speak0 " + row.words, "signal", "purge", "end"})) << r.text();
        EXPECT_NEAR(r.timeOf("signal") - r.timeOf("speak0 " + row.words), 0.3, 0.002) << r.text();
        EXPECT_EQ(r.timeOf("end"), r.timeOf("signal")) << r.text();
        std::string cfg = " 0\r\n 0\r\n 0\r\n";
        for (int seat = 1; seat <= 10; ++seat) cfg += " 95\r\n";
        EXPECT_EQ(dataBytes("vorra.cfg"), cfg);
        if (row.saved) {
            const auto game = savedGame();
            ASSERT_TRUE(game) << r.text();
            EXPECT_EQ(game->seat(1).position, 22);
        } else {
            EXPECT_EQ(dataBytes("vorra.sav"), kMarker);
        }
    }
}

TEST_F(VorraPlay, TheMenuProgramIsStartedOrMissedAtTheEnd)
{
    struct Row {
        const char* what;
        std::string program;  // "" for none
        bool executable;
        bool found;
    };
    const std::vector<Row> rows = {
        {"none", "", false, false},
        {"zindle", "zindle", true, true},
        {"named in another case", "ZinDle", true, true},
        {"not executable", "zindle", false, false},
        {"another name", "zindle.exe", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        freshData();
        fs::remove(dir.path() / "zindle");
        fs::remove(dir.path() / "ZinDle");
        fs::remove(dir.path() / "zindle.exe");
        if (!row.program.empty()) {
            row.executable ? dir.program(row.program) : dir.write(row.program, "#!/bin/sh\n");
        }
        saveGame(lone());
        SimResult r = runFor("key space\ndraw 1\nkey esc\nkey e\n");
        ASSERT_EQ(r.exitCode, 0) << r.text();
        const Lines ending = slice(eventsWith(r, {"speak0 ", "beep", "launch", "end"}), "speak0 " + kThanks);
        const Lines expected = row.found ? Lines{"speak0 " + kThanks, "launch " + row.program, "end"}
                                         : Lines{"speak0 " + kThanks, "beep", "beep", "speak0 " + kNoMenu, "end"};
        EXPECT_EQ(ending, expected) << r.text();
        if (!row.found) {
            const double beep = r.timeOf("beep");
            EXPECT_NEAR(r.timeOf("speak0 " + kNoMenu) - beep, 0.2, 0.002) << r.text();
        }
        // The settings were written on the way out: seat 1's voice, the rate,
        // the sound volume and ten speech volumes.
        std::string cfg = " 0\r\n 0\r\n 0\r\n";
        for (int seat = 1; seat <= 10; ++seat) cfg += " 95\r\n";
        EXPECT_EQ(dataBytes("vorra.cfg"), cfg);
    }
}

// A saved game that cannot be used is said to be so and kept aside whole,
// and a new game begins; the marker is no damage.
TEST_F(VorraPlay, ASavedGameThatCannotBeUsedIsSaidKeptAsideAndANewGameBegins)
{
    const std::string good = game::encodeSavedGame(lone());
    struct Row {
        const char* what;
        std::string bytes;
        bool resumes;
        bool damaged = true;
    };
    const std::vector<Row> rows = {
        {"the marker", kMarker, false, false},
        {"the marker with an old game after it", kMarker + good, false, false},
        {"too short", good.substr(0, good.size() - 3), false},
        {"a tag that is not listed", replaced(good, kCash, 1, "\x06"), false},
        {"eleven seats", replaced(good, 0, 4, int16(11)), false},
        // A first value of 0 is the marker, whatever follows.
        {"no seats", replaced(good, 0, 4, int16(0)), false, false},
        {"the current seat beyond the last", replaced(good, 8, 4, int16(2)), false},
        {"a position past the last space", replaced(good, kPosition, 4, int16(158)), false},
        {"a flag of 2", replaced(good, kLifeInsured, 4, int16(2)), false},
        {"counts as 64-bit and 32-bit floating point, and bytes after the end",
         replaced(replaced(good, kPosition, 4, float32(21.0f)), 0, 4, float64(1.0)) + "junk", true, false},
        {"a count that is not whole", replaced(good, kPosition, 4, float32(21.5f)), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        freshData();
        dir.write("docs/corvanworks/vorra.sav", row.bytes);
        // F11 at the first question (or at the resumed turn's end).
        SimResult r = runFor("key space\ndraw 1\nkey f11\n");
        EXPECT_EQ(r.exitCode, 3) << r.text();
        // Nothing of a game was taken up: the players are still to sit down.
        EXPECT_EQ(said(r, " Please wait until after you have entered all of the players names. "), !row.resumes)
            << r.text();
        EXPECT_EQ(r.has("play vorrachan.wav loop 22050 0"), row.resumes) << r.text();
        EXPECT_EQ(said(r, " getting saved game "), row.resumes) << r.text();
        EXPECT_EQ(said(r, "Ann player  1 at space  21"), row.resumes) << r.text();
        EXPECT_EQ(said(r, kNewGame), !row.resumes) << r.text();
        // A new game's log begins with its header.
        EXPECT_EQ(dataBytes("vorralog.txt").rfind("The game of Vorra 01-01-2027 By Tav Corvan\r\n\r\n", 0) == 0,
                  !row.resumes);
        const Lines all = spoken(r);
        EXPECT_EQ(countOf(all, kUnreadable), row.damaged ? 1 : 0) << r.text();
        if (row.damaged) {
            EXPECT_LT(indexOf(all, kUnreadable), indexOf(all, kNewGame)) << r.text();
            EXPECT_EQ(dataBytes("vorra.sav.bad"), row.bytes);
            EXPECT_EQ(dataBytes("vorra.sav"), "(none)");
        } else {
            EXPECT_EQ(dataBytes("vorra.sav"), row.bytes);
            EXPECT_EQ(dataBytes("vorra.sav.bad"), "(none)");
        }
    }
}

// Cut at any length, a saved game is damaged: said once before the new
// game's setup, kept aside whole.
TEST_F(VorraPlay, ASavedGameCutAtAnyLengthIsSaidAndKeptAside)
{
    const std::string good = game::encodeSavedGame(lone());
    for (size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        freshData();
        const std::string cut = good.substr(0, length);
        dir.write("docs/corvanworks/vorra.sav", cut);
        SimResult r = runFor("key space\n");
        EXPECT_EQ(r.exitCode, 3) << r.text();
        const Lines all = spoken(r);
        EXPECT_EQ(countOf(all, kUnreadable), 1) << r.text();
        EXPECT_LT(indexOf(all, kUnreadable), indexOf(all, kNewGame)) << r.text();
        EXPECT_FALSE(said(r, " getting saved game ")) << r.text();
        EXPECT_EQ(dataBytes("vorra.sav.bad"), cut);
        EXPECT_EQ(dataBytes("vorra.sav"), "(none)");
    }
}

// The new game after a damaged one saves and leaves as always, and what was
// kept aside is never written over: a second damaged file takes the next
// number.
TEST_F(VorraPlay, WhatWasKeptAsideOutlivesTheNextGamesAndTheNextDamage)
{
    const std::string first = "\x02\x00";
    dir.write("docs/corvanworks/vorra.sav", first);
    SimResult saving = runFor(setupScript({"Ann"}, false) + "draw 1\nkey esc\nkey s\n");
    ASSERT_EQ(saving.exitCode, 0) << saving.text();
    EXPECT_TRUE(said(saving, kUnreadable)) << saving.text();
    EXPECT_TRUE(said(saving, "game saved")) << saving.text();
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << saving.text();
    EXPECT_EQ(saved->seat(1).playerName, "Ann");
    EXPECT_EQ(dataBytes("vorra.sav.bad"), first);

    // That game resumes in silence and ends with E: the marker.
    SimResult leaving = runFor("key space\ndraw 1\nkey esc\nkey e\n");
    ASSERT_EQ(leaving.exitCode, 0) << leaving.text();
    EXPECT_TRUE(said(leaving, " getting saved game ")) << leaving.text();
    EXPECT_FALSE(said(leaving, kUnreadable)) << leaving.text();
    EXPECT_EQ(dataBytes("vorra.sav"), kMarker);
    EXPECT_EQ(dataBytes("vorra.sav.bad"), first);

    const std::string second = game::encodeSavedGame(lone()).substr(0, 30);
    dir.write("docs/corvanworks/vorra.sav", second);
    SimResult again = runFor("key space\n");
    EXPECT_TRUE(
        said(again, "sorry, but the saved game could not be read, it is kept as vorra.sav.bad2, a new game begins"))
        << again.text();
    EXPECT_EQ(dataBytes("vorra.sav.bad"), first);
    EXPECT_EQ(dataBytes("vorra.sav.bad2"), second);
    EXPECT_EQ(dataBytes("vorra.sav"), "(none)");
}

// What is no file at all (a folder of that name) is kept aside the same way.
TEST_F(VorraPlay, AFolderNamedLikeTheSavedGameIsKeptAside)
{
    dir.write("docs/corvanworks/vorra.sav/inside", "x");
    SimResult r = runFor("key space\n");
    EXPECT_TRUE(said(r, kUnreadable)) << r.text();
    EXPECT_EQ(dataBytes("vorra.sav.bad/inside"), "x");
    EXPECT_FALSE(fs::exists(dataFolder() / "vorra.sav"));
}

// In a folder that takes no changes the damaged file cannot be moved: the
// player hears that it stays, and nothing is ever written over it. E still
// leaves (there is no game to resume by mistake), S says the game could not
// be saved.
TEST_F(VorraPlay, ADamagedSavedGameThatCannotBeMovedIsNeverReplaced)
{
    const std::string damaged = game::encodeSavedGame(lone()).substr(0, 30);
    const std::string stays = "sorry, but the saved game could not be read, and it stays as it is, a new game begins";
    const std::string option = "--unwritable '" + dataFolder().string() + "'";
    for (const char* key : {"e", "s"}) {
        SCOPED_TRACE(key);
        dir.write("docs/corvanworks/vorra.sav", damaged);
        SimResult r = runFor(setupScript({"Ann"}, false) + "draw 1\nkey esc\nkey " + key + "\n", option);
        const Lines all = spoken(r);
        EXPECT_EQ(countOf(all, stays), 1) << r.text();
        EXPECT_LT(indexOf(all, stays), indexOf(all, kNewGame)) << r.text();
        if (std::string(key) == "e") {
            EXPECT_EQ(r.exitCode, 0) << r.text();
            EXPECT_EQ(slice(all, kEscapePrompt), (Lines{kEscapePrompt, kThanks, kSettingsNotSaved, kNoMenu}))
                << r.text();
        } else {
            EXPECT_EQ(slice(all, kEscapePrompt), (Lines{kEscapePrompt, kNotSaved, kEscapePrompt})) << r.text();
        }
        EXPECT_EQ(dataBytes("vorra.sav"), damaged);
        EXPECT_EQ(dataBytes("vorra.sav.bad"), "(none)");
    }
}

TEST_F(VorraPlay, AVoiceAndRateSetAtTheWaitAreSavedWithTheSeat)
{
    // Ann (voice 1, rate 2) sets the rate to 4 with Control and takes voice 1
    // again with F12 at her turn's end, then saves; her next turn speaks so.
    GameState g = lone();
    g.seat(1).playerVoice = 1;
    g.seat(1).playerRate = 2;
    saveGame(g);
    SimResult r =
        runFor("key space\ndraw 1\nkey ctrl\nkey up\nkey up\nkey enter\nkey f12\nkey n\nkey y\nkey esc\nkey s\n",
               "--voices 3");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    EXPECT_EQ(saved->seat(1).playerVoice, 1);
    EXPECT_EQ(saved->seat(1).playerRate, 4);
    SimResult next = runFor("key space\ndraw 1\n", "--voices 3");
    const Lines start = slice(next.events(), "speak0  getting saved game ");
    const auto opening = std::find(start.begin(), start.end(), "speak0 Ann player  1 at space  22");
    ASSERT_NE(opening, start.end()) << next.text();
    EXPECT_EQ(Lines(opening - 4, opening), (Lines{"newvoice", "voice 1", "rate 4", "volume 95"})) << next.text();
}
