/*
 * Walks the chunks of a RIFF/WAVE file and works out its length in frames without reading a
 * sample. readWavInfo checks the 12-byte head, then hops from chunk to chunk by their
 * little-endian sizes until it has met both "fmt " and "data", in either order. Only then does it
 * judge the format and divide the data size by the block size.
 */
#include "platform/sim/Wav.h"

#include <algorithm>
#include <fstream>

namespace platform::sim {

namespace {

std::uint32_t le32(const unsigned char* p)
{
    // Each byte is widened before its shift, as a top byte of 0x80 or more would overflow a signed
    // int. Bytes 44 AC 00 00 give 0x44 + 0xAC00 = 44100.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

std::optional<WavInfo> readWavInfo(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg gives -1 on failure, so this turns that away too.
    if (fileSize < 12) return std::nullopt;

    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12)) return std::nullopt;
    if (std::string(reinterpret_cast<char*>(head), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(head) + 8, 4) != "WAVE") {
        return std::nullopt;
    }

    WavInfo info;
    int format = -1;
    int blockAlign = 0;
    bool haveData = false;
    std::streamoff pos = 12;
    while (pos + 8 <= fileSize) {
        unsigned char chunk[8];
        in.seekg(pos);
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) break;
        const std::string id(reinterpret_cast<char*>(chunk), 4);
        const std::uint32_t size = le32(chunk + 4);
        const std::streamoff body = pos + 8;
        if (id == "fmt ") {
            if (size < 16) return std::nullopt;
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
            format = le16(fmt);
            info.channels = le16(fmt + 2);
            info.sampleRate = static_cast<int>(le32(fmt + 4));
            blockAlign = le16(fmt + 12);
            info.bitsPerSample = le16(fmt + 14);
        } else if (id == "data") {
            const std::streamoff available = fileSize - body;
            // The smaller value always fits 32 bits because size does: a stated 1000 with 600
            // bytes left gives 600.
            info.dataBytes = static_cast<std::uint32_t>(
                std::min<std::streamoff>(static_cast<std::streamoff>(size), available));
            haveData = true;
        }
        if (haveData && format >= 0) break;
        // Chunks are padded to an even length: one at 12 with size 5 has its body at 20 and its
        // successor at 26, not 25.
        pos = body + static_cast<std::streamoff>(size) + (size & 1);
    }

    if (!haveData || format < 0) return std::nullopt;
    if (format != 1 && format != 3 && format != 6 && format != 7 && format != 0xFFFE) {
        return std::nullopt;
    }
    // A rate above 2147483647 has turned negative in the cast to int and is refused here.
    if (info.channels <= 0 || info.sampleRate <= 0 || info.bitsPerSample <= 0) return std::nullopt;
    // Without a block size, samples are rounded up to whole bytes: 2 channels of 12 bits make 2 *
    // 2 = 4.
    if (blockAlign <= 0) blockAlign = info.channels * ((info.bitsPerSample + 7) / 8);
    if (blockAlign <= 0) return std::nullopt;
    // Integer division drops a trailing partial frame: 10 bytes in blocks of 4 are 2 frames.
    info.frames = info.dataBytes / static_cast<std::uint32_t>(blockAlign);
    return info;
}

}  // namespace platform::sim
