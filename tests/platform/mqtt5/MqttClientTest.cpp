// The MQTT 5 session: its timers and resends against a scripted transport
// and clock, then over TCP against a mosquitto that the test starts itself
// (connect, subscribe, publish, retained, the access rule, a refused
// password, the broker killed and started again).

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/mqtt5/MqttClient.h"
#include "testkit/ChildProcess.h"
#include "testkit/ScratchFolder.h"
#include "tests/platform/mqtt5/TcpLink.h"

using namespace platform::mqtt5;
using platform::Broker;
using namespace std::chrono_literals;

namespace {

// ---- a scripted transport and clock -----------------------------------------

struct Script : Transport, Clock {
    std::vector<std::string> calls;  // "open HOST PORT", "close"
    std::vector<Bytes> sent;
    double time = 100;
    std::optional<double> timer;

    void open(const std::string& host, int port) override
    {
        calls.push_back("open " + host + " " + std::to_string(port));
    }
    void send(const Bytes& bytes) override { sent.push_back(bytes); }
    void close() override { calls.push_back("close"); }
    double now() override { return time; }
    void wakeAt(double when) override { timer = when; }

    // The packets sent since the last call, decoded by type and topic.
    std::vector<std::string> takeSent()
    {
        std::vector<std::string> out;
        for (const auto& b : sent) {
            const int type = b[0] >> 4;
            std::string s = std::to_string(type);
            if (type == 3) {
                const std::size_t n =
                    static_cast<std::size_t>(b[2 + (b[1] & 0x80 ? 1 : 0)] << 8 | b[3 + (b[1] & 0x80 ? 1 : 0)]);
                const std::size_t at = 4 + (b[1] & 0x80 ? 1 : 0);
                s += " " + std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                                       b.begin() + static_cast<std::ptrdiff_t>(at + n));
                if (b[0] & 8) s += " dup";
            }
            out.push_back(s);
        }
        sent.clear();
        return out;
    }
};

void feed(MqttClient& c, const Bytes& b)
{
    c.onReceived(b.data(), b.size());
}

const Bytes kConnackOk = {0x20, 3, 0, 0, 0};

// The packet id of a sent PUBLISH at QoS 1 (a short topic, one length byte).
std::uint16_t packetIdOf(const Bytes& publish)
{
    const std::size_t n = static_cast<std::size_t>(publish[2] << 8 | publish[3]);
    return static_cast<std::uint16_t>(publish[4 + n] << 8 | publish[5 + n]);
}

Broker::Server server(const std::string& user, const std::string& password, int port = 1883)
{
    return Broker::Server{"127.0.0.1", port, user, password};
}

// Connected without a login, what it sent forgotten.
void connectedAnonymously(Script& s, MqttClient& c)
{
    c.connect(server("", ""), {}, "id");
    c.onOpened();
    feed(c, kConnackOk);
    s.takeSent();
}

}  // namespace

TEST(MqttClientSession, BacksOffFromOneSecondDoublingToThirtyAndNeverSpins)
{
    Script s;
    int wakes = 0;
    MqttClient c(s, s, [&] { ++wakes; });
    c.connect(server("ann", "secret"), {}, "id");
    EXPECT_EQ(c.state(), Broker::State::Connecting);
    ASSERT_EQ(s.calls, (std::vector<std::string>{"open 127.0.0.1 1883"}));
    std::vector<double> delays;
    for (int i = 0; i < 8; ++i) {
        c.onClosed("connection refused");
        EXPECT_EQ(c.state(), Broker::State::Retrying);
        EXPECT_EQ(c.lastError(), "connection refused");
        ASSERT_TRUE(s.timer);
        delays.push_back(*s.timer - s.time);
        // A timer that comes early does nothing and asks for the same time.
        const auto calls = s.calls.size();
        s.timer.reset();
        c.onTimer();
        EXPECT_EQ(s.calls.size(), calls);
        ASSERT_TRUE(s.timer);
        s.time += delays.back();
        c.onTimer();
        EXPECT_EQ(s.calls.back(), "open 127.0.0.1 1883");
    }
    EXPECT_EQ(delays, (std::vector<double>{1, 2, 4, 8, 16, 30, 30, 30}));
    EXPECT_GT(wakes, 0);
    // Once connected, the next loss starts again from one second.
    c.onOpened();
    feed(c, kConnackOk);
    EXPECT_EQ(c.state(), Broker::State::Connected);
    c.onClosed("");
    EXPECT_EQ(c.lastError(), "the connection was lost");
    EXPECT_EQ(*s.timer - s.time, 1);
}

