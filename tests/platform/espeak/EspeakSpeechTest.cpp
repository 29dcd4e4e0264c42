// The espeak-ng speech adapter, with a sink that captures the samples.

#include <gtest/gtest.h>

#include <future>
#include <set>

#include "platform/EngineTables.h"
#include "platform/espeak/EspeakSpeech.h"
#include "tests/platform/sdl/TestAudio.h"

using platform::Speech;
using platform::espeak::EspeakSpeech;

namespace {

using audiotest::kLong;
using audiotest::kSentence;

// Silence as the engine makes it: exact zeros, or all but.
bool quiet(int16_t v)
{
    return std::abs(int(v)) <= 64;
}

// Seconds of silence at the end of a text.
double trailingSilence(const std::vector<int16_t>& s, int rate)
{
    size_t n = 0;
    while (n < s.size() && quiet(s[s.size() - 1 - n])) ++n;
    return double(n) / rate;
}

// The longest run of silence between the first and the last sound, in seconds.
double longestInnerSilence(const std::vector<int16_t>& s, int rate)
{
    size_t first = 0, last = s.size();
    while (first < last && quiet(s[first])) ++first;
    while (last > first && quiet(s[last - 1])) --last;
    size_t longest = 0, run = 0;
    for (size_t i = first; i < last; ++i) {
        run = quiet(s[i]) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return double(longest) / rate;
}

class EspeakSpeechTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (speech.voiceCount() == 0) GTEST_SKIP() << "espeak-ng could not initialise";
    }
    // Speaks and waits; returns the samples of that text alone.
    std::vector<int16_t> say(const std::string& text)
    {
        sink.take();
        speech.speak(text, Speech::kWait);
        return sink.take();
    }
    double seconds(const std::vector<int16_t>& s) const { return double(s.size()) / sink.sampleRate(); }

    // Declared before the adapter that refers to it: members are destroyed in reverse order, so
    // the sink outlives the adapter.
    audiotest::CaptureSink sink;
    EspeakSpeech speech{sink};
};

}  // namespace

TEST(EspeakSpeechRate, WordsPerMinute)
{
    EXPECT_EQ(platform::wordsPerMinute(0), 175);
    EXPECT_EQ(platform::wordsPerMinute(1), 193);
    EXPECT_EQ(platform::wordsPerMinute(-1), 159);
    EXPECT_EQ(platform::wordsPerMinute(5), 282);
    EXPECT_EQ(platform::wordsPerMinute(-8), 82);
    EXPECT_EQ(platform::wordsPerMinute(-9), 80);
    EXPECT_EQ(platform::wordsPerMinute(10), 450);
    EXPECT_EQ(platform::wordsPerMinute(2147483647), 450);
    EXPECT_EQ(platform::wordsPerMinute(-2147483647 - 1), 80);
}

TEST_F(EspeakSpeechTest, HasAtLeastTwelveVoices)
{
    EXPECT_GE(speech.voiceCount(), 12);
    std::set<std::string> names;
    for (int i = 0; i < speech.voiceCount(); ++i) names.insert(speech.voiceName(i));
    EXPECT_EQ(int(names.size()), speech.voiceCount());
    EXPECT_EQ(speech.voiceName(0), "en-us");
}

TEST_F(EspeakSpeechTest, SentenceGivesPlausibleAudio)
{
    auto s = say(kSentence);
    // Nine words at 175 words a minute: about three seconds.
    EXPECT_GT(seconds(s), 1.2);
    EXPECT_LT(seconds(s), 6.0);
    EXPECT_GT(audiotest::rms(s), 800.0);
    EXPECT_LT(audiotest::peak(s), 32767);
    // The leading silence of the engine is not handed on.
    EXPECT_NE(s.front(), 0);
    EXPECT_FALSE(speech.speaking());
    EXPECT_GE(sink.queueEmptyCalls(), 1);
}

