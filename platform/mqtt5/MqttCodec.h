#pragma once
// MQTT 5 packets as bytes, both ways, with no I/O: what a client sends
// (encode*) and an incremental decoder of what a broker sends. The decoder
// reads only inside what it was fed, refuses a packet over kMaxPacketSize
// and any malformed length, string or property, and then reports the
// protocol error and decodes nothing more.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::mqtt5 {

using Bytes = std::vector<std::uint8_t>;

// The largest packet either side sends or takes, header included; the client
// tells the broker so in its CONNECT.
constexpr std::size_t kMaxPacketSize = 256 * 1024;

enum class PacketType : std::uint8_t {
    Connect = 1,
    Connack = 2,
    Publish = 3,
    Puback = 4,
    Subscribe = 8,
    Suback = 9,
    Unsubscribe = 10,
    Unsuback = 11,
    Pingreq = 12,
    Pingresp = 13,
    Disconnect = 14,
};

struct ConnectOptions {
    std::string clientId;
    std::string user;  // "" sends none
    std::string password;
    std::uint16_t keepAliveSeconds = 30;
    // A will with an empty topic is none; a will is always retained.
    std::string willTopic;
    std::string willPayload;
};

struct PublishOptions {
    std::string topic;
    std::string payload;
    int qos = 0;  // 0 or 1
    bool retain = false;
    bool dup = false;
    std::uint16_t packetId = 0;       // QoS 1 only, never 0
    std::uint32_t expirySeconds = 0;  // 0: no expiry
};

// Each throws std::length_error when a field is longer than MQTT allows
// (a string over 65,535 bytes, a packet over kMaxPacketSize) and
// std::invalid_argument for a QoS or packet id MQTT does not allow.
Bytes encodeConnect(const ConnectOptions& options);
Bytes encodePublish(const PublishOptions& options);
Bytes encodePuback(std::uint16_t packetId);
// Every filter at QoS 1.
Bytes encodeSubscribe(std::uint16_t packetId, const std::vector<std::string>& filters);
Bytes encodeUnsubscribe(std::uint16_t packetId, const std::vector<std::string>& filters);
Bytes encodePingreq();
// A normal goodbye: the broker does not publish the will.
Bytes encodeDisconnect();

// The size in bytes of a PUBLISH of that topic and payload with an expiry.
std::size_t publishSize(std::size_t topicBytes, std::size_t payloadBytes);

// A packet from the broker, the fields its type has.
struct Packet {
    PacketType type = PacketType::Pingresp;
    std::uint8_t reasonCode = 0;            // CONNACK, PUBACK, DISCONNECT
    bool sessionPresent = false;            // CONNACK
    std::uint16_t packetId = 0;             // PUBLISH at QoS 1, PUBACK, SUBACK, UNSUBACK
    std::vector<std::uint8_t> reasonCodes;  // SUBACK, UNSUBACK: one a filter
    // CONNACK's properties that a client must follow (0: not given).
    std::uint16_t serverKeepAlive = 0;
    bool hasServerKeepAlive = false;
    std::uint16_t receiveMaximum = 0;
    std::uint32_t maximumPacketSize = 0;
    std::string reasonString;  // any packet's, "" when none
    // PUBLISH.
    std::string topic;
    std::string payload;
    int qos = 0;
    bool retain = false;
    bool dup = false;
};

class Decoder {
public:
    enum class Status { Packet, NeedMore, Error };

    void feed(const std::uint8_t* data, std::size_t size);
    // The next whole packet into out; NeedMore until its bytes have come;
    // Error (and from then on) for a packet that breaks the protocol.
    Status next(Packet& out);
    // What was wrong, in words; "" before an error.
    const std::string& error() const { return error_; }
    // Forgets everything, for a new connection.
    void reset();

private:
    Status fail(std::string why);

    Bytes buffer_;
    std::size_t start_ = 0;  // the first byte not yet decoded
    std::string error_;
};

// The words for a reason code of MQTT 5 ("bad user name or password").
std::string reasonText(std::uint8_t code);

}  // namespace platform::mqtt5
