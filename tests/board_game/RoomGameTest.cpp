// A room's game on two simulated machines: one answers for every seat, the
// other takes every answer from the first one's log. Both must play the
// same game, line by line and digest by digest, whatever the second
// machine's player does meanwhile with the keys that are their own.
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board_game/RoomGame.h"
#include "platform/sim/SimMain.h"
#include "testkit/AutoPlayer.h"
#include "testkit/FileText.h"
#include "testkit/GameFolder.h"
#include "testkit/TeeBuf.h"
#include "tests/board_game/RoomLogs.h"

namespace {

using roomlogs::AnswersAll;
using roomlogs::AnswersNone;

struct RoomRun {
    int code = -1;
    std::string trace;
    std::string errors;
};

RoomRun runRoom(const game::RoomStart& start, console::SharedInputs& inputs, std::vector<std::string> args,
                std::istream& in, std::ostream* traceOut = nullptr)
{
    args.insert(args.begin(), "sim");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out;
    std::ostringstream err;
    RoomRun run;
    run.code = platform::sim::runSimProgram(
        static_cast<int>(argv.size()), argv.data(),
        [&](platform::Platform& platform) { game::playInRoom(platform, start, inputs); }, in,
        traceOut ? *traceOut : out, err);
    run.trace = traceOut ? "" : out.str();
    run.errors = err.str();
    return run;
}

// The lines spoken, in order, without their times.
std::vector<std::string> spoken(const std::string& trace)
{
    std::vector<std::string> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const std::size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string event = line.substr(space + 1);
        if (event.rfind("speak", 0) == 0) lines.push_back(event);
    }
    return lines;
}

game::RoomStart startOf(std::vector<game::RoomSeat> seats, std::vector<std::uint32_t> seed)
{
    game::RoomStart start;
    start.seats = std::move(seats);
    start.seed = std::move(seed);
    return start;
}

struct Case {
    const char* name;
    std::vector<game::RoomSeat> seats;
    std::vector<std::uint32_t> seed;
    std::uint32_t playerSeed;
    int statusPercent;    // the answering machine's player asks where they stand
    const char* ownKeys;  // keys the other machine's player presses meanwhile (key! lines)
    // The answering machine's player answers this long after a question
    // began, typing while it is spoken (negative: once it is heard), and
    // presses keys nobody expects this often in a hundred.
    double brisk = -1;
    int stray = 0;
};

