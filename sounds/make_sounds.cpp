// make_sounds OUTDIR: writes the programs' seven recordings into OUTDIR.
//
//   vorraspin.wav  11025 Hz  the wheel spinning down, its ratchet slowing
//   vorrastep.wav  11025 Hz  a soft footstep (heel, toe)
//   vorrattl.wav   11025 Hz  the title tune, four bars, loops
//   vorrachan.wav  22050 Hz  a celesta chime that loops while a voice is made
//   vorrag.wav     22050 Hz  a muted "wah wah wah waaah" trombone joke
//   zindle1.wav    22050 Hz  the menu's jingle, one bar, loops
//   vorrawait.wav  22050 Hz  the soft cue of a wait for a key, 0.12 s
//
// 16-bit PCM mono, peaks at -3 dBFS (the soft cue at -12 dBFS). The samples are computed with basic
// floating-point operations only (see Synth.h), so the bytes are the same on
// every build; board_game/ConsoleProgram.h and game_menu/ConsoleProgram.h
// hold the sizes that follow.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Synth.h"

using namespace synth;

namespace {

// ---------------------------------------------------------------- instruments

struct Partial {
    double ratio;  // of the fundamental
    double amp;
    double t60;  // seconds to fall 60 dB
};

// A struck or plucked tone: each partial rings down at its own pace after a
// short linear attack; after `hold` seconds (when hold > 0) the tone is damped
// to silence within `release` seconds. Partials too close to the Nyquist
// frequency are left out.
void strike(Track& t, double start, double hz, double level, const std::vector<Partial>& partials, double attack,
            double hold = 0.0, double release = 0.1)
{
    struct Live {
        double step;  // cycles per sample
        double amp;
        double decay;
    };
    std::vector<Live> live;
    for (const Partial& p : partials) {
        const double f = hz * p.ratio;
        if (f > 0.42 * t.rate) continue;
        live.push_back({f / t.rate, p.amp * level, decayPerSample(p.t60, t.rate)});
    }
    const std::size_t first = t.at(start);
    const std::size_t attackN = t.at(attack) + 1;
    const std::size_t holdN = hold > 0.0 ? t.at(hold) : 0;
    const double damp = decayPerSample(release / 3.0, t.rate);
    double damping = 1.0;
    for (std::size_t i = first, k = 0; i < t.s.size(); ++i, ++k) {
        double a = 0.0;
        double loudest = 0.0;
        const double kd = static_cast<double>(k);
        for (Live& p : live) {
            a = a + p.amp * sine(p.step * kd);
            if (p.amp > loudest) loudest = p.amp;
            p.amp = p.amp * p.decay;
        }
        if (k < attackN) a = a * (kd / static_cast<double>(attackN));
        if (holdN && k >= holdN) damping = damping * damp;
        t.s[i] = t.s[i] + a * damping;
        if (loudest * damping < 1e-6) break;
    }
}

// A soft sustained chord tone: a few harmonics on two slightly detuned
// oscillators, swelling in and fading out smoothly.
void pad(Track& t, double start, double dur, double hz, double level, double attack = 0.12, double release = 0.35)
{
    static const double kHarm[5] = {1.0, 0.32, 0.14, 0.06, 0.03};
    const std::size_t first = t.at(start);
    const std::size_t n = t.at(dur + release);
    const double step1 = hz * 1.0025 / t.rate;
    const double step2 = hz * 0.9975 / t.rate;
    for (std::size_t k = 0; k < n && first + k < t.s.size(); ++k) {
        const double sec = static_cast<double>(k) / t.rate;
        double env = smooth(sec / attack);
        if (sec > dur) env = env * (1.0 - smooth((sec - dur) / release));
        double a = 0.0;
        for (int h = 0; h < 5; ++h) {
            const double mult = static_cast<double>(h + 1);
            if (hz * mult > 0.42 * t.rate) break;
            const double kd = static_cast<double>(k) * mult;
            a = a + kHarm[h] * (sine(step1 * kd) + sine(step2 * kd + 0.3));
        }
        t.s[first + k] = t.s[first + k] + a * 0.5 * env * level;
    }
}

// Warm mallet (between marimba and vibraphone): fundamental, a little second
// and third harmonic, the marimba's bright fourth that dies quickly.
const std::vector<Partial> kMallet = {
    {1.0, 1.0, 1.1}, {2.0, 0.07, 0.5}, {3.0, 0.035, 0.3}, {4.0, 0.2, 0.22}, {9.8, 0.03, 0.05}};

// Celesta / music box: nearly harmonic, a faint inharmonic shimmer on top.
const std::vector<Partial> kCelesta = {
    {1.0, 1.0, 1.2}, {2.0, 0.22, 0.55}, {3.0, 0.06, 0.3}, {4.0, 0.05, 0.18}, {5.43, 0.035, 0.09}};

// Plucked bass: brightness fades faster than the tone.
const std::vector<Partial> kBass = {{1.0, 1.0, 1.4}, {2.0, 0.45, 0.6}, {3.0, 0.18, 0.35}, {4.0, 0.07, 0.2}};

// Small wood block for a light back beat.
const std::vector<Partial> kWood = {{1.0, 1.0, 0.05}, {2.32, 0.45, 0.03}, {4.1, 0.2, 0.015}};

// ----------------------------------------------------------------- finishing

// The room, mixed in with a little of its sound.
void addRoom(Track& t, double wet, double feedback, double damping)
{
    Room room(t.rate, feedback, damping);
    for (double& x : t.s) x = x + wet * room(x);
}

// Fade the ends (so that a loop joins at silence), scale the peak to peakTo
// (-3 dBFS unless told) and round to 16 bits.
std::vector<std::int16_t> finish(Track& t, double fadeIn, double fadeOut, double peakTo = 23197.0)
{
    const std::size_t n = t.s.size();
    const std::size_t inN = t.at(fadeIn);
    const std::size_t outN = t.at(fadeOut);
    for (std::size_t i = 0; i < inN && i < n; ++i)
        t.s[i] = t.s[i] * smooth(static_cast<double>(i) / static_cast<double>(inN));
    for (std::size_t j = 0; j < outN && j < n; ++j)
        t.s[n - 1 - j] = t.s[n - 1 - j] * smooth(static_cast<double>(j) / static_cast<double>(outN));
    double peak = 0.0;
    for (double x : t.s)
        if (absOf(x) > peak) peak = absOf(x);
    const double scale = peak > 0.0 ? peakTo / peak : 0.0;
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double v = t.s[i] * scale;
        const long r = v < 0.0 ? -static_cast<long>(-v + 0.5) : static_cast<long>(v + 0.5);
        out[i] = static_cast<std::int16_t>(r);
    }
    return out;
}

