// The desktop's broker connection against a mosquitto of the test's own
// (testkit/BrokerProcess) on loopback: messages, retained and expired ones,
// the will, the access rule, refusals, a broker that is not there yet and
// one killed and started again; the sim's waits on a real broker. Each wait
// is bounded; the whole program
// reports SKIP (exit 77) without mosquitto.
//
// Run with --will-child PORT it is the client that the will test kills.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/mqtt/MosquittoBroker.h"
#include "tests/platform/sim/SimTestSupport.h"
#include "testkit/BrokerProcess.h"
#include "testkit/ChildProcess.h"
#include "testkit/ScratchFolder.h"

namespace {

using platform::Broker;
using namespace std::chrono_literals;
using State = Broker::State;

const std::vector<testkit::BrokerProcess::User> kUsers = {
    {"alice", "alice-pass-1"}, {"bob", "bob-pass-2"}, {"carol", "carol-pass-3"}};

std::string passwordOf(const std::string& user)
{
    for (const auto& u : kUsers)
        if (u.name == user) return u.password;
    return "";
}

// A connection as the program has it: what came, taken at each wake (no
// polling), and waits on it bounded.
class Client {
public:
    Client()
    {
        broker.setWake([this] {
            std::lock_guard<std::mutex> lock(mutex_);
            ++wakes_;
            woken_.notify_all();
        });
    }

    void connect(int port, const std::string& user, const std::string& password, const std::string& id,
                 const Broker::LastWill& will = {})
    {
        broker.connect({"127.0.0.1", port, user, password}, will, id);
    }
    void connect(int port, const std::string& user, const Broker::LastWill& will = {})
    {
        connect(port, user, passwordOf(user), user + "-" + std::to_string(++clients_), will);
    }

    // True once done() holds, false when limit passes first.
    bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit = 10s)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            long seen;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                seen = wakes_;
            }
            for (auto& m : broker.takeMessages()) got.push_back(std::move(m));
            if (done()) return true;
            std::unique_lock<std::mutex> lock(mutex_);
            if (!woken_.wait_until(lock, until, [&] { return wakes_ != seen; })) {
                lock.unlock();
                for (auto& m : broker.takeMessages()) got.push_back(std::move(m));
                return done();
            }
        }
    }
    bool waitState(State state, std::chrono::seconds limit = 10s)
    {
        return waitUntil([&] { return broker.state() == state; }, limit);
    }
    bool waitMessage(const std::string& topic, const std::string& payload, std::chrono::seconds limit = 10s)
    {
        return waitUntil([&] { return count(topic, payload) > 0; }, limit);
    }
    int count(const std::string& topic, const std::string& payload) const
    {
        return static_cast<int>(std::count_if(got.begin(), got.end(), [&](const Broker::Message& m) {
            return m.topic == topic && m.payload == payload;
        }));
    }
    std::vector<std::string> payloadsOf(const std::string& topic) const
    {
        std::vector<std::string> payloads;
        for (const auto& m : got)
            if (m.topic == topic) payloads.push_back(m.payload);
        return payloads;
    }

    long wakes()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return wakes_;
    }

    platform::mqtt::MosquittoBroker broker;
    std::vector<Broker::Message> got;

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    long wakes_ = 0;
    int clients_ = 0;
};

class MosquittoBrokerTest : public ::testing::Test {
protected:
    // A wait that never ends ends the program (SIGALRM), failing the test.
    void SetUp() override { alarm(60); }
    void TearDown() override { alarm(0); }

    testkit::ScratchFolder folder{"mqtt_test"};
    testkit::BrokerProcess server{folder.str(), kUsers};
};

TEST(MosquittoBrokerHosts, PlainTextOnlyOnThisMachine)
{
    for (const char* host : {"localhost", "127.0.0.1", "127.1.2.3", "127.255.255.255", "::1"})
        EXPECT_TRUE(platform::mqtt::MosquittoBroker::isLocalHost(host)) << host;
    for (const char* host : {"", "128.0.0.1", "10.0.0.1", "127.0.0.1.example.org", "localhost.example.org",
                             "example.org", "::2", "[::1]", "0.0.0.0", "127.1", " 127.0.0.1"})
        EXPECT_FALSE(platform::mqtt::MosquittoBroker::isLocalHost(host)) << host;
}