TEST_F(EspeakSpeechTest, QueuedTextsFollowInOrder)
{
    auto a = say("alpha");
    auto b = say("bravo bravo bravo");
    speech.speak("alpha", Speech::kQueue);
    speech.speak("bravo bravo bravo", Speech::kQueue);
    EXPECT_TRUE(speech.speaking());
    speech.speak("", Speech::kWait);  // waits for what is queued
    auto both = sink.take();
    // The engine varies a little from one run to the next: compare lengths.
    EXPECT_NEAR(double(both.size()), double(a.size() + b.size()), 0.05 * double(a.size() + b.size()));
    EXPECT_FALSE(speech.speaking());
}

TEST_F(EspeakSpeechTest, EveryTextEndsWithTheEnginesSentencePause)
{
    // With a full stop, a question mark, no mark at all, a single word.
    for (const char* text :
         {"Exiting program.", "Would you like to read the instructions?", "welcome to corvanworks games", "ann"}) {
        auto s = say(text);
        ASSERT_FALSE(s.empty()) << text;
        EXPECT_NE(s.front(), 0) << text << ": the first word waits";
        double pause = trailingSilence(s, sink.sampleRate());
        EXPECT_GE(pause, 0.2) << text;
        EXPECT_LE(pause, 0.4) << text;
    }
    // The engine's pause follows the rate.
    const double normal = trailingSilence(say("Exiting program"), sink.sampleRate());
    speech.setRate(5);
    const double fast = trailingSilence(say("Exiting program"), sink.sampleRate());
    speech.setRate(10);
    const double fastest = trailingSilence(say("Exiting program"), sink.sampleRate());
    speech.setRate(-5);
    const double slow = trailingSilence(say("Exiting program"), sink.sampleRate());
    EXPECT_LT(fast, 0.7 * normal);
    EXPECT_LT(fastest, fast);
    EXPECT_GT(fastest, 0.02);
    EXPECT_GT(slow, 1.3 * normal);
    // A blank readies a voice and says nothing, not even a pause.
    speech.setRate(0);
    EXPECT_TRUE(say(" ").empty());
}

TEST_F(EspeakSpeechTest, TextsArePausedBetweenAndNotWithin)
{
    const int rate = sink.sampleRate();
    const std::string first = "welcome to corvanworks games";
    const std::string second = "use the up and down arrow keys";
    const double within = std::max(longestInnerSilence(say(first), rate), longestInnerSilence(say(second), rate));
    EXPECT_LT(within, 0.15);
    struct Case {
        const char* how;
        int flags;
    };
    for (const Case& c : {Case{"queued", Speech::kQueue}, Case{"spoken and waited for", Speech::kWait}}) {
        sink.take();
        speech.speak(first, c.flags);
        speech.speak(second, c.flags);
        speech.speak("", Speech::kWait);
        const double between = longestInnerSilence(sink.take(), rate);
        EXPECT_GE(between, 0.2) << c.how;
        EXPECT_LE(between, 0.4) << c.how;
        EXPECT_GT(between, 1.5 * within) << c.how;
    }
}

TEST_F(EspeakSpeechTest, PurgeStopsAtOnce)
{
    speech.speak(kLong, Speech::kQueue);
    speech.speak(kSentence, Speech::kQueue);
    ASSERT_TRUE(sink.waitFor(2000));
    EXPECT_TRUE(speech.speaking());
    int purgesBefore = sink.purges();
    speech.speak("", Speech::kPurge);
    EXPECT_EQ(sink.purges(), purgesBefore + 1);
    EXPECT_FALSE(speech.speaking());
    size_t after = sink.count();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(sink.count(), after) << "samples were pushed after the purge";
    EXPECT_FALSE(speech.speaking());
    // Well short of the whole text (about 20 seconds).
    EXPECT_LT(double(after) / sink.sampleRate(), 10.0);
    // Speech goes on normally afterwards.
    EXPECT_GT(say("again").size(), 1000u);
}

