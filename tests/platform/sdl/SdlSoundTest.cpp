// Loading WAV files into the sound device.

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/EngineTables.h"
#include "platform/sdl/AudioMixer.h"
#include "platform/sdl/AudioOutput.h"
#include "platform/sdl/SdlSound.h"
#include "tests/platform/sdl/TestAudio.h"

using platform::sdl::AudioOutput;
using platform::sdl::SdlSound;

namespace {

// The members are built in the order they stand: the dummy driver is chosen before the output
// exists, so no real device is needed, and the sound, which is given the output by reference, is
// destroyed before it.
class SdlSoundTest : public ::testing::Test {
protected:
    audiotest::ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    testkit::ScratchFolder dir{"real_audio_"};
    AudioOutput output;
    SdlSound sound{output};
};

}  // namespace

TEST_F(SdlSoundTest, LoadsAndReportsItsOwnRate)
{
    std::string path = dir.file("tone.wav");
    audiotest::writeWav(path, 11025, 1, 8, audiotest::sine(440, 11025, 0.5, 20000));
    ASSERT_TRUE(sound.load(path));
    EXPECT_TRUE(sound.loaded());
    EXPECT_EQ(sound.frequency(), 11025);
    // One off the file's own rate, to tell a stored value from the file's. Then 0 brings back the
    // file's 11025, and 5, too low, is raised to the minimum.
    sound.setFrequency(11026);
    EXPECT_EQ(sound.frequency(), 11026);
    sound.setFrequency(0);
    EXPECT_EQ(sound.frequency(), 11025);
    sound.setFrequency(5);
    EXPECT_EQ(sound.frequency(), platform::kMinSoundFrequency);
    EXPECT_FALSE(sound.playing());
}

TEST_F(SdlSoundTest, DecodesEightAndSixteenBitMonoAndStereo)
{
    std::string p8 = dir.file("a.wav"), p16 = dir.file("b.wav");
    // Eight bits hold 256 levels, so one step is 256 on the 16-bit scale; hence the tolerance
    // below. The 16-bit samples must come back exactly.
    audiotest::writeWav(p8, 22050, 1, 8, std::vector<int16_t>(100, 16384));
    // Four interleaved values in two channels make two frames.
    audiotest::writeWav(p16, 44100, 2, 16, {1000, -2000, 3000, -4000});
    auto a = SdlSound::decode(p8);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->channels, 1);
    EXPECT_EQ(a->rate, 22050);
    EXPECT_EQ(a->frames(), 100u);
    EXPECT_NEAR(a->samples[50], 16384, 256);
    auto b = SdlSound::decode(p16);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->channels, 2);
    EXPECT_EQ(b->frames(), 2u);
    EXPECT_EQ(b->samples, (std::vector<int16_t>{1000, -2000, 3000, -4000}));
}

TEST_F(SdlSoundTest, MissingOrDamagedFileLeavesNothingLoaded)
{
    // A good sound is loaded before each failing load, so the checks show that a failure also
    // drops what was there before.
    std::string good = dir.file("good.wav");
    audiotest::writeWav(good, 22050, 1, 16, audiotest::sine(440, 22050, 0.2, 8000));
    ASSERT_TRUE(sound.load(good));

    EXPECT_FALSE(sound.load(dir.file("missing.wav")));
    EXPECT_FALSE(sound.loaded());
    EXPECT_EQ(sound.frequency(), 0);

    ASSERT_TRUE(sound.load(good));
    std::string bad = dir.file("bad.wav");
    {
        // The inner block closes the stream, so the bytes are in the file before it is loaded.
        std::ofstream f(bad, std::ios::binary);
        const char junk[] = "RIFF\x30\0\0\0WAVEjunk and more junk that is not a wave file";
        // The size comes from the array, less its closing zero, because the zeros inside the
        // header would end a string early.
        f.write(junk, sizeof junk - 1);
    }
    EXPECT_FALSE(sound.load(bad));
    EXPECT_FALSE(sound.loaded());
    EXPECT_EQ(sound.frequency(), 0);
    sound.play(false);  // nothing loaded: nothing happens
    EXPECT_FALSE(sound.playing());
    EXPECT_FALSE(output.soundPlaying());
}

TEST_F(SdlSoundTest, PlaysStopsAndLoops)
{
    std::string path = dir.file("tone.wav");
    audiotest::writeWav(path, 22050, 1, 16, audiotest::sine(440, 22050, 0.3, 8000));
    ASSERT_TRUE(sound.load(path));
    sound.setPosition(0);
    sound.setVolume(-1000);
    sound.play(true);
    EXPECT_TRUE(sound.playing());
    // Longer than the 0.3 s tone, so only a looping sound is still playing afterwards.
    SDL_Delay(400);
    EXPECT_TRUE(sound.playing());  // still looping
    sound.stop();
    EXPECT_FALSE(sound.playing());
    // Back to the start, so that the whole tone lies ahead for the timing below.
    sound.setPosition(0);
    sound.play(false);
    EXPECT_TRUE(sound.playing());
    Uint32 start = SDL_GetTicks();
    while (sound.playing() && SDL_GetTicks() - start < 3000) SDL_Delay(10);
    EXPECT_FALSE(sound.playing());
    // Anything from 150 to 450 ms passes, which leaves room for device blocks and the 10 ms
    // polling.
    EXPECT_NEAR(double(SDL_GetTicks() - start), 300.0, 150.0);
    sound.release();
    EXPECT_FALSE(sound.loaded());
}