TEST(MqttClientSession, PingsWhenQuietAndGivesUpOnASilentBroker)
{
    Script s;
    MqttClient c(s, s, {});
    connectedAnonymously(s, c);
    // Nothing to do for half the keepalive: one timer, at its end.
    ASSERT_TRUE(s.timer);
    EXPECT_EQ(*s.timer, s.time + MqttClient::kKeepAlive / 2.0);
    s.time = *s.timer;
    c.onTimer();
    EXPECT_EQ(s.takeSent(), (std::vector<std::string>{"12"}));
    feed(c, {0xD0, 0});
    s.time = *s.timer;
    c.onTimer();
    EXPECT_EQ(s.takeSent(), (std::vector<std::string>{"12"}));
    // No answer for the whole keepalive: the connection is given up and tried again.
    s.time = *s.timer;
    c.onTimer();
    EXPECT_EQ(c.state(), Broker::State::Retrying);
    EXPECT_EQ(s.calls.back(), "close");
    // A broker's own keepalive is the one kept.
    s.time = *s.timer;
    c.onTimer();
    c.onOpened();
    feed(c, {0x20, 6, 0, 0, 3, 0x13, 0, 4});
    EXPECT_EQ(*s.timer, s.time + 2);
}

TEST(MqttClientSession, ResendsWhatWasNotAcknowledgedInOrderAndWithinTheReceiveMaximum)
{
    Script s;
    MqttClient c(s, s, {});
    c.subscribe("vorra/1/+/lobby/+");
    c.publish("a", "1", false);  // kept until connected
    c.connect(server("ann", "pw"), {"vorra/1/ann/p", "gone"}, "id");
    c.onOpened();
    EXPECT_EQ(s.takeSent(), (std::vector<std::string>{"1"}));
    // The broker takes two at a time.
    feed(c, {0x20, 6, 0, 0, 3, 0x21, 0, 2});
    c.publish("b", "2", true);
    c.publish("c", "3", false, 60);
    const std::vector<Bytes> first = s.sent;
    EXPECT_EQ(s.takeSent(), (std::vector<std::string>{"8", "3 a", "3 b"}));
    // b is acknowledged: c goes.
    const std::uint16_t b = packetIdOf(first[2]);
    feed(c, {0x40, 2, static_cast<std::uint8_t>(b >> 8), static_cast<std::uint8_t>(b & 0xFF)});
    EXPECT_EQ(s.takeSent(), (std::vector<std::string>{"3 c"}));
    c.publish("d", "4", false);
    EXPECT_TRUE(s.takeSent().empty());
    EXPECT_EQ(c.unacknowledged(), 3u);
    // An unknown id, or b's again, changes nothing.
    feed(c, {0x40, 2, static_cast<std::uint8_t>(b >> 8), static_cast<std::uint8_t>(b & 0xFF)});
    feed(c, {0x40, 2, 0x7F, 0x7F});
    EXPECT_EQ(c.unacknowledged(), 3u);
    EXPECT_TRUE(s.takeSent().empty());

    c.onClosed("reset");
    EXPECT_EQ(c.state(), Broker::State::Retrying);
    s.time = *s.timer;
    c.onTimer();
    c.onOpened();
    s.takeSent();
    feed(c, kConnackOk);
    // Subscribed again, then every message not acknowledged, in order, the
    // ones sent before marked so.
    EXPECT_EQ(s.takeSent(), (std::vector<std::string>{"8", "3 a dup", "3 c dup", "3 d"}));
    EXPECT_EQ(c.unacknowledged(), 3u);
}

TEST(MqttClientSession, NoMoreInFlightThanItsOwnBoundWhateverTheBrokerAllows)
{
    // A broker that allows all 65,535 ids in flight and acknowledges none
    // would leave no packet id free.
    Script s;
    MqttClient c(s, s, {});
    connectedAnonymously(s, c);
    const std::size_t n = MqttClient::kMaxInFlight + 5;
    for (std::size_t i = 0; i < n; ++i) c.publish("t", std::to_string(i), false);
    EXPECT_EQ(s.sent.size(), MqttClient::kMaxInFlight);
    const std::uint16_t first = packetIdOf(s.sent.front());
    s.sent.clear();
    feed(c, {0x40, 2, static_cast<std::uint8_t>(first >> 8), static_cast<std::uint8_t>(first & 0xFF)});
    EXPECT_EQ(s.sent.size(), 1u);
    EXPECT_EQ(c.unacknowledged(), n - 1);
}

