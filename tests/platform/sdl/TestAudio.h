/*
 * Makes test input and measures what comes back, with blocks of int16_t samples as the common
 * currency. Tones from sine() can be stored with writeWav(); output returns through readRaw() or a
 * CaptureSink, and rms(), peak() and pitch() then judge the block. CaptureSink keeps its samples
 * and counters under one mutex and signals a condition variable, so a test can wait on one thread
 * for what another thread delivers. ScopedEnv changes the environment of the whole process, so its
 * objects must end in the reverse order of their making.
 */
#pragma once
// Helpers of the real audio tests: the texts the engines say, measures of
// sample blocks, a WAV writer and a raw reader, a capturing speech sink.
// Their scratch folders are testkit::ScratchFolder.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/SpeechSink.h"
#include "testkit/FileText.h"
#include "testkit/ScratchFolder.h"

namespace audiotest {

// What the speech engines' tests say: a short sentence, and a text long
// enough to be stopped while it is spoken.
inline const std::string kSentence = "The quick brown fox jumps over the lazy dog.";
inline const std::string kLong =
    "This is a long text that goes on and on, so that there is time to stop it while it is "
    "still being spoken: one, two, three, four, five, six, seven, eight, nine, ten, eleven, "
    "twelve, thirteen, fourteen, fifteen, sixteen, seventeen, eighteen, nineteen, twenty.";

// Root mean square over the half-open range from..to. The default end is the largest size_t, which
// the clamp turns into the length of the block.
inline double rms(const std::vector<int16_t>& s, size_t from = 0, size_t to = size_t(-1))
{
    to = std::min(to, s.size());
    // An empty or reversed range counts as silence, and this also keeps the division below from
    // dividing by zero.
    if (to <= from) return 0.0;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

inline int peak(const std::vector<int16_t>& s)
{
    int p = 0;
    // Widened to int first, because -32768 has no positive counterpart in int16_t; its peak comes
    // out as 32768.
    for (int16_t v : s) p = std::max(p, std::abs(int(v)));
    return p;
}

// Median pitch in Hz of the voiced parts of mono speech (autocorrelation).
inline double pitch(const std::vector<int16_t>& s, int rate)
{
    std::vector<double> found;
    const int window = 1024;
    // The lag is the length of one pitch period in samples, so these bounds search about 60 to 400
    // Hz. At 22050 Hz they are 55 and 367.
    const int minLag = rate / 400, maxLag = rate / 60;
    // The farthest sample read is i + window + maxLag - 2, so this condition keeps the inner loops
    // inside the block. Windows overlap by half; a block shorter than window plus maxLag yields no
    // pitch at all.
    for (size_t i = 0; i + window + size_t(maxLag) < s.size(); i += 512) {
        double energy = 0;
        for (int k = 0; k < window; ++k) energy += double(s[i + k]) * s[i + k];
        // Skips quiet windows: a mean square of 1e5 is an rms of about 316.
        if (energy / window < 1e5) continue;
        int best = 0;
        double bestValue = 0;
        for (int lag = minLag; lag < maxLag; ++lag) {
            double c = 0;
            for (int k = 0; k < window; ++k) c += double(s[i + k]) * s[i + k + size_t(lag)];
            // The strict comparison keeps the shortest of equally good lags, and best stays 0 when
            // no lag correlates positively.
            if (c > bestValue) {
                bestValue = c;
                best = lag;
            }
        }
        // Counts a window as voiced when the best lag keeps more than half of its energy. A lag of
        // 100 at 22050 Hz gives 220.5 Hz.
        if (best > 0 && bestValue > 0.5 * energy) found.push_back(double(rate) / best);
    }
    if (found.empty()) return 0.0;
    std::sort(found.begin(), found.end());
    // The median lets a few windows that locked on to a wrong multiple of the period pass without
    // effect; for an even count it is the upper middle value.
    return found[found.size() / 2];
}

// Writes a PCM WAV file.
inline void writeWav(const std::string& path, int rate, int channels, int bits, const std::vector<int16_t>& samples)
{
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) {
        f.put(char(v));
        f.put(char(v >> 8));
        f.put(char(v >> 16));
        f.put(char(v >> 24));
    };
    auto u16 = [&](uint16_t v) {
        f.put(char(v));
        f.put(char(v >> 8));
    };
    // bits is 8 or 16; the samples arrive as 16-bit values in both cases, so the size must come
    // from bits and not from the vector's element size.
    uint32_t bytes = uint32_t(samples.size()) * uint32_t(bits / 8);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data header make 36.
    u32(36 + bytes);
    f.write("WAVE", 4);
    f.write("fmt ", 4);
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * bits / 8));
    u16(uint16_t(channels * bits / 8));
    u16(uint16_t(bits));
    f.write("data", 4);
    u32(bytes);
    for (int16_t s : samples) {
        // 8-bit WAV samples are unsigned around 128: -32768 becomes 0, 0 becomes 128 and 32767
        // becomes 255.
        if (bits == 8)
            f.put(char(uint8_t((s >> 8) + 128)));
        else
            u16(uint16_t(s));
    }
}

