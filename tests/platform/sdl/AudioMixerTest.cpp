// The mixing core, without a device.

#include <gtest/gtest.h>

#include "platform/EngineTables.h"
#include "platform/sdl/AudioMixer.h"
#include "platform/sdl/SdlSound.h"
#include "tests/platform/sdl/TestAudio.h"

using platform::sdl::AudioMixer;
using platform::sdl::SdlSound;
using platform::sdl::SoundData;

namespace {

constexpr int kOut = 44100;
// One block lasts 512 / 44100 s, about 11.6 ms. Mixed output is interleaved stereo, so a block
// fills 1024 values: frame i has its left sample at 2 * i and its right one at 2 * i + 1.
constexpr size_t kBlock = 512;

// Every sample has the same value, so interpolating between neighbours cannot change it and the
// tests can compare output levels exactly.
std::shared_ptr<SoundData> constantSound(int rate, size_t frames, int16_t value, int channels = 1)
{
    auto d = std::make_shared<SoundData>();
    d->rate = rate;
    d->channels = channels;
    d->samples.assign(frames * size_t(channels), value);
    return d;
}

// Mixes blocks until the sound stops (or `limit` frames); returns the frames it played.
size_t framesUntilSoundEnds(AudioMixer& m, size_t limit = 10 * kOut)
{
    std::vector<int16_t> out(kBlock * 2);
    size_t played = 0;
    // The limit is tested between blocks and counts only frames that sound, so the sound given
    // here needs non-zero samples.
    while (m.soundPlaying() && played < limit) {
        m.mix(out.data(), kBlock);
        for (size_t i = 0; i < kBlock; ++i) {
            // The left channel stands for the frame. The zeros that fill the last block after the
            // sound's end are not counted.
            if (out[2 * i] != 0) ++played;
        }
    }
    return played;
}

// Asks for all the frames in a single mix call, however many there are, and drops the result
// flags. Tests that need those flags call mix themselves.
std::vector<int16_t> mixFrames(AudioMixer& m, size_t frames)
{
    std::vector<int16_t> out(frames * 2);
    m.mix(out.data(), frames);
    return out;
}

}  // namespace

TEST(AudioMixer, SilentWhenNothingPlays)
{
    AudioMixer m(kOut, 22050);
    EXPECT_FALSE(m.active());
    auto out = mixFrames(m, kBlock);
    EXPECT_EQ(audiotest::peak(out), 0);
}

TEST(AudioMixer, TwiceTheRateHalvesTheDuration)
{
    AudioMixer m(kOut, 22050);
    // 11025 frames at 11025 Hz become 44100 output frames, each advancing the source by a quarter
    // of a frame.
    m.setSound(constantSound(11025, 11025, 10000));  // one second at its own rate
    m.playSound(false);
    size_t normal = framesUntilSoundEnds(m);
    EXPECT_NEAR(double(normal), double(kOut), kOut * 0.01);

    m.setSoundPosition(0);
    // Only the playback rate changes, not the data: each output frame now advances half a source
    // frame, so the same 11025 frames last 22050 output frames.
    m.setSoundRate(22050);
    m.playSound(false);
    size_t fast = framesUntilSoundEnds(m);
    EXPECT_NEAR(double(fast) / double(normal), 0.5, 0.01);
}

TEST(AudioMixer, HigherRateRaisesThePitch)
{
    AudioMixer m(kOut, 22050);
    auto d = std::make_shared<SoundData>();
    d->rate = 22050;
    d->samples = audiotest::sine(441, 22050, 1.0, 10000);
    m.setSound(d);
    // Data made for 22050 Hz is read at 44100 Hz, one source frame per output frame, which turns
    // 441 Hz into 882 Hz.
    m.setSoundRate(44100);
    m.playSound(true);
    auto out = mixFrames(m, kOut / 2);
    std::vector<int16_t> left;
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    // A sine changes sign twice per period. Half a second at 882 Hz holds 441 periods, so about
    // 882 crossings, and 882 / 2 / 0.5 gives the frequency back.
    size_t crossings = 0;
    for (size_t i = 1; i < left.size(); ++i) crossings += (left[i - 1] < 0) != (left[i] < 0);
    double hz = crossings / 2.0 / 0.5;
    EXPECT_NEAR(hz, 882, 10);
}

