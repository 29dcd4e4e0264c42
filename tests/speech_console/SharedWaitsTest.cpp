// The waits a room's seats share: what the machine that answers for the
// seat hands on, what every other machine takes from the room, and the keys
// that stay each machine's own.
#include <deque>

#include "tests/speech_console/ConsoleRig.h"

namespace sctest {
namespace {

// A room of the test's own: whom this machine answers for, the answers
// waiting from elsewhere, and what it tells at each wait.
class FakeRoom : public console::SharedInputs {
public:
    bool answersHere(int seat) const override { return seat == mySeat; }
    void answered(int seat, const console::SharedKey& key, std::uint64_t digest) override
    {
        handedOn.push_back({seat, key.key, key.character, digest});
    }
    std::optional<console::SharedKey> nextAnswer(int seat, std::uint64_t) override
    {
        ++asked;
        if (waiting.empty() || asked < answerAfterAsking) return std::nullopt;
        askedFor = seat;
        console::SharedKey key = waiting.front();
        waiting.pop_front();
        return key;
    }
    console::RoomNews news() override
    {
        console::RoomNews news;
        if (!toTell.empty()) {
            news = toTell.front();
            toTell.pop_front();
        }
        if (news.caughtUp) catching = false;
        return news;
    }
    bool catchingUp() const override { return catching; }
    bool mayGiveToComputer(int seat) const override { return seat == awaySeat; }
    void giveToComputer(int seat, std::uint64_t) override
    {
        given.push_back(seat);
        waiting.push_front({Key::F4, "", true});
    }

