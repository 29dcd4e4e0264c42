// The audio output with the real speech engine and sound device, under SDL's
// disk driver (the output lands in a file) or with no device at all.

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <limits>

#include "platform/espeak/EspeakSpeech.h"
#include "platform/sdl/AudioMixer.h"
#include "platform/sdl/AudioOutput.h"
#include "platform/sdl/SdlSound.h"
#include "tests/platform/sdl/TestAudio.h"

using platform::Speech;
using platform::espeak::EspeakSpeech;
using platform::sdl::AudioOutput;
using platform::sdl::AudioOutputProbe;
using platform::sdl::SdlSound;

namespace {

// Plays synthesized speech, wave sounds and beeps through one AudioOutput, then checks what SDL's
// disk driver wrote to the capture file, as interleaved 16-bit stereo at 44100 Hz. Wake events and
// AudioOutputProbe supply the timing and the device state that a recording can't show. The
// recording is read after the device has closed, and each opening starts the file afresh, so a
// test closes the device before it measures. The last two tests make the output unusable and check
// that calls still return and that one message is printed.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kRate = 44100;

// Waits for a wake event of the given code (1 speech, 2 sound); false on timeout.
bool waitForWake(int code, double seconds)
{
    // Other events taken from the queue here are lost. The 50 ms slices let the timeout be checked
    // again, so a wait can overrun by about one slice. Unsigned subtraction keeps the elapsed time
    // right even when the tick counter wraps.
    Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < Uint32(seconds * 1000)) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 50) && e.type == AudioOutput::wakeEventType() && e.user.code == code) return true;
    }
    return false;
}

void dropEvents()
{
    // Pumping first brings pending system events into the queue, so that the flush removes them
    // too.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Closes the device the way the window's waits do.
void closeWhenIdle(AudioOutput& out)
{
    double due = out.housekeepingDue();
    // With nothing to close the due time is infinite, and this stops it from reaching the integer
    // conversion below. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_LT(due, 5.0);
    // The conversion drops fractions of a millisecond, and the extra 20 ms puts the call past the
    // due time.
    SDL_Delay(Uint32(due * 1000) + 20);
    out.housekeeping();
    ASSERT_FALSE(AudioOutputProbe::deviceOpen(out));
}

// Seconds of the left channel whose 10 ms windows are not silent.
double audibleSeconds(const std::vector<int16_t>& stereo, size_t from = 0, size_t to = size_t(-1))
{
    // Positions count frames, two samples each; the default end is clipped to the length of the
    // recording.
    to = std::min(to, stereo.size() / 2);
    // 441 frames make 10 ms. A shorter remainder at the end is not counted.
    const size_t w = kRate / 100;
    size_t audible = 0;
    for (size_t f = from; f + w <= to; f += w) {
        double sum = 0;
        for (size_t i = f; i < f + w; ++i) sum += double(stereo[2 * i]) * stereo[2 * i];
        // The root mean square is compared, so single samples near zero inside a loud window do no
        // harm.
        if (std::sqrt(sum / double(w)) > 100.0) ++audible;
    }
    return double(audible) / 100.0;
}

// Runs of silence (left channel under 100 for 10 ms or more) between the
// first and the last sound, in seconds, in order.
std::vector<double> silences(const std::vector<int16_t>& stereo)
{
    const size_t frames = stereo.size() / 2;
    // Trimming both ends leaves out the silence before and after the sound. A wholly silent
    // recording leaves an empty range and so no runs.
    size_t first = 0, last = frames;
    while (first < last && std::abs(stereo[2 * first]) < 100) ++first;
    while (last > first && std::abs(stereo[2 * (last - 1)]) < 100) --last;
    std::vector<double> runs;
    size_t run = 0;
    for (size_t f = first; f < last; ++f) {
        if (std::abs(stereo[2 * f]) < 100) {
            ++run;
            continue;
        }
        // Runs under 441 frames are dropped, since a waveform passing through zero also gives a
        // few quiet samples. The range ends on a loud frame, so the last run is always closed
        // here.
        if (run >= kRate / 100) runs.push_back(double(run) / kRate);
        run = 0;
    }
    return runs;
}

// Members are set up in the order they are declared: the folder gives the capture path, which the
// environment variable then takes. All of it is in place before a test body creates its
// AudioOutput.
class DiskOutput : public ::testing::Test {
protected:
    testkit::ScratchFolder dir{"real_audio_"};
    std::string capture = dir.file("output.raw");
    audiotest::ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    audiotest::ScopedEnv file{"SDL_DISKAUDIOFILE", capture};
};

}  // namespace