// The machine's own name is no host of the plain-text list: where it names
// a loopback address, a listener of the test's there sees the client's
// first bytes, which must be a TLS handshake, never an MQTT CONNECT.
TEST(MosquittoBrokerHosts, ANameOfThisMachineGetsTls)
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) GTEST_SKIP() << "no host name";
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) GTEST_SKIP() << name << " is not known";
    sockaddr_in address = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
    freeaddrinfo(found);
    if ((ntohl(address.sin_addr.s_addr) >> 24) != 127) GTEST_SKIP() << name << " is no loopback address here";
    if (platform::mqtt::MosquittoBroker::isLocalHost(name)) GTEST_SKIP() << name << " is a loopback literal";

    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    address.sin_port = 0;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

    alarm(60);
    Client client;
    client.broker.connect({name, ntohs(address.sin_port), "alice", "alice-pass-1"}, {}, "alice-tls");
    const int peer = accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    unsigned char first = 0;
    ASSERT_EQ(read(peer, &first, 1), 1);
    EXPECT_EQ(first, 0x16) << "not a TLS handshake record";
    close(peer);
    close(listener);
    ASSERT_TRUE(client.waitState(State::Retrying));
    EXPECT_EQ(client.broker.lastError(), "the secure connection failed");
    alarm(0);
}

TEST_F(MosquittoBrokerTest, PublishesSubscribesAndTakesInOrderRetainedFlagged)
{
    Client alice, bob;
    // Published before the connection is asked for: sent once connected.
    bob.broker.publish("vorra/1/bob/lobby/early", "kept", true);
    bob.connect(server.port(), "bob");
    ASSERT_TRUE(bob.waitState(State::Connected)) << bob.broker.lastError();
    EXPECT_EQ(bob.broker.lastError(), "");
    bob.broker.publish("vorra/1/bob/lobby/room1", "open", true);

    alice.broker.subscribe("vorra/1/+/lobby/+");
    alice.connect(server.port(), "alice");
    ASSERT_TRUE(alice.waitMessage("vorra/1/bob/lobby/room1", "open")) << alice.broker.lastError();
    ASSERT_TRUE(alice.waitMessage("vorra/1/bob/lobby/early", "kept"));
    for (const auto& m : alice.got) EXPECT_TRUE(m.retained) << m.topic;

    // Live messages, in order, not retained; a binary payload whole. A
    // subscription is made on its way: the retained start coming shows it
    // made.
    bob.broker.publish("vorra/1/bob/room/room1/start", "go", true);
    alice.broker.subscribe("vorra/1/+/room/room1/#");
    ASSERT_TRUE(alice.waitMessage("vorra/1/bob/room/room1/start", "go"));
    const std::string binary("a\0b\xff", 4);
    for (int i = 0; i < 50; ++i) bob.broker.publish("vorra/1/bob/room/room1/entry", std::to_string(i), false);
    bob.broker.publish("vorra/1/bob/room/room1/entry", binary, false);
    ASSERT_TRUE(alice.waitMessage("vorra/1/bob/room/room1/entry", binary));
    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i) expected.push_back(std::to_string(i));
    expected.push_back(binary);
    EXPECT_EQ(alice.payloadsOf("vorra/1/bob/room/room1/entry"), expected);
    for (const auto& m : alice.got)
        if (m.topic == "vorra/1/bob/room/room1/entry") {
            EXPECT_FALSE(m.retained);
        }

    // Unsubscribed: nothing more of it. What alice sends after it reaches
    // the broker after it; a later message of a filter kept shows that
    // what came before it came.
    alice.broker.unsubscribe("vorra/1/+/room/room1/#");
    alice.broker.publish("vorra/1/alice/room/room1/entry", "unheard", false);
    alice.broker.publish("vorra/1/alice/lobby/room1", "last", true);
    ASSERT_TRUE(alice.waitMessage("vorra/1/alice/lobby/room1", "last"));
    EXPECT_EQ(alice.count("vorra/1/alice/room/room1/entry", "unheard"), 0);

    // An empty retained payload removes the retained message.
    bob.broker.publish("vorra/1/bob/lobby/early", "", true);
    ASSERT_TRUE(alice.waitMessage("vorra/1/bob/lobby/early", ""));
    Client carol;
    carol.broker.subscribe("vorra/1/bob/lobby/+");
    carol.connect(server.port(), "carol");
    ASSERT_TRUE(carol.waitMessage("vorra/1/bob/lobby/room1", "open"));
    EXPECT_EQ(carol.payloadsOf("vorra/1/bob/lobby/early"), std::vector<std::string>{});
}

