// vorranet's spoken flow on the simulated platform, with a broker of the
// test's own: the server asked for (the password said only as stars, and
// never traced), a room created and started, a room joined, a server that
// cannot be reached.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sim/Script.h"
#include "platform/sim/SimPlatform.h"
#include "room/Names.h"
#include "room/NetFlow.h"
#include "room/ServerSettings.h"
#include "room/Session.h"
#include "tests/board_game/FixedGames.h"
#include "tests/room/FakeBroker.h"
#include "board_game/RoomGame.h"
#include "board_game/SavedGame.h"
#include "testkit/FileText.h"
#include "testkit/ForwardingPlatform.h"
#include "testkit/GameFolder.h"
#include "testkit/ScratchFolder.h"

namespace {

using platform::Broker;
using roomtest::FakeBroker;
using roomtest::Hub;

// The simulated platform with the test's broker.
class NetPlatform final : public testkit::ForwardingPlatform {
public:
    NetPlatform(platform::Platform& sim, Broker& broker) : ForwardingPlatform(sim), broker_(broker) {}
    Broker* broker() override { return &broker_; }

private:
    Broker& broker_;
};

// One vorranet on a script, in a game folder of its own.
struct Player {
    Player(Hub& hub, const std::string& script) : broker(hub)
    {
        platform::sim::SimOptions options;
        options.programFolder = folder.root().string();
        options.documentsFolder = folder.documents().string();
        options.seedWords = {7, 7, 7, 7};
        sim = std::make_unique<platform::sim::SimPlatform>(platform::sim::parseScript(script), options, trace);
    }
    void run()
    {
        testkit::InFolder in(folder.root());
        NetPlatform platform(*sim, broker);
        try {
            room::runNet(platform);
        } catch (const platform::sim::SimStop& stop) {
            ended = stop.message();
        }
    }
    std::vector<std::string> spoken() const
    {
        std::vector<std::string> lines;
        std::istringstream in(trace.str());
        for (std::string line; std::getline(in, line);) {
            const std::size_t at = line.find(" speak");
            if (at == std::string::npos) continue;
            const std::size_t text = line.find(' ', at + 1);
            lines.push_back(text == std::string::npos ? "" : line.substr(text + 1));
        }
        return lines;
    }
    bool said(const std::string& line) const
    {
        const auto lines = spoken();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    testkit::GameFolder folder{PROGRAM_DIR, "vorranet"};
    std::ostringstream trace;
    FakeBroker broker;
    std::unique_ptr<platform::sim::SimPlatform> sim;
    std::string ended;
};

// The start the user's room retained.
room::StartMessage startIn(const Hub& hub, const std::string& user)
{
    for (const auto& [topic, payload] : hub.retained) {
        const auto parsed = room::parseTopic(topic);
        if (parsed && parsed->user == user && parsed->kind == room::TopicKind::Start)
            return room::decodeStart(payload).value_or(room::StartMessage{});
    }
    return {};
}

const char* kServerKeys = R"(
type localhost
key enter
key enter
type ann
key enter
type zq9x
key enter
)";

TEST(NetFlow, TheServerIsAskedForThenARoomIsCreatedAndStarted)
{
    Hub hub;
    Player ann(hub, std::string(kServerKeys) + R"(
key c
type ann
key enter
key y
key y
key enter
key n
)");
    ann.run();
    const room::StartMessage start = startIn(hub, "ann");
    ASSERT_EQ(start.seats.size(), 1u) << ann.trace.str();
    EXPECT_EQ(start.seats[0].name, "ann");
    EXPECT_EQ(start.creator, "ann");
    EXPECT_EQ(start.seed.size(), 4u);
    // The game itself has begun here.
    EXPECT_TRUE(ann.said("ann Do you want car INSURANCE?")) << ann.trace.str();

    for (const char* line :
         {"welcome to vorra net", "enter the name of the server", "enter your password on the server",
          "press c to create a room or j to join one", "press enter to start the game", "May I, the computer play?"})
        EXPECT_TRUE(ann.said(line)) << line << "\n" << ann.trace.str();
    const auto lines = ann.spoken();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "star"), 4);

    // The room is in the lobby as in play, its start retained.
    const auto lobby = std::find_if(hub.retained.begin(), hub.retained.end(),
                                    [](const auto& kv) { return kv.first.rfind("vorra/1/ann/lobby/", 0) == 0; });
    ASSERT_NE(lobby, hub.retained.end());
    EXPECT_TRUE(room::decodeLobby(lobby->second)->inPlay);

    // The password is kept for its owner alone, and was never said or traced.
    const std::string settings = ann.folder.file(room::kServerSettingsFile).string();
    struct stat st {};
    ASSERT_EQ(stat(settings.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(testkit::fileText(settings).find("password=zq9x"), std::string::npos);
    EXPECT_EQ(ann.trace.str().find("zq9x"), std::string::npos);
}

TEST(NetFlow, TheCreatorResumesTheSavedRoomGameWithItsSeats)
{
    Hub hub;
    // Ann's machine keeps the room game she saved: Ann and the computer.
    Player ann(hub, std::string(kServerKeys) + R"(
key c
type ann
key enter
key y
key y
key y
key enter
)");
    const std::string saved = game::encodeSavedGame(fixedgames::midGame());
    testkit::writeFile(ann.folder.file("vorranet.sav"), saved);
    ann.run();
    const room::StartMessage start = startIn(hub, "ann");
    EXPECT_TRUE(ann.said("Would you like to resume the saved room game?")) << ann.trace.str();
    EXPECT_EQ(start.savedGame, saved);
    ASSERT_EQ(start.seats.size(), 2u) << ann.trace.str();
    EXPECT_EQ(start.seats[0].name, "Ann");
    EXPECT_EQ(start.seats[0].user, "ann");
    EXPECT_TRUE(start.seats[1].computer);
    // Not asked again who plays: the game goes on where it was saved.
    EXPECT_FALSE(ann.said("May I, the computer play?"));
    EXPECT_TRUE(ann.said(" getting saved game ")) << ann.trace.str();
}

TEST(NetFlow, AnOpenRoomIsJoinedAndTheGameStartsWithItsSeats)
{
    Hub hub;
    // Ann's room, open; she starts it as soon as Bob asks to join.
    std::ostringstream annTrace;
    platform::sim::SimOptions options;
    options.seedWords = {1, 2, 3, 4};
    platform::sim::SimPlatform annSim(platform::sim::Script{}, options, annTrace);
    FakeBroker annBroker(hub);
    room::Session annSession(annSim, annBroker, {"localhost", 1883, "ann", "a"}, "");
    annSession.connect();
    const std::string id = annSession.createRoom("Ann", true);
    hub.published = [&, id](const std::string& topic) {
        if (topic != room::joinTopic("bob", id)) return;
        annSession.pump();
        room::StartMessage start;
        start.gameVersion = game::kGameVersion;
        start.rulesDigest = room::digestHex(game::rulesDigest());
        start.seed = {1, 2, 3, 4};
        start.creator = "ann";
        start.seats.push_back({false, "ann", "Ann", 0});
        for (const room::JoinAsked& join : annSession.joinsAsked())
            start.seats.push_back({false, join.user, join.request.name, join.request.voice});
        annSession.start(start);
    };

    Player bob(hub, R"(
key j
key enter
type bob
key enter
key y
key y
key s
)");
    testkit::writeFile(bob.folder.file(room::kServerSettingsFile),
                       "0\r\n0\r\nhost=localhost\nport=1883\nuser=bob\npassword=b\n");
    bob.run();
    EXPECT_TRUE(bob.said("Ann's room")) << bob.trace.str();
    EXPECT_TRUE(bob.said("press s to sit at a seat or l to listen"));
    EXPECT_TRUE(bob.said("waiting for Ann to start the game"));
    const room::StartMessage start = startIn(hub, "ann");
    ASSERT_EQ(start.seats.size(), 2u);
    EXPECT_EQ(start.seats[1].name, "bob");
    EXPECT_EQ(start.seats[1].user, "bob");
    EXPECT_FALSE(bob.said("enter the name of the server"));
}

TEST(NetFlow, AServerThatCannotBeReachedIsSaidWithWhatWasTried)
{
    Hub hub;
    Player ann(hub, std::string(kServerKeys) + "key esc\n");
    ann.broker.reachable = false;
    ann.run();
    EXPECT_TRUE(ann.said("the server localhost at port 1883 cannot be reached")) << ann.trace.str();
    EXPECT_TRUE(ann.said("connection refused"));
    EXPECT_TRUE(ann.said("press enter to try again, s to change the server, or escape to leave"));
    EXPECT_TRUE(ann.said("Exiting program"));
    EXPECT_TRUE(hub.retained.empty());
}

TEST(NetFlow, TheServerTakesThePunctuationKeysSymbols)
{
    // The console's character of the full stop's key is no full stop; a
    // server's address, a user name and a password need the symbols.
    Hub hub;
    Player ann(hub, R"(
type 127
key vk190
type 0
key vk190
type 0
key vk190
type 1
key enter
key enter
type ann
key vk189
type x
key enter
type zq
key vk190
key shift
key vk190
key shift
key vk191
type 9
key enter
key esc
)");
    ann.broker.reachable = false;
    ann.run();
    EXPECT_TRUE(ann.said("the server 127.0.0.1 at port 1883 cannot be reached")) << ann.trace.str();
    const std::string settings = testkit::fileText(ann.folder.file(room::kServerSettingsFile).string());
    EXPECT_NE(settings.find("host=127.0.0.1\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("user=ann-x\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("password=zq.>?9\n"), std::string::npos) << settings;
}

TEST(NetFlow, AGameOnTheDataFolderKeepsTheFlowOut)
{
    // vorra holds the data folder's lock while it runs; a page's storage
    // keeps only what that lock's holder writes.
    Hub hub;
    Player ann(hub, std::string(kServerKeys) + "key esc\n");
    const auto held = ann.sim->files().lockExclusive(ann.folder.file("vorra.lock").string());
    ASSERT_EQ(held->state(), platform::FileLock::State::Held);
    ann.run();
    EXPECT_TRUE(ann.said("sorry, but vorra is already running, and only one game can be played at a time"))
        << ann.trace.str();
    EXPECT_FALSE(ann.said("enter the name of the server"));
}

}  // namespace