TEST(AudioMixer, GainOfMinus2000IsOneTenth)
{
    // The argument is in hundredths of a decibel: the gain is 10^(v / 2000), so -2000 gives 10^-1
    // and -5000 gives 10^-2.5. Values above zero are held at 1.
    EXPECT_DOUBLE_EQ(platform::soundGain(0), 1.0);
    EXPECT_NEAR(platform::soundGain(-2000), 0.1, 1e-12);
    EXPECT_NEAR(platform::soundGain(-5000), std::pow(10.0, -2.5), 1e-12);
    EXPECT_NEAR(platform::soundGain(500), 1.0, 1e-12);  // no amplification

    AudioMixer m(kOut, 22050);
    m.setSound(constantSound(kOut, kOut, 20000));
    m.playSound(true);
    auto full = mixFrames(m, kBlock);
    EXPECT_EQ(full[100], 20000);
    m.setSoundGain(platform::soundGain(-2000));
    // The new gain applies to a sound already playing: 20000 * 0.1 = 2000. Indexes 100 and 101 are
    // the two channels of frame 50, as a mono sound goes to both.
    auto tenth = mixFrames(m, kBlock);
    EXPECT_EQ(tenth[100], 2000);
    EXPECT_EQ(tenth[101], 2000);
}

TEST(AudioMixer, LoopingWraps)
{
    AudioMixer m(kOut, 22050);
    auto d = std::make_shared<SoundData>();
    d->rate = kOut;
    // A ramp from -10000 to 9980 in which no two frames are equal, so an output value tells
    // exactly which source frame was played.
    for (int i = 0; i < 1000; ++i) d->samples.push_back(int16_t(i * 20 - 10000));
    m.setSound(d);
    m.playSound(true);
    auto out = mixFrames(m, 5000);
    EXPECT_TRUE(m.soundPlaying());
    for (size_t i = 0; i < 3000; i += 7) EXPECT_EQ(out[2 * i], out[2 * (i + 1000)]) << i;
    EXPECT_EQ(out[0], -10000);
    // The last frame (9980) is followed directly by the first (-10000): the wrap neither drops nor
    // repeats a frame, and puts no in-between value there.
    EXPECT_EQ(out[2 * 999], 999 * 20 - 10000);
    EXPECT_EQ(out[2 * 1000], -10000);
}

TEST(AudioMixer, OncePlayedSoundEndsAndRewinds)
{
    AudioMixer m(kOut, 22050);
    // 1000 frames end inside the second block: 512 in the first, 488 in the next.
    m.setSound(constantSound(kOut, 1000, 5000));
    m.playSound(false);
    std::vector<int16_t> out(kBlock * 2);
    auto r1 = m.mix(out.data(), kBlock);
    EXPECT_FALSE(r1.soundEnded);
    auto r2 = m.mix(out.data(), kBlock);
    EXPECT_TRUE(r2.soundEnded);
    EXPECT_FALSE(m.soundPlaying());
    // Index 974 is the left sample of frame 487, the last one of the sound; index 976 is the first
    // frame after it, which must be silent.
    EXPECT_EQ(out[2 * (1000 - kBlock) - 2], 5000);
    EXPECT_EQ(out[2 * (1000 - kBlock)], 0);
    EXPECT_EQ(m.soundPosition(), 0.0);
    // The end is reported by one mix call only, the one that reaches it. A later block is plain
    // silence and reports nothing active.
    auto r3 = m.mix(out.data(), kBlock);
    EXPECT_FALSE(r3.soundEnded);
    EXPECT_FALSE(r3.active);
}

