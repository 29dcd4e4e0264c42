#pragma once
// An MQTT 5 session (platform::Broker) over a byte transport that its owner
// drives: the owner opens, sends and closes what the client asks, feeds it
// the bytes and the open and close of the connection, and calls onTimer once
// the time the client asked for has come (keepalive pings, the backoff of a
// reconnect: 1 s, doubling to 30 s). Plain C++, no I/O of its own.
//
// Thread-safe: the program's thread calls the Broker side while the owner's
// thread (or, in a page, its event handlers) feeds it. The transport and the
// clock are called with the client's lock held, so they must not call the
// client back from inside; wake is called without it.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/mqtt5/MqttCodec.h"

namespace platform::mqtt5 {

class Transport {
public:
    virtual ~Transport() = default;
    // Starts a connection; the owner then calls onOpened or onClosed.
    virtual void open(const std::string& host, int port) = 0;
    virtual void send(const Bytes& bytes) = 0;
    // Ends the connection; the owner reports nothing more of it.
    virtual void close() = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds, from any fixed start; never going back.
    virtual double now() = 0;
    // The client's onTimer is to be called at (or after) that time; each
    // request replaces the one before.
    virtual void wakeAt(double when) = 0;
};

class MqttClient : public Broker {
public:
    static constexpr double kFirstBackoff = 1.0;
    static constexpr double kLongestBackoff = 30.0;
    // A ping goes after half of it: a browser wakes a hidden tab's timers
    // once a minute at the most, and the broker waits one and a half.
    static constexpr std::uint16_t kKeepAlive = 60;
    // How long an attempt may take from the open to the CONNACK.
    static constexpr double kConnectTimeout = 10.0;
    // How long a goodbye waits for the messages queued before it.
    static constexpr double kGoodbyeWait = 2.0;
    // QoS 1 messages in flight at once, whatever the broker allows, so that
    // a packet id is always free.
    static constexpr std::size_t kMaxInFlight = 1000;

    // wake: something came for the program (a message, another state).
    MqttClient(Transport& transport, Clock& clock, std::function<void()> wake);
    ~MqttClient() override = default;
    MqttClient(const MqttClient&) = delete;
    MqttClient& operator=(const MqttClient&) = delete;

    // Broker.
    void connect(const Server& server, const LastWill& will, const std::string& clientId) override;
    State state() const override;
    std::string lastError() const override;
    void subscribe(const std::string& filter) override;
    void unsubscribe(const std::string& filter) override;
    void publish(const std::string& topic, const std::string& payload, bool retained,
                 std::uint32_t expirySeconds = 0) override;
    std::vector<Message> takeMessages() override;
    // Sends the goodbye once the queued messages have left (or after
    // kGoodbyeWait); the owner waits on finished() if it wants to.
    void disconnect() override;

    // True once a disconnect has ended the connection.
    bool finished() const;
    // The QoS 1 messages not yet acknowledged by the broker.
    std::size_t unacknowledged() const;

    // The owner's side.
    void onOpened();
    void onReceived(const std::uint8_t* data, std::size_t size);
    // reason: what the transport knows, in words ("connection refused").
    void onClosed(const std::string& reason);
    // The transport took something that is no MQTT (a WebSocket's text
    // frame): the connection is given up and tried again.
    void onBroken(const std::string& what);
    void onTimer();

private:
    struct Outgoing {
        std::string topic;
        std::string payload;
        bool retained = false;
        std::uint32_t expirySeconds = 0;
        std::uint16_t packetId = 0;  // 0 while not sent on this connection
        bool sentBefore = false;     // on an earlier connection
    };
    enum class Link { None, Opening, AwaitingConnack, Up };

    // Each of these runs with the lock held.
    void attempt();
    void lost(const std::string& why, bool retry);
    void handle(const Packet& packet);
    void sendOutbox();
    void sendSubscription(const std::string& filter, bool subscribe);
    void sendBytes(const Bytes& bytes);
    std::uint16_t nextPacketId();
    void schedule();
    void setState(State s);
    void finishGoodbye();
    void finishWake();

    Transport& transport_;
    Clock& clock_;
    std::function<void()> wake_;

    mutable std::mutex mutex_;
    Server server_;
    LastWill will_;
    std::string clientId_;
    State state_ = State::Idle;
    Link link_ = Link::None;
    std::string lastError_;
    Decoder decoder_;
    std::vector<std::string> subscriptions_;
    std::deque<Outgoing> outbox_;
    std::vector<Message> inbox_;
    std::uint16_t lastPacketId_ = 0;
    std::uint16_t receiveMaximum_ = 65535;
    std::uint32_t brokerMaximumPacket_ = 0;
    double keepAlive_ = kKeepAlive;
    double backoff_ = kFirstBackoff;
    double lastSent_ = 0;
    double lastReceived_ = 0;
    std::optional<double> pingSentAt_;
    std::optional<double> retryAt_;
    std::optional<double> connectDeadline_;
    std::optional<double> goodbyeDeadline_;
    // The time last handed to the clock, until its onTimer.
    std::optional<double> scheduled_;
    std::vector<std::pair<std::uint16_t, std::string>> pendingSubscriptions_;
    bool closing_ = false;
    bool finished_ = false;
    bool wakePending_ = false;
};

// Whether a host name is this machine (loopback), where no TLS is needed.
bool isThisMachine(const std::string& host);

// The WebSocket address of a broker: ws:// to this machine, wss:// to any
// other ("wss://example.org:8081/mqtt"); "" for a host that is no plain
// name or address, or a port out of range.
std::string webSocketUrl(const std::string& host, int port);

}  // namespace platform::mqtt5
