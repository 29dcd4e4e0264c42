// The room session against an in-memory broker of the test's own: the
// lobby, the start, entries crossing between machines, what does not fit
// (another seat's entry, a broken one, a game gone another way), presence,
// a lost connection, and a machine that comes back and catches up.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sim/SimPlatform.h"
#include "tests/room/FakeBroker.h"
#include "room/Names.h"
#include "room/Sha256.h"
#include "room/Session.h"
#include "testkit/FileText.h"
#include "testkit/ScratchFolder.h"

namespace {

using platform::Broker;
using room::Session;
using roomtest::FakeBroker;
using roomtest::Hub;

// One machine: its platform (for the clock, the draws and the files), its
// connection and its session.
struct Machine {
    // The session connects as soon as the machine is built, so a test begins with it already on
    // the hub; a test of a failed connection has to connect a second time.
    Machine(Hub& hub, const std::string& user, std::uint32_t seed)
        : platform(platform::sim::Script{}, options(seed), trace), broker(hub),
          session(std::make_unique<Session>(platform, broker, Broker::Server{"localhost", 1883, user, "secret"},
                                            folder.str()))
    {
        session->connect();
    }
    // Only the first seed word differs between machines: Ann's seed 1 gives {1, 1, 2, 3} and Bob's
    // 2 gives {2, 1, 2, 3}, so their platforms do not start from the same seed.
    static platform::sim::SimOptions options(std::uint32_t seed)
    {
        platform::sim::SimOptions o;
        o.seedWords = {seed, 1, 2, 3};
        return o;
    }
    // The order of these fields matters: the platform writes to the trace, and the session is
    // built from the platform, the broker and the folder. Being last, the session is also the
    // first to be destroyed, while the others still stand.
    std::ostringstream trace;
    testkit::ScratchFolder folder{"session"};
    platform::sim::SimPlatform platform;
    FakeBroker broker;
    // Held by pointer so that a test can end the session with reset() while its broker and
    // platform live on.
    std::unique_ptr<Session> session;
};

// Takes a lower-case letter only: the key is the code of its capital, the character the letter
// itself. For 'y', 121 - 97 + 65 = 89, which is 'Y', with "y" as the character.
console::SharedKey keyOf(char c)
{
    return {static_cast<platform::Key>(c - 'a' + 'A'), std::string(1, c)};
}

// Seats follow the order of the players and are numbered from 1 in the session's calls, the
// computer coming last. With Ann, Bob and the computer, Ann has seat 1, Bob 2 and the computer 3,
// which belongs to no user.
room::StartMessage startOf(const Machine& creator, const std::vector<std::pair<std::string, std::string>>& players,
                           bool computer)
{
    room::StartMessage start;
    start.gameVersion = "5";
    start.rulesDigest = room::digestHex(0x1234);
    start.seed = {1, 2, 3, 4};
    start.creator = creator.session->user();
    for (const auto& [user, name] : players) start.seats.push_back({false, user, name, 0});
    if (computer) start.seats.push_back({true, "", "Hal", 0});
    return start;
}

// Ann creates the room and Bob joins it; the game starts with both, and the
// computer when asked.
struct Room : ::testing::Test {
    Hub hub;
    Machine ann{hub, "ann", 1};
    Machine bob{hub, "bob", 2};