TEST(MqttClientSession, ARefusingConnackStopsTryingAndNeverShowsThePassword)
{
    struct Row {
        std::uint8_t code;
        Broker::State state;
        const char* words;
    };
    const std::vector<Row> rows = {
        {0x86, Broker::State::Refused, "the broker refused the connection: bad user name or password"},
        {0x87, Broker::State::Refused, "the broker refused the connection: not authorized"},
        {0x85, Broker::State::Refused, "the broker refused the connection: client identifier not valid"},
        {0x89, Broker::State::Retrying, "the broker refused the connection: server busy"},
        {0x9F, Broker::State::Retrying, "the broker refused the connection: connection rate exceeded"},
    };
    for (const auto& row : rows) {
        Script s;
        MqttClient c(s, s, {});
        c.connect(server("ann", "hunter2-secret"), {}, "id");
        c.onOpened();
        s.timer.reset();
        feed(c, {0x20, 3, 0, row.code, 0});
        EXPECT_EQ(c.state(), row.state) << row.words;
        EXPECT_EQ(c.lastError(), row.words);
        EXPECT_EQ(c.lastError().find("hunter2"), std::string::npos);
        if (row.state == Broker::State::Refused) {
            EXPECT_FALSE(s.timer) << "no retry is asked for";
            s.time += 100;
            c.onTimer();
            EXPECT_EQ(std::count(s.calls.begin(), s.calls.end(), "open 127.0.0.1 1883"), 1);
        }
    }
    // A protocol error from the broker is words too, and the link is tried again.
    Script s;
    MqttClient c(s, s, {});
    c.connect(server("ann", "hunter2-secret"), {}, "id");
    c.onOpened();
    feed(c, {0x20, 3, 4, 0, 0});
    EXPECT_EQ(c.state(), Broker::State::Retrying);
    EXPECT_EQ(c.lastError(), "the broker broke the protocol: a CONNACK with unknown flags");
    // So is what the transport says is no MQTT.
    s.time = *s.timer;
    c.onTimer();
    c.onOpened();
    feed(c, kConnackOk);
    c.onBroken("a text frame");
    EXPECT_EQ(c.state(), Broker::State::Retrying);
    EXPECT_EQ(c.lastError(), "the broker broke the protocol: a text frame");
    EXPECT_EQ(s.calls.back(), "close");
}

// Connected, one retained message sent and not yet acknowledged, and the
// goodbye asked for.
void leaveWithOneInFlight(Script& s, MqttClient& c)
{
    connectedAnonymously(s, c);
    c.publish("a", "1", true);
    s.takeSent();
    c.disconnect();
}

TEST(MqttClientSession, DisconnectWaitsForTheQueueThenSaysGoodbye)
{
    Script s;
    MqttClient c(s, s, {});
    leaveWithOneInFlight(s, c);
    EXPECT_EQ(c.state(), Broker::State::Idle);
    EXPECT_FALSE(c.finished());
    c.publish("b", "2", false);  // nothing more after a goodbye
    EXPECT_TRUE(s.takeSent().empty());
    feed(c, {0x40, 2, 0, 1});
    EXPECT_TRUE(c.finished());
    EXPECT_EQ(s.takeSent(), (std::vector<std::string>{"14"}));
    EXPECT_EQ(s.calls.back(), "close");

    // A broker that never acknowledges: the goodbye goes at the bound.
    Script t;
    MqttClient d(t, t, {});
    leaveWithOneInFlight(t, d);
    ASSERT_TRUE(t.timer);
    EXPECT_EQ(*t.timer, t.time + MqttClient::kGoodbyeWait);
    t.time = *t.timer;
    d.onTimer();
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(t.takeSent(), (std::vector<std::string>{"14"}));
}

