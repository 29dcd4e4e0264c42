#pragma once
// What the simulated sound device needs to know of a WAV file: its header.

#include <cstdint>
#include <optional>
#include <string>

namespace platform::sim {

struct WavInfo {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::uint32_t dataBytes = 0;  // the data chunk's size (cut to what the file holds)
    std::int64_t frames = 0;      // sample frames: dataBytes / block size
};

// Reads the RIFF/WAVE header of a file: nothing when the file is missing,
// unreadable, not a WAV file or of a format that cannot be played (PCM,
// IEEE float, A-law, mu-law and WAVE_FORMAT_EXTENSIBLE can).
std::optional<WavInfo> readWavInfo(const std::string& path);

}  // namespace platform::sim