    // Each side has to pump before it sees what the other did: Bob for the lobby, Ann for his
    // request, Bob again for the start. A failed ASSERT here returns from this helper only, so the
    // test that called it still runs on.
    void open(bool computer = false)
    {
        ann.session->createRoom("Ann", true);
        bob.session->pump();
        const auto rooms = bob.session->openRooms();
        ASSERT_EQ(rooms.size(), 1u);
        bob.session->lookAtRoom(rooms[0].user, rooms[0].roomId);
        bob.session->askToJoin({false, "Bob", 1});
        ann.session->pump();
        ASSERT_EQ(ann.session->joinsAsked().size(), 1u);
        ann.session->start(startOf(ann, {{"ann", "Ann"}, {"bob", "Bob"}}, computer));
        bob.session->pump();
        ASSERT_TRUE(bob.session->started());
        ann.session->beginGame();
        bob.session->beginGame();
    }
};

TEST_F(Room, TheLobbyListsAnOpenRoomWithItsCreatorAndLetsItGoWhenEmptied)
{
    const std::string id = ann.session->createRoom("Ann", true);
    EXPECT_TRUE(room::validRoomId(id));
    bob.session->pump();
    auto rooms = bob.session->openRooms();
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].user, "ann");
    EXPECT_EQ(rooms[0].roomId, id);
    EXPECT_EQ(rooms[0].entry.creatorName, "Ann");
    EXPECT_FALSE(rooms[0].entry.inPlay);

    // A lobby entry on a topic that is no room's (a wildcard, a slash, a
    // bad user) is never listed.
    const std::string eve = room::encode(room::LobbyEntry{"Eve", false, 1, false});
    // Each topic breaks one rule: a wildcard for the room, a slash inside it, a capital in the
    // user, a wildcard for the user, a level too many. The payload is a well-formed entry, so only
    // the topic can be the reason to refuse it.
    for (const std::string& topic :
         std::vector<std::string>{"vorra/1/ann/lobby/+", "vorra/1/ann/lobby/#", "vorra/1/ann/lobby/a/b",
                                  "vorra/1/Ann/lobby/" + id, "vorra/1/+/lobby/" + id, "vorra/1/ann/lobby/" + id + "/x"})
        bob.broker.inject({topic, eve, true});
    bob.session->pump();
    EXPECT_EQ(bob.session->openRooms().size(), 1u);

    // Emptied: gone from the lobby.
    hub.publish("ann", room::lobbyTopic("ann", id), "", true);
    // The empty payload was published as retained, which clears the entry; Bob's list follows once
    // he pumps.
    bob.session->pump();
    EXPECT_TRUE(bob.session->openRooms().empty());
}

TEST_F(Room, ARoomLeftBeforeItsStartLeavesTheLobby)
{
    ann.session->createRoom("Ann", true);
    bob.session->pump();
    const auto rooms = bob.session->openRooms();
    ASSERT_EQ(rooms.size(), 1u);
    bob.session->lookAtRoom(rooms[0].user, rooms[0].roomId);
    bob.session->askToJoin({false, "Bob", 1});
    ann.session->pump();
    ASSERT_EQ(ann.session->joinsAsked().size(), 1u);
    // The joiner leaves first, which takes back his request; the creator's leaving afterwards
    // takes the room itself out of the lobby.
    bob.session->leaveRoom();
    ann.session->pump();
    EXPECT_TRUE(ann.session->joinsAsked().empty());
    ann.session->leaveRoom();
    bob.session->pump();
    EXPECT_TRUE(bob.session->openRooms().empty());
}

TEST_F(Room, APlayerWhoQuitsIsSaidToHaveLeft)
{
    open();
    bob.session.reset();  // a goodbye: no will
    // No pump comes before this: news() is enough to report a departure.
    EXPECT_EQ(ann.session->news().lines, std::vector<std::string>{"Bob has left the room"});
}

TEST_F(Room, ARoomIdWithAWildcardOrASlashIsNeverLookedAt)
{
    // The last two are 26 characters long, like the plain id tried after the loop, so a check of
    // the length alone would let them through.
    for (const char* id : {"+", "#", "a/b", "abcdefghijklmnopqrstuvwxy+", "abcdefghijklmnopqrstuvwx/z"}) {
        bob.session->lookAtRoom("ann", id);
        EXPECT_EQ(bob.session->roomId(), "") << id;
    }
    // Now the id is letters only and the wildcard is in the user name, which must be refused as
    // well.
    bob.session->lookAtRoom("an+n", "abcdefghijklmnopqrstuvwxyq");
    EXPECT_EQ(bob.session->roomId(), "");
}