TEST_F(EspeakSpeechTest, HigherRateIsShorter)
{
    auto normal = say(kSentence);
    speech.setRate(6);
    EXPECT_EQ(speech.rate(), 6);
    auto fast = say(kSentence);
    speech.setRate(-4);
    auto slow = say(kSentence);
    EXPECT_LT(seconds(fast), 0.75 * seconds(normal));
    EXPECT_GT(seconds(slow), 1.2 * seconds(normal));
    // Any whole number is accepted; it is clamped to what the engine can do.
    speech.setRate(1000);
    EXPECT_EQ(speech.rate(), 1000);
    auto fastest = say(kSentence);
    speech.setRate(10);
    auto ten = say(kSentence);
    EXPECT_GT(fastest.size(), 1000u);
    EXPECT_NEAR(seconds(fastest), seconds(ten), 0.02 * seconds(ten));
    speech.setRate(-1000);
    EXPECT_GT(seconds(say("slow")), 0.3);
}

TEST_F(EspeakSpeechTest, SettingsAreCapturedWhenSpoken)
{
    speech.setRate(8);
    auto fast = say(kSentence);
    speech.setRate(0);
    auto normal = say(kSentence);
    // Raise the rate, queue one text, set the rate back at once.
    speech.setRate(8);
    speech.speak(kSentence, Speech::kQueue);
    speech.setRate(0);
    speech.setVolume(10);
    speech.speak("", Speech::kWait);
    auto queued = sink.take();
    EXPECT_NEAR(seconds(queued), seconds(fast), 0.02 * seconds(fast));
    EXPECT_NEAR(audiotest::rms(queued), audiotest::rms(fast), 0.03 * audiotest::rms(fast));
    EXPECT_LT(seconds(queued), 0.8 * seconds(normal));
}

TEST_F(EspeakSpeechTest, VolumeScalesTheSamples)
{
    auto full = say(kSentence);
    speech.setVolume(50);
    auto half = say(kSentence);
    speech.setVolume(0);
    auto none = say(kSentence);
    speech.setVolume(250);  // clamped to 100
    auto clamped = say(kSentence);
    EXPECT_NEAR(seconds(half), seconds(full), 0.02 * seconds(full));
    EXPECT_NEAR(audiotest::rms(half) / audiotest::rms(full), 0.5, 0.03);
    EXPECT_NEAR(seconds(none), seconds(full), 0.02 * seconds(full));  // silent, but it takes its time
    EXPECT_EQ(audiotest::peak(none), 0);
    EXPECT_NEAR(audiotest::rms(clamped) / audiotest::rms(full), 1.0, 0.03);
}

TEST_F(EspeakSpeechTest, VoicesDiffer)
{
    auto v0 = say(kSentence);
    speech.setVoice(1);
    auto v1 = say(kSentence);
    double p0 = audiotest::pitch(v0, sink.sampleRate());
    double p1 = audiotest::pitch(v1, sink.sampleRate());
    EXPECT_GT(p0, 70);
    EXPECT_LT(p0 * 1.4, p1) << "voice 0 at " << p0 << " Hz, voice 1 at " << p1 << " Hz";
    // Out-of-range indexes are clamped.
    speech.setVoice(-5);
    EXPECT_NEAR(audiotest::pitch(say(kSentence), sink.sampleRate()), p0, 0.05 * p0);
    speech.setVoice(1000);
    auto last = say(kSentence);
    speech.setVoice(speech.voiceCount() - 1);
    EXPECT_NEAR(seconds(say(kSentence)), seconds(last), 0.02 * seconds(last));
}

TEST_F(EspeakSpeechTest, EveryVoiceSpeaksAndNoTwoAreAlike)
{
    std::vector<std::vector<int16_t>> all;
    double level0 = 0;
    for (int i = 0; i < speech.voiceCount(); ++i) {
        speech.setVoice(i);
        auto s = say("Press enter to start the game. You have 12500 dollars.");
        EXPECT_GT(seconds(s), 1.5) << speech.voiceName(i);
        // About as loud as voice 0, and not clipped.
        double level = audiotest::rms(s);
        if (i == 0) level0 = level;
        EXPECT_GT(level, level0 / 1.5) << speech.voiceName(i);
        EXPECT_LT(level, level0 * 1.5) << speech.voiceName(i);
        EXPECT_LT(audiotest::peak(s), 32767) << speech.voiceName(i);
        for (size_t j = 0; j < all.size(); ++j)
            EXPECT_NE(s, all[j]) << speech.voiceName(i) << " sounds like " << speech.voiceName(int(j));
        all.push_back(s);
    }
}