TEST(MqttClientSession, TheThisMachineRuleAndTheWebSocketAddress)
{
    for (const char* host : {"localhost", "LocalHost", "127.0.0.1", "127.1.2.3", "::1", "[::1]"})
        EXPECT_TRUE(isThisMachine(host)) << host;
    for (const char* host : {"example.org", "127.0.0.1.example.org", "10.0.0.1", "127.0.0", "", "localhost.org"})
        EXPECT_FALSE(isThisMachine(host)) << host;
    // The page's WebSocket: TLS whenever the broker is elsewhere.
    EXPECT_EQ(webSocketUrl("127.0.0.1", 9001), "ws://127.0.0.1:9001/mqtt");
    EXPECT_EQ(webSocketUrl("localhost", 8080), "ws://localhost:8080/mqtt");
    EXPECT_EQ(webSocketUrl("::1", 9001), "ws://[::1]:9001/mqtt");
    EXPECT_EQ(webSocketUrl("[::1]", 9001), "ws://[::1]:9001/mqtt");
    EXPECT_EQ(webSocketUrl("mqtt.example.org", 8081), "wss://mqtt.example.org:8081/mqtt");
    EXPECT_EQ(webSocketUrl("2001:db8::1", 443), "wss://[2001:db8::1]:443/mqtt");
    for (const char* bad : {"", "user@host", "host/path", "host:1/x", "a b", "[::1", "::1]", "[]", "h?x", "h#x"})
        EXPECT_EQ(webSocketUrl(bad, 9001), "") << bad;
    EXPECT_EQ(webSocketUrl("example.org", 0), "");
    EXPECT_EQ(webSocketUrl("example.org", 65536), "");
}

// ---- against a real broker ---------------------------------------------------

namespace {

// The test's own mosquitto: its config, password file and access rule in a
// scratch folder, on a free loopback port, ended with the test.
class Mosquitto {
public:
    Mosquitto() : folder_("mqtt5-broker")
    {
        port_ = freePort();
        const std::string passwd = folder_.file("passwd");
        {
            std::ofstream(passwd) << "";
        }
        chmod(passwd.c_str(), 0600);
        for (const auto& [user, password] : {std::pair{"ann", "ann-pw"}, std::pair{"bob", "bob-pw"}}) {
            pid_t pid = testprocess::spawnChild({"mosquitto_passwd", "-b", passwd, user, password});
            int status = 0;
            waitpid(pid, &status, 0);
            if (status != 0) throw std::runtime_error("mosquitto_passwd failed");
        }
        // "pattern", not "topic": mosquitto gives a topic line before any
        // user line to anonymous clients alone.
        std::ofstream(folder_.file("acl")) << "pattern write vorra/1/%u/#\npattern read vorra/1/#\n";
        std::ofstream(folder_.file("mosquitto.conf"))
            << "listener " << port_
            << " 127.0.0.1\n"
            // Started as root it would become the user mosquitto, who cannot
            // read the scratch folder.
            << "user " << getpwuid(geteuid())->pw_name << "\n"
            << "allow_anonymous false\npassword_file " << passwd << "\nacl_file " << folder_.file("acl")
            << "\npersistence false\nmax_inflight_messages 3\nlog_dest file " << folder_.file("log") << "\n";
        start();
    }
    ~Mosquitto() { stop(SIGTERM); }

    int port() const { return port_; }
    void start()
    {
        pid_ = testprocess::spawnChild({MOSQUITTO_PROGRAM, "-c", folder_.file("mosquitto.conf")});
        // Ready once it takes a connection.
        for (int i = 0; i < 500; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<std::uint16_t>(port_));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            ::close(fd);
            if (up) return;
            std::this_thread::sleep_for(10ms);
        }
        throw std::runtime_error("mosquitto did not start");
    }
    void stop(int sig) { testprocess::endChild(pid_, sig); }

private:
    static int freePort()
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        ::close(fd);
        return ntohs(a.sin_port);
    }

    testkit::ScratchFolder folder_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// A client over TCP whose program side waits on its wake, as a window does.
class Player {
public:
    Player() : client_(link_, link_, [this] { woken(); }) { link_.start(client_); }
    ~Player() { link_.stop(); }

    MqttClient& client() { return client_; }
    mqtt5test::TcpLink& link() { return link_; }

    // Waits (on the wake, never polling) until the condition holds, at most 20 s.
    bool waitFor(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + 20s;
        std::unique_lock lock(mutex_);
        for (;;) {
            for (auto& m : client_.takeMessages()) messages_.push_back(m);
            if (condition()) return true;
            if (cv_.wait_until(lock, end, [&] { return woken_; })) {
                woken_ = false;
                continue;
            }
            for (auto& m : client_.takeMessages()) messages_.push_back(m);
            return condition();
        }
    }
    bool waitForState(Broker::State s)
    {
        return waitFor([&] { return client_.state() == s; });
    }
    std::vector<Broker::Message>& messages() { return messages_; }
    std::vector<std::string> payloadsOf(const std::string& topic)
    {
        std::vector<std::string> out;
        for (const auto& m : messages_)
            if (m.topic == topic) out.push_back(m.payload);
        return out;
    }

private:
    void woken()
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
        cv_.notify_all();
    }

    mqtt5test::TcpLink link_;
    MqttClient client_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool woken_ = false;
    std::vector<Broker::Message> messages_;
};

}  // namespace