TEST(AudioMixer, StopIsImmediate)
{
    AudioMixer m(kOut, 22050);
    m.setSound(constantSound(kOut, kOut, 8000));
    m.playSound(true);
    EXPECT_GT(audiotest::peak(mixFrames(m, kBlock)), 0);
    m.stopSound();
    EXPECT_FALSE(m.soundPlaying());
    EXPECT_EQ(audiotest::peak(mixFrames(m, kBlock)), 0);
    // Playing again goes on from where it stopped.
    double at = m.soundPosition();
    EXPECT_GT(at, 0.0);
    m.playSound(true);
    mixFrames(m, 10);
    // The position counts source frames. With equal rates it moves by one per output frame, so ten
    // mixed frames add exactly ten.
    EXPECT_DOUBLE_EQ(m.soundPosition(), at + 10);
}

TEST(AudioMixer, ReplacingTheSoundSilencesIt)
{
    AudioMixer m(kOut, 22050);
    m.setSound(constantSound(kOut, kOut, 8000));
    m.playSound(true);
    mixFrames(m, kBlock);
    // Setting a sound also stops the one playing; the new one stays silent until playSound is
    // called.
    m.setSound(constantSound(22050, 100, 1000));
    EXPECT_FALSE(m.soundPlaying());
    EXPECT_EQ(audiotest::peak(mixFrames(m, kBlock)), 0);
    m.setSound(nullptr);
    // With no sound set, a request to play is accepted and changes nothing.
    m.playSound(false);
    EXPECT_FALSE(m.soundPlaying());
}

TEST(AudioMixer, StereoSoundKeepsItsChannels)
{
    AudioMixer m(kOut, 22050);
    auto d = std::make_shared<SoundData>();
    d->rate = kOut;
    d->channels = 2;
    for (int i = 0; i < 100; ++i) {
        d->samples.push_back(1000);
        d->samples.push_back(-3000);
    }
    m.setSound(d);
    m.playSound(false);
    auto out = mixFrames(m, 50);
    EXPECT_EQ(out[20], 1000);
    EXPECT_EQ(out[21], -3000);
}

TEST(AudioMixer, SpeechIsResampledAndPlayedToTheEnd)
{
    AudioMixer m(kOut, 22050);
    std::vector<int16_t> speech(22050, 4000);  // one second
    m.pushSpeech(speech.data(), speech.size());
    EXPECT_EQ(m.speechPending(), 22050u);
    // False means that speech is still pending, so the end will be reported later, by the mix call
    // that plays the last of it.
    EXPECT_FALSE(m.markSpeechEnd());
    std::vector<int16_t> out(kBlock * 2);
    size_t frames = 0;
    bool finished = false;
    while (!finished && frames < 3 * kOut) {
        auto r = m.mix(out.data(), kBlock);
        for (size_t i = 0; i < kBlock; ++i) frames += out[2 * i] != 0;
        // Checked on each block: speechFinished comes in the very block that empties the queue,
        // neither before nor after.
        EXPECT_EQ(r.speechFinished, m.speechPending() == 0);
        finished = r.speechFinished;
    }
    EXPECT_TRUE(finished);
    // Each speech sample covers two output frames, so the tolerance of 4 frames allows an error of
    // two samples at most.
    EXPECT_NEAR(double(frames), double(kOut), 4.0);
    EXPECT_EQ(m.speechPending(), 0u);
    EXPECT_TRUE(m.markSpeechEnd());  // nothing pending: the end is now
}

