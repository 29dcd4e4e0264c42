/*
 * Turns option structs into MQTT 5 packets and a received byte stream back into Packet values.
 * Encoders with a body build it first, then packet() puts the type byte and length in front, as
 * the length is known only then. On the way back, feed() buffers bytes, next() measures one packet
 * from its header, waits until it is whole and passes its body through a Reader to decodeBody(). A
 * Reader failure gives zeros or empty strings from then on, so callers test ok() before judging a
 * value. next() copies that failure into the decoder, which stays stopped until reset().
 */
#include "platform/mqtt5/MqttCodec.h"

#include <stdexcept>
#include <utility>

#include "platform/Utf8.h"

namespace platform::mqtt5 {

namespace {

constexpr std::size_t kMaxString = 0xFFFF;
// 128 to the fourth power less one: four length bytes carry seven bits each.
constexpr std::uint32_t kMaxVarint = 268'435'455;

// Property identifiers the client sends or reads.
constexpr std::uint8_t kMessageExpiry = 0x02;
constexpr std::uint8_t kServerKeepAlive = 0x13;
constexpr std::uint8_t kReasonString = 0x1F;
constexpr std::uint8_t kReceiveMaximum = 0x21;
constexpr std::uint8_t kTopicAlias = 0x23;
constexpr std::uint8_t kMaximumPacketSize = 0x27;

// Seven bits a byte, lowest group first, with the top bit set while more follow: 300 gives 44 +
// 128 and then 2, so AC 02. The loop tests at its end so that 0 still writes one byte.
void putVarint(Bytes& out, std::uint32_t value)
{
    do {
        std::uint8_t byte = value % 128;
        value /= 128;
        if (value > 0) byte |= 0x80;
        out.push_back(byte);
    } while (value > 0);
}

// Has to count exactly the bytes putVarint writes: 127 takes one, 128 takes two, 16384 takes
// three.
std::size_t varintSize(std::size_t value)
{
    std::size_t n = 1;
    while (value >= 128) {
        value /= 128;
        ++n;
    }
    return n;
}

// High byte first, the order Reader::u16 puts back together.
void put16(Bytes& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void put32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

void putString(Bytes& out, const std::string& s)
{
    // Checked before the cast below, which would turn a size of 65536 into a length of 0 and leave
    // the text to be read as the next fields.
    if (s.size() > kMaxString) throw std::length_error("an MQTT string longer than 65535 bytes");
    put16(out, static_cast<std::uint16_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// The fixed header before the body.
Bytes packet(std::uint8_t first, const Bytes& body)
{
    // Counts the type byte and the length bytes too. The largest body that passes is 262140 bytes:
    // with one type byte and three length bytes it makes exactly 262144. The check also keeps the
    // cast to 32 bits below from losing anything.
    if (body.size() + 1 + varintSize(body.size()) > kMaxPacketSize)
        throw std::length_error("an MQTT packet larger than the limit");
    Bytes out;
    // One type byte and at most four length bytes.
    out.reserve(body.size() + 5);
    out.push_back(first);
    putVarint(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// SUBSCRIBE and UNSUBSCRIBE share this layout; they differ in the first byte and in the options
// byte that follows each filter of a SUBSCRIBE.
Bytes filterPacket(std::uint8_t first, std::uint16_t packetId, const std::vector<std::string>& filters,
                   bool withOptions)
{
    if (packetId == 0) throw std::invalid_argument("packet id 0");
    if (filters.empty()) throw std::invalid_argument("no topic filter");
    Bytes body;
    put16(body, packetId);
    putVarint(body, 0);  // no properties
    for (const auto& filter : filters) {
        putString(body, filter);
        if (withOptions) body.push_back(0x01);  // QoS 1, the rest as MQTT's defaults
    }
    return packet(first, body);
}

// Reads a packet's body, never past its end; the first failure sticks.
class Reader {
public:
    // Borrows the bytes without copying them, so they must stay in place for as long as the Reader
    // is used.
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), end_(size) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    bool atEnd() const { return pos_ == end_; }
    std::size_t left() const { return end_ - pos_; }

    std::uint8_t byte()
    {
        // The 0 of a failed read looks like a real 0, which is why checks for a zero id or limit
        // ask ok() first.
        if (!need(1)) return 0;
        return data_[pos_++];
    }
    std::uint16_t u16()
    {
        if (!need(2)) return 0;
        const std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] << 8 | data_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    std::uint32_t u32()
    {
        // Asks for all four bytes at once, so a value cut short fails before any of it is read.
        if (!need(4)) return 0;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | data_[pos_ + i];
        pos_ += 4;
        return v;
    }
    std::uint32_t varint()
    {
        // The reverse of putVarint: AC 02 gives 44 * 1 + 2 * 128 = 300. A fourth byte that still
        // has its top bit set is an error.
        std::uint32_t value = 0;
        std::uint32_t scale = 1;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t b = byte();
            // Without this test the 0 of a failed read would pass for a last byte and end the
            // number as if it were whole.
            if (!ok()) return 0;
            value += (b & 0x7F) * scale;
            if ((b & 0x80) == 0) {
                // The shortest form only.
                if (i > 0 && (b & 0x7F) == 0) fail("a length in a longer form than needed");
                // Also reached after the failure above (80 00 for zero, say), so the result counts
                // only while ok() holds.
                return value;
            }
            scale *= 128;
        }
        fail("a variable length of more than four bytes");
        return 0;
    }
    std::string binary()
    {
        const std::uint16_t n = u16();
        // When the length itself could not be read, n is 0, but need() still refuses because the
        // error is already set.
        if (!need(n)) return {};
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }
    // Well-formed UTF-8 without U+0000, as MQTT asks of its strings.
    std::string text()
    {
        std::string s = binary();
        for (std::size_t i = 0; ok() && i < s.size();) {
            std::size_t length = 0;
            // A length of 0 is taken as malformed; it would also keep i from moving and the loop
            // from ending.
            const char32_t c = text::decodeUtf8(s, i, length);
            if (length == 0 || c == 0) {
                fail("a string that is not well-formed UTF-8");
                return {};
            }
            i += length;
        }
        return s;
    }
    std::string rest()
    {
        std::string s(reinterpret_cast<const char*>(data_ + pos_), end_ - pos_);
        pos_ = end_;
        return s;
    }
    // The error text doubles as the failed state, so a reason must not be empty. Moving to the end
    // makes atEnd() true, which stops the optional fields and loops of callers.
    void fail(std::string why)
    {
        if (error_.empty()) error_ = std::move(why);
        pos_ = end_;
    }
    // The properties' length and the properties, into out; any identifier
    // MQTT 5 does not define, or one cut short, is an error.
    void properties(Packet& out)
    {
        const std::uint32_t length = varint();
        if (!ok()) return;
        if (length > left()) return fail("properties longer than their packet");
        // A second Reader limited to the properties keeps a wrong length inside one of them from
        // reading on into the payload or reason codes. Its error is handed to this Reader
        // afterwards.
        Reader inner(data_ + pos_, length);
        pos_ += length;
        while (inner.ok() && !inner.atEnd()) inner.property(out);
        if (!inner.ok()) fail(inner.error());
    }

private:
    bool need(std::size_t n)
    {
        if (!ok()) return false;
        // Compares with what is left instead of adding n to pos_, so a large n cannot overflow.
        // This relies on pos_ never passing end_.
        if (n > end_ - pos_) {
            fail("a packet shorter than its fields");
            return false;
        }
        return true;
    }
    // Reads one identifier and its value. Values that Packet has no field for are still read by
    // their own type, since a property carries no length of its own to skip by.
    void property(Packet& out)
    {
        const std::uint8_t id = byte();
        switch (id) {
        case 0x01:
        case 0x17:
        case 0x19:
        case 0x24:
        case 0x25:
        case 0x28:
        case 0x29:
        case 0x2A:
            byte();
            break;
        case kServerKeepAlive:
            out.serverKeepAlive = u16();
            // A separate flag, because a keep alive of 0 is a value a broker may send (it turns
            // keep alive off) and must differ from none given.
            out.hasServerKeepAlive = true;
            break;
        case kReceiveMaximum:
            out.receiveMaximum = u16();
            // ok() keeps a value cut short, which also reads as 0, from being taken for a real 0.
            if (ok() && out.receiveMaximum == 0) fail("a receive maximum of 0");
            break;
        case kTopicAlias:
            // The client allows no topic alias (its CONNECT says none).
            fail("a topic alias, which was not allowed");
            break;
        case 0x22:
            u16();
            break;
        case kMaximumPacketSize:
            out.maximumPacketSize = u32();
            if (ok() && out.maximumPacketSize == 0) fail("a maximum packet size of 0");
            break;
        case kMessageExpiry:
        case 0x11:
        case 0x18:
            u32();
            break;
        case 0x0B:
            varint();
            break;
        case kReasonString:
            out.reasonString = text();
            break;
        case 0x03:
        case 0x08:
        case 0x12:
        case 0x15:
        case 0x1A:
        case 0x1C:
            text();
            break;
        case 0x09:
        case 0x16:
            binary();
            break;
        case 0x26:
            // This property is a pair of strings, and both must be read to reach the next one.
            text();
            text();
            break;
        default:
            // Without knowing the value's type there is no way to find where the next property
            // starts, so decoding cannot go on.
            fail("an unknown property");
        }
    }

    const std::uint8_t* data_;
    std::size_t pos_ = 0;
    std::size_t end_;
    std::string error_;
};

void decodeBody(std::uint8_t first, Reader& r, Packet& out)
{
    const std::uint8_t flags = first & 0x0F;
    const auto type = static_cast<PacketType>(first >> 4);
    // Clears what an earlier packet left in a reused object. After a failure out may be partly
    // filled and should not be used.
    out = Packet{};
    out.type = type;
    if (type != PacketType::Publish && flags != 0) return r.fail("a packet with flags its type does not have");
    switch (type) {
    case PacketType::Connack: {
        const std::uint8_t ack = r.byte();
        if (r.ok() && (ack & 0xFE) != 0) return r.fail("a CONNACK with unknown flags");
        out.sessionPresent = (ack & 1) != 0;
        out.reasonCode = r.byte();
        r.properties(out);
        break;
    }
    case PacketType::Publish: {
        // For a first byte of 3B the flags are 1011 in binary: sent again, QoS 1, retained.
        out.qos = (flags >> 1) & 3;
        out.retain = (flags & 1) != 0;
        out.dup = (flags & 8) != 0;
        // The client subscribes at QoS 1: a broker never sends it more.
        if (out.qos > 1) return r.fail("a PUBLISH at a QoS above the subscription's");
        if (out.qos == 0 && out.dup) return r.fail("a PUBLISH at QoS 0 marked as sent again");
        out.topic = r.text();
        if (r.ok() && out.topic.empty()) return r.fail("a PUBLISH without a topic");
        if (r.ok() && out.topic.find_first_of("+#") != std::string::npos)
            return r.fail("a PUBLISH to a topic with a wildcard");
        // At QoS 0 there is no packet id; reading one would eat the start of the properties.
        if (out.qos == 1) {
            out.packetId = r.u16();
            if (r.ok() && out.packetId == 0) return r.fail("a PUBLISH with packet id 0");
        }
        r.properties(out);
        // The payload has no length field: it is whatever remains, possibly nothing. rest() takes
        // it all, so the check for left-over bytes at the end is not needed here.
        if (r.ok()) out.payload = r.rest();
        return;
    }
    case PacketType::Puback:
        out.packetId = r.u16();
        if (r.ok() && out.packetId == 0) return r.fail("a PUBACK with packet id 0");
        // A broker may end the packet after the id, which means reason code 0, the default. It may
        // also stop after the reason code, without a properties length.
        if (!r.atEnd()) out.reasonCode = r.byte();
        if (!r.atEnd()) r.properties(out);
        break;
    case PacketType::Suback:
    case PacketType::Unsuback:
        out.packetId = r.u16();
        if (r.ok() && out.packetId == 0) return r.fail("an acknowledgement with packet id 0");
        r.properties(out);
        while (r.ok() && !r.atEnd()) out.reasonCodes.push_back(r.byte());
        if (r.ok() && out.reasonCodes.empty()) return r.fail("an acknowledgement without reason codes");
        break;
    case PacketType::Pingresp:
        break;
    case PacketType::Disconnect:
        if (!r.atEnd()) out.reasonCode = r.byte();
        if (!r.atEnd()) r.properties(out);
        break;
    default:
        return r.fail("a packet a broker does not send (type " + std::to_string(first >> 4) + ")");
    }
    // Catches left-over bytes in all types but PUBLISH, such as a PINGRESP with a body.
    if (r.ok() && !r.atEnd()) r.fail("a packet longer than its fields");
}

}  // namespace

std::size_t publishSize(std::size_t topicBytes, std::size_t payloadBytes)
{
    // Topic length, topic, packet id, properties length, expiry property, payload. A topic of 10
    // bytes and a payload of 100 make a body of 120 and a packet of 122. The packet id is counted,
    // so at QoS 0 the result is slightly more than is sent.
    const std::size_t body = 2 + topicBytes + 2 + 1 + 5 + payloadBytes;
    return 1 + varintSize(body) + body;
}

Bytes encodeConnect(const ConnectOptions& o)
{
    const bool will = !o.willTopic.empty();
    Bytes body;
    putString(body, "MQTT");
    body.push_back(5);
    std::uint8_t flags = 0x02;  // clean start
    // Announces both user name and password, even an empty password. These bits must match the
    // fields written at the end, or the broker misreads the body.
    if (!o.user.empty()) flags |= 0x80 | 0x40;
    if (will) flags |= 0x04 | 0x20;  // at QoS 0, retained
    body.push_back(flags);
    put16(body, o.keepAliveSeconds);
    // Properties: the largest packet the client takes (the broker drops a
    // larger one for it instead of ending the connection).
    Bytes props;
    // Built apart because its length goes in front: one identifier and four value bytes, so 5.
    props.push_back(kMaximumPacketSize);
    put32(props, static_cast<std::uint32_t>(kMaxPacketSize));
    putVarint(body, static_cast<std::uint32_t>(props.size()));
    body.insert(body.end(), props.begin(), props.end());
    putString(body, o.clientId);
    // MQTT fixes the order here: client id, will properties, will topic, will payload, user name,
    // password. The 0 is the length of the will's empty properties.
    if (will) {
        putVarint(body, 0);
        putString(body, o.willTopic);
        putString(body, o.willPayload);
    }
    if (!o.user.empty()) {
        putString(body, o.user);
        putString(body, o.password);
    }
    return packet(static_cast<std::uint8_t>(PacketType::Connect) << 4, body);
}

Bytes encodePublish(const PublishOptions& o)
{
    if (o.qos != 0 && o.qos != 1) throw std::invalid_argument("a QoS other than 0 or 1");
    if (o.qos == 1 && o.packetId == 0) throw std::invalid_argument("packet id 0");
    std::uint8_t first = static_cast<std::uint8_t>(PacketType::Publish) << 4;
    // QoS 1 with retain gives 30 | 02 | 01 = 33 in hexadecimal.
    first |= static_cast<std::uint8_t>(o.qos << 1);
    if (o.retain) first |= 1;
    // Dropped at QoS 0, where MQTT does not allow it; decodeBody refuses that pair as well.
    if (o.dup && o.qos > 0) first |= 8;
    Bytes body;
    body.reserve(o.topic.size() + o.payload.size() + 16);
    putString(body, o.topic);
    if (o.qos == 1) put16(body, o.packetId);
    if (o.expirySeconds > 0) {
        // The expiry is the single property: one identifier byte and four for the seconds.
        putVarint(body, 5);
        body.push_back(kMessageExpiry);
        put32(body, o.expirySeconds);
    } else {
        putVarint(body, 0);
    }
    body.insert(body.end(), o.payload.begin(), o.payload.end());
    return packet(first, body);
}

// Sends the short form, which ends after the packet id and so stands for reason code 0.
Bytes encodePuback(std::uint16_t packetId)
{
    Bytes body;
    put16(body, packetId);
    return packet(static_cast<std::uint8_t>(PacketType::Puback) << 4, body);
}

Bytes encodeSubscribe(std::uint16_t packetId, const std::vector<std::string>& filters)
{
    // MQTT requires the low four bits to be 2 for SUBSCRIBE and UNSUBSCRIBE, giving first bytes of
    // 82 and A2.
    return filterPacket(static_cast<std::uint8_t>(PacketType::Subscribe) << 4 | 2, packetId, filters, true);
}

Bytes encodeUnsubscribe(std::uint16_t packetId, const std::vector<std::string>& filters)
{
    return filterPacket(static_cast<std::uint8_t>(PacketType::Unsubscribe) << 4 | 2, packetId, filters, false);
}

Bytes encodePingreq()
{
    return {static_cast<std::uint8_t>(PacketType::Pingreq) << 4, 0};
}

Bytes encodeDisconnect()
{
    // With no body the reason code counts as 0, a normal disconnection.
    return {static_cast<std::uint8_t>(PacketType::Disconnect) << 4, 0};
}

void Decoder::feed(const std::uint8_t* data, std::size_t size)
{
    // After an error, bytes are dropped until reset(), as there is no telling where the next
    // packet would begin.
    if (!error_.empty() || size == 0) return;
    // What was decoded goes before the buffer grows.
    if (start_ > 0) {
        // next() merely moves start_ forward, so several packets from one feed cost a single move
        // of the remaining bytes here.
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), data, data + size);
}

// One feed may hold several packets or a part of one, so call this until it gives something other
// than Packet.
Decoder::Status Decoder::next(Packet& out)
{
    if (!error_.empty()) return Status::Error;
    const std::size_t have = buffer_.size() - start_;
    const std::uint8_t* p = buffer_.data() + start_;
    if (have < 2) return Status::NeedMore;
    // The remaining length: up to four bytes, the shortest form.
    std::uint32_t length = 0;
    std::uint32_t scale = 1;
    std::size_t header = 1;
    for (;;) {
        // header counts the type byte and the length bytes read so far. Tested before asking for
        // more input, so a fourth length byte that announces a fifth fails at once.
        if (header > 4) return fail("a remaining length of more than four bytes");
        if (header >= have) return Status::NeedMore;
        const std::uint8_t b = p[header];
        length += (b & 0x7F) * scale;
        ++header;
        if ((b & 0x80) == 0) {
            if (header > 2 && (b & 0x7F) == 0) return fail("a remaining length in a longer form than needed");
            break;
        }
        scale *= 128;
    }
    // Judged from the header alone, so an oversized packet is refused before its body is
    // collected.
    if (length > kMaxVarint || header + length > kMaxPacketSize) return fail("a packet over 256 KiB");
    // Nothing is consumed yet: the next call reads the same header again from start_.
    if (have - header < length) return Status::NeedMore;
    Reader r(p + header, length);
    // The Reader points into buffer_, which must not change until decoding is done; the strings in
    // out are copies and outlive it.
    decodeBody(p[0], r, out);
    if (!r.ok()) return fail(r.error());
    // Moves on only after a packet decoded without error.
    start_ += header + length;
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    return Status::Packet;
}

void Decoder::reset()
{
    buffer_.clear();
    start_ = 0;
    error_.clear();
}

Decoder::Status Decoder::fail(std::string why)
{
    // Clearing the buffer below ends the use of any pointer into it, so next() returns straight
    // after calling this.
    error_ = std::move(why);
    buffer_.clear();
    start_ = 0;
    return Status::Error;
}

std::string reasonText(std::uint8_t code)
{
    switch (code) {
    case 0x00:
        return "success";
    case 0x04:
        return "disconnected with the will";
    case 0x10:
        return "no matching subscribers";
    case 0x80:
        return "unspecified error";
    case 0x81:
        return "malformed packet";
    case 0x82:
        return "protocol error";
    case 0x83:
        return "implementation specific error";
    case 0x84:
        return "unsupported protocol version";
    case 0x85:
        return "client identifier not valid";
    case 0x86:
        return "bad user name or password";
    case 0x87:
        return "not authorized";
    case 0x88:
        return "server unavailable";
    case 0x89:
        return "server busy";
    case 0x8A:
        return "banned";
    case 0x8B:
        return "server shutting down";
    case 0x8C:
        return "bad authentication method";
    case 0x8D:
        return "keep alive timeout";
    case 0x8E:
        return "session taken over";
    case 0x8F:
        return "topic filter invalid";
    case 0x90:
        return "topic name invalid";
    case 0x93:
        return "receive maximum exceeded";
    case 0x94:
        return "topic alias invalid";
    case 0x95:
        return "packet too large";
    case 0x97:
        return "quota exceeded";
    case 0x98:
        return "administrative action";
    case 0x99:
        return "payload format invalid";
    case 0x9A:
        return "retain not supported";
    case 0x9B:
        return "QoS not supported";
    case 0x9C:
        return "use another server";
    case 0x9D:
        return "server moved";
    case 0x9F:
        return "connection rate exceeded";
    case 0xA2:
        return "wildcard subscriptions not supported";
    default:
        // Written in decimal, so a code of A1 in hexadecimal becomes "reason code 161".
        return "reason code " + std::to_string(code);
    }
}

}  // namespace platform::mqtt5
