// The MQTT 5 decoder on any bytes a broker might send, fed in pieces whose
// sizes the input's first byte chooses: it must never read out of bounds,
// and an error must stick.

#include <cstdint>
#include <cstdlib>

#include "platform/mqtt5/MqttCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::size_t step = 1 + data[0] % 64;
    platform::mqtt5::Decoder decoder;
    platform::mqtt5::Packet packet;
    bool failed = false;
    for (std::size_t at = 1; at < size; at += step) {
        const std::size_t n = at + step <= size ? step : size - at;
        decoder.feed(data + at, n);
        for (;;) {
            const auto status = decoder.next(packet);
            if (status == platform::mqtt5::Decoder::Status::Packet) {
                if (failed) std::abort();
                continue;
            }
            if (status == platform::mqtt5::Decoder::Status::Error) {
                if (decoder.error().empty()) std::abort();
                failed = true;
            }
            break;
        }
    }
    return 0;
}