inline std::vector<int16_t> sine(double hz, int rate, double seconds, double amplitude, int channels = 1)
{
    std::vector<int16_t> s;
    // Counts frames, not values: 0.5 s at 22050 Hz is 11025 frames, and with two channels the
    // result holds 22050 interleaved values. The amplitude must fit int16_t.
    size_t n = size_t(seconds * rate);
    for (size_t i = 0; i < n; ++i) {
        auto v = int16_t(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / rate)));
        for (int c = 0; c < channels; ++c) s.push_back(v);
    }
    return s;
}

using testkit::writeFile;

// The samples of a raw 16-bit little-endian capture; of several channels,
// the first.
inline std::vector<int16_t> readRaw(const std::string& path, size_t channels = 1)
{
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t frame = 2 * channels;
    // The division drops an incomplete frame at the end: 10 bytes of two-channel sound give 2
    // samples. A file that cannot be opened gives an empty result.
    std::vector<int16_t> s(bytes.size() / frame);
    // Both bytes pass through uint8_t, since a negative char would otherwise spread its sign over
    // the other byte.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(uint8_t(bytes[frame * i]) | (uint16_t(uint8_t(bytes[frame * i + 1])) << 8));
    return s;
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        // The old value is copied before setenv, which may invalidate the pointer from getenv.
        // had_ tells a variable that was empty from one that was not set.
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

// A speech sink that keeps every sample pushed into it.
class CaptureSink : public platform::SpeechSink {
public:
    void pushSpeech(const int16_t* samples, size_t count) override
    {
        std::lock_guard lock(mutex_);
        samples_.insert(samples_.end(), samples, samples + count);
        ++pushes_;
        cv_.notify_all();
    }
    void purgeSpeech() override
    {
        // Only counts the purge; samples captured so far stay, so a test can still examine what
        // came before it.
        std::lock_guard lock(mutex_);
        ++purges_;
    }
    bool speechPending() const override { return pending_.load(); }
    void speechQueueEmpty() override
    {
        std::lock_guard lock(mutex_);
        ++queueEmpty_;
        cv_.notify_all();
    }
    int sampleRate() const override { return 22050; }

    // speechPending() reports just what the test sets here; pushing samples does not change it.
    void setPending(bool pending) { pending_ = pending; }
    size_t count() const
    {
        std::lock_guard lock(mutex_);
        return samples_.size();
    }
    int purges() const
    {
        std::lock_guard lock(mutex_);
        return purges_;
    }
    int queueEmptyCalls() const
    {
        std::lock_guard lock(mutex_);
        return queueEmpty_;
    }
    // Empties the sink as it hands over the samples, so count() and waitFor() afterwards start
    // again from zero.
    std::vector<int16_t> take()
    {
        std::lock_guard lock(mutex_);
        std::vector<int16_t> s;
        s.swap(samples_);
        return s;
    }
    // Waits until at least `n` samples have arrived; false on timeout.
    bool waitFor(size_t n, double seconds = 5.0)
    {
        std::unique_lock lock(mutex_);
        // The condition is tested before sleeping and after each wake-up, so samples that came
        // before the call count too.
        return cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return samples_.size() >= n; });
    }
    // calls is the total since the sink was made, not the number of further calls to wait for.
    bool waitQueueEmpty(int calls, double seconds = 10.0)
    {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return queueEmpty_ >= calls; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<int16_t> samples_;
    int pushes_ = 0;
    int purges_ = 0;
    int queueEmpty_ = 0;
    std::atomic<bool> pending_{false};
};

}  // namespace audiotest
