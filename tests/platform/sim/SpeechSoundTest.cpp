// Virtual time of speech (rates, queue, purge, recreate) and of sounds (WAV
// headers, frequency, looping, stop).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "SimTestSupport.h"
#include "platform/sim/Wav.h"

namespace {

using platform::kForever;
using platform::Speech;
using simtest::Sim;

// Measures how far virtual time moves when a program speaks or plays sounds, and what the trace
// then shows. A Sim starts at time 0; now() counts microseconds, while trace lines give seconds to
// three decimals. Speech with kWait moves the clock itself, whereas queued speech and sounds only
// run on as the test waits on the window. At rate 0 a character takes 60,000 microseconds, so the
// five of "hello" take 300,000. The sound tests write silent WAV files, whose frames and playing
// rate decide how long they last.
TEST(SimSpeech, SynchronousSpeechAtRateZeroTakesSixHundredthsACharacter)
{
    Sim sim("");
    sim.platform.speech().speak("hello", Speech::kWait);
    EXPECT_EQ(sim.platform.now(), 300'000);
    EXPECT_DOUBLE_EQ(sim.platform.clock().monotonic(), 0.3);
    EXPECT_FALSE(sim.platform.speech().speaking());
    sim.platform.speech().speak("x", 0);
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"0.000 speak0 hello", "0.300 speak0 x"}));
}

