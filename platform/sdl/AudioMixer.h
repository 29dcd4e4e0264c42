#pragma once
// The mixing core of the audio output, kept free of SDL so it can be tested
// without a device: speech (mono, at the speech rate), the one loaded sound
// (resampled by its playback rate, with a gain, once or looping) and the beep
// tone, mixed into interleaved 16-bit stereo at the output rate. Not
// thread-safe: AudioOutput guards it with a mutex.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::sdl {

class AudioOutput;

// A decoded sound, mono or stereo 16-bit, at its own rate.
struct SoundData {
    int channels = 1;              // 1 or 2
    int rate = 0;                  // the file's own samples per second
    std::vector<int16_t> samples;  // interleaved when stereo
    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

class AudioMixer {
public:
    static constexpr int kChannels = 2;

    // What one mix() call saw, for the caller to act on.
    struct Result {
        bool speechFinished = false;  // the last speech sample (after speechQueueEmpty) was played
        bool soundEnded = false;      // a once-played sound reached its end
        bool speechMixed = false;     // some speech went into this block
        bool active = false;          // anything at all went into this block
    };

    AudioMixer(int outputRate, int speechRate);

    int outputRate() const { return outputRate_; }
    int speechRate() const { return speechRate_; }

    // Speech.
    void pushSpeech(const int16_t* samples, size_t count);
    void purgeSpeech();  // drops what is unplayed
    size_t speechPending() const { return speech_.size() - speechRead_; }
    // Marks the end of what the engine has to say: the next mix that plays
    // the last pending sample (or the next mix at all, when none is pending)
    // reports speechFinished. Returns true when nothing was pending, so the
    // caller may report the end at once.
    bool markSpeechEnd();
    bool speechEndMarked() const { return speechEndMarked_; }
    // True when a mix of `frames` would play speech: speech that starts
    // (after a silence or an underrun) waits until a whole block of it is
    // pending, or the end has been marked, so no word has a hole in it.
    bool speechReady(size_t frames) const;
    bool speechFlowing() const { return speechFlowing_; }
    // Steps back over about `frames` output frames of speech already mixed
    // (as far as the last kSpeechKept samples go), so that what a lost
    // device never played is played again; the speech then starts again as
    // after a silence. Returns the speech samples stepped back.
    size_t rewindSpeech(size_t frames);
    static constexpr size_t kSpeechKept = 4096;

    // The sound channel.
    void setSound(std::shared_ptr<const SoundData> data);  // stops; position 0, gain 1, its own rate
    void setSoundPosition(long frame);
    void setSoundGain(double gain);
    void setSoundRate(int samplesPerSecond);
    void playSound(bool loop);
    void stopSound();
    bool soundPlaying() const { return soundPlaying_; }
    bool soundLooping() const { return soundLoop_; }
    double soundPosition() const { return soundPos_; }

    // A short tone (restarts when already sounding).
    void beep();
    bool beeping() const { return beepLeft_ > 0; }

    // True while mix() would produce anything but silence.
    bool active() const { return speechPending() > 0 || soundPlaying_ || beepLeft_ > 0; }

    // Fills `frames` stereo frames (2 * frames samples) of output.
    Result mix(int16_t* out, size_t frames);

    static constexpr double kBeepHz = 880.0;
    static constexpr double kBeepSeconds = 0.12;

private:
    int outputRate_;
    int speechRate_;

    std::vector<int16_t> speech_;
    size_t speechRead_ = 0;
    double speechPhase_ = 0.0;  // fraction between speech_[speechRead_] and the next
    bool speechEndMarked_ = false;
    bool speechFlowing_ = false;  // started, and not run dry since

    std::shared_ptr<const SoundData> sound_;
    double soundPos_ = 0.0;  // in the sound's frames
    double soundGain_ = 1.0;
    int soundRate_ = 0;
    bool soundPlaying_ = false;
    bool soundLoop_ = false;

    long beepLeft_ = 0;  // output frames of the tone still to play
    long beepTotal_ = 0;
    double beepPhase_ = 0.0;

    std::vector<int32_t> acc_;
};

// Instrumentation for the benchmark and the tests: watches the device
// callback of an AudioOutput. Not for the programs.
struct AudioOutputProbe {
    struct Block {
        double time;  // monotonic seconds when the callback ran
        AudioMixer::Result result;
    };
    // Called on the audio thread after each mixed block; empty to remove.
    static void setObserver(AudioOutput& output, std::function<void(const Block&)> observer);
    static bool deviceOpen(const AudioOutput& output);
    static bool deviceFailed(const AudioOutput& output);
    // The device went away and has not been opened again yet.
    static bool outputLost(const AudioOutput& output);
    // How often a lost output has been tried.
    static int reopenAttempts(const AudioOutput& output);
    // The obtained output rate and period (frames per callback); 0 when closed.
    static int outputRate(const AudioOutput& output);
    static int periodFrames(const AudioOutput& output);
    // The seconds of silence after which housekeeping() closes the device.
    static void setCloseDelay(AudioOutput& output, double seconds);
    // How long what is to be played waits for a lost output before it is
    // dropped.
    static void setHoldLimit(AudioOutput& output, double seconds);
    // How often speech has moved to a fresh stream of a sound server.
    static int freshStreams(const AudioOutput& output);
    static double monotonicNow();
};

}  // namespace platform::sdl
