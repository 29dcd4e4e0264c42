#pragma once
// The few building blocks of the recordings: a sine, an exponential, a noise
// source, simple filters, a small reverb and a mixing buffer.
//
// Everything here uses only the basic IEEE operations (+ - * / and
// comparisons) on doubles, with no call into the maths library and no fused
// multiply-add (the generator is compiled with -ffp-contract=off), so the same
// source gives the same samples, bit for bit, on every build and machine.

#include <cstdint>
#include <vector>

namespace synth {

constexpr double kPi = 3.14159265358979323846;

// The largest whole number not above x, for |x| < 2^52.
inline double floorOf(double x)
{
    double t = static_cast<double>(static_cast<long long>(x));
    return t > x ? t - 1.0 : t;
}

inline double absOf(double x)
{
    return x < 0.0 ? -x : x;
}

// The sine of a phase given in cycles (1.0 = one full turn): the phase is
// folded into a quarter turn and the Taylor series taken to x^15 (error below
// 1e-9 there).
inline double sine(double cycles)
{
    double c = cycles - floorOf(cycles + 0.5);  // -0.5 .. 0.5
    if (c > 0.25) {
        c = 0.5 - c;
    } else if (c < -0.25) {
        c = -0.5 - c;
    }
    const double x = c * (2.0 * kPi);
    const double x2 = x * x;
    double s = -1.0 / 1307674368000.0;
    s = s * x2 + 1.0 / 6227020800.0;
    s = s * x2 - 1.0 / 39916800.0;
    s = s * x2 + 1.0 / 362880.0;
    s = s * x2 - 1.0 / 5040.0;
    s = s * x2 + 1.0 / 120.0;
    s = s * x2 - 1.0 / 6.0;
    s = s * x2 + 1.0;
    return s * x;
}

inline double cosine(double cycles)
{
    return sine(cycles + 0.25);
}

// e^x: halve x until it is tiny, take the series there, square back.
inline double expOf(double x)
{
    int halvings = 0;
    while (absOf(x) > 1.0 / 1024.0) {
        x = x / 2.0;
        ++halvings;
    }
    double e = 1.0 + x * (1.0 + x / 2.0 * (1.0 + x / 3.0 * (1.0 + x / 4.0 * (1.0 + x / 5.0))));
    for (int i = 0; i < halvings; ++i) e = e * e;
    return e;
}

// The factor per sample by which an amplitude falls 60 dB in t60 seconds.
inline double decayPerSample(double t60, double rate)
{
    return expOf(-6.907755278982137 / (t60 * rate));
}

// Smooth step 0 -> 1 for u in 0..1 (3u^2 - 2u^3).
inline double smooth(double u)
{
    if (u <= 0.0) return 0.0;
    if (u >= 1.0) return 1.0;
    return u * u * (3.0 - 2.0 * u);
}

// The equal-tempered frequency of a MIDI note (69 = A4 = 440 Hz).
inline double noteHz(int midi)
{
    static constexpr double kSemitone[12] = {
        1.0,
        1.0594630943592953,
        1.122462048309373,
        1.189207115002721,
        1.2599210498948732,
        1.3348398541700344,
        1.4142135623730951,
        1.4983070768766815,
        1.5874010519681994,
        1.681792830507429,
        1.7817974362806785,
        1.887748625363387,
    };
    int n = midi - 69;
    double f = 440.0;
    while (n < 0) {
        n += 12;
        f = f / 2.0;
    }
    while (n >= 12) {
        n -= 12;
        f = f * 2.0;
    }
    return f * kSemitone[n];
}

// xorshift64*: a fixed, portable stream of pseudo-random numbers.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    std::uint64_t next()
    {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [-1, 1).
    double bipolar() { return unit() * 2.0 - 1.0; }

private:
    std::uint64_t state_;
};

// One-pole low-pass filter.
class LowPass {
public:
    LowPass(double cutoffHz, double rate) : a_(1.0 - expOf(-2.0 * kPi * cutoffHz / rate)) {}
    double operator()(double x)
    {
        y_ = y_ + a_ * (x - y_);
        return y_;
    }

private:
    double a_;
    double y_ = 0.0;
};

// Two-pole resonator (band-pass) at a centre frequency with a bandwidth.
class Resonator {
public:
    Resonator(double centreHz, double bandwidthHz, double rate)
    {
        const double r = expOf(-kPi * bandwidthHz / rate);
        a1_ = 2.0 * r * cosine(centreHz / rate);
        a2_ = -r * r;
        gain_ = 1.0 - r;
    }
    double operator()(double x)
    {
        const double y = gain_ * x + a1_ * y1_ + a2_ * y2_;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double a1_ = 0.0, a2_ = 0.0, gain_ = 0.0;
    double y1_ = 0.0, y2_ = 0.0;
};

// A small room: four damped comb filters in parallel, then two all-passes
// (after Schroeder and Freeverb), delays scaled to the sample rate.
class Room {
public:
    Room(double rate, double feedback, double damping);
    double operator()(double x);

private:
    struct Line {
        std::vector<double> buf;
        std::size_t pos = 0;
        double store = 0.0;
    };
    std::vector<Line> combs_;
    std::vector<Line> allpasses_;
    double feedback_;
    double damping_;
};

inline Room::Room(double rate, double feedback, double damping) : feedback_(feedback), damping_(damping)
{
    static constexpr int kComb[4] = {1116, 1188, 1277, 1356};
    static constexpr int kAllpass[2] = {556, 441};
    for (int d : kComb) {
        Line l;
        l.buf.assign(static_cast<std::size_t>(d * rate / 44100.0) + 1, 0.0);
        combs_.push_back(l);
    }
    for (int d : kAllpass) {
        Line l;
        l.buf.assign(static_cast<std::size_t>(d * rate / 44100.0) + 1, 0.0);
        allpasses_.push_back(l);
    }
}

inline double Room::operator()(double x)
{
    double out = 0.0;
    for (Line& c : combs_) {
        const double y = c.buf[c.pos];
        c.store = y * (1.0 - damping_) + c.store * damping_;
        c.buf[c.pos] = x + c.store * feedback_;
        c.pos = (c.pos + 1) % c.buf.size();
        out = out + y;
    }
    out = out * 0.25;
    for (Line& a : allpasses_) {
        const double b = a.buf[a.pos];
        a.buf[a.pos] = out + b * 0.5;
        a.pos = (a.pos + 1) % a.buf.size();
        out = b - out;
    }
    return out;
}

// A mono recording being made: samples as doubles, later scaled to 16 bits.
struct Track {
    double rate;
    std::vector<double> s;
    Track(double sampleRate, std::size_t samples) : rate(sampleRate), s(samples, 0.0) {}
    std::size_t at(double seconds) const { return static_cast<std::size_t>(seconds * rate + 0.5); }
};

}  // namespace synth
