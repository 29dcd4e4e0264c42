// The game in play as a platform that can lose it keeps it
// (Platform::keepGameInPlay): handed over at the end of setup and of each
// turn, forgotten once saved or left, and resumed from where it was kept at
// the next start. The game plays on the simulated platform, inside one that
// keeps what it is handed, as the web page does.
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "board_game/Game.h"
#include "board_game/SavedGame.h"
#include "platform/sim/Script.h"
#include "platform/sim/SimPlatform.h"
#include "testkit/ForwardingPlatform.h"
#include "testkit/FileText.h"
#include "testkit/GameFolder.h"
#include "testkit/ScratchFolder.h"

namespace {

using game::GameState;

const std::string kLeft = "the last game was left before its end, it goes on from its last turn";
const std::string kResumed = " getting saved game ";
const std::string kNewGame = "Would you like to read the instructions?";

// The simulated platform, keeping the game in play as handed over and
// handing back the one it was given.
class KeepingPlatform : public testkit::ForwardingPlatform {
public:
    KeepingPlatform(platform::Platform& sim, std::string left) : ForwardingPlatform(sim), left_(std::move(left)) {}
    void keepGameInPlay(const std::string& savedGame) override { kept.push_back(savedGame); }
    std::string gameLeftInPlay() override { return left_; }

    std::vector<std::string> kept;

private:
    std::string left_;
};

// Two seats on the road, the turn about to pass to ann (seat 1).
GameState twoSeats()
{
    GameState g;
    g.playerCount = 2;
    g.currentPlayer = 2;
    for (int seat = 1; seat <= 2; ++seat) {
        g.seat(seat).playerName = seat == 1 ? "ann" : "bob";
        g.seat(seat).position = 10 * seat;
        g.seat(seat).cash = 100000;
    }
    return g;
}

struct Session {
    std::vector<std::string> kept;
    std::vector<std::string> spoken;
};

class GameInPlay : public ::testing::Test {
protected:
    // Plays the script; left is what the platform hands back at the start.
    Session play(const std::string& script, const std::string& left = "")
    {
        platform::sim::SimOptions options;
        options.programFolder = folder.root().string();
        options.documentsFolder = folder.documents().string();
        std::ostringstream trace;
        Session s;
        {
            // The game finds its sounds in the current directory.
            testkit::InFolder in(folder.root());
            platform::sim::SimPlatform sim(platform::sim::parseScript(script), options, trace);
            KeepingPlatform web(sim, left);
            try {
                game::run(web);
            } catch (const platform::sim::SimStop&) {
                // The script's end, while the game waits for a key.
            }
            s.kept = web.kept;
        }
        std::istringstream lines(trace.str());
        for (std::string line; std::getline(lines, line);) {
            const auto space = line.find(' ');
            if (line.compare(space + 1, 5, "speak") == 0) s.spoken.push_back(line.substr(space + 8));
        }
        return s;
    }
    void saveGame(const GameState& g) { testkit::writeFile(folder.file("vorra.sav"), game::encodeSavedGame(g)); }
    static bool said(const Session& s, const std::string& text)
    {
        return std::find(s.spoken.begin(), s.spoken.end(), text) != s.spoken.end();
    }

    testkit::GameFolder folder{SOUND_DIR};
};

TEST_F(GameInPlay, IsHandedOverAtTheStartAndAtEachTurnsEndAndForgottenOnceSaved)
{
    saveGame(twoSeats());
    const Session s = play("key space\ndraw 1\nkey space\ndraw 1\nkey esc\nkey s\n");
    ASSERT_EQ(s.kept.size(), 4u);
    // As resumed; after ann's turn; after bob's; then the save.
    const auto resumed = game::decodeSavedGame(s.kept[0]);
    const auto afterAnn = game::decodeSavedGame(s.kept[1]);
    const auto afterBob = game::decodeSavedGame(s.kept[2]);
    ASSERT_TRUE(resumed && afterAnn && afterBob);
    EXPECT_EQ(resumed->currentPlayer, 2);
    EXPECT_EQ(resumed->seat(1).position, 10);
    EXPECT_EQ(afterAnn->currentPlayer, 1);
    EXPECT_GT(afterAnn->seat(1).position, 10);
    EXPECT_EQ(afterAnn->seat(2).position, 20);
    EXPECT_EQ(afterBob->currentPlayer, 2);
    EXPECT_EQ(afterBob->seat(1).position, afterAnn->seat(1).position);
    EXPECT_GT(afterBob->seat(2).position, 20);
    EXPECT_EQ(s.kept[3], "");
    // What was kept last is what was saved.
    EXPECT_EQ(testkit::fileText(folder.file("vorra.sav")), s.kept[2]);
}

TEST_F(GameInPlay, IsForgottenWhenTheGameIsLeftWithoutSaving)
{
    saveGame(twoSeats());
    const Session s = play("key space\ndraw 1\nkey esc\nkey e\n");
    ASSERT_EQ(s.kept.size(), 3u);
    EXPECT_EQ(s.kept.back(), "");
}

TEST_F(GameInPlay, AfterSetupItIsTheNextTurnsSeatThatStarts)
{
    const std::string setup = "key space\nkey n\nkey n\nkey 1\nkey y\ntype ann\nkey enter\nkey y\nkey y\nkey y\n"
                              "key y\ndraw 4\nkey enter\nkey y\nkey y\nkey space\n";
    const Session s = play(setup);
    ASSERT_FALSE(s.kept.empty());
    const auto set = game::decodeSavedGame(s.kept[0]);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->playerCount, 2);
    // The seat before seat 1: its turn is the first.
    EXPECT_EQ(set->currentPlayer, 2);
    EXPECT_EQ(set->seat(1).playerName, "ann");
}

TEST_F(GameInPlay, ALeftGameGoesOnFromItsLastTurnsEndRatherThanTheSavedOne)
{
    GameState saved = twoSeats();
    saveGame(saved);
    GameState left = twoSeats();
    left.currentPlayer = 1;
    left.seat(1).position = 33;
    const Session s = play("key space\ndraw 1\nkey esc\nkey r\n", game::encodeSavedGame(left));
    const auto at = std::find(s.spoken.begin(), s.spoken.end(), kLeft);
    ASSERT_NE(at, s.spoken.end());
    EXPECT_EQ(*(at + 1), kResumed);
    // bob's turn, as the left game has it.
    EXPECT_TRUE(said(s, "bob player  2 at space  20"));
    EXPECT_FALSE(said(s, "ann player  1 at space  10"));
    // The saved game stays as it was until the game is saved.
    EXPECT_EQ(testkit::fileText(folder.file("vorra.sav")), game::encodeSavedGame(saved));
}

TEST_F(GameInPlay, WhatCannotBeResumedIsNoGameLeft)
{
    for (const std::string& left : {std::string(), std::string("\x02\x00\x00\x00", 4), std::string("garbage")}) {
        const Session s = play("key space\n", left);
        EXPECT_FALSE(said(s, kLeft));
        EXPECT_TRUE(said(s, kNewGame));
    }
}

}  // namespace