TEST_F(MosquittoBrokerTest, AnExpiredRetainedMessageIsNotHandedOn)
{
    Client bob;
    bob.connect(server.port(), "bob");
    ASSERT_TRUE(bob.waitState(State::Connected)) << bob.broker.lastError();
    bob.broker.publish("vorra/1/bob/lobby/short", "soon gone", true, 1);
    bob.broker.publish("vorra/1/bob/lobby/long", "stays", true, 3600);
    bob.broker.publish("vorra/1/bob/lobby/plain", "stays too", true);

    Client early;
    early.broker.subscribe("vorra/1/bob/lobby/+");
    early.connect(server.port(), "alice");
    ASSERT_TRUE(early.waitMessage("vorra/1/bob/lobby/plain", "stays too"));
    EXPECT_EQ(early.count("vorra/1/bob/lobby/short", "soon gone"), 1);

    std::this_thread::sleep_for(2100ms);
    // Retained messages come together at the subscription: the one kept
    // last shows that the expired one would have come by then.
    Client late;
    late.broker.subscribe("vorra/1/bob/lobby/+");
    late.connect(server.port(), "carol");
    ASSERT_TRUE(late.waitMessage("vorra/1/bob/lobby/plain", "stays too"));
    EXPECT_EQ(late.count("vorra/1/bob/lobby/long", "stays"), 1);
    EXPECT_EQ(late.count("vorra/1/bob/lobby/short", "soon gone"), 0);
}

TEST_F(MosquittoBrokerTest, TheWillIsPublishedWhenTheClientIsKilledAndNotAtAGoodbye)
{
    const std::string presence = "vorra/1/alice/room/r/presence";
    Client bob;
    bob.broker.subscribe("vorra/1/alice/room/r/#");
    bob.connect(server.port(), "bob");
    ASSERT_TRUE(bob.waitState(State::Connected)) << bob.broker.lastError();

    pid_t child = testprocess::spawnChild({"/proc/self/exe", "--will-child", std::to_string(server.port())}, {}, -1,
                                          STDERR_FILENO);
    ASSERT_TRUE(bob.waitMessage(presence, "here"));
    EXPECT_EQ(bob.count(presence, "gone"), 0);
    testprocess::endChild(child, SIGKILL);
    ASSERT_TRUE(bob.waitMessage(presence, "gone"));

    // Retained: a client that comes later reads it.
    Client carol;
    carol.broker.subscribe(presence);
    carol.connect(server.port(), "carol");
    ASSERT_TRUE(carol.waitMessage(presence, "gone"));
    EXPECT_TRUE(carol.got.back().retained);

    // A goodbye: the will is not published.
    bob.got.clear();
    {
        Client alice;
        alice.connect(server.port(), "alice", {presence, "gone at a goodbye"});
        ASSERT_TRUE(alice.waitState(State::Connected)) << alice.broker.lastError();
        alice.broker.publish(presence, "here again", true);
        alice.broker.disconnect();
        EXPECT_EQ(alice.broker.state(), State::Idle);
        // Published no more.
        alice.broker.publish(presence, "after the goodbye", true);
    }
    ASSERT_TRUE(bob.waitMessage(presence, "here again"));
    bob.broker.subscribe("vorra/1/bob/room/r/mark");
    bob.broker.publish("vorra/1/bob/room/r/mark", "after", false);
    ASSERT_TRUE(bob.waitMessage("vorra/1/bob/room/r/mark", "after"));
    EXPECT_EQ(bob.count(presence, "gone at a goodbye"), 0);
    EXPECT_EQ(bob.count(presence, "after the goodbye"), 0);
}

TEST_F(MosquittoBrokerTest, APublishToAnotherUsersTopicIsNotDeliveredAndChangesNothing)
{
    const std::string presence = "vorra/1/alice/room/r/presence";
    Client alice, bob;
    alice.broker.subscribe("vorra/1/#");
    alice.connect(server.port(), "alice");
    ASSERT_TRUE(alice.waitState(State::Connected)) << alice.broker.lastError();
    alice.broker.publish(presence, "here", true);
    ASSERT_TRUE(alice.waitMessage(presence, "here"));

    bob.connect(server.port(), "bob");
    ASSERT_TRUE(bob.waitState(State::Connected)) << bob.broker.lastError();
    bob.broker.publish(presence, "forged", true);
    bob.broker.publish("vorra/1/alice/room/r/entry", "forged entry", false);
    bob.broker.publish("vorra/1/bob/room/r/entry", "bob's own", false);
    // bob's messages leave in order: his own one come shows the others
    // were refused.
    ASSERT_TRUE(alice.waitMessage("vorra/1/bob/room/r/entry", "bob's own"));
    EXPECT_EQ(alice.count(presence, "forged"), 0);
    EXPECT_EQ(alice.count("vorra/1/alice/room/r/entry", "forged entry"), 0);
    EXPECT_EQ(bob.broker.state(), State::Connected);

    Client carol;
    carol.broker.subscribe("vorra/1/alice/#");
    carol.connect(server.port(), "carol");
    ASSERT_TRUE(carol.waitMessage(presence, "here"));
    EXPECT_EQ(carol.payloadsOf(presence), std::vector<std::string>{"here"});
}