TEST(AudioMixer, SpeechStartsOnlyWithAWholeBlockOfIt)
{
    // A block of 512 frames at 44,100 Hz takes 256 speech samples at 22,050
    // Hz, and one more to interpolate towards.
    AudioMixer m(kOut, 22050);
    // 2 + 255 = 257 samples, exactly the least that lets a block start.
    const std::vector<int16_t> two(2, 4000), rest(255, 4000);
    m.pushSpeech(two.data(), two.size());
    EXPECT_FALSE(m.speechReady(kBlock));
    auto r = m.mix(std::vector<int16_t>(kBlock * 2).data(), kBlock);
    EXPECT_FALSE(r.speechMixed) << "a word began with a hole in it";
    EXPECT_TRUE(m.active());
    EXPECT_EQ(m.speechPending(), 2u);  // kept, not dropped
    m.pushSpeech(rest.data(), rest.size());
    EXPECT_TRUE(m.speechReady(kBlock));
    auto out = mixFrames(m, kBlock);
    for (size_t i = 0; i < kBlock; ++i) ASSERT_EQ(out[2 * i], 4000) << "frame " << i;
}

TEST(AudioMixer, ShortSpeechPlaysOnceItsEndIsMarked)
{
    AudioMixer m(kOut, 22050);
    // 100 samples make only 200 output frames, less than a block, so they are held until the
    // marked end says that no more will come.
    const std::vector<int16_t> word(100, 4000);
    m.pushSpeech(word.data(), word.size());
    EXPECT_FALSE(m.mix(std::vector<int16_t>(kBlock * 2).data(), kBlock).speechMixed);
    EXPECT_FALSE(m.markSpeechEnd());
    EXPECT_TRUE(m.speechReady(kBlock));
    auto r = m.mix(std::vector<int16_t>(kBlock * 2).data(), kBlock);
    EXPECT_TRUE(r.speechMixed);
    EXPECT_TRUE(r.speechFinished);
}

TEST(AudioMixer, AnUnderrunWaitsForABlockAgain)
{
    AudioMixer m(kOut, 22050);
    // The first block uses 256 of the 300 samples. The 44 or so left are too few to start speech,
    // but enough to go on with it.
    const std::vector<int16_t> block(300, 4000), few(10, 4000);
    m.pushSpeech(block.data(), block.size());
    EXPECT_TRUE(m.mix(std::vector<int16_t>(kBlock * 2).data(), kBlock).speechMixed);
    // What is left once flowing plays to its end ...
    EXPECT_TRUE(m.speechReady(kBlock));
    EXPECT_TRUE(m.mix(std::vector<int16_t>(kBlock * 2).data(), kBlock).speechMixed);
    EXPECT_EQ(m.speechPending(), 0u);
    // ... but a trickle after running dry waits for a whole block, and so
    // does speech after a purge.
    m.pushSpeech(few.data(), few.size());
    EXPECT_FALSE(m.speechReady(kBlock));
    m.pushSpeech(block.data(), block.size());
    EXPECT_TRUE(m.speechReady(kBlock));
    m.mix(std::vector<int16_t>(kBlock * 2).data(), kBlock);
    // The purge ends the flow as well as emptying the queue; otherwise the ten samples pushed next
    // would start at once.
    m.purgeSpeech();
    m.pushSpeech(few.data(), few.size());
    EXPECT_FALSE(m.speechReady(kBlock));
}