TEST(RoomGame, AMachineThatAnswersNothingPlaysTheSameGameFromTheLog)
{
    alarm(120);
    testkit::GameFolder folderA(PROGRAM_DIR, "room-a");
    testkit::GameFolder folderB(PROGRAM_DIR, "room-b");
    const Case cases[] = {
        {"two people and the computer",
         {{"Ann", 0, false}, {"Bob", 1, false}, {"Hal", 2, true}},
         {1, 2, 3, 4},
         7,
         0,
         ""},
        {"one person and the computer", {{"Cy", 2, false}, {"Hal", 0, true}}, {0xdeadbeef, 5, 6, 7}, 11, 0, ""},
        {"three people, where they stand asked here and keys pressed there",
         {{"Ann", 0, false}, {"Bob", 1, false}, {"Dee", 2, false}},
         {9, 9, 9, 9},
         3,
         40,
         "wait 23\nkey! f12\nwait 17\nkey! 1\nwait 31\nkey! w\nwait 13\nkey! x\nwait 29\nkey! space\nwait 19\nkey! f1\nwait 41\nkey! enter\nwait 11\nkey! y\n"},
        {"a brisk player typing while the questions are spoken",
         {{"Ann", 0, false}, {"Bob", 1, false}, {"Hal", 2, true}},
         {7, 7, 7, 7},
         21,
         0,
         "",
         0.4},
        {"keys nobody expects at the answering machine",
         {{"Ann", 1, false}, {"Bob", 2, false}, {"Cy", 0, false}, {"Hal", 1, true}},
         {11, 12, 13, 14},
         31,
         10,
         "",
         -1,
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const game::RoomStart start = startOf(c.seats, c.seed);
        std::vector<std::string> names;
        bool computer = false;
        for (const game::RoomSeat& s : c.seats) {
            if (s.computer) {
                computer = true;
            } else {
                names.push_back(s.name);
            }
        }
        testkit::AutoPlayer player({.names = names,
                                    .computer = computer,
                                    .seed = c.playerSeed,
                                    .strayKeyPercent = c.stray,
                                    .statusPercent = c.statusPercent,
                                    .answerAfterSeconds = c.brisk});
        std::string traceA;
        testkit::TeeBuf tee(*player.trace().rdbuf(), traceA);
        std::ostream out(&tee);
        AnswersAll here;
        const RoomRun a =
            runRoom(start, here,
                    {"--dir", folderA.root().string(), "--documents", folderA.documents().string(), "--interactive"},
                    player.input(), &out);
        ASSERT_EQ(a.code, 0) << a.errors;
        ASSERT_FALSE(player.gaveUp());
        ASSERT_GT(here.log.size(), 10u);

        // The other machine's script: only keys of its own player's, at its pumps.
        std::string script;
        for (int i = 0; i < 30; ++i) script += c.ownKeys;
        std::istringstream keys(script);
        AnswersNone there(here.log);
        const RoomRun b = runRoom(
            start, there, {"--dir", folderB.root().string(), "--documents", folderB.documents().string()}, keys);
        // It ends at the result, which each machine hears at its own pace:
        // waiting there for its own player's key, or ended by it.
        EXPECT_TRUE(b.code == 3 || b.code == 0) << b.errors;
        EXPECT_EQ(there.taken, here.log.size()) << b.trace.substr(b.trace.size() > 2500 ? b.trace.size() - 2500 : 0);
        EXPECT_EQ(there.mismatches, 0);
        EXPECT_EQ(there.handedOn, 0);
        if (c.statusPercent == 0 && std::string(c.ownKeys).empty() && c.brisk < 0 && c.stray == 0) {
            // Heard alike, up to the result that the other machine waits at.
            const std::vector<std::string> linesA = spoken(traceA);
            const std::vector<std::string> linesB = spoken(b.trace);
            ASSERT_LE(linesB.size(), linesA.size());
            ASSERT_GT(linesB.size(), 100u);
            EXPECT_EQ(linesB, std::vector<std::string>(linesA.begin(), linesA.begin() + linesB.size()));
        }
    }
}

// The kept log that room_log_check plays on the desktop and (tests/web)
// under the browser's engine: the answers of this game, each with the digest
// the game stood at. Like the golden trace it changes only with what the
// game does; VORRA_WRITE_ROOM_LOG=FILE writes it afresh.
TEST(RoomGame, TheKeptLogIsTheOneThisGamePlays)
{
    alarm(60);
    testkit::GameFolder folder(PROGRAM_DIR, "room-kept");
    const game::RoomStart start =
        startOf({{"Ann", 0, false}, {"Bob", 1, false}, {"Hal", 2, true}}, {0x5eed, 27, 0xc0ffee, 1});
    testkit::AutoPlayer player({.names = {"Ann", "Bob"}, .computer = true, .seed = 5});
    AnswersAll here;
    const RoomRun run = runRoom(
        start, here, {"--dir", folder.root().string(), "--documents", folder.documents().string(), "--interactive"},
        player.input(), &player.trace());
    ASSERT_EQ(run.code, 0) << run.errors;
    const std::string log = roomlogs::keptLogText(start, here.log);
    if (const char* path = std::getenv("VORRA_WRITE_ROOM_LOG")) testkit::writeFile(path, log);
    EXPECT_EQ(testkit::readFile(KEPT_ROOM_LOG).value_or(""), log);
}

// The creator's machine, where Bob (seat 2) has left the room: at his
// first wait it gives his seat to the computer, and from then on answers
// what the computer does not (the turn's end), as for the computer's seat.
class CreatorWhileBobIsAway : public console::SharedInputs {
public:
    bool answersHere(int seat) const override { return seat != 2 || given_; }
    void answered(int seat, const console::SharedKey& key, std::uint64_t digest) override
    {
        log.push_back({seat, key, digest});
    }
    std::optional<console::SharedKey> nextAnswer(int seat, std::uint64_t digest) override
    {
        if (seat != 2 || given_) return std::nullopt;
        given_ = true;
        const console::SharedKey give{platform::Key::F4, "", true};
        log.push_back({seat, give, digest});
        return give;
    }
    console::RoomNews news() override { return {}; }
    bool catchingUp() const override { return false; }
    std::vector<roomlogs::Answer> log;

private:
    bool given_ = false;
};

TEST(RoomGame, ASeatGivenToTheComputerIsPlayedAlikeOnEveryMachine)
{
    alarm(60);
    testkit::GameFolder folderA(PROGRAM_DIR, "room-give-a");
    testkit::GameFolder folderB(PROGRAM_DIR, "room-give-b");
    const game::RoomStart start = startOf({{"Ann", 0, false}, {"Bob", 1, false}}, {4, 3, 2, 1});
    testkit::AutoPlayer player({.names = {"Ann", "Bob"}, .computer = false, .seed = 9});
    CreatorWhileBobIsAway creator;
    const RoomRun a =
        runRoom(start, creator,
                {"--dir", folderA.root().string(), "--documents", folderA.documents().string(), "--interactive"},
                player.input(), &player.trace());
    ASSERT_EQ(a.code, 0) << a.errors;
    ASSERT_FALSE(player.gaveUp());
    // After the seat was given, the only answers for it are the turn's end.
    bool givenYet = false;
    for (const roomlogs::Answer& answer : creator.log) {
        if (answer.key.toComputer) {
            givenYet = true;
            continue;
        }
        if (givenYet && answer.seat == 2) {
            EXPECT_TRUE(answer.key.key == platform::Key::Space || answer.key.key == platform::Key::Enter)
                << platform::codeOf(answer.key.key);
        }
    }
    ASSERT_TRUE(givenYet);

    std::istringstream nothing;
    AnswersNone there(creator.log);
    const RoomRun b =
        runRoom(start, there, {"--dir", folderB.root().string(), "--documents", folderB.documents().string()}, nothing);
    EXPECT_TRUE(b.code == 3 || b.code == 0) << b.errors;
    EXPECT_EQ(there.taken, creator.log.size());
    EXPECT_EQ(there.mismatches, 0);
}

}  // namespace