TEST_F(MosquittoBrokerTest, TheBrokersRefusalIsFinalAndItsWordsHoldNoPassword)
{
    struct Case {
        std::string user;
        std::string password;
        Broker::LastWill will;
        std::string words;
    };
    const std::vector<Case> cases = {
        {"alice", "Sesame-open-771", {}, "the user name or password is not accepted"},
        {"nobody", "Sesame-open-772", {}, "the user name or password is not accepted"},
        {"alice", "", {}, "the user name or password is not accepted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user + " / " + c.password);
        Client client;
        client.connect(server.port(), c.user, c.password, "refused-" + c.user, c.will);
        ASSERT_TRUE(client.waitState(State::Refused)) << client.broker.lastError();
        EXPECT_EQ(client.broker.lastError(), c.words);
        if (!c.password.empty()) {
            EXPECT_EQ(client.broker.lastError().find(c.password), std::string::npos);
        }
    }
    // Not tried again: past the first backoff, the broker has seen one
    // attempt of each.
    std::this_thread::sleep_for(1500ms);
    const std::string log = server.log();
    size_t refusals = 0;
    for (size_t at = log.find("not authorised"); at != std::string::npos; at = log.find("not authorised", at + 1))
        ++refusals;
    EXPECT_EQ(refusals, cases.size()) << log;
}

TEST_F(MosquittoBrokerTest, ABrokerNotThereIsRetriedWithItsWordsAndConnectedOnceItIs)
{
    server.stop();
    Client alice;
    alice.broker.subscribe("vorra/1/#");
    alice.connect(server.port(), "alice");
    ASSERT_TRUE(alice.waitState(State::Retrying));
    EXPECT_EQ(alice.broker.lastError(), "connection refused");
    alice.broker.publish("vorra/1/alice/room/r/entry", "while away", false);
    // Tried again after 1 s, then 2 s more (each failure wakes the
    // program): a busy loop would wake it hundreds of times.
    const long before = alice.wakes();
    std::this_thread::sleep_for(3500ms);
    const long attempts = alice.wakes() - before;
    EXPECT_GE(attempts, 1);
    EXPECT_LE(attempts, 4);
    EXPECT_EQ(alice.broker.state(), State::Retrying);
    server.start();
    ASSERT_TRUE(alice.waitState(State::Connected, 20s)) << alice.broker.lastError();
    EXPECT_EQ(alice.broker.lastError(), "");
    ASSERT_TRUE(alice.waitMessage("vorra/1/alice/room/r/entry", "while away"));

    Client far;
    far.broker.connect({"no-such-host.invalid", 8883, "alice", passwordOf("alice")}, {}, "far");
    ASSERT_TRUE(far.waitState(State::Retrying, 30s));
    EXPECT_EQ(far.broker.lastError(), "the server name is not known");
}

TEST_F(MosquittoBrokerTest, ABrokerKilledAndStartedAgainIsReconnectedWithNothingLostOrDoubled)
{
    const std::string entry = "vorra/1/bob/room/r/entry";
    Client alice, bob;
    alice.broker.subscribe("vorra/1/+/room/r/#");
    alice.connect(server.port(), "alice");
    bob.broker.subscribe("vorra/1/+/room/r/#");
    bob.connect(server.port(), "bob");
    ASSERT_TRUE(alice.waitState(State::Connected)) << alice.broker.lastError();
    ASSERT_TRUE(bob.waitState(State::Connected)) << bob.broker.lastError();
    bob.broker.publish("vorra/1/bob/room/r/log", "the log", true);
    ASSERT_TRUE(alice.waitMessage("vorra/1/bob/room/r/log", "the log"));
    ASSERT_TRUE(server.waitSaved("the log"));

    server.kill();
    ASSERT_TRUE(alice.waitState(State::Retrying)) << alice.broker.lastError();
    ASSERT_TRUE(bob.waitState(State::Retrying)) << bob.broker.lastError();
    EXPECT_EQ(bob.broker.lastError(), "the connection was lost");
    for (int i = 0; i < 5; ++i) bob.broker.publish(entry, "away " + std::to_string(i), false);

    server.start();
    ASSERT_TRUE(bob.waitState(State::Connected, 20s)) << bob.broker.lastError();
    ASSERT_TRUE(alice.waitState(State::Connected, 20s)) << alice.broker.lastError();
    // bob's subscription, made again before what waited was sent, has
    // them once each, in order.
    ASSERT_TRUE(bob.waitMessage(entry, "away 4"));
    // alice's subscription works again (the retained log comes at it, so
    // it survived), and a message after it comes to her.
    ASSERT_TRUE(alice.waitUntil([&] { return alice.count("vorra/1/bob/room/r/log", "the log") == 2; }));
    bob.broker.publish(entry, "back", false);
    ASSERT_TRUE(bob.waitMessage(entry, "back"));
    EXPECT_EQ(bob.payloadsOf(entry),
              (std::vector<std::string>{"away 0", "away 1", "away 2", "away 3", "away 4", "back"}));
    ASSERT_TRUE(alice.waitMessage(entry, "back"));
}

TEST_F(MosquittoBrokerTest, TheSimsWaitWithNothingDueBlocksUntilTheBrokerWakesItTheClockStanding)
{
    simtest::Sim sim("key a\n");
    Broker* broker = sim.platform.broker();
    ASSERT_NE(broker, nullptr);
    EXPECT_EQ(broker, sim.platform.broker());
    broker->subscribe("vorra/1/bob/room/r/entry");
    broker->connect({"127.0.0.1", server.port(), "alice", passwordOf("alice")}, {}, "alice-sim");
    // Each change of state wakes the wait.
    while (broker->state() != State::Connected) {
        ASSERT_NE(broker->state(), State::Refused) << broker->lastError();
        sim.platform.window().waitEvents(platform::kForever);
    }

    Client bob;
    bob.connect(server.port(), "bob");
    ASSERT_TRUE(bob.waitState(State::Connected)) << bob.broker.lastError();
    // Taken at the wake of a wait that is no key wait: the scripted key
    // stays for a key wait.
    std::thread later([&] {
        std::this_thread::sleep_for(200ms);
        bob.broker.publish("vorra/1/bob/room/r/entry", "hello", false);
    });
    std::vector<Broker::Message> taken;
    while (taken.empty()) {
        sim.platform.window().waitEvents(platform::kForever);
        taken = broker->takeMessages();
    }
    later.join();
    EXPECT_EQ(taken.front().payload, "hello");
    EXPECT_EQ(sim.lastKey, 0);
    EXPECT_EQ(sim.now(), 0.0);
    EXPECT_EQ(sim.lines(), std::vector<std::string>{});

    // A key wait presses the key, as without a broker; the next one, with
    // nothing left, waits for the broker.
    EXPECT_EQ(sim.waitForKey(), 65);
    std::thread again([&] {
        std::this_thread::sleep_for(100ms);
        bob.broker.publish("vorra/1/bob/room/r/entry", "again", false);
    });
    taken.clear();
    while (taken.empty()) {
        sim.platform.window().waitForInput(platform::kForever);
        taken = broker->takeMessages();
    }
    again.join();
    EXPECT_EQ(taken.front().payload, "again");
    EXPECT_EQ(sim.lines(), std::vector<std::string>{"0.000 key 65"});

    // Disconnected: the script's end ends the sim, as without a broker.
    broker->disconnect();
    EXPECT_THROW(sim.platform.window().waitForInput(platform::kForever), platform::sim::ScriptEnded);
}

// The client of the will test: connects as alice with a will, says it is
// here, and waits to be killed.
int willChild(int port)
{
    platform::mqtt::MosquittoBroker broker;
    broker.connect({"127.0.0.1", port, "alice", passwordOf("alice")}, {"vorra/1/alice/room/r/presence", "gone"},
                   "alice-killed");
    broker.publish("vorra/1/alice/room/r/presence", "here", true);
    for (;;) pause();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--will-child") return willChild(std::stoi(argv[2]));
    if (!testkit::BrokerProcess::available()) {
        std::printf("SKIP: mosquitto is not installed\n");
        return 77;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