TEST_F(EspeakSpeechTest, EveryVoiceKeepsThePaceOfVoiceZero)
{
    // A voice that rushes or drags is harder to follow: at the same rate
    // every voice takes within ten per cent of voice 0's time.
    const std::string sentence = "Press enter to start the game. You have 12500 dollars.";
    for (int rate : {-5, 0, 5, 10}) {
        speech.setRate(rate);
        speech.setVoice(0);
        const double reference = seconds(say(sentence));
        for (int i = 1; i < speech.voiceCount(); ++i) {
            speech.setVoice(i);
            EXPECT_NEAR(seconds(say(sentence)) / reference, 1.0, 0.1) << speech.voiceName(i) << " at rate " << rate;
        }
    }
}

TEST_F(EspeakSpeechTest, RecreateSilencesAndRestoresDefaults)
{
    auto reference = say(kSentence);
    speech.setVoice(3);
    speech.setRate(5);
    speech.setVolume(30);
    speech.speak(kLong, Speech::kQueue);
    ASSERT_TRUE(sink.waitFor(2000));
    speech.recreate();
    EXPECT_FALSE(speech.speaking());
    size_t after = sink.count();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(sink.count(), after);
    EXPECT_EQ(speech.rate(), 0);
    sink.take();
    auto again = say(kSentence);  // voice 0, rate 0, volume 100
    EXPECT_NEAR(seconds(again), seconds(reference), 0.02 * seconds(reference));
    EXPECT_NEAR(audiotest::rms(again), audiotest::rms(reference), 0.03 * audiotest::rms(reference));
    double p = audiotest::pitch(reference, sink.sampleRate());
    EXPECT_NEAR(audiotest::pitch(again, sink.sampleRate()), p, 0.05 * p);
}

TEST_F(EspeakSpeechTest, WaitLastsUntilTheSinkHasPlayedIt)
{
    sink.setPending(true);  // as if the audio output still had samples to play
    auto done = std::async(std::launch::async, [&] { speech.speak("hello", Speech::kWait); });
    EXPECT_EQ(done.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_TRUE(speech.speaking());
    sink.setPending(false);
    EXPECT_EQ(done.wait_for(std::chrono::milliseconds(200)), std::future_status::ready);
    EXPECT_FALSE(speech.speaking());
}

TEST_F(EspeakSpeechTest, QueueReturnsAtOnce)
{
    auto t0 = std::chrono::steady_clock::now();
    speech.speak(kLong, Speech::kQueue);
    auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_LT(took, std::chrono::milliseconds(50));
    EXPECT_TRUE(speech.speaking());
    speech.speak("", Speech::kPurge);
}

// Standard output's line of every text is the combined speech object's to
// write, whichever engine speaks: one of the engine's own would print it
// twice.
TEST_F(EspeakSpeechTest, TheEngineLeavesStandardOutputToTheMirror)
{
    testing::internal::CaptureStdout();
    speech.speak("hello there", Speech::kQueue);
    speech.speak("", Speech::kPurge);
    speech.speak("two\nlines", Speech::kWait);
    speech.speak("", Speech::kWait);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(EspeakSpeechTest, DestructorStopsTheWorker)
{
    audiotest::CaptureSink other;
    {
        EspeakSpeech s(other);
        s.speak(kLong, Speech::kQueue);
        ASSERT_TRUE(other.waitFor(2000));
    }
    size_t after = other.count();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(other.count(), after);
    EXPECT_GE(other.purges(), 1);
}
