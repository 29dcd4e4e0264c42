#pragma once
// Helpers for the simulated platform's tests: a platform built from script
// text that traces into a string, a few console-like loops, and the message
// of a script or usage error.

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sim/Script.h"
#include "platform/sim/SimPlatform.h"
#include "testkit/ScratchFolder.h"

namespace simtest {

using platform::sim::SimOptions;
using platform::sim::SimPlatform;

// The message of the SimError that run throws, or "" when it throws none.
template <class Run> std::string simErrorOf(Run&& run)
{
    try {
        run();
    } catch (const platform::sim::SimError& e) {
        return e.message();
    }
    return "";
}

struct Sim {
    explicit Sim(const std::string& scriptText, SimOptions options = {}, std::istream* input = nullptr)
        : platform(platform::sim::parseScript(scriptText), options, out, input)
    {
        platform.window().setHandlers({[this](int code) {
                                           lastKey = code;
                                           if (onKey) onKey(code);
                                       },
                                       [this] { ++closes; }});
    }

    // The trace, one string a line.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    std::string last() const
    {
        auto l = lines();
        return l.empty() ? "" : l.back();
    }

    // Like waitForKey: waits (as a key wait) until a key arrives.
    int waitForKey()
    {
        lastKey = 0;
        while (lastKey == 0) platform.window().waitForInput(platform::kForever);
        return lastKey;
    }

    double now() const { return platform.elapsedSeconds(); }

    std::ostringstream out;
    SimPlatform platform;
    int lastKey = 0;
    int closes = 0;
    std::function<void(int)> onKey;
};

// A scratch folder that is the current directory while it lives: the
// simulated launch, like the real one, starts only programs that are there.
struct ScratchCwd {
    // A shell script that the real launch could start.
    void program(const std::string& name, const std::string& firstLine = "#!/bin/sh") const
    {
        std::ofstream(path / name) << firstLine << "\nexit 0\n";
        chmod((path / name).c_str(), 0755);
    }

    testkit::ScratchFolder scratch{"simcwd"};
    std::filesystem::path path = scratch.path();
    testkit::InFolder here{path};
};

// Writes a PCM WAV file of silence.
inline void writeWav(const std::string& path, int sampleRate, int channels, int bits, std::uint32_t frames)
{
    auto le32 = [](std::ofstream& o, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [](std::ofstream& o, std::uint16_t v) {
        o.put(static_cast<char>(v & 0xFF));
        o.put(static_cast<char>(v >> 8));
    };
    const std::uint32_t block = static_cast<std::uint32_t>(channels * bits / 8);
    const std::uint32_t dataBytes = frames * block;
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    le32(o, 36 + dataBytes);
    o.write("WAVE", 4);
    o.write("fmt ", 4);
    le32(o, 16);
    le16(o, 1);
    le16(o, static_cast<std::uint16_t>(channels));
    le32(o, static_cast<std::uint32_t>(sampleRate));
    le32(o, static_cast<std::uint32_t>(sampleRate) * block);
    le16(o, static_cast<std::uint16_t>(block));
    le16(o, static_cast<std::uint16_t>(bits));
    o.write("data", 4);
    le32(o, dataBytes);
    std::string silence(dataBytes, '\0');
    o.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

}  // namespace simtest