// ------------------------------------------------------------------ the sounds

// vorraspin: a prize wheel given a flick, its pegs clacking past the wooden
// flapper ever more slowly until it rests; a soft whirr while it turns fast.
Track wheelSpin()
{
    const double rate = 11025.0;
    Track t(rate, 27011);  // 2.45 s
    Noise noise(0x5EED0001u);
    const double startRate = 30.0;  // pegs a second at the flick
    const double stopAt = 2.6;      // seconds until friction stops it
    // Where the pegs pass: the wheel slows evenly, friction being constant.
    std::vector<double> clicks;
    double pegs = 0.0;
    long passed = 0;
    for (std::size_t i = 0; i < t.s.size(); ++i) {
        const double sec = static_cast<double>(i) / rate;
        const double speed = sec < stopAt ? startRate * (1.0 - sec / stopAt) : 0.0;
        pegs = pegs + speed / rate;
        if (static_cast<long>(pegs) > passed) {
            passed = static_cast<long>(pegs);
            clicks.push_back(sec);
        }
    }
    // Each click: the flapper's wooden tick and the peg's lower knock, a
    // little louder and rounder as the wheel slows, never quite the same.
    for (double c : clicks) {
        const double slow = c / stopAt;
        const double level = (0.5 + 0.4 * slow) * (0.9 + 0.1 * noise.unit());
        const double pitch = 1.0 + 0.03 * noise.bipolar();
        strike(t, c, 1850.0 * pitch, level, {{1.0, 1.0, 0.028}, {1.51, 0.55, 0.02}, {2.23, 0.3, 0.012}}, 0.0006);
        strike(t, c + 0.0015, 640.0 * pitch, level * (0.35 + 0.4 * slow), {{1.0, 1.0, 0.05}, {2.7, 0.25, 0.02}}, 0.001);
        LowPass edge(3500.0, rate);
        const std::size_t first = t.at(c);
        for (std::size_t k = 0; k < 40 && first + k < t.s.size(); ++k)
            t.s[first + k] =
                t.s[first + k] + 0.5 * level * edge(noise.bipolar()) * (1.0 - static_cast<double>(k) / 40.0);
    }
    // The whirr of the turning wheel, as loud as it is fast, and the hand's
    // flick at the start.
    LowPass whirrA(300.0, rate), whirrB(300.0, rate);
    Resonator swish(1100.0, 900.0, rate);
    for (std::size_t i = 0; i < t.s.size(); ++i) {
        const double sec = static_cast<double>(i) / rate;
        const double speed = sec < stopAt ? 1.0 - sec / stopAt : 0.0;
        double x = whirrB(whirrA(noise.bipolar())) * 0.25 * speed * speed;
        if (sec < 0.12) {
            const double env = smooth(sec / 0.02) * (1.0 - smooth((sec - 0.02) / 0.1));
            x = x + 0.25 * env * swish(noise.bipolar());
        }
        t.s[i] = t.s[i] + x;
    }
    addRoom(t, 0.12, 0.70, 0.35);
    return t;
}