TEST_F(Room, AnswersCrossBetweenTheMachinesInOrder)
{
    open(true);
    EXPECT_TRUE(ann.session->answersHere(1));
    EXPECT_FALSE(ann.session->answersHere(2));
    EXPECT_TRUE(ann.session->answersHere(3));  // the computer: the creator's
    EXPECT_TRUE(bob.session->answersHere(2));
    EXPECT_FALSE(bob.session->answersHere(3));

    // The last argument is the digest of the game at that question. Both machines must give the
    // same one for an answer to be handed over: 100 here and 100 when Bob asks for it.
    ann.session->answered(1, keyOf('y'), 100);
    ann.session->answered(3, keyOf('n'), 101);
    EXPECT_EQ(bob.session->nextAnswer(1, 100)->character, "y");
    EXPECT_EQ(bob.session->nextAnswer(3, 101)->character, "n");
    EXPECT_FALSE(bob.session->nextAnswer(2, 102));  // nothing more yet

    // Enter has no character, so the key has to cross by its code alone.
    bob.session->answered(2, {platform::Key::Enter, ""}, 102);
    const auto key = ann.session->nextAnswer(2, 102);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->key, platform::Key::Enter);
    EXPECT_EQ(ann.session->log()->size(), 3u);
    // Both logs must encode to the same text, whichever machine gave each answer: seats 1 and 3
    // from Ann, seat 2 from Bob.
    EXPECT_EQ(ann.session->log()->encode(), bob.session->log()->encode());
    EXPECT_TRUE(ann.session->news().lines.empty());
    EXPECT_TRUE(bob.session->news().lines.empty());
    EXPECT_FALSE(bob.session->catchingUp());
}

TEST_F(Room, AnEntryForAnotherSeatOrBrokenIsIgnoredAndSaidOnce)
{
    open();
    ann.session->answered(1, keyOf('a'), 7);
    // Bob's machine sends an answer for Ann's seat, then a broken one, then
    // one that names the wrong entry before it: none counts.
    const room::Entry& first = ann.session->log()->entries()[0];
    // Number and hash are right for a second entry, so only the seat is wrong: it names seat 1,
    // while the sender, Bob, holds seat 2.
    room::Entry forged{2, room::sha256Hex(room::encode(first)), 1, 'B', "b", room::digestHex(8)};
    // The reverse case: the seat is Bob's own, but the hash is not that of the entry before it.
    room::Entry badHash{2, std::string(64, '0'), 2, 'C', "c", room::digestHex(8)};
    hub.publish("bob", room::entryTopic("bob", bob.session->roomId()), room::encode(forged), false);
    hub.publish("bob", room::entryTopic("bob", bob.session->roomId()), "vorra-entry 1 garbage", false);
    hub.publish("bob", room::entryTopic("bob", bob.session->roomId()), room::encode(badHash), false);
    EXPECT_FALSE(ann.session->nextAnswer(2, 8));
    EXPECT_EQ(ann.session->log()->size(), 1u);
    // Three entries were refused, yet there is one line, and a further forged one below adds none.
    EXPECT_EQ(ann.session->news().lines, std::vector<std::string>{room::kEntryIgnoredLine});
    hub.publish("bob", room::entryTopic("bob", bob.session->roomId()), room::encode(forged), false);
    EXPECT_TRUE(ann.session->news().lines.empty());

    // Bob's real answer still goes through.
    EXPECT_EQ(bob.session->nextAnswer(1, 7)->character, "a");
    // The refused entries did not use up number 2, so Bob's answer can still take its place after
    // Ann's.
    bob.session->answered(2, keyOf('z'), 8);
    EXPECT_EQ(ann.session->nextAnswer(2, 8)->character, "z");
}

TEST_F(Room, AGameThatWentAnotherWayEndsHereWithBothLogsKept)
{
    open();
    ann.session->answered(1, keyOf('a'), 7);
    // Ann answered at digest 7 and Bob stands at 9: the two games no longer agree, so Bob gets no
    // answer and his news ends the game.
    EXPECT_FALSE(bob.session->nextAnswer(1, 9));
    const console::RoomNews news = bob.session->news();
    ASSERT_TRUE(news.ended);
    EXPECT_EQ(*news.ended, room::kOtherWayLine);
    // Both files are in the folder of the machine that noticed, named after the room: the room's
    // log as Bob's session holds it, and this machine's own account, which has to show his digest
    // 9 as well as the 7 received.
    const std::string base = bob.folder.file("vorranet-" + bob.session->roomId());
    EXPECT_EQ(testkit::fileText(base + "-room.log"), bob.session->log()->encode());
    const std::string here = testkit::fileText(base + "-here.log");
    EXPECT_NE(here.find(room::digestHex(9)), std::string::npos) << here;
    EXPECT_NE(here.find(room::digestHex(7)), std::string::npos) << here;
}

