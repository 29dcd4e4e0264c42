/*
 * Works out a WAV file's format and frame count without loading its samples. The reader checks the
 * RIFF/WAVE head, then walks the chunks by offset until it has both the format and the data
 * length, and divides that length by the frame size. A file it cannot make sense of yields
 * nullopt.
 */
#include "platform/sim/Wav.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::sim {

namespace {

// Built byte by byte, so the result doesn't depend on the host's byte order; widening first keeps
// the top byte's shift out of the sign bit.
std::uint32_t le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// A regular file opened without waiting (a FIFO never holds the sim, as it
// never holds the real program), read at offsets.
class WavFile {
public:
    explicit WavFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY))
    {
        struct stat st {};
        // A failed open or a non-regular file leaves size_ at -1, which readWavInfo rejects as too
        // short before it reads anything.
        if (fd_ >= 0 && fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = st.st_size;
    }
    ~WavFile()
    {
        if (fd_ >= 0) close(fd_);
    }
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;
    // -1 for anything but a regular file.
    std::int64_t size() const { return size_; }
    // True only when all n bytes arrive: short reads continue, an interrupted one is retried, and
    // end of file or an error fails.
    bool readAt(std::int64_t pos, unsigned char* out, size_t n) const
    {
        size_t got = 0;
        while (got < n) {
            const ssize_t r = pread(fd_, out + got, n - got, static_cast<off_t>(pos) + static_cast<off_t>(got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            got += static_cast<size_t>(r);
        }
        return true;
    }

private:
    int fd_;
    std::int64_t size_ = -1;
};

}  // namespace

std::optional<WavInfo> readWavInfo(const std::string& path)
{
    const WavFile in(path);
    const std::int64_t fileSize = in.size();
    if (fileSize < 12) return std::nullopt;

    unsigned char head[12];
    if (!in.readAt(0, head, 12)) return std::nullopt;
    if (std::string(reinterpret_cast<char*>(head), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(head) + 8, 4) != "WAVE") {
        return std::nullopt;
    }

    WavInfo info;
    int format = -1;
    int blockAlign = 0;
    bool haveData = false;
    std::int64_t pos = 12;
    while (pos + 8 <= fileSize) {
        unsigned char chunk[8];
        if (!in.readAt(pos, chunk, 8)) break;
        const std::string id(reinterpret_cast<char*>(chunk), 4);
        const std::uint32_t size = le32(chunk + 4);
        const std::int64_t body = pos + 8;
        if (id == "fmt ") {
            if (size < 16) return std::nullopt;
            unsigned char fmt[16];
            if (!in.readAt(body, fmt, 16)) return std::nullopt;
            format = le16(fmt);
            info.channels = le16(fmt + 2);
            info.sampleRate = static_cast<int>(le32(fmt + 4));
            blockAlign = le16(fmt + 12);
            info.bitsPerSample = le16(fmt + 14);
        } else if (id == "data") {
            // A chunk may claim more than the file holds, so the count is cut to what is there:
            // with body at 44 in a 1044-byte file, a claimed 5000 becomes 1000.
            const std::int64_t available = fileSize - body;
            info.dataBytes = static_cast<std::uint32_t>(std::min<std::int64_t>(size, available));
            haveData = true;
        }
        if (haveData && format >= 0) break;
        // Chunks are padded to even length: a size of 5 with body at 20 puts the next header at
        // 26. The 64-bit position cannot wrap on a huge size.
        pos = body + static_cast<std::int64_t>(size) + (size & 1);
    }

    if (!haveData || format < 0) return std::nullopt;
    if (format != 1 && format != 3 && format != 6 && format != 7 && format != 0xFFFE) {
        return std::nullopt;
    }
    if (info.channels <= 0 || info.sampleRate <= 0 || info.bitsPerSample <= 0) return std::nullopt;
    // A zero block size is derived from whole bytes per sample: 2 channels of 12 bits give 2 * 2 =
    // 4.
    if (blockAlign <= 0) blockAlign = info.channels * ((info.bitsPerSample + 7) / 8);
    if (blockAlign <= 0) return std::nullopt;
    // A partial last frame is dropped: 1001 bytes at 4 a frame make 250.
    info.frames = info.dataBytes / static_cast<std::uint32_t>(blockAlign);
    return info;
}

}  // namespace platform::sim
