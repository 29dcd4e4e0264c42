// The espeak-ng speech adapter, with a sink that captures the samples.

#include <gtest/gtest.h>

#include <future>
#include <set>

#include "platform/espeak/EspeakSpeech.h"
#include "tests/platform/real_audio/TestAudio.h"

using platform::Speech;
using platform::espeak::EspeakSpeech;

namespace {

// Drives the speech adapter through speak() and its settings and judges it by the samples that
// reach the capturing sink: their number gives the duration, their rms the loudness, their pitch
// the voice. The fixture gives each test a new sink and a new adapter, so settings changed in one
// test do not reach the next. Synthesis runs beside the caller, so tests that interrupt it first
// wait until samples have arrived, and then check that the count stands still. Repeated runs are
// compared with a margin, since the engine does not repeat itself exactly.
const std::string kSentence = "The quick brown fox jumps over the lazy dog.";
// Long enough that a purge, a recreate or a destructor meets it while it is still being
// synthesised.
const std::string kLong =
    "This is a long text that goes on and on, so that there is time to stop it while it is "
    "still being spoken: one, two, three, four, five, six, seven, eight, nine, ten, eleven, "
    "twelve, thirteen, fourteen, fifteen, sixteen, seventeen, eighteen, nineteen, twenty.";

class EspeakSpeechTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests below can rely on
        // voice 0 being there.
        if (speech.voiceCount() == 0) GTEST_SKIP() << "espeak-ng could not initialise";
    }
    // Speaks and waits; returns the samples of that text alone.
    std::vector<int16_t> say(const std::string& text) {
        // Drops what earlier speech left in the sink, so that the second take() holds this text
        // only.
        sink.take();
        speech.speak(text, Speech::kWait);
        return sink.take();
    }
    // One channel: a sample is a frame, and the count divided by the rate is the time.
    double seconds(const std::vector<int16_t>& s) const { return double(s.size()) / sink.sampleRate(); }

    audiotest::CaptureSink sink;
    // Declared after the sink on purpose: members are destroyed in reverse order, so the adapter
    // stops pushing before the sink it refers to is gone.
    EspeakSpeech speech{sink};
};

}  // namespace

// The expected values fit 175 * 1.1^rate, rounded and held within 80 to 450. Rate 5 gives 281.8,
// so 282; rate -9 gives 74.2, so 80; rate 10 gives 453.9, so 450. The two extreme integers check
// that the clamp also holds far outside the useful range. It needs no fixture, so it runs without
// a working engine too.
TEST(EspeakSpeechRate, WordsPerMinute) {
    EXPECT_EQ(EspeakSpeech::wordsPerMinute(0), 175);
    EXPECT_EQ(EspeakSpeech::wordsPerMinute(1), 193);
    EXPECT_EQ(EspeakSpeech::wordsPerMinute(-1), 159);
    EXPECT_EQ(EspeakSpeech::wordsPerMinute(5), 282);
    EXPECT_EQ(EspeakSpeech::wordsPerMinute(-8), 82);
    EXPECT_EQ(EspeakSpeech::wordsPerMinute(-9), 80);
    EXPECT_EQ(EspeakSpeech::wordsPerMinute(10), 450);
    EXPECT_EQ(EspeakSpeech::wordsPerMinute(2147483647), 450);
    EXPECT_EQ(EspeakSpeech::wordsPerMinute(-2147483647 - 1), 80);
}

TEST_F(EspeakSpeechTest, HasAtLeastTwelveVoices) {
    EXPECT_GE(speech.voiceCount(), 12);
    std::set<std::string> names;
    for (int i = 0; i < speech.voiceCount(); ++i) names.insert(speech.voiceName(i));
    // A set drops duplicates, so equal counts mean that no two voices share a name.
    EXPECT_EQ(int(names.size()), speech.voiceCount());
    EXPECT_EQ(speech.voiceName(0), "en-us");
}

TEST_F(EspeakSpeechTest, SentenceGivesPlausibleAudio) {
    auto s = say(kSentence);
    // Nine words at 175 words a minute: about three seconds.
    EXPECT_GT(seconds(s), 1.2);
    EXPECT_LT(seconds(s), 6.0);
    EXPECT_GT(audiotest::rms(s), 800.0);
    // A peak below full scale shows that the samples were not clipped.
    EXPECT_LT(audiotest::peak(s), 32767);
    // The leading silence of the engine is not handed on.
    EXPECT_NE(s.front(), 0);
    EXPECT_FALSE(speech.speaking());
    EXPECT_GE(sink.queueEmptyCalls(), 1);
}