TEST(SimSpeech, HigherRatesAreShorterAndClampedToTheEngine)
{
    // Each call uses a fresh Sim, so now() is the length of this one text.
    auto timeAt = [](int rate) {
        Sim sim("");
        sim.platform.speech().setRate(rate);
        sim.platform.speech().speak("hello", 0);
        return sim.platform.now();
    };
    // Each step of rate speeds speech up by a factor of 1.1. Rate 5 gives 300,000 / 1.61051, about
    // 186,276, and rate -3 gives 399,300.
    EXPECT_EQ(timeAt(5), std::llround(300'000 / std::pow(1.1, 5)));
    EXPECT_EQ(timeAt(-3), std::llround(300'000 / std::pow(1.1, -3)));
    EXPECT_EQ(timeAt(10), std::llround(300'000 / (450.0 / 175.0)));  // 1.1^10 is past the top
    EXPECT_EQ(timeAt(40), timeAt(10));
    // 1.1^-9 is about 0.424, below the slowest factor 80 / 175, about 0.457, so the lower limit
    // applies and the text takes 656,250.
    EXPECT_EQ(timeAt(-9), std::llround(300'000 / (80.0 / 175.0)));
    EXPECT_EQ(timeAt(-40), timeAt(-9));
    EXPECT_LT(timeAt(1), timeAt(0));
}

TEST(SimSpeech, CharactersAreCodePoints)
{
    Sim sim("");
    // The last letter is two bytes in UTF-8. Four code points give 240,000; counting bytes would
    // give 300,000.
    sim.platform.speech().speak("caf\xc3\xa9", 0);
    EXPECT_EQ(sim.platform.now(), 240'000);
}

TEST(SimSpeech, SynchronousSpeechFirstWaitsForTheQueue)
{
    Sim sim("");
    auto& s = sim.platform.speech();
    s.speak("abc", Speech::kQueue);
    s.speak("abcd", Speech::kQueue);
    // Queueing takes no virtual time by itself.
    EXPECT_EQ(sim.platform.now(), 0);
    EXPECT_TRUE(s.speaking());
    s.speak("ab", Speech::kWait);
    // The queue's 3 + 4 characters and the 2 spoken here make 9 * 60,000.
    EXPECT_EQ(sim.platform.now(), 540'000);
    EXPECT_FALSE(s.speaking());
}

TEST(SimSpeech, QueuedSpeechRunsFromTheEndOfTheQueueAndPurgeEndsIt)
{
    Sim sim("");
    auto& s = sim.platform.speech();
    s.speak("abcde", 1);                     // until 0.3
    sim.platform.window().waitEvents(0.1);   // at 0.1
    s.speak("abcde", 1);                     // until 0.6
    sim.platform.window().waitEvents(0.45);  // at 0.55
    // The second text starts at 0.3, when the first ends. Had it started when queued, at 0.1, it
    // would be over by 0.4.
    EXPECT_TRUE(s.speaking());
    // With an empty script the end of speech is what ends this wait.
    sim.platform.window().waitEvents(kForever);
    EXPECT_EQ(sim.platform.now(), 600'000);
    EXPECT_FALSE(s.speaking());
    s.speak("abcde", 1);  // from now: until 0.9
    s.speak("", Speech::kPurge);
    EXPECT_FALSE(s.speaking());
    s.speak("ab", 0);  // nothing queued any more
    // 0.6 plus two characters. Had the purged text still counted, speech would have ended at 1.02.
    EXPECT_EQ(sim.platform.now(), 720'000);
    // Three speak lines come first. Waits leave no line in the trace, so the purge is at index 3.
    EXPECT_EQ(sim.lines()[3], "0.600 purge");
}

TEST(SimSpeech, QueuedTextsKeepTheRateTheyWereQueuedAt)
{
    Sim sim("");
    auto& s = sim.platform.speech();
    s.setRate(5);
    s.speak("a", 1);
    s.setRate(0);
    s.speak("a", 1);
    sim.platform.window().waitEvents(kForever);
    // The first text keeps its 37,255 although the rate is back at 0 before any time passes; the
    // second adds 60,000.
    EXPECT_EQ(sim.platform.now(), std::llround(60'000 / std::pow(1.1, 5)) + 60'000);
}

TEST(SimSpeech, SettingsAndRecreateAreTraced)
{
    Sim sim("");
    auto& s = sim.platform.speech();
    EXPECT_EQ(s.voiceCount(), 3);
    s.setVoice(2);
    s.setRate(-4);
    s.setVolume(55);
    EXPECT_EQ(s.rate(), -4);
    s.speak("abcdef", 1);
    // Drops the queued speech and puts the rate back to 0, but leaves a single newvoice line, with
    // no purge or rate line beside it.
    s.recreate();
    EXPECT_FALSE(s.speaking());
    EXPECT_EQ(s.rate(), 0);
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"0.000 voice 2", "0.000 rate -4", "0.000 volume 55",
                                                     "0.000 speak1 abcdef", "0.000 newvoice"}));
}

TEST(SimSpeech, PurgeWithATextSpeaksItAfterwards)
{
    Sim sim("");
    sim.platform.speech().speak("abc", 1);
    sim.platform.speech().speak("xy", Speech::kPurge | Speech::kQueue);
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"0.000 speak1 abc", "0.000 purge", "0.000 speak1 xy"}));
    sim.platform.window().waitEvents(kForever);
    // Only the two characters of "xy" count; with "abc" still queued it would be 300,000.
    EXPECT_EQ(sim.platform.now(), 120'000);
}

TEST(SimSpeech, VoicesCanBeNone)
{
    platform::sim::SimOptions o;
    o.voices = 0;
    Sim sim("", o);
    EXPECT_EQ(sim.platform.speech().voiceCount(), 0);
}

class SimSoundTest : public ::testing::Test {
protected:
    testkit::ScratchFolder scratch{"simsound"};
    // Initialised from scratch, so it must be declared after it.
    std::string dir = scratch.str();
};

TEST_F(SimSoundTest, WavHeaderIsRead)
{
    simtest::writeWav(dir + "/s.wav", 22050, 2, 16, 1000);
    auto info = platform::sim::readWavInfo(dir + "/s.wav");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->sampleRate, 22050);
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->bitsPerSample, 16);
    // Two channels of 16 bits make 4 bytes a frame, times 1000 frames.
    EXPECT_EQ(info->dataBytes, 4000u);
    EXPECT_EQ(info->frames, 1000);
}

TEST_F(SimSoundTest, OncePlayedSoundLastsItsFramesOverItsRate)
{
    simtest::writeWav(dir + "/zindle1.wav", 22050, 1, 16, 11025);
    Sim sim("key a\n");
    auto& snd = sim.platform.sound();
    ASSERT_TRUE(snd.load(dir + "/zindle1.wav"));
    EXPECT_EQ(snd.frequency(), 22050);
    snd.setPosition(0);
    snd.setVolume(-300);
    // One above the file's own rate, so the length shows which rate was used: 11025 frames take
    // 499,978 microseconds rounded up, against exactly 500,000 at 22050.
    snd.setFrequency(snd.frequency() + 1);
    snd.play(false);
    EXPECT_TRUE(snd.playing());
    while (snd.playing()) sim.platform.window().waitEvents(kForever);  // the key is not delivered
    EXPECT_EQ(sim.platform.now(), static_cast<long long>(std::ceil(11025.0 * 1e6 / 22051)));
    // The sound has already run out, but it is still loaded, so this stop is traced.
    snd.stop();
    snd.release();
    snd.stop();  // nothing loaded: not traced
    EXPECT_EQ(sim.lines(),
              (std::vector<std::string>{"0.000 play zindle1.wav once 22051 -300", "0.500 stop zindle1.wav"}));
}

TEST_F(SimSoundTest, FrequencySetsThePlaybackLength)
{
    simtest::writeWav(dir + "/step.wav", 11025, 1, 8, 22050);
    Sim sim("");
    auto& snd = sim.platform.sound();
    ASSERT_TRUE(snd.load(dir + "/step.wav"));
    // Twice the file's rate: the 22050 frames last one second instead of two.
    snd.setFrequency(22050);
    snd.play(false);
    sim.platform.window().waitEvents(kForever);
    EXPECT_EQ(sim.platform.now(), 1'000'000);
    EXPECT_FALSE(snd.playing());
    snd.setPosition(11025);  // from the middle: half as long again
    snd.play(false);
    sim.platform.window().waitEvents(kForever);
    EXPECT_EQ(sim.platform.now(), 1'500'000);
}

TEST_F(SimSoundTest, LoopingSoundPlaysUntilStoppedAndEndsNoWait)
{
    simtest::writeWav(dir + "/ttl.wav", 11025, 1, 16, 1000);
    // The key comes at 3 seconds, long after the 1000 frames have first run through. The sound
    // neither holds it back nor adds a trace line when it starts over.
    Sim sim("wait 3\nkey enter\n");
    auto& snd = sim.platform.sound();
    ASSERT_TRUE(snd.load(dir + "/ttl.wav"));
    snd.play(true);
    sim.waitForKey();
    EXPECT_TRUE(snd.playing());
    snd.stop();
    EXPECT_FALSE(snd.playing());
    EXPECT_EQ(sim.lines(),
              (std::vector<std::string>{"0.000 play ttl.wav loop 11025 0", "3.000 key 13", "3.000 stop ttl.wav"}));
}

TEST_F(SimSoundTest, LoadingReplacesAndFailsForBadFiles)
{
    simtest::writeWav(dir + "/a.wav", 11025, 1, 16, 110250);
    {
        std::ofstream bad(dir + "/bad.wav", std::ios::binary);
        bad << "this is not a wave file at all";
    }
    Sim sim("");
    auto& snd = sim.platform.sound();
    ASSERT_TRUE(snd.load(dir + "/a.wav"));
    snd.play(true);
    // A failed load still gives up the sound that was there, and its frequency reads 0 afterwards.
    // No stop line is traced for it.
    EXPECT_FALSE(snd.load(dir + "/missing.wav"));
    EXPECT_FALSE(snd.playing());  // the old one is silenced
    EXPECT_EQ(snd.frequency(), 0);
    EXPECT_FALSE(snd.load(dir + "/bad.wav"));
    // A folder is refused like a file that is not a wave file.
    EXPECT_FALSE(snd.load(dir));
    snd.play(false);  // nothing loaded: nothing happens
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"0.000 play a.wav loop 11025 0"}));
}

TEST_F(SimSoundTest, KeyDuringASoundStaysPendingForTheNextKeyWait)
{
    simtest::writeWav(dir + "/spin.wav", 10000, 1, 16, 20000);
    // The key marked with ! arrives at once, while the sound plays. The plain key is left alone by
    // waitEvents and comes only with a key wait.
    Sim sim("key! a\nkey b\n");
    auto& snd = sim.platform.sound();
    ASSERT_TRUE(snd.load(dir + "/spin.wav"));
    snd.play(false);
    while (snd.playing()) sim.platform.window().waitEvents(kForever);
    // 20000 frames at 10000 a second; the early key did not cut the sound short.
    EXPECT_EQ(sim.platform.now(), 2'000'000);
    // waitForKey clears lastKey first, so the 65 that came during the sound is not returned.
    EXPECT_EQ(sim.waitForKey(), 66);
    EXPECT_EQ(sim.lines(),
              (std::vector<std::string>{"0.000 play spin.wav once 10000 0", "0.000 key 65", "2.000 key 66"}));
}

}  // namespace