TEST(MqttClientBroker, PublishesAndSubscribesUnderTheAccessRule)
{
    Mosquitto broker;
    Player ann, bob;
    ann.client().subscribe("vorra/1/#");
    ann.client().connect(server("ann", "ann-pw", broker.port()), {"vorra/1/ann/presence", "gone"}, "ann-1");
    bob.client().connect(server("bob", "bob-pw", broker.port()), {}, "bob-1");
    ASSERT_TRUE(ann.waitForState(Broker::State::Connected)) << ann.client().lastError();
    ASSERT_TRUE(bob.waitForState(Broker::State::Connected)) << bob.client().lastError();
    bob.client().subscribe("vorra/1/+/room/r/#");
    bob.client().subscribe("vorra/1/+/presence");
    // A subscription is in place once its own message comes back.
    bob.client().publish("vorra/1/bob/room/r/x", "ready", false);
    ASSERT_TRUE(bob.waitFor([&] { return bob.payloadsOf("vorra/1/bob/room/r/x").size() == 1; }));

    // Many at once, past the broker's three in flight: all, in order, once.
    std::vector<std::string> sent;
    for (int i = 0; i < 40; ++i) {
        sent.push_back("entry " + std::to_string(i));
        ann.client().publish("vorra/1/ann/room/r/entry", sent.back(), false);
    }
    ASSERT_TRUE(bob.waitFor([&] { return bob.payloadsOf("vorra/1/ann/room/r/entry").size() >= 40; }));
    EXPECT_EQ(bob.payloadsOf("vorra/1/ann/room/r/entry"), sent);
    ASSERT_TRUE(ann.waitFor([&] { return ann.payloadsOf("vorra/1/ann/room/r/entry").size() >= 40; }));
    EXPECT_EQ(ann.payloadsOf("vorra/1/ann/room/r/entry"), sent);
    EXPECT_TRUE(ann.waitFor([&] { return ann.client().unacknowledged() == 0; }));

    // A forged message under another user's topic is refused by the broker.
    bob.client().publish("vorra/1/ann/room/r/entry", "forged", false);
    bob.client().publish("vorra/1/bob/room/r/after", "after", false);
    ASSERT_TRUE(ann.waitFor([&] { return !ann.payloadsOf("vorra/1/bob/room/r/after").empty(); }));
    EXPECT_EQ(ann.payloadsOf("vorra/1/ann/room/r/entry").size(), 40u);
    EXPECT_TRUE(bob.waitFor([&] { return bob.client().unacknowledged() == 0; }));
    EXPECT_EQ(bob.client().lastError(), "the broker refused a message to vorra/1/ann/room/r/entry: not authorized");

    // ann's connection dies without a goodbye: the broker publishes her will.
    ann.link().stop();
    ASSERT_TRUE(bob.waitFor([&] { return !bob.payloadsOf("vorra/1/ann/presence").empty(); })) << "no will";
    EXPECT_EQ(bob.payloadsOf("vorra/1/ann/presence"), (std::vector<std::string>{"gone"}));
    // bob leaves with a goodbye.
    bob.client().disconnect();
    EXPECT_TRUE(bob.waitFor([&] { return bob.client().finished(); }));
}

TEST(MqttClientBroker, RetainedMessagesComeToALaterSubscriberAndAnEmptyOneRemovesThem)
{
    Mosquitto broker;
    {
        Player ann;
        ann.client().connect(server("ann", "ann-pw", broker.port()), {}, "ann-1");
        ann.client().publish("vorra/1/ann/lobby/room1", "open", true, 3600);
        ann.client().publish("vorra/1/ann/lobby/room2", "open too", true, 3600);
        ann.client().publish("vorra/1/ann/lobby/room2", "", true);
        // The expiry goes with the message: the broker keeps this one a second.
        ann.client().publish("vorra/1/ann/lobby/room3", "brief", true, 1);
        ASSERT_TRUE(ann.waitFor(
            [&] { return ann.client().state() == Broker::State::Connected && ann.client().unacknowledged() == 0; }));
        ann.client().disconnect();
        ASSERT_TRUE(ann.waitFor([&] { return ann.client().finished(); }));
    }
    std::this_thread::sleep_for(2100ms);
    // Subscribed in this order on the connection, the mark comes after
    // whatever the broker keeps for the lobby.
    Player bob;
    bob.client().subscribe("vorra/1/+/lobby/+");
    bob.client().subscribe("vorra/1/bob/mark");
    bob.client().publish("vorra/1/bob/mark", "m", false);
    bob.client().connect(server("bob", "bob-pw", broker.port()), {}, "bob-1");
    ASSERT_TRUE(bob.waitFor([&] { return !bob.payloadsOf("vorra/1/bob/mark").empty(); }));
    ASSERT_EQ(bob.messages().size(), 2u);
    EXPECT_EQ(bob.messages()[0].topic, "vorra/1/ann/lobby/room1");
    EXPECT_EQ(bob.messages()[0].payload, "open");
    EXPECT_TRUE(bob.messages()[0].retained);
    EXPECT_FALSE(bob.messages()[1].retained);
}