// vorrastep: a soft step, the heel and then the toe, on a carpeted floor.
Track footstep()
{
    const double rate = 11025.0;
    Track t(rate, 2205);  // 0.2 s
    Noise noise(0x5EED0002u);
    auto impact = [&](double start, double level, double cutoff, double thumpHz, double t60) {
        LowPass a(cutoff, rate), b(cutoff, rate);
        const std::size_t first = t.at(start);
        const double decay = decayPerSample(t60, rate);
        double env = 1.0;
        double phase = 0.0;
        for (std::size_t i = first; i < t.s.size(); ++i) {
            const double sec = static_cast<double>(i - first) / rate;
            const double attack = smooth(sec / 0.004);
            const double scuff = b(a(noise.bipolar())) * 3.0;
            const double hz = thumpHz * (0.75 + 0.25 * env);  // the thump sags a little
            phase = phase + hz / rate;
            if (phase >= 1.0) phase = phase - 1.0;
            const double thump = sine(phase);
            t.s[i] = t.s[i] + level * attack * env * (0.55 * scuff + 0.45 * thump);
            env = env * decay;
        }
    };
    impact(0.004, 1.0, 600.0, 100.0, 0.14);  // heel
    impact(0.05, 0.5, 900.0, 130.0, 0.11);   // toe
    // A faint brush of the sole between them.
    Resonator brush(1700.0, 1000.0, rate);
    for (std::size_t i = 0; i < t.s.size(); ++i) {
        const double sec = static_cast<double>(i) / rate;
        const double env = smooth((sec - 0.01) / 0.03) * (1.0 - smooth((sec - 0.04) / 0.05));
        t.s[i] = t.s[i] + 0.12 * env * brush(noise.bipolar());
    }
    return t;
}

struct Note {
    double beat;
    int midi;
    double level;
};