TEST_F(DiskOutput, SpeechAndASoundReachTheDevice)
{
    AudioOutput out;
    EXPECT_EQ(out.housekeepingDue(), kInf);  // nothing opened yet
    // Half the rate of the recording: one speech sample becomes two frames in the file.
    EXPECT_EQ(out.sampleRate(), 22050);
    {
        EspeakSpeech speech(out);
        ASSERT_GE(speech.voiceCount(), 12);
        SdlSound sound(out);
        std::string tone = dir.file("tone.wav");
        audiotest::writeWav(tone, 22050, 1, 16, audiotest::sine(440, 22050, 0.5, 12000));
        ASSERT_TRUE(sound.load(tone));
        // A wake event left from before must not satisfy the waits below.
        dropEvents();

        speech.speak("Hello, this is the audio output speaking.", Speech::kWait);
        EXPECT_TRUE(AudioOutputProbe::deviceOpen(out));
        EXPECT_FALSE(speech.speaking());
        EXPECT_FALSE(out.speechPending());
        EXPECT_TRUE(waitForWake(1, 1.0)) << "no wake event when the speech ended";

        sound.setPosition(0);
        // Zero is not silence here: the checks below look for samples of this tone above 1000.
        sound.setVolume(0);
        // Setting the sound's own frequency again must leave the pitch alone, which the count of
        // crossings confirms.
        sound.setFrequency(sound.frequency());
        sound.play(false);
        EXPECT_TRUE(sound.playing());
        EXPECT_TRUE(waitForWake(2, 3.0)) << "no wake event when the sound ended";
        EXPECT_FALSE(sound.playing());
        sound.release();
    }
    // After a second of silence the device closes, and costs nothing.
    double due = out.housekeepingDue();
    // Part of the second may already have passed since the sound ended, hence a range.
    EXPECT_GT(due, 0.5);
    EXPECT_LE(due, 1.0);
    out.housekeeping();  // too early: stays open
    EXPECT_TRUE(AudioOutputProbe::deviceOpen(out));
    closeWhenIdle(out);
    EXPECT_EQ(out.housekeepingDue(), kInf);

    auto raw = audiotest::readRaw(capture);
    double total = double(raw.size() / 2) / kRate;
    ASSERT_GT(total, 2.0);
    // The speech: well over a second of audible audio at the start.
    EXPECT_GT(audibleSeconds(raw, 0, size_t(kRate * (total - 1.6))), 1.2);
    // The sound: its half second of 440 Hz after the speech.
    size_t lastAudible = 0;
    for (size_t i = 0; i < raw.size() / 2; ++i)
        if (std::abs(raw[2 * i]) > 1000) lastAudible = i;
    // Keeps the subtraction below from wrapping: 22050 frames are required and 17640 are taken
    // off.
    ASSERT_GT(lastAudible, size_t(kRate * 0.5));
    // The last 0.4 s lie within the half-second tone, clear of the speech before it.
    size_t from = lastAudible - kRate * 4 / 10;
    size_t crossings = 0;
    // A sine changes sign twice a cycle: 440 Hz over 0.4 s gives about 352 changes, and 352 / 2 /
    // 0.4 is 440.
    for (size_t i = from + 1; i <= lastAudible; ++i) crossings += (raw[2 * i - 2] < 0) != (raw[2 * i] < 0);
    EXPECT_NEAR(crossings / 2.0 / 0.4, 440.0, 20.0);
    EXPECT_GT(audibleSeconds(raw, from, lastAudible), 0.35);
}

TEST_F(DiskOutput, ReopensForTheNextWordAndBeeps)
{
    AudioOutput out;
    AudioOutputProbe::setCloseDelay(out, 0.2);
    EspeakSpeech speech(out);
    speech.speak("one", Speech::kWait);
    // The device has to be closed here, or the next word would not measure a reopening.
    closeWhenIdle(out);

    std::atomic<double> firstSpeech{0.0};
    AudioOutputProbe::setObserver(out, [&](const AudioOutputProbe::Block& b) {
        // Zero stands for no speech yet, so only the first block with speech is kept. Its time is
        // compared with t0, so both must come from the same clock.
        if (b.result.speechMixed && firstSpeech.load() == 0.0) firstSpeech = b.time;
    });
    double t0 = AudioOutputProbe::monotonicNow();
    speech.speak("two", Speech::kWait);
    ASSERT_GT(firstSpeech.load(), 0.0);
    EXPECT_LT(firstSpeech.load() - t0, 0.1);  // the budget is 15 ms; see bench_audio
    EXPECT_EQ(AudioOutputProbe::periodFrames(out), 512);
    EXPECT_EQ(AudioOutputProbe::outputRate(out), kRate);
    // The observer refers to a local that is destroyed before the output, so it is taken off
    // first.
    AudioOutputProbe::setObserver(out, nullptr);
    closeWhenIdle(out);

    out.beep();
    EXPECT_TRUE(AudioOutputProbe::deviceOpen(out));
    SDL_Delay(300);
    closeWhenIdle(out);
    auto raw = audiotest::readRaw(capture);  // the file of the last opening
    EXPECT_NEAR(audibleSeconds(raw), 0.12, 0.03);
}