TEST_F(Room, PresenceAndTheConnectionAreSaidAtTheWaits)
{
    open();
    // Losing the connection, unlike a quit, leaves Bob's session alive, but Ann hears the same
    // line for both.
    bob.broker.lose();
    EXPECT_EQ(ann.session->news().lines, std::vector<std::string>{"Bob has left the room"});
    const console::RoomNews lost = bob.session->news();
    EXPECT_EQ(lost.lines, std::vector<std::string>{room::kConnectionLostLine});
    EXPECT_TRUE(lost.paused);
    // The pause is a state that every call reports until the connection is back, whereas the line
    // about it is handed out once.
    EXPECT_TRUE(bob.session->news().paused);
    EXPECT_TRUE(bob.session->news().lines.empty());  // said once

    bob.broker.comeBack();
    // The broker has to be connected again before the session announces the return; the name given
    // here is the one Ann hears.
    bob.session->comeBack("Bob");
    const console::RoomNews back = bob.session->news();
    EXPECT_EQ(back.lines, std::vector<std::string>{room::kConnectionBackLine});
    EXPECT_FALSE(back.paused);
    EXPECT_EQ(ann.session->news().lines, std::vector<std::string>{"Bob is back"});
}

TEST_F(Room, TheCreatorGivesTheSeatOfAPlayerWhoLeftToTheComputer)
{
    open();
    // Bob is here: his seat is his.
    EXPECT_FALSE(ann.session->mayGiveToComputer(2));
    EXPECT_FALSE(bob.session->mayGiveToComputer(1)) << "only the creator";
    bob.broker.lose();
    EXPECT_EQ(ann.session->news().lines, std::vector<std::string>{"Bob has left the room"});
    // The seat can be given away only now that its player is gone; the same question before the
    // loss was answered no.
    ASSERT_TRUE(ann.session->mayGiveToComputer(2));
    EXPECT_FALSE(ann.session->mayGiveToComputer(1)) << "Ann's own seat";
    // At Bob's wait Ann hears that she may, once.
    EXPECT_FALSE(ann.session->nextAnswer(2, 200));
    // Asked a second time at the same wait, as a waiting game would, to show that the hint is not
    // repeated.
    EXPECT_FALSE(ann.session->nextAnswer(2, 200));
    EXPECT_EQ(ann.session->news().lines,
              std::vector<std::string>{"press the f 4 key to let the computer play for Bob"});
    // The handover is an entry in the room's log like any answer, made at the digest of the
    // pending question, so it reaches each machine at the same point of the game.
    ann.session->giveToComputer(2, 200);
    const auto given = ann.session->nextAnswer(2, 200);
    ASSERT_TRUE(given);
    EXPECT_TRUE(given->toComputer);
    EXPECT_EQ(ann.session->news().lines, std::vector<std::string>{"the computer plays for Bob"});
    EXPECT_TRUE(ann.session->answersHere(2)) << "the creator answers what the computer does not";
    // Once given, the seat cannot be given again.
    EXPECT_FALSE(ann.session->mayGiveToComputer(2));
    // Bob's machine comes back and takes it from the room, as every machine does.
    bob.broker.comeBack();
    bob.session->comeBack("Bob");
    const auto atBob = bob.session->nextAnswer(2, 200);
    ASSERT_TRUE(atBob);
    EXPECT_TRUE(atBob->toComputer);
    // Coming back does not return the seat: what Bob's machine missed includes the handover, and
    // it applies to him too.
    EXPECT_FALSE(bob.session->answersHere(2));
}