// vorrattl: the title tune. C major at 104 beats a minute, four bars:
// C | Am F | Dm G7 | C, a mallet melody with a harmony a third or sixth
// below on the long notes, plucked bass, a soft string pad and a wood block
// on the back beats. The last bar rings out and rests, so the loop begins
// again on its downbeat.
Track titleTune()
{
    const double rate = 11025.0;
    const double beatN = 6360.0;  // samples a beat: 104.0 beats a minute
    Track t(rate, 16 * 6360);     // 9.23 s
    const double beat = beatN / rate;
    enum {
        C2 = 36,
        D2 = 38,
        E2 = 40,
        F2 = 41,
        G2 = 43,
        A2 = 45,
        B2 = 47,
        C3 = 48,
        D3 = 50,
        E3 = 52,
        F3 = 53,
        G3 = 55,
        A3 = 57,
        B3 = 59,
        C4 = 60,
        D4 = 62,
        E4 = 64,
        F4 = 65,
        G4 = 67,
        A4 = 69,
        B4 = 71,
        C5 = 72,
        D5 = 74,
        E5 = 76,
        F5 = 77,
        G5 = 79,
        A5 = 81,
        B5 = 83,
        C6 = 84
    };
    const Note melody[] = {
        // bar 1, C
        {0.0, E5, 1.0},
        {1.0, G5, 0.8},
        {1.5, E5, 0.7},
        {2.0, C5, 0.9},
        {3.0, G4, 0.8},
        // bar 2, Am then F
        {4.0, A4, 0.85},
        {4.5, C5, 0.7},
        {5.0, E5, 0.9},
        {6.0, F5, 0.9},
        {6.5, E5, 0.7},
        {7.0, D5, 0.75},
        {7.5, C5, 0.7},
        // bar 3, Dm then G7
        {8.0, D5, 0.9},
        {9.0, F5, 0.75},
        {9.5, A5, 0.8},
        {10.0, G5, 0.95},
        {11.0, B4, 0.7},
        {11.5, D5, 0.75},
        // bar 4, C, rung out
        {12.0, C5, 1.0},
        {12.5, G4, 0.5},
        {13.0, C5, 0.6},
    };
    for (const Note& n : melody) strike(t, n.beat * beat, noteHz(n.midi), 0.5 * n.level, kMallet, 0.002);
    const Note harmony[] = {
        {0.0, C5, 0.8},  {2.0, E4, 0.7},  {5.0, C5, 0.7},  {6.0, A4, 0.7},   {8.0, F4, 0.7},
        {10.0, B4, 0.7}, {12.0, E4, 0.7}, {12.0, G4, 0.6}, {13.0, E4, 0.45},
    };
    for (const Note& n : harmony) strike(t, n.beat * beat, noteHz(n.midi), 0.3 * n.level, kMallet, 0.002);
    const Note bass[] = {
        {0.0, C3, 1.0}, {2.0, G2, 0.85},  {3.0, E2, 0.7},   {4.0, A2, 1.0},  {6.0, F2, 0.95}, {7.0, A2, 0.7},
        {8.0, D3, 1.0}, {10.0, G2, 0.95}, {11.0, B2, 0.75}, {12.0, C3, 1.0}, {12.0, C2, 0.5},
    };
    for (const Note& n : bass) {
        const double hold = n.beat == 12.0 ? 2.6 * beat : 0.9 * beat;
        strike(t, n.beat * beat, noteHz(n.midi), 0.42 * n.level, kBass, 0.004, hold, 0.12);
    }
    struct Chord {
        double beat, beats;
        int a, b, c;
    };
    const Chord chords[] = {
        {0.0, 4.0, E3, G3, C4}, {4.0, 2.0, E3, A3, C4},  {6.0, 2.0, F3, A3, C4},
        {8.0, 2.0, F3, A3, D4}, {10.0, 2.0, F3, G3, B3}, {12.0, 2.2, E3, G3, C4},
    };
    for (const Chord& c : chords) {
        const double dur = c.beats * beat - 0.06;
        for (int m : {c.a, c.b, c.c}) pad(t, c.beat * beat, dur, noteHz(m), 0.07, 0.1, 0.3);
    }
    for (double b : {1.0, 3.0, 5.0, 7.0, 9.0, 11.0}) strike(t, b * beat, 1250.0, 0.07, kWood, 0.001);
    strike(t, 11.5 * beat, 1250.0, 0.045, kWood, 0.001);
    addRoom(t, 0.22, 0.78, 0.3);
    return t;
}

// vorrachan: a music box figure, G major rising (G B D G), answered by F# and
// D; it rings out before the loop begins again.
Track voiceChime()
{
    const double rate = 22050.0;
    Track t(rate, 35280);  // 1.6 s
    const double step = 0.13;
    strike(t, 0.0 * step, noteHz(79), 0.55, kCelesta, 0.0015);  // G5
    strike(t, 1.0 * step, noteHz(83), 0.55, kCelesta, 0.0015);  // B5
    strike(t, 2.0 * step, noteHz(86), 0.55, kCelesta, 0.0015);  // D6
    strike(t, 3.0 * step, noteHz(91), 0.5, kCelesta, 0.0015);   // G6
    strike(t, 3.0 * step, noteHz(83), 0.3, kCelesta, 0.0015);   // B5 below it
    strike(t, 6.0 * step, noteHz(90), 0.32, kCelesta, 0.0015);  // F#6
    strike(t, 7.0 * step, noteHz(86), 0.3, kCelesta, 0.0015);   // D6
    strike(t, 7.0 * step, noteHz(79), 0.2, kCelesta, 0.0015);   // G5 below it
    strike(t, 0.0, noteHz(55), 0.18, kBass, 0.01, 1.2, 0.25);   // G3, soft ground
    addRoom(t, 0.2, 0.72, 0.3);
    return t;
}