TEST_F(EspeakSpeechTest, QueuedTextsFollowInOrder) {
    auto a = say("alpha");
    auto b = say("bravo bravo bravo");
    // kQueue returns before the text is spoken, so both texts are outstanding when speaking() is
    // asked.
    speech.speak("alpha", Speech::kQueue);
    speech.speak("bravo bravo bravo", Speech::kQueue);
    EXPECT_TRUE(speech.speaking());
    speech.speak("", Speech::kWait);  // waits for what is queued
    auto both = sink.take();
    // The engine varies a little from one run to the next: compare lengths.
    EXPECT_NEAR(double(both.size()), double(a.size() + b.size()), 0.05 * double(a.size() + b.size()));
    EXPECT_FALSE(speech.speaking());
}

TEST_F(EspeakSpeechTest, PurgeStopsAtOnce) {
    speech.speak(kLong, Speech::kQueue);
    // A second text is queued so that the purge has to drop waiting text as well as the one being
    // spoken.
    speech.speak(kSentence, Speech::kQueue);
    // Without sound under way the purge would have nothing to interrupt, and the checks below
    // would prove little.
    ASSERT_TRUE(sink.waitFor(2000));
    EXPECT_TRUE(speech.speaking());
    int purgesBefore = sink.purges();
    speech.speak("", Speech::kPurge);
    EXPECT_EQ(sink.purges(), purgesBefore + 1);
    EXPECT_FALSE(speech.speaking());
    size_t after = sink.count();
    // Gives a worker that missed the purge time to push another chunk, which the unchanged count
    // rules out.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(sink.count(), after) << "samples were pushed after the purge";
    EXPECT_FALSE(speech.speaking());
    // Well short of the whole text (about 20 seconds).
    EXPECT_LT(double(after) / sink.sampleRate(), 10.0);
    // Speech goes on normally afterwards.
    EXPECT_GT(say("again").size(), 1000u);
}

TEST_F(EspeakSpeechTest, HigherRateIsShorter) {
    auto normal = say(kSentence);
    // Rate 6 is about 310 words a minute, so the sentence should take 175/310 = 0.56 of the normal
    // time; rate -4 is about 120, so 1.46 times. The limits of 0.75 and 1.2 leave room for pauses
    // that do not scale evenly.
    speech.setRate(6);
    EXPECT_EQ(speech.rate(), 6);
    auto fast = say(kSentence);
    speech.setRate(-4);
    auto slow = say(kSentence);
    EXPECT_LT(seconds(fast), 0.75 * seconds(normal));
    EXPECT_GT(seconds(slow), 1.2 * seconds(normal));
    // Any whole number is accepted; it is clamped to what the engine can do.
    speech.setRate(1000);
    // The rate is kept as given; the clamp applies where it becomes words a minute. So 1000 reads
    // back as 1000 but sounds like 10, both being 450.
    EXPECT_EQ(speech.rate(), 1000);
    auto fastest = say(kSentence);
    speech.setRate(10);
    auto ten = say(kSentence);
    EXPECT_GT(fastest.size(), 1000u);
    EXPECT_NEAR(seconds(fastest), seconds(ten), 0.02 * seconds(ten));
    speech.setRate(-1000);
    EXPECT_GT(seconds(say("slow")), 0.3);
}

// A text takes its rate and volume along when it is queued. Changing them right after speak() must
// affect later texts only, even if the worker has not yet begun.
TEST_F(EspeakSpeechTest, SettingsAreCapturedWhenSpoken) {
    speech.setRate(8);
    auto fast = say(kSentence);
    speech.setRate(0);
    auto normal = say(kSentence);
    // Raise the rate, queue one text, set the rate back at once.
    speech.setRate(8);
    speech.speak(kSentence, Speech::kQueue);
    speech.setRate(0);
    // Had the volume been read during synthesis, the rms would fall to about a tenth of that of
    // the reference.
    speech.setVolume(10);
    speech.speak("", Speech::kWait);
    auto queued = sink.take();
    EXPECT_NEAR(seconds(queued), seconds(fast), 0.02 * seconds(fast));
    EXPECT_NEAR(audiotest::rms(queued), audiotest::rms(fast), 0.03 * audiotest::rms(fast));
    EXPECT_LT(seconds(queued), 0.8 * seconds(normal));
}