TEST_F(Room, TheCreatorsSaveEndsTheRoomOnEveryMachine)
{
    open();
    ann.session->endRoom("game saved");
    const console::RoomNews atBob = bob.session->news();
    ASSERT_TRUE(atBob.ended);
    // The reason given to endRoom decides the line: a saved game has its own, not the one for a
    // creator who left.
    EXPECT_EQ(*atBob.ended, room::kRoomSavedLine);
    EXPECT_TRUE(bob.session->openRooms().empty()) << "the lobby forgets it";
    // The creator's goodbye after it says nothing more.
    ann.session.reset();
    EXPECT_TRUE(bob.session->news().lines.empty());
}

TEST_F(Room, AMachineThatComesBackCatchesUpInSilenceFromTheRetainedLogs)
{
    open(true);
    ann.session->answered(1, keyOf('a'), 1);
    ann.session->answered(3, keyOf('b'), 2);
    // Bob takes the answers of seats 1 and 3 before giving his own, so that his entry follows
    // theirs in the log.
    ASSERT_TRUE(bob.session->nextAnswer(1, 1));
    ASSERT_TRUE(bob.session->nextAnswer(3, 2));
    bob.session->answered(2, keyOf('c'), 3);
    ASSERT_TRUE(ann.session->nextAnswer(2, 3));
    // Bob never takes this fourth answer before he goes, so the new machine has to find it in the
    // room.
    ann.session->answered(1, keyOf('d'), 4);

    // Bob's machine goes; another one of Bob's comes into the room.
    bob.broker.lose();
    bob.session.reset();
    // A new machine has a scratch folder of its own, so it can know the game only from what the
    // broker retained.
    Machine again{hub, "bob", 3};
    const std::string id = ann.session->roomId();
    again.session->lookAtRoom("ann", id);
    again.session->pump();
    ASSERT_TRUE(again.session->started());
    // The seat is found by the user name, not by the machine that held it before.
    EXPECT_EQ(again.session->seatHere(), 2);
    again.session->comeBack("Bob");
    again.session->beginGame();
    EXPECT_TRUE(again.session->catchingUp());
    // Its own seat's answer given before is taken from the log, not asked.
    EXPECT_FALSE(again.session->answersHere(2));
    EXPECT_EQ(again.session->nextAnswer(1, 1)->character, "a");
    EXPECT_EQ(again.session->nextAnswer(3, 2)->character, "b");
    EXPECT_EQ(again.session->nextAnswer(2, 3)->character, "c");
    // Three of the four entries are taken, so the catch-up still holds; it ends with the fourth,
    // and only then does seat 2 answer from the keys here.
    EXPECT_TRUE(again.session->catchingUp());
    EXPECT_FALSE(again.session->news().caughtUp);
    EXPECT_EQ(again.session->nextAnswer(1, 4)->character, "d");
    EXPECT_FALSE(again.session->catchingUp());
    EXPECT_TRUE(again.session->news().caughtUp);
    EXPECT_FALSE(again.session->news().caughtUp);  // once
    EXPECT_TRUE(again.session->answersHere(2));
    // The fifth entry, and the first that the new machine gives itself: Ann accepts it as a
    // continuation of Bob's.
    again.session->answered(2, keyOf('e'), 5);
    EXPECT_EQ(ann.session->nextAnswer(2, 5)->character, "e");
    // Ann's news was not read until now, so both lines have been kept, in the order they happened.
    EXPECT_EQ(ann.session->news().lines, std::vector<std::string>({"Bob has left the room", "Bob is back"}));
}

TEST(Lobby, AServerThatCannotBeReachedSaysWhy)
{
    Hub hub;
    Machine machine{hub, "ann", 1};
    // The machine connected when it was built, so the broker is made unreachable afterwards and
    // connect() is called again. The failure shows as a retry with its reason.
    machine.broker.reachable = false;
    machine.session->connect();
    EXPECT_EQ(machine.session->state(), Broker::State::Retrying);
    EXPECT_EQ(machine.session->lastError(), "connection refused");
}

}  // namespace