TEST_F(DiskOutput, SpeechStartsWithAWholeBlockOfIt)
{
    // An engine that hands over the first two samples of a word, then the
    // rest a little later: the device opens, and plays, only once the first
    // block is whole speech.
    AudioOutput out;
    // The samples are constant and not zero, so any zero frame between the first and the last is a
    // hole.
    const std::vector<int16_t> start(2, 8000), rest(2000, 8000);
    out.pushSpeech(start.data(), start.size());
    // Longer than a 512-frame period, about 11.6 ms, so a device started by the first two samples
    // would run dry.
    SDL_Delay(30);
    out.pushSpeech(rest.data(), rest.size());
    out.speechQueueEmpty();
    ASSERT_TRUE(waitForWake(1, 2.0));
    closeWhenIdle(out);
    auto raw = audiotest::readRaw(capture);
    size_t first = 0;
    while (first < raw.size() / 2 && raw[2 * first] == 0) ++first;
    ASSERT_LT(first, raw.size() / 2) << "nothing was heard";
    size_t audible = 0;
    while (first + audible < raw.size() / 2 && raw[2 * (first + audible)] != 0) ++audible;
    // 2002 samples at 22050 Hz become 4004 frames at 44100 Hz.
    EXPECT_NEAR(double(audible), 2002.0 * 2, 4.0) << "the word has a hole after " << audible << " frames";
}

TEST_F(DiskOutput, TextsArePausedAtTheOutputHoweverTheyFollow)
{
    AudioOutput out;
    AudioOutputProbe::setCloseDelay(out, 0.1);
    EspeakSpeech speech(out);
    // Each speakBoth returns only after its last waiting call, because the device is closed and
    // the recording read straight afterwards.
    struct Case {
        const char* how;
        std::function<void()> speakBoth;
    };
    const std::string first = "corvanworks games";
    const std::string second = "Exiting program";
    const std::vector<Case> cases = {
        {"queued",
         [&] {
             speech.speak(first, Speech::kQueue);
             speech.speak(second, Speech::kQueue);
             speech.speak("", Speech::kWait);
         }},
        {"spoken and waited for",
         [&] {
             speech.speak(first, Speech::kWait);
             speech.speak(second, Speech::kWait);
         }},
        {"queued once the first has ended",
         [&] {
             speech.speak(first, Speech::kQueue);
             while (speech.speaking()) SDL_Delay(1);
             speech.speak(second, Speech::kWait);
         }},
    };
    for (const Case& c : cases) {
        c.speakBoth();
        closeWhenIdle(out);
        auto runs = silences(audiotest::readRaw(capture));
        ASSERT_FALSE(runs.empty()) << c.how;
        // The pause between the texts is the longest silence, and longer
        // than any between the words of a text.
        std::sort(runs.begin(), runs.end());
        EXPECT_GE(runs.back(), 0.2) << c.how;
        if (runs.size() > 1) {
            // The runner-up is second from the end after sorting. A pause of 0.3 s, for example,
            // needs every other silence to be under 0.2 s.
            EXPECT_GT(runs.back(), 1.5 * runs[runs.size() - 2]) << c.how;
        }
    }
}

TEST_F(DiskOutput, SpeakingAndWaitingLastsUntilThePauseHasPlayed)
{
    AudioOutput out;
    EspeakSpeech speech(out);
    audiotest::CaptureSink reference;
    // Speaks the same text into a capture sink, which gives its length in samples without the
    // device.
    EspeakSpeech alone(reference);
    alone.speak("Exiting program", Speech::kWait);
    const double length = double(reference.count()) / reference.sampleRate();
    const double t0 = AudioOutputProbe::monotonicNow();
    speech.speak("Exiting program", Speech::kWait);
    const double took = AudioOutputProbe::monotonicNow() - t0;
    // If the text lasts 2 s, the call must take at least 1.9 s.
    EXPECT_GE(took, 0.95 * length) << "returned before the text and its pause had been heard";
}