// vorrag: the joke. A muted trombone falls by semitones, "wah, wah, wah",
// and the last note sags and wobbles, "waaah".
Track sadTrombone()
{
    const double rate = 22050.0;
    Track t(rate, 62843);  // 2.85 s
    struct Blow {
        double start, dur;
        int midi;
        bool last;
    };
    const Blow blows[] = {
        {0.02, 0.40, 62, false}, {0.47, 0.40, 61, false}, {0.92, 0.40, 60, false}, {1.37, 1.40, 59, true}};
    Noise noise(0x5EED0003u);
    for (const Blow& b : blows) {
        const double f0 = noteHz(b.midi);
        const std::size_t first = t.at(b.start);
        const std::size_t n = t.at(b.dur);
        double phase = 0.0;
        double vibPhase = 0.0;
        LowPass breath(900.0, rate);
        for (std::size_t k = 0; k < n && first + k < t.s.size(); ++k) {
            const double sec = static_cast<double>(k) / rate;
            // Pitch: each note is reached by a little scoop from above; the
            // last one sags a quarter tone and wobbles ever wider.
            double f = f0 * (1.0 + 0.025 * (1.0 - smooth(sec / 0.07)));
            double wah;
            double amp = smooth(sec / 0.035) * (1.0 - smooth((sec - (b.dur - 0.07)) / 0.07));
            if (!b.last) {
                wah = smooth(sec / 0.11) * (1.0 - 0.65 * smooth((sec - 0.14) / 0.24));
            } else {
                const double depth = 0.022 * smooth((sec - 0.25) / 0.6);
                const double vib = sine(vibPhase);
                vibPhase = vibPhase + 4.6 / rate;
                f = f * (1.0 - 0.03 * smooth((sec - 0.1) / 1.0)) * (1.0 + depth * vib);
                wah = smooth(sec / 0.12) * (0.55 + 0.4 * vib * smooth((sec - 0.2) / 0.3));
                amp = amp * (1.0 - 0.55 * smooth((sec - 0.5) / 0.85));
            }
            phase = phase + f / rate;
            if (phase >= 1.0) phase = phase - 1.0;
            // The mute: a resonance that opens from dull to bright.
            const double centre = 380.0 + 1250.0 * wah;
            double x = 0.0;
            for (int h = 1; h * f < 0.42 * rate; ++h) {
                const double hf = h * f;
                const double d = (hf - centre) / 330.0;
                const double formant = 0.12 + 1.0 / (1.0 + d * d);
                const double soft = 1.0 + hf / 1800.0;
                const double rolloff = 1.0 / (soft * soft);
                x = x + formant * rolloff / (0.6 + 0.4 * h) * sine(phase * h);
            }
            x = x * (0.55 + 0.45 * wah);
            x = x + 0.04 * breath(noise.bipolar()) * smooth(sec / 0.02) * (1.0 - smooth(sec / 0.12));
            t.s[first + k] = t.s[first + k] + amp * x;
        }
    }
    addRoom(t, 0.14, 0.74, 0.35);
    return t;
}

