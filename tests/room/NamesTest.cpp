/*
 * Checks how room ids are made from random words, which users and ids are valid, and how topics
 * are built from them and parsed back. An id or user becomes one level of a topic, so the validity
 * rules keep out the separator and the wildcards. A topic asked for with a bad name comes back as
 * an empty string, and parsing accepts only what the builders can make.
 */
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "room/Names.h"

namespace {

using room::TopicKind;

// Fixed words, so the topics below are the same in each run.
const std::string kRoom = room::newRoomId({0x01234567u, 0x89abcdefu, 0xfedcba98u, 0x76543210u});

TEST(RoomId, TheBitsInOrderFiveAtATime)
{
    // 128 bits at five to a character fill 25 characters and leave three bits for the 26th. The
    // alphabet is a to z and then 2 to 7, so five zero bits are "a".
    EXPECT_EQ(room::newRoomId({0, 0, 0, 0}), std::string(26, 'a'));
    // The top bit alone is 10000, q; every bit set ends in 111 and two spare zeros.
    EXPECT_EQ(room::newRoomId({0x80000000u, 0, 0, 0}), "q" + std::string(25, 'a'));
    // Five set bits are 31, the last sign of the alphabet, "7". The final 11100 is 28, which is
    // "4".
    EXPECT_EQ(room::newRoomId({~0u, ~0u, ~0u, ~0u}), std::string(25, '7') + "4");
    // The lowest bit is the last character's top bit of three: 00100, e.
    EXPECT_EQ(room::newRoomId({0, 0, 0, 1}), std::string(25, 'a') + "e");
    EXPECT_EQ(kRoom.size(), 26u);
    EXPECT_TRUE(room::validRoomId(kRoom));
    EXPECT_TRUE(room::validRoomId(room::newRoomId({~0u, ~0u, ~0u, ~0u})));
}

TEST(RoomId, DistinctWordsGiveDistinctIds)
{
    std::set<std::string> ids;
    for (std::uint32_t i = 0; i < 128; ++i) {
        std::array<std::uint32_t, 4> words{};
        // Sets one bit out of the 128 at a time: i = 37 is bit 5 of word 1. If a bit were dropped
        // or two fell together, the set would hold fewer ids.
        words[i / 32] = 1u << (i % 32);
        ids.insert(room::newRoomId(words));
    }
    EXPECT_EQ(ids.size(), 128u);
}

TEST(RoomId, RefusesWhatNewRoomIdCannotMake)
{
    // The final "b" is in the alphabet but has the value 1, which sets a spare bit. As the two
    // spare bits are zero, a real id ends in a character whose value is a multiple of 4, such as
    // "a", "e" or "4".
    for (const std::string& id :
         std::vector<std::string>{std::string(), std::string(25, 'a'), std::string(27, 'a'), std::string(25, 'a') + "b",
                                  std::string(25, 'a') + "A", std::string(25, 'a') + "1", std::string(25, 'a') + "+",
                                  std::string(25, 'a') + "#", std::string(25, 'a') + "/", std::string(25, 'a') + '\0',
                                  "A" + std::string(25, 'a'), "8" + std::string(25, 'a')})
        EXPECT_FALSE(room::validRoomId(id)) << id;
}

TEST(User, OneTopicLevelOfPlainCharacters)
{
    // 32 characters is the longest user; 33 is refused below.
    for (const std::string& user : std::vector<std::string>{"a", "alice", "bob_2", "x-y", "0", std::string(32, 'z')})
        EXPECT_TRUE(room::validUser(user)) << user;
    // "/" would add a level to the topic, and "+" and "#" are the wildcards of a subscription, so
    // a user holding one could reach into the topics of others.
    for (const std::string& user : std::vector<std::string>{
             std::string(), std::string(33, 'z'), std::string("Alice"), std::string("a b"), std::string("a/b"),
             std::string("+"), std::string("#"), std::string("a+"), std::string("a\0b", 3), std::string("\xc3\xa9"),
             std::string("a.b"), std::string("$sys")})
        EXPECT_FALSE(room::validUser(user)) << user;
}

TEST(Topics, BuiltAndParsedBack)
{
    EXPECT_EQ(room::lobbyTopic("alice", kRoom), "vorra/1/alice/lobby/" + kRoom);
    EXPECT_EQ(room::joinTopic("bob", kRoom), "vorra/1/bob/room/" + kRoom + "/join");
    EXPECT_EQ(room::startTopic("alice", kRoom), "vorra/1/alice/room/" + kRoom + "/start");
    EXPECT_EQ(room::entryTopic("bob", kRoom), "vorra/1/bob/room/" + kRoom + "/entry");
    EXPECT_EQ(room::logTopic("bob", kRoom), "vorra/1/bob/room/" + kRoom + "/log");
    EXPECT_EQ(room::presenceTopic("bob", kRoom), "vorra/1/bob/room/" + kRoom + "/presence");
    EXPECT_EQ(room::lobbySubscription(), "vorra/1/+/lobby/+");
    // "+" stands for one level, here whichever user is sending, and "#" for what follows the room,
    // so one subscription brings in the join, start, entry, log and presence topics.
    EXPECT_EQ(room::roomSubscription(kRoom), "vorra/1/+/room/" + kRoom + "/#");
    for (const TopicKind kind :
         {TopicKind::Lobby, TopicKind::Join, TopicKind::Start, TopicKind::Entry, TopicKind::Log, TopicKind::Presence}) {
        const std::string topic = room::topicOf(kind, "carol_3", kRoom);
        const auto parsed = room::parseTopic(topic);
        ASSERT_TRUE(parsed) << topic;
        // The parts come back in the order user, room, kind, and equal to what went in.
        EXPECT_EQ(*parsed, (room::Topic{"carol_3", kRoom, kind})) << topic;
    }
}

TEST(Topics, NeverBuiltFromABadName)
{
    // The length is right and only the last character is bad, so a check of the length alone would
    // let this through.
    const std::string badRoom = std::string(25, 'a') + "#";
    for (const TopicKind kind :
         {TopicKind::Lobby, TopicKind::Join, TopicKind::Start, TopicKind::Entry, TopicKind::Log, TopicKind::Presence}) {
        // Failure is told by the empty string, so a caller has to look for it before using the
        // topic.
        EXPECT_EQ(room::topicOf(kind, "a/b", kRoom), "");
        EXPECT_EQ(room::topicOf(kind, "+", kRoom), "");
        EXPECT_EQ(room::topicOf(kind, "alice", badRoom), "");
        EXPECT_EQ(room::topicOf(kind, "alice", "+"), "");
    }
    EXPECT_EQ(room::roomSubscription("#"), "");
    EXPECT_EQ(room::roomSubscription(""), "");
}

TEST(Topics, ParseRefusesEverythingElse)
{
    const std::string r = kRoom;
    // Subscriptions are refused too, since a message arrives on a plain topic. An id one character
    // short or with a bad last character, a user of 33, and levels that are empty, missing or left
    // over fail as well. The text with a NUL is given its length, 20, so that the part after the
    // NUL is kept.
    for (const std::string& topic : std::vector<std::string>{
             std::string(),
             "vorra/1/+/lobby/+",
             "vorra/1/+/room/" + r + "/#",
             "vorra/1/alice/room/" + r + "/+",
             "vorra/1/#",
             "vorra/1/alice/lobby/" + r + "/",
             "vorra/1/alice/lobby/" + r + "/extra",
             "vorra/1/alice/lobby/",
             "vorra/1/alice/lobby",
             "vorra/1//lobby/" + r,
             "vorra/1/alice//" + r + "/join",
             "vorra/1/alice/room/" + r,
             "vorra/1/alice/room/" + r + "/",
             "vorra/1/alice/room/" + r + "/join/",
             "vorra/1/alice/room/" + r + "/join/more",
             "vorra/1/alice/room/" + r + "/JOIN",
             "vorra/1/alice/room/" + r + "/chat",
             "vorra/1/alice/room/" + r + "/lobby",
             "vorra/1/alice/room//join",
             "vorra/1/alice/room/" + r.substr(1) + "/join",
             "vorra/1/Alice/room/" + r + "/join",
             "vorra/1/ali ce/room/" + r + "/join",
             std::string("vorra/1/ali\0ce/room/", 20) + r + "/join",
             "vorra/1/alice/lobby/" + r.substr(0, 25) + "b",
             "vorra/2/alice/room/" + r + "/join",
             "Vorra/1/alice/room/" + r + "/join",
             "/vorra/1/alice/room/" + r + "/join",
             "vorra/1/alice/room/" + r + "/start\n",
             "$SYS/broker/uptime",
             "vorra/1/" + std::string(33, 'a') + "/lobby/" + r,
             "vorra/1/alice/game/" + r + "/join",
         })
        EXPECT_FALSE(room::parseTopic(topic)) << topic;
}

}  // namespace