// After a lost device the speech steps back over what it may not have
// played: the blocks mixed last come again, sample for sample, also once
// seconds of speech have been played and dropped; speech that has ended has
// nothing to step back over.
TEST(AudioMixer, RewoundSpeechPlaysItsLastBlocksAgain)
{
    for (const size_t playedFirst : {size_t(4), size_t(400)}) {  // blocks: 46 ms, 4.6 s
        AudioMixer m(kOut, 22050);
        std::vector<int16_t> speech(22050 * 6);
        // 37 and 20001 share no factor, so the pattern repeats only after 20001 samples, and a
        // rewind to a wrong place nearby would show in the comparison.
        for (size_t i = 0; i < speech.size(); ++i) speech[i] = int16_t(int(i * 37 % 20001) - 10000);
        // Pushed in the engine's chunks of 20 ms, as it synthesises.
        std::vector<int16_t> last;
        // Keeps the pushed speech at least one block ahead of the mixing, so no block runs dry.
        // Even 400 blocks need less than the six seconds available.
        for (size_t pushed = 0, block = 0; block < playedFirst; ++block) {
            while (pushed < speech.size() && pushed < (block + 2) * 256) {
                m.pushSpeech(speech.data() + pushed, 441);
                pushed += 441;
            }
            auto out = mixFrames(m, kBlock);
            // Keeps the output of the final two blocks, the stretch that the rewind has to bring
            // back.
            if (block + 2 >= playedFirst) last.insert(last.end(), out.begin(), out.end());
        }
        // The argument counts output frames and the result speech samples: 1024 frames at 44100 Hz
        // are 512 samples at 22050 Hz, which happens to equal kBlock.
        EXPECT_EQ(m.rewindSpeech(2 * kBlock), kBlock) << "after " << playedFirst << " blocks";
        EXPECT_FALSE(m.speechFlowing());
        auto again = mixFrames(m, kBlock);
        auto again2 = mixFrames(m, kBlock);
        again.insert(again.end(), again2.begin(), again2.end());
        EXPECT_EQ(again, last) << "after " << playedFirst << " blocks";
    }
    AudioMixer m(kOut, 22050);
    const std::vector<int16_t> word(300, 4000);
    m.pushSpeech(word.data(), word.size());
    m.markSpeechEnd();
    // 300 samples last 600 frames, so these 1024 frames play the word to its marked end and leave
    // nothing to rewind.
    mixFrames(m, 2 * kBlock);
    EXPECT_EQ(m.speechPending(), 0u);
    EXPECT_EQ(m.rewindSpeech(2 * kBlock), 0u);
    EXPECT_FALSE(m.active());
}

TEST(AudioMixer, PurgeSilencesSpeechAtOnce)
{
    AudioMixer m(kOut, 22050);
    std::vector<int16_t> speech(22050, 4000);
    m.pushSpeech(speech.data(), speech.size());
    EXPECT_GT(audiotest::peak(mixFrames(m, kBlock)), 0);
    m.purgeSpeech();
    EXPECT_EQ(m.speechPending(), 0u);
    EXPECT_FALSE(m.active());
    EXPECT_EQ(audiotest::peak(mixFrames(m, kBlock)), 0);
}

TEST(AudioMixer, SpeechAndSoundMixAndClip)
{
    AudioMixer m(kOut, 22050);
    std::vector<int16_t> speech(1000, 30000);
    m.pushSpeech(speech.data(), speech.size());
    m.setSound(constantSound(kOut, kOut, 30000));
    m.playSound(true);
    auto out = mixFrames(m, 100);
    // 30000 + 30000 = 60000 does not fit in 16 bits: the sum is held at 32767 instead of wrapping
    // round to a negative value.
    EXPECT_EQ(out[10], 32767);
    // Purging speech leaves the looping sound playing, so what remains is the sound alone at half
    // gain: 15000.
    m.purgeSpeech();
    m.setSoundGain(0.5);
    out = mixFrames(m, 100);
    EXPECT_EQ(out[10], 15000);
}

TEST(AudioMixer, BeepIsShortAndSoft)
{
    AudioMixer m(kOut, 22050);
    m.beep();
    EXPECT_TRUE(m.active());
    std::vector<int16_t> all;
    std::vector<int16_t> out(kBlock * 2);
    // 30 blocks are 15360 frames, about 0.35 s, long enough for the beep to have ended by the
    // check below.
    for (int b = 0; b < 30; ++b) {
        m.mix(out.data(), kBlock);
        all.insert(all.end(), out.begin(), out.end());
    }
    EXPECT_FALSE(m.beeping());
    size_t last = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] != 0) last = i;
    // The index of the last non-zero value, halved, is its frame; divided by the rate, it gives
    // the beep's length in seconds.
    EXPECT_NEAR(double(last / 2) / kOut, AudioMixer::kBeepSeconds, 0.01);
    EXPECT_GT(audiotest::peak(all), 4000);
    EXPECT_LT(audiotest::peak(all), 16000);
    EXPECT_LT(std::abs(all[0]), 200);  // no click at the start
}