TEST_F(DiskOutput, PurgeSilencesTheOutputWithinAPeriod)
{
    AudioOutput out;
    EspeakSpeech speech(out);
    // The observer adds blocks while the test counts them, so both sides take this lock.
    std::mutex m;
    std::vector<AudioOutputProbe::Block> blocks;
    AudioOutputProbe::setObserver(out, [&](const AudioOutputProbe::Block& b) {
        std::lock_guard lock(m);
        blocks.push_back(b);
    });
    speech.speak("Counting: one, two, three, four, five, six, seven, eight, nine, ten.", Speech::kQueue);
    Uint32 start = SDL_GetTicks();
    auto speechBlocks = [&] {
        std::lock_guard lock(m);
        return std::count_if(blocks.begin(), blocks.end(), [](auto& b) { return b.result.speechMixed; });
    };
    while (speechBlocks() < 20 && SDL_GetTicks() - start < 3000) SDL_Delay(5);
    // Twenty blocks of 512 frames are about 0.23 s of speech, so the purge falls within the
    // sentence.
    ASSERT_GE(speechBlocks(), 20);
    // Taken before the purge, so a block already being mixed may carry a later time.
    double purgeAt = AudioOutputProbe::monotonicNow();
    speech.speak("", Speech::kPurge);
    EXPECT_FALSE(speech.speaking());
    EXPECT_FALSE(out.speechPending());
    SDL_Delay(200);
    AudioOutputProbe::setObserver(out, nullptr);
    std::lock_guard lock(m);
    // At most the block being mixed while the purge was called has speech.
    int late = 0;
    for (auto& b : blocks) late += b.time > purgeAt && b.result.speechMixed;
    EXPECT_LE(late, 1);
    // The 200 ms after the purge add about 17 blocks to the 20 or more before it.
    EXPECT_GT(blocks.size(), 25u);  // the device went on running, silent
}

TEST_F(DiskOutput, HousekeepingWaitsWhileASoundLoops)
{
    AudioOutput out;
    SdlSound sound(out);
    std::string tone = dir.file("tone.wav");
    audiotest::writeWav(tone, 11025, 1, 8, audiotest::sine(300, 11025, 0.1, 12000));
    ASSERT_TRUE(sound.load(tone));
    AudioOutputProbe::setCloseDelay(out, 0.1);
    sound.play(true);
    SDL_Delay(300);
    EXPECT_TRUE(sound.playing());
    // The wait has outlasted the close delay three times over, yet the full delay is still due:
    // the countdown does not run while the sound loops.
    EXPECT_NEAR(out.housekeepingDue(), 0.1, 1e-9);
    out.housekeeping();
    EXPECT_TRUE(AudioOutputProbe::deviceOpen(out));
    sound.stop();
    closeWhenIdle(out);
}

TEST(NoDevice, NothingHangsAndOneMessageIsPrinted)
{
    audiotest::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    testing::internal::CaptureStderr();
    {
        AudioOutput out;
        EspeakSpeech speech(out);
        SdlSound sound(out);
        testkit::ScratchFolder dir{"real_audio_"};
        std::string tone = dir.file("tone.wav");
        audiotest::writeWav(tone, 22050, 1, 16, audiotest::sine(440, 22050, 2.0, 12000));
        ASSERT_TRUE(sound.load(tone));

        Uint32 start = SDL_GetTicks();
        speech.speak("This sentence would take a few seconds to say aloud, but there is no device.", Speech::kWait);
        // Waiting for speech must not take as long as the sentence would when nothing can play it.
        EXPECT_LT(SDL_GetTicks() - start, 1000u);
        EXPECT_FALSE(speech.speaking());
        sound.play(false);
        EXPECT_FALSE(sound.playing());
        sound.play(true);
        // Unlike the single play above, a looping sound counts as playing until it is stopped,
        // even with no device.
        EXPECT_TRUE(sound.playing());
        sound.stop();
        out.beep();
        EXPECT_EQ(out.housekeepingDue(), kInf);
        EXPECT_TRUE(AudioOutputProbe::deviceFailed(out));
    }
    // Read after the scope has ended, so anything printed by the destructors is included.
    std::string err = testing::internal::GetCapturedStderr();
    size_t first = err.find("No sound output");
    EXPECT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("No sound output", first + 1), std::string::npos) << err;
}

TEST(NoDevice, TheDeviceThatWillNotOpenIsReportedOnce)
{
    // The audio system starts (the disk driver), but opening fails: its
    // output file cannot be created.
    audiotest::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    audiotest::ScopedEnv file("SDL_DISKAUDIOFILE", "/nonexistent-folder/x/out.raw");
    testing::internal::CaptureStderr();
    {
        AudioOutput out;
        EspeakSpeech speech(out);
        speech.speak("Nothing to hear.", Speech::kWait);
        speech.speak("Still nothing.", Speech::kWait);
        // Two texts and a beep each need the device, but only one message may result.
        out.beep();
        EXPECT_FALSE(speech.speaking());
        EXPECT_FALSE(AudioOutputProbe::deviceOpen(out));
        EXPECT_TRUE(AudioOutputProbe::deviceFailed(out));
    }
    std::string err = testing::internal::GetCapturedStderr();
    size_t first = err.find("No sound output: the sound device could not be opened");
    EXPECT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("No sound output", first + 1), std::string::npos) << err;
}