// Volume is a linear factor on the amplitude: 50 halves the rms. At 0 the same number of samples
// still arrives, all zero, so the leading silence cannot be trimmed by looking at the scaled
// samples, or nothing would be left.
TEST_F(EspeakSpeechTest, VolumeScalesTheSamples) {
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

TEST_F(EspeakSpeechTest, VoicesDiffer) {
    auto v0 = say(kSentence);
    speech.setVoice(1);
    auto v1 = say(kSentence);
    double p0 = audiotest::pitch(v0, sink.sampleRate());
    double p1 = audiotest::pitch(v1, sink.sampleRate());
    EXPECT_GT(p0, 70);
    // Voice 1 must be at least 1.4 times as high as voice 0, far more than the 5 percent by which
    // one voice may vary below.
    EXPECT_LT(p0 * 1.4, p1) << "voice 0 at " << p0 << " Hz, voice 1 at " << p1 << " Hz";
    // Out-of-range indexes are clamped.
    speech.setVoice(-5);
    EXPECT_NEAR(audiotest::pitch(say(kSentence), sink.sampleRate()), p0, 0.05 * p0);
    speech.setVoice(1000);
    auto last = say(kSentence);
    speech.setVoice(speech.voiceCount() - 1);
    EXPECT_NEAR(seconds(say(kSentence)), seconds(last), 0.02 * seconds(last));
}

TEST_F(EspeakSpeechTest, EveryVoiceSpeaksAndNoTwoAreAlike) {
    std::vector<std::vector<int16_t>> all;
    double level0 = 0;
    for (int i = 0; i < speech.voiceCount(); ++i) {
        speech.setVoice(i);
        auto s = say("Press enter to start the game. You have 12500 dollars.");
        EXPECT_GT(seconds(s), 1.5) << speech.voiceName(i);
        // About as loud as voice 0, and not clipped.
        double level = audiotest::rms(s);
        // Voice 0 comes first in the loop and sets the level that the later voices are measured
        // against.
        if (i == 0) level0 = level;
        EXPECT_GT(level, level0 / 1.5) << speech.voiceName(i);
        EXPECT_LT(level, level0 * 1.5) << speech.voiceName(i);
        EXPECT_LT(audiotest::peak(s), 32767) << speech.voiceName(i);
        // Compares with the voices already heard, so each pair is checked once.
        for (size_t j = 0; j < all.size(); ++j)
            EXPECT_NE(s, all[j]) << speech.voiceName(i) << " sounds like " << speech.voiceName(int(j));
        all.push_back(s);
    }
}

TEST_F(EspeakSpeechTest, RecreateSilencesAndRestoresDefaults) {
    auto reference = say(kSentence);
    speech.setVoice(3);
    speech.setRate(5);
    speech.setVolume(30);
    speech.speak(kLong, Speech::kQueue);
    // recreate() has to cut off running speech here, not just reset an idle adapter.
    ASSERT_TRUE(sink.waitFor(2000));
    speech.recreate();
    EXPECT_FALSE(speech.speaking());
    size_t after = sink.count();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(sink.count(), after);
    EXPECT_EQ(speech.rate(), 0);
    // Throws away the part of the long text that was heard before recreate().
    sink.take();
    auto again = say(kSentence);  // voice 0, rate 0, volume 100
    // Length shows that the rate is back, rms the volume, and the pitch below the voice.
    EXPECT_NEAR(seconds(again), seconds(reference), 0.02 * seconds(reference));
    EXPECT_NEAR(audiotest::rms(again), audiotest::rms(reference), 0.03 * audiotest::rms(reference));
    double p = audiotest::pitch(reference, sink.sampleRate());
    EXPECT_NEAR(audiotest::pitch(again, sink.sampleRate()), p, 0.05 * p);
}

TEST_F(EspeakSpeechTest, WaitLastsUntilTheSinkHasPlayedIt) {
    sink.setPending(true);  // as if the audio output still had samples to play
    // kWait blocks its caller, so it runs on a thread of its own while this one watches and
    // releases the sink.
    auto done = std::async(std::launch::async, [&] { speech.speak("hello", Speech::kWait); });
    // A plain EXPECT matters here: leaving the test early with the sink still pending would make
    // the destructor of the async future wait for a speak() that has not been released.
    EXPECT_EQ(done.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_TRUE(speech.speaking());
    sink.setPending(false);
    EXPECT_EQ(done.wait_for(std::chrono::milliseconds(200)), std::future_status::ready);
    EXPECT_FALSE(speech.speaking());
}

TEST_F(EspeakSpeechTest, QueueReturnsAtOnce) {
    auto t0 = std::chrono::steady_clock::now();
    speech.speak(kLong, Speech::kQueue);
    auto took = std::chrono::steady_clock::now() - t0;
    // The text lasts many seconds, so 50 ms can only be met if speak() does not wait for the
    // synthesis.
    EXPECT_LT(took, std::chrono::milliseconds(50));
    EXPECT_TRUE(speech.speaking());
    speech.speak("", Speech::kPurge);
}

// A text is written even when it is purged right after, a line break inside it becomes a space so
// that one text stays one line, and the empty texts used to purge or wait write nothing.
TEST_F(EspeakSpeechTest, EveryTextIsWrittenToStandardOutput) {
    testing::internal::CaptureStdout();
    speech.speak("hello there", Speech::kQueue);
    speech.speak("", Speech::kPurge);
    speech.speak("two\nlines", Speech::kWait);
    speech.speak("", Speech::kWait);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "hello there\ntwo lines\n");
}

TEST_F(EspeakSpeechTest, DestructorStopsTheWorker) {
    // Lives outside the inner block, so it can still be asked for its count after the adapter has
    // been destroyed in the middle of a text.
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