TEST(MqttClientBroker, AWrongPasswordIsRefusedOnceAndSaidWithoutIt)
{
    Mosquitto broker;
    Player ann;
    ann.client().connect(server("ann", "wrong-secret-words", broker.port()), {}, "ann-1");
    ASSERT_TRUE(ann.waitForState(Broker::State::Refused));
    // mosquitto's reason for a wrong password.
    EXPECT_EQ(ann.client().lastError(), "the broker refused the connection: not authorized");
    // Not tried again: the client asks for no timer and the link stays shut.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(ann.client().state(), Broker::State::Refused);
    EXPECT_EQ(ann.link().timerRuns(), 0);
}

TEST(MqttClientBroker, TheBrokerKilledAndStartedAgainLosesNothingAndDoublesNothing)
{
    Mosquitto broker;
    Player ann, bob;
    ann.client().subscribe("vorra/1/ann/#");
    bob.client().subscribe("vorra/1/ann/#");
    ann.client().connect(server("ann", "ann-pw", broker.port()), {}, "ann-1");
    bob.client().connect(server("bob", "bob-pw", broker.port()), {}, "bob-1");
    ASSERT_TRUE(ann.waitForState(Broker::State::Connected));
    ASSERT_TRUE(bob.waitForState(Broker::State::Connected));
    ann.client().publish("vorra/1/ann/e", "before", false);
    ASSERT_TRUE(ann.waitFor([&] { return ann.payloadsOf("vorra/1/ann/e").size() == 1; }));
    ASSERT_TRUE(bob.waitFor([&] { return bob.payloadsOf("vorra/1/ann/e").size() == 1; }));

    broker.stop(SIGKILL);
    ASSERT_TRUE(ann.waitForState(Broker::State::Retrying));
    ASSERT_TRUE(bob.waitForState(Broker::State::Retrying));
    // A broker killed while a packet of ann's was still unread resets the
    // connection instead of closing it: the words then name the reset too.
    EXPECT_EQ(ann.client().lastError().rfind("the connection was lost", 0), 0u) << ann.client().lastError();
    const int timersBefore = ann.link().timerRuns();
    for (const char* p : {"while away 1", "while away 2", "while away 3"})
        ann.client().publish("vorra/1/ann/e", p, false);
    // Trying again in the meantime costs a wake-up a backoff (1 s, then 2 s), no more.
    std::this_thread::sleep_for(2500ms);
    EXPECT_LE(ann.link().timerRuns() - timersBefore, 2);
    EXPECT_EQ(ann.client().state(), Broker::State::Retrying);
    EXPECT_EQ(ann.client().lastError(), "connection refused");
    broker.start();
    ASSERT_TRUE(ann.waitForState(Broker::State::Connected)) << ann.client().lastError();
    ASSERT_TRUE(bob.waitForState(Broker::State::Connected)) << bob.client().lastError();
    // ann's subscription is made again before her queue goes out on the new
    // connection: she hears all of it, in order, once.
    ann.client().publish("vorra/1/ann/e", "after", false);
    const std::vector<std::string> expected = {"before", "while away 1", "while away 2", "while away 3", "after"};
    ASSERT_TRUE(ann.waitFor([&] { return ann.payloadsOf("vorra/1/ann/e").size() >= expected.size(); }));
    EXPECT_EQ(ann.payloadsOf("vorra/1/ann/e"), expected);
    EXPECT_TRUE(ann.waitFor([&] { return ann.client().unacknowledged() == 0; }));
    // bob's subscription too, once both are back.
    ASSERT_TRUE(bob.waitFor([&] { return bob.payloadsOf("vorra/1/ann/e").back() == "after"; }));
}