// zindle1: the menu's jingle, one bar at 100 beats a minute: a celesta runs
// up C E G C, turns through F and G (A C, B G D) and lands on a C chord over
// a plucked bass and a soft pad, which rings out before the loop.
Track menuJingle()
{
    const double rate = 22050.0;
    Track t(rate, 52920);   // 2.4 s
    const double q = 0.15;  // a sixteenth
    const int run[][2] = {{0, 72}, {1, 76}, {2, 79}, {3, 84}, {5, 81}, {6, 84}, {7, 83}, {8, 79}, {9, 86}};
    for (const auto& r : run) strike(t, r[0] * q, noteHz(r[1]), 0.5, kCelesta, 0.0015);
    // The landing chord, C E G C.
    for (int m : {84, 79, 76}) strike(t, 10 * q, noteHz(m), m == 84 ? 0.5 : 0.3, kCelesta, 0.0015);
    // Harmony a sixth below the long notes.
    strike(t, 3 * q, noteHz(76), 0.25, kCelesta, 0.0015);
    strike(t, 6 * q, noteHz(77), 0.22, kCelesta, 0.0015);
    strike(t, 9 * q, noteHz(77), 0.22, kCelesta, 0.0015);
    // Bass: C, F, G, C.
    strike(t, 0.0, noteHz(48), 0.4, kBass, 0.004, 4.6 * q, 0.1);
    strike(t, 5 * q, noteHz(41), 0.4, kBass, 0.004, 1.8 * q, 0.1);
    strike(t, 7 * q, noteHz(43), 0.4, kBass, 0.004, 2.8 * q, 0.1);
    strike(t, 10 * q, noteHz(48), 0.45, kBass, 0.004, 3.5 * q, 0.3);
    // Pad: C, F, G, C.
    const int chords[][4] = {{0, 5, 0, 0}, {5, 2, 0, 0}, {7, 3, 0, 0}, {10, 4, 0, 0}};
    const int notes[][3] = {{60, 64, 67}, {60, 65, 69}, {59, 62, 67}, {60, 64, 67}};
    for (int c = 0; c < 4; ++c)
        for (int m : notes[c])
            pad(t, chords[c][0] * q, c == 3 ? 0.3 : chords[c][1] * q - 0.03, noteHz(m), 0.055, 0.06,
                c == 3 ? 0.45 : 0.12);
    addRoom(t, 0.2, 0.74, 0.3);
    return t;
}

// vorrawait: the game waits for a key. Two soft glass-like taps, a fourth
// apart and falling (A6, E6), dying at once: short and quiet enough to sit
// under speech, unlike the thud of a step or the runs of the chimes.
Track waitCue()
{
    const double rate = 22050.0;
    Track t(rate, 2646);  // 0.12 s
    const std::vector<Partial> glass = {{1.0, 1.0, 0.09}, {2.76, 0.12, 0.03}};
    strike(t, 0.0, noteHz(93), 0.6, glass, 0.003);    // A6
    strike(t, 0.045, noteHz(88), 0.5, glass, 0.003);  // E6
    return t;
}

// ------------------------------------------------------------------- writing

void put16(std::vector<unsigned char>& b, unsigned v)
{
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void put32(std::vector<unsigned char>& b, std::uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

bool writeWav(const std::string& path, unsigned rate, const std::vector<std::int16_t>& samples)
{
    std::vector<unsigned char> b;
    const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put32(b, 36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);  // size of the format chunk
    put16(b, 1);   // PCM
    put16(b, 1);   // mono
    put32(b, rate);
    put32(b, rate * 2);  // bytes a second
    put16(b, 2);         // bytes a frame
    put16(b, 16);        // bits a sample
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, data);
    for (std::int16_t s : samples) put16(b, static_cast<std::uint16_t>(s));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Peaks: -3 dBFS (0.708 of full scale), and -12 dBFS for the cue.
    const double kLoud = 23197.0;
    const double kSoft = 8231.0;
    struct Out {
        const char* name;
        Track (*make)();
        bool loops;
        double peak;
    };
    const Out outs[] = {
        {"vorraspin.wav", wheelSpin, false, kLoud}, {"vorrastep.wav", footstep, false, kLoud},
        {"vorrattl.wav", titleTune, true, kLoud},   {"vorrachan.wav", voiceChime, true, kLoud},
        {"vorrag.wav", sadTrombone, false, kLoud},  {"zindle1.wav", menuJingle, true, kLoud},
        {"vorrawait.wav", waitCue, false, kSoft},
    };
    for (const Out& o : outs) {
        Track t = o.make();
        // Loops join at silence: fade in 3 ms, out 40 ms. One-shots: a
        // millisecond in, 20 ms out, so nothing starts or stops with a click.
        const auto samples = o.loops ? finish(t, 0.003, 0.04, o.peak) : finish(t, 0.001, 0.02, o.peak);
        const std::string path = dir + "/" + o.name;
        if (!writeWav(path, static_cast<unsigned>(t.rate), samples)) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