    struct HandedOn {
        int seat;
        Key key;
        std::string character;
        std::uint64_t digest;
        bool operator==(const HandedOn&) const = default;
    };
    int mySeat = 1;
    std::deque<console::SharedKey> waiting;
    std::deque<console::RoomNews> toTell;
    std::vector<HandedOn> handedOn;
    int asked = 0;
    int answerAfterAsking = 0;
    int askedFor = 0;
    bool catching = false;
    int awaySeat = 0;
    std::vector<int> given;
};

class DigestGame : public FakeGame {
public:
    std::uint64_t stateDigest() const override { return digest; }
    void seatToComputer(int seat) override { toComputer.push_back(seat); }
    std::vector<std::string> whoseTurn() const override { return {"Ann player 1 at space 3"}; }
    std::uint64_t digest = 0x1234;
    std::vector<int> toComputer;
};

struct RoomRig : Rig {
    explicit RoomRig(const std::string& script) : Rig(script)
    {
        con.attachGame(&digestGame);
        digestGame.names = {"Ann", "Bob"};
        con.shareInputs(&room);
        con.shareAnswers([](Key) { return true; });
    }
    DigestGame digestGame;
    FakeRoom room;
};

TEST(SharedWaits, AnotherMachinesSeatIsAnsweredFromTheRoomAndTheKeysHereStayHere)
{
    struct Case {
        const char* name;
        const char* script;
        int answerAfterAsking;    // the room's answer comes at this asking
        Key taken;                // what the wait ends with
        bool promptAgain;         // the player here asked for it
        const char* spokenFirst;  // a line the player's own key made heard, or ""
    };
    // The keys here come while the machine waits for the room (key! lines,
    // each due a second after the one before).
    const Case cases[] = {
        {"a key here answers nothing for Bob", "wait 1\nkey! y\nwait 1\nkey! x\n", 3, Key::N, false, ""},
        {"F1 here says the prompt again here", "wait 1\nkey! f1\n", 9, Key::F1, true, ""},
        {"F3 here reads the keys here, and the prompt is said again", "wait 1\nkey! f3\n", 9, Key::F1, true, "speak1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomRig rig(c.script);
        rig.con.allowSpecialKeys(true);
        rig.digestGame.current = 2;  // Bob's turn, Bob at another machine
        rig.room.waiting.push_back({Key::N, "n"});
        // The answer comes once the keys here have come and gone.
        rig.room.answerAfterAsking = c.answerAfterAsking;
        console::Taken taken;
        ASSERT_TRUE(rig.run([&] { taken = rig.con.waitForKey(); })) << rig.trace();
        EXPECT_EQ(taken.key, c.taken) << rig.trace();
        EXPECT_EQ(taken.promptAgain, c.promptAgain);
        EXPECT_TRUE(rig.room.handedOn.empty());
        if (*c.spokenFirst) {
            ASSERT_FALSE(rig.spoken().empty());
            EXPECT_EQ(rig.spoken().front().rfind(c.spokenFirst, 0), 0u) << rig.trace();
        }
        if (c.taken == Key::N) {
            EXPECT_EQ(rig.con.keys().lastChar(), "n");
            EXPECT_EQ(rig.room.askedFor, 2);
        }
    }
}

TEST(SharedWaits, TheAnsweringMachineHandsOnEachPressOnceAsTheGameUsesIt)
{
    // y is taken by the wait, read again by keyOrWait: handed on once.
    {
        RoomRig rig("key y\n");
        ASSERT_TRUE(rig.run([&] { rig.con.waitForKey(); }));
        rig.digestGame.digest = 0x99;
        rig.con.keyOrWait();
        EXPECT_EQ(rig.room.handedOn, (std::vector<FakeRoom::HandedOn>{{1, Key::Y, "y", 0x1234}}));
    }
    // A key typed before the question is forgotten by it, never handed on;
    // F1 asks for the prompt here only.
    {
        RoomRig rig("key! a\nkey f1\nkey b\n");
        rig.con.pumpEvents();
        ASSERT_TRUE(rig.run([&] { rig.con.waitForKey(); }));
        EXPECT_TRUE(rig.con.taken().promptAgain);
        ASSERT_TRUE(rig.run([&] { rig.con.waitForKey(); }));
        EXPECT_EQ(rig.room.handedOn, (std::vector<FakeRoom::HandedOn>{{1, Key::B, "b", 0x1234}}));
    }
    // The computer's answer is the same on every machine: never handed on.
    {
        RoomRig rig("");
        rig.con.answerWithKey(Key::Digit3, "3");
        rig.con.keyOrWait();
        rig.con.shareKeyInHand();
        EXPECT_TRUE(rig.room.handedOn.empty());
    }
    // Keys that are no answer at this wait stay here.
    {
        RoomRig rig("key x\nkey space\n");
        rig.con.shareAnswers([](Key key) { return key == Key::Space; });
        ASSERT_TRUE(rig.run([&] { rig.con.waitForKey(); }));
        EXPECT_TRUE(rig.room.handedOn.empty());
        ASSERT_TRUE(rig.run([&] { rig.con.waitForKey(); }));
        EXPECT_EQ(rig.room.handedOn, (std::vector<FakeRoom::HandedOn>{{1, Key::Space, " ", 0x1234}}));
    }
    // Without shared answers nothing is handed on.
    {
        RoomRig rig("key y\n");
        rig.con.shareAnswers(nullptr);
        ASSERT_TRUE(rig.run([&] { rig.con.waitForKey(); }));
        rig.con.shareKeyInHand();
        EXPECT_TRUE(rig.room.handedOn.empty());
    }
}

TEST(SharedWaits, TheCreatorGivesTheSeatOfAPlayerWhoLeftToTheComputer)
{
    struct Case {
        const char* name;
        int awaySeat;  // the seat this machine may give (0: none)
        bool given;    // F4 gave it
        Key taken;     // what the wait ends with
    };
    const Case cases[] = {
        {"Bob left: F4 gives his seat, the wait ends with the room's word of it", 2, true, Key::F4},
        {"Bob is here: F4 answers nothing for him", 0, false, Key::N},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomRig rig("wait 1\nkey! f4\n");
        rig.digestGame.current = 2;
        rig.room.awaySeat = c.awaySeat;
        rig.room.waiting.push_back({Key::N, "n"});
        rig.room.answerAfterAsking = 2;
        console::Taken taken;
        ASSERT_TRUE(rig.run([&] { taken = rig.con.waitForKey(); })) << rig.trace();
        EXPECT_EQ(taken.key, c.taken);
        EXPECT_EQ(rig.room.given, c.given ? std::vector<int>{2} : std::vector<int>{});
        EXPECT_EQ(rig.digestGame.toComputer, c.given ? std::vector<int>{2} : std::vector<int>{});
        EXPECT_TRUE(rig.room.handedOn.empty());
    }
}

TEST(SharedWaits, TheRoomsNewsIsHeardAndItsEndEndsTheWait)
{
    // Lines told at the wait are heard; while the room is paused an answer
    // waits for it, and goes on once it is back.
    {
        // (y comes after the question's clearKeys: a key typed before it
        // would be no answer.)
        RoomRig rig("wait 0.5\nkey! y\nwait 1\nkey! z\nwait 1\nkey! q\n");
        console::RoomNews lost;
        lost.lines = {"the connection to the server is lost, trying again"};
        lost.paused = true;
        console::RoomNews stillLost;
        stillLost.paused = true;
        console::RoomNews back;
        back.lines = {"the connection is back"};
        rig.room.toTell = {lost, stillLost, back};
        ASSERT_TRUE(rig.run([&] { rig.con.waitForKey(); })) << rig.trace();
        EXPECT_EQ(rig.room.handedOn, (std::vector<FakeRoom::HandedOn>{{1, Key::Y, "y", 0x1234}})) << rig.trace();
        EXPECT_EQ(rig.spoken(),
                  (Lines{"speak1 the connection to the server is lost, trying again", "speak1 the connection is back"}))
            << rig.trace();
    }
    // The room ends the game here.
    {
        RoomRig rig("");
        rig.digestGame.current = 2;
        console::RoomNews ended;
        ended.ended = "the room's creator saved the game";
        rig.room.toTell = {ended};
        bool caught = false;
        try {
            rig.con.waitForKey();
        } catch (const console::RoomEnded& e) {
            caught = e.words == "the room's creator saved the game";
        }
        EXPECT_TRUE(caught);
    }
    // Catching up, even this machine's own seat answers from the room: what
    // its player answered before the machine left.
    {
        RoomRig rig("key! x\n");
        rig.room.catching = true;
        rig.room.waiting.push_back({Key::Y, "y"});
        console::Taken taken;
        ASSERT_TRUE(rig.run([&] { taken = rig.con.waitForKey(); })) << rig.trace();
        EXPECT_EQ(taken.key, Key::Y);
        EXPECT_TRUE(rig.room.handedOn.empty());
    }
    // Caught up at a question of this machine's own that was asked in
    // silence: it is asked again; one asked after the catch-up had ended
    // was heard, and is not asked twice.
    for (const bool askedInSilence : {true, false}) {
        SCOPED_TRACE(askedInSilence ? "asked in silence" : "asked aloud");
        RoomRig rig(askedInSilence ? "" : "wait 1\nkey x\n");
        rig.room.catching = askedInSilence;
        console::RoomNews caughtUp;
        caughtUp.caughtUp = true;
        rig.room.toTell = {caughtUp};
        console::Taken taken;
        ASSERT_TRUE(rig.run([&] { taken = rig.con.waitForKey(); }));
        EXPECT_EQ(taken.promptAgain, askedInSilence);
        if (!askedInSilence) EXPECT_EQ(taken.key, Key::X);
        // Whose turn it is comes first, in the game's words, unless the
        // turn was heard aloud.
        const Lines spoken = rig.spoken();
        EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "speak1 Ann player 1 at space 3"), askedInSilence ? 1 : 0)
            << rig.trace();
    }
}

}  // namespace
}  // namespace sctest
