// The MQTT 5 codec: the bytes of each packet the client sends, what the
// decoder makes of a broker's packets fed whole or a byte at a time, and a
// table of malformed input that it must refuse without reading past it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/mqtt5/MqttCodec.h"

using namespace platform::mqtt5;

namespace {

// Takes ints so that hex values, lengths and characters mix in one list without casts at the call;
// the cast keeps the low eight bits of each.
Bytes bytesOf(std::initializer_list<int> values)
{
    Bytes out;
    for (const int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// Appends the characters alone, with no length before them, so a test writes the two-byte length
// itself: bytesOf({0, 2}) + "c1" gives 00 02 63 31.
Bytes operator+(Bytes a, const std::string& s)
{
    a.insert(a.end(), s.begin(), s.end());
    return a;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every packet decoded from bytes, fed in pieces of `step`; the last status.
Decoder::Status decodeAll(const Bytes& bytes, std::size_t step, std::vector<Packet>& out)
{
    Decoder d;
    Decoder::Status status = Decoder::Status::NeedMore;
    // A step of 0 would never end, so it must be at least 1. The last piece may be shorter: 10
    // bytes in steps of 3 go in as 3, 3, 3 and 1.
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        const std::size_t n = std::min(step, bytes.size() - at);
        // A copy of its own, so that the sanitizer sees any read past it.
        const Bytes piece(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        d.feed(piece.data(), piece.size());
        // The same Packet is handed to next() for all that completes within one piece, so a field
        // left over from the packet before would show in the tests.
        Packet p;
        while ((status = d.next(p)) == Decoder::Status::Packet) out.push_back(p);
        if (status == Decoder::Status::Error) return status;
    }
    // Neither Packet nor Error can get here. NeedMore says that nothing was refused, not that the
    // input ended on a packet's edge, so a test that wants whole packets counts them too.
    return status;
}

}  // namespace

TEST(MqttCodec, ConnectCarriesTheLoginTheWillAndTheKeepAlive)
{
    ConnectOptions o;
    o.clientId = "c1";
    o.user = "ann";
    o.password = "pw";
    o.keepAliveSeconds = 30;
    o.willTopic = "vorra/1/ann/p";
    o.willPayload = "gone";
    // The 51 counts what follows it: 10 bytes up to the keep alive, 6 of properties, 4 of client
    // id, 1 for the will's empty properties, 15 of will topic, 6 of will payload, 5 of user and 4
    // of password. The flags are user name, password, will retain, will and clean start, with the
    // will's QoS bits left 0.
    const Bytes expected = bytesOf({0x10, 51, 0, 4}) + "MQTT" +
                           bytesOf({5, 0x80 | 0x40 | 0x20 | 0x04 | 0x02, 0, 30,
                                    // properties: the maximum packet size, 256 KiB
                                    5, 0x27, 0, 4, 0, 0,
                                    // client id
                                    0, 2}) +
                           "c1" + bytesOf({0, 0, 13}) + "vorra/1/ann/p" + bytesOf({0, 4}) + "gone" + bytesOf({0, 3}) +
                           "ann" + bytesOf({0, 2}) + "pw";
    EXPECT_EQ(encodeConnect(o), expected);

    ConnectOptions plain;
    plain.clientId = "x";
    plain.keepAliveSeconds = 0;
    // Without a will or a login their fields are left out, not sent empty, and only the clean
    // start flag stays: 10 + 6 + 3 = 19 bytes.
    EXPECT_EQ(encodeConnect(plain),
              bytesOf({0x10, 19, 0, 4}) + "MQTT" + bytesOf({5, 0x02, 0, 0, 5, 0x27, 0, 4, 0, 0, 0, 1}) + "x");
}

TEST(MqttCodec, SmallPacketsAreTheirFixedBytes)
{
    // The two bytes of the id differ, so an encoder that swapped them would fail here.
    EXPECT_EQ(encodePuback(0x1234), bytesOf({0x40, 2, 0x12, 0x34}));
    EXPECT_EQ(encodePingreq(), bytesOf({0xC0, 0}));
    EXPECT_EQ(encodeDisconnect(), bytesOf({0xE0, 0}));
    // Two bytes of id, one for the empty properties and six for each filter (length, three
    // characters, options) make 15. The options byte 1 asks for QoS 1; an UNSUBSCRIBE has no such
    // byte, hence 2 + 1 + 5 = 8 below.
    EXPECT_EQ(encodeSubscribe(7, {"a/+", "b/#"}),
              bytesOf({0x82, 15, 0, 7, 0, 0, 3}) + "a/+" + bytesOf({1, 0, 3}) + "b/#" + bytesOf({1}));
    EXPECT_EQ(encodeUnsubscribe(8, {"a/+"}), bytesOf({0xA2, 8, 0, 8, 0, 0, 3}) + "a/+");
}

TEST(MqttCodec, PublishRoundTripsThroughTheDecoderWholeAndByteByByte)
{
    // Longer than a two-byte length could tell, and long enough for a three-byte remaining length.
    // As 7 is odd, i * 7 runs through all 256 byte values, zeros included.
    std::string big(70000, 'x');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    // The cases cover an empty payload, ids whose two bytes matter (513 is 02 01), the largest id,
    // and a payload with a NUL in it, whose size is given so that the string does not end there.
    // The last number of each case is not compared after decoding.
    const std::vector<PublishOptions> cases = {
        {"a", "", 0, false, false, 0, 0},
        {"vorra/1/ann/lobby/r", "{\"room\":1}", 1, true, false, 513, 3600},
        {"t/é", std::string("\0\xff\x01", 3), 1, false, true, 65535, 0},
        {"big", big, 1, false, false, 9, 1},
    };
    for (const auto& o : cases) {
        const Bytes bytes = encodePublish(o);
        // Steps of 1 and 3 split the header, the lengths and the two-byte fields between feeds, so
        // a packet has to be put together from what earlier feeds left.
        for (const std::size_t step : {bytes.size(), std::size_t{1}, std::size_t{3}}) {
            std::vector<Packet> got;
            ASSERT_EQ(decodeAll(bytes, step, got), Decoder::Status::NeedMore) << o.topic;
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].type, PacketType::Publish);
            EXPECT_EQ(got[0].topic, o.topic);
            EXPECT_EQ(got[0].payload, o.payload);
            EXPECT_EQ(got[0].qos, o.qos);
            EXPECT_EQ(got[0].retain, o.retain);
            EXPECT_EQ(got[0].dup, o.dup);
            // MQTT gives a QoS 0 PUBLISH no packet id, so the decoded one must be 0.
            EXPECT_EQ(got[0].packetId, o.qos == 1 ? o.packetId : 0);
        }
    }
    // The size the client checks before it queues a message is the size sent.
    EXPECT_EQ(publishSize(3, big.size()), encodePublish({"big", big, 1, false, false, 9, 1}).size());
}

TEST(MqttCodec, EncodersRefuseWhatMqttCannotCarry)
{
    // A topic has a two-byte length, at most 65535, so 70000 characters cannot be told. In the
    // next line the payload alone fills the whole limit, and the header and topic take it over.
    EXPECT_THROW(encodePublish({std::string(70000, 't'), "", 0}), std::length_error);
    EXPECT_THROW(encodePublish({"t", std::string(kMaxPacketSize, 'p'), 0}), std::length_error);
    EXPECT_THROW(encodePublish({"t", "", 2}), std::invalid_argument);
    // Packet id 0 is not valid in MQTT, so a QoS 1 PUBLISH and a SUBSCRIBE are refused with it.
    EXPECT_THROW(encodePublish({"t", "", 1, false, false, 0}), std::invalid_argument);
    EXPECT_THROW(encodeSubscribe(0, {"a"}), std::invalid_argument);
    ConnectOptions o;
    o.clientId = "c";
    o.user = "u";
    o.password = std::string(70000, 'p');
    EXPECT_THROW(encodeConnect(o), std::length_error);
}

TEST(MqttCodec, BrokerPacketsDecodeWithTheirFields)
{
    // The packets follow each other with nothing between, so each length must be exact or all
    // after it shift. The first CONNACK has 3 + 3 + 5 + 8 = 19 bytes of properties, and 22 with
    // the flags, the code and the length byte. In the PUBLISH, AC 02 is 44 + 2 * 128 = 300.
    const Bytes stream =
        // CONNACK, session present, success, server keep alive 20, receive
        // maximum 10, maximum packet size 1000, a user property skipped
        bytesOf({0x20, 22, 1, 0, 19, 0x13, 0, 20, 0x21, 0, 10, 0x27, 0, 0, 3, 0xE8, 0x26, 0, 1}) + "k" +
        bytesOf({0, 2}) + "vv" +
        // CONNACK refusing: bad user name or password, a reason string
        bytesOf({0x20, 9, 0, 0x86, 6, 0x1F, 0, 3}) + "no!" +
        // PUBACK, short and long
        bytesOf({0x40, 2, 0, 5, 0x40, 4, 0, 6, 0x87, 0}) +
        // SUBACK for two filters, the second refused
        bytesOf({0x90, 5, 0, 9, 0, 0x01, 0x87}) +
        // UNSUBACK, PINGRESP, DISCONNECT with a reason, DISCONNECT bare
        bytesOf({0xB0, 4, 0, 10, 0, 0x11, 0xD0, 0, 0xE0, 2, 0x8B, 0, 0xE0, 0}) +
        // PUBLISH QoS 1 with properties the client skips (payload format,
        // content type, correlation data, subscription identifier 300)
        bytesOf({0x32, 27, 0, 3}) + "a/b" + bytesOf({0, 42, 14, 0x01, 1, 0x03, 0, 1}) + "j" +
        bytesOf({0x09, 0, 2, 0xAA, 0xBB, 0x0B, 0xAC, 0x02}) + "hello";
    for (const std::size_t step : {stream.size(), std::size_t{1}}) {
        std::vector<Packet> got;
        ASSERT_EQ(decodeAll(stream, step, got), Decoder::Status::NeedMore);
        ASSERT_EQ(got.size(), 10u);
        EXPECT_EQ(got[0].type, PacketType::Connack);
        EXPECT_TRUE(got[0].sessionPresent);
        EXPECT_EQ(got[0].reasonCode, 0);
        EXPECT_TRUE(got[0].hasServerKeepAlive);
        EXPECT_EQ(got[0].serverKeepAlive, 20);
        EXPECT_EQ(got[0].receiveMaximum, 10);
        EXPECT_EQ(got[0].maximumPacketSize, 1000u);
        EXPECT_EQ(got[1].reasonCode, 0x86);
        EXPECT_EQ(got[1].reasonString, "no!");
        EXPECT_EQ(got[2].type, PacketType::Puback);
        EXPECT_EQ(got[2].packetId, 5);
        // The short form has no reason code, which means success; the 0x86 of the CONNACK before
        // it must not remain.
        EXPECT_EQ(got[2].reasonCode, 0);
        EXPECT_EQ(got[3].packetId, 6);
        EXPECT_EQ(got[3].reasonCode, 0x87);
        EXPECT_EQ(got[4].type, PacketType::Suback);
        EXPECT_EQ(got[4].reasonCodes, (std::vector<std::uint8_t>{0x01, 0x87}));
        EXPECT_EQ(got[5].type, PacketType::Unsuback);
        EXPECT_EQ(got[6].type, PacketType::Pingresp);
        EXPECT_EQ(got[7].type, PacketType::Disconnect);
        EXPECT_EQ(got[7].reasonCode, 0x8B);
        // A bare DISCONNECT also reads as 0, even straight after one that carried 0x8B.
        EXPECT_EQ(got[8].reasonCode, 0);
        EXPECT_EQ(got[9].topic, "a/b");
        EXPECT_EQ(got[9].packetId, 42);
        EXPECT_EQ(got[9].payload, "hello");
    }
}

TEST(MqttCodec, MalformedInputIsAProtocolErrorNeverARead)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Apart from the fault a case names, its lengths add up, so that another check does not refuse
    // it first. 81 80 10 is 1 + 16 * 16384 = 262145, one over 256 KiB, and is refused with no body
    // fed. QoS 2 is well formed MQTT, yet it must be refused as well.
    const std::vector<Case> cases = {
        {"a remaining length of five bytes", bytesOf({0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
        {"a remaining length in a longer form", bytesOf({0xD0, 0x80, 0x00})},
        {"a packet over 256 KiB", bytesOf({0x30, 0x81, 0x80, 0x10})},
        {"the largest length MQTT has", bytesOf({0x30, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"a type a broker never sends", bytesOf({0x10, 0})},
        {"type 0", bytesOf({0x00, 0})},
        {"AUTH", bytesOf({0xF0, 0})},
        {"PINGRESP with flags", bytesOf({0xD1, 0})},
        {"PINGRESP with a body", bytesOf({0xD0, 1, 0})},
        {"CONNACK cut short", bytesOf({0x20, 1, 0})},
        {"CONNACK with unknown flags", bytesOf({0x20, 3, 2, 0, 0})},
        {"CONNACK's properties past its end", bytesOf({0x20, 3, 0, 0, 9})},
        {"a property cut short", bytesOf({0x20, 5, 0, 0, 2, 0x13, 0})},
        {"an unknown property", bytesOf({0x20, 5, 0, 0, 2, 0x7E, 0})},
        {"a property id of two bytes", bytesOf({0x20, 5, 0, 0, 2, 0x81, 0x01})},
        {"a string longer than its property", bytesOf({0x20, 7, 0, 0, 4, 0x1F, 0, 9, 'x'})},
        {"a receive maximum of 0", bytesOf({0x20, 6, 0, 0, 3, 0x21, 0, 0})},
        {"a topic alias", bytesOf({0x30, 7, 0, 1, 't', 3, 0x23, 0, 1})},
        {"PUBLISH at QoS 2", bytesOf({0x34, 6, 0, 1, 't', 0, 1, 0})},
        {"PUBLISH at QoS 3", bytesOf({0x36, 6, 0, 1, 't', 0, 1, 0})},
        {"PUBLISH QoS 0 marked again", bytesOf({0x38, 4, 0, 1, 't', 0})},
        {"PUBLISH without a topic", bytesOf({0x30, 3, 0, 0, 0})},
        {"PUBLISH to a wildcard", bytesOf({0x30, 4, 0, 1, '#', 0})},
        {"PUBLISH with packet id 0", bytesOf({0x32, 6, 0, 1, 't', 0, 0, 0})},
        {"PUBLISH whose topic is longer than it", bytesOf({0x30, 4, 0, 9, 't', 0})},
        {"PUBLISH whose topic is not UTF-8", bytesOf({0x30, 5, 0, 2, 0xC3, 0x28, 0})},
        {"PUBLISH whose topic holds U+0000", bytesOf({0x30, 5, 0, 2, 't', 0, 0})},
        {"PUBLISH without properties' length", bytesOf({0x30, 3, 0, 1, 't'})},
        {"PUBACK with packet id 0", bytesOf({0x40, 2, 0, 0})},
        {"PUBACK cut short", bytesOf({0x40, 1, 0})},
        {"SUBACK without codes", bytesOf({0x90, 3, 0, 1, 0})},
        {"DISCONNECT with bytes after its properties", bytesOf({0xE0, 3, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        for (const std::size_t step : {c.bytes.size(), std::size_t{1}}) {
            std::vector<Packet> got;
            EXPECT_EQ(decodeAll(c.bytes, step, got), Decoder::Status::Error) << c.what;
            EXPECT_TRUE(got.empty()) << c.what;
        }
    }
    // An error sticks: nothing after it is decoded.
    Decoder d;
    // A packet of type 0 and then a valid PINGRESP, in one feed: the second next() would return
    // the PINGRESP if the error did not stick.
    const Bytes bad = bytesOf({0x00, 0, 0xD0, 0});
    d.feed(bad.data(), bad.size());
    Packet p;
    EXPECT_EQ(d.next(p), Decoder::Status::Error);
    EXPECT_FALSE(d.error().empty());
    EXPECT_EQ(d.next(p), Decoder::Status::Error);
    // Only reset() makes the decoder usable again here; without it the next packet would meet the
    // old error.
    d.reset();
    const Bytes good = bytesOf({0xD0, 0});
    d.feed(good.data(), good.size());
    EXPECT_EQ(d.next(p), Decoder::Status::Packet);
}

TEST(MqttCodec, APacketJustUnderTheLimitIsTakenAndOneByteMoreRefused)
{
    const std::size_t body = kMaxPacketSize - 4;  // header: one byte and a three-byte length
    // The length goes out seven bits at a time, lowest first, with 0x80 on the bytes that have
    // another after them. For 256 KiB the body is 262140, or 124 + 127 * 128 + 15 * 16384, sent as
    // FC FF 0F.
    Bytes ok = bytesOf({0x30, static_cast<int>(0x80 | (body & 0x7F)), static_cast<int>(0x80 | ((body >> 7) & 0x7F)),
                        static_cast<int>(body >> 14), 0, 1, 't', 0});
    ok.resize(4 + body, 'p');
    std::vector<Packet> got;
    EXPECT_EQ(decodeAll(ok, 4096, got), Decoder::Status::NeedMore);
    ASSERT_EQ(got.size(), 1u);
    // The four bytes that are not payload are the topic's length (two), the topic and the empty
    // properties' length.
    EXPECT_EQ(got[0].payload.size(), body - 4);

    const std::size_t over = body + 1;
    const Bytes tooBig = bytesOf({0x30, static_cast<int>(0x80 | (over & 0x7F)),
                                  static_cast<int>(0x80 | ((over >> 7) & 0x7F)), static_cast<int>(over >> 14)});
    got.clear();
    // Refused from its header alone, before its body is kept.
    EXPECT_EQ(decodeAll(tooBig, 1, got), Decoder::Status::Error);
}

// The fuzzer's seeds and whatever it found (tests/fuzz_regressions/), read
// again here as it reads them: in pieces that the first byte sizes.
TEST(MqttCodec, TheFuzzersInputsDecodeOrFailCleanly)
{
    namespace fs = std::filesystem;
    int files = 0;
    for (const char* dir : {SEEDS_DIR, REGRESSIONS_DIR}) {
        std::error_code ec;
        // With an error code, a directory that cannot be opened gives an empty loop instead of an
        // exception; the count of files at the end catches the case where nothing was read.
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // An empty file has no first byte to take the step from.
            if (bytes.empty()) continue;
            ++files;
            std::vector<Packet> got;
            const Bytes rest(bytes.begin() + 1, bytes.end());
            // Gives steps of 1 to 64: a first byte of 0 gives 1, and 200 gives 200 % 64 + 1 = 9.
            const Decoder::Status status = decodeAll(rest, 1 + bytes[0] % 64, got);
            EXPECT_NE(status, Decoder::Status::Packet) << entry.path();
        }
    }
    EXPECT_GT(files, 0) << "no seeds in " << SEEDS_DIR;
}
