// The speech-dispatcher engine against a server of the test's own that takes
// texts and never reports their end, or never answers them (StuckServer.h):
// every wait on it runs out, the server is given up for the run and hands
// back what it never finished, and the combined speech says so once and
// speaks that with the embedded voice. A server that answers in time is
// never given up. Each test runs under an alarm: a wait that hangs fails the
// program instead of holding the suite.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>

#include "platform/CombinedSpeech.h"
#include "platform/speechd/SpeechdSpeech.h"
#include "tests/platform/sdl/TestAudio.h"
#include "tests/platform/speechd/StuckServer.h"
#include "testkit/ScratchFolder.h"

using platform::CombinedSpeech;
using platform::Speech;
using platform::speechd::SpeechdSpeech;
using speechdtest::StuckServer;
using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

constexpr unsigned kHangSeconds = 60;

extern "C" void onHang(int)
{
    const char message[] = "a wait on the speech server hung FAILED\n";
    ssize_t ignored = write(STDOUT_FILENO, message, sizeof message - 1);
    (void)ignored;
    _exit(1);
}

double since(SteadyClock::time_point t)
{
    return std::chrono::duration<double>(SteadyClock::now() - t).count();
}
double seconds(milliseconds d)
{
    return double(d.count()) / 1000.0;
}

bool waitUntil(const std::function<bool()>& done, double limit)
{
    const auto end = SteadyClock::now() + std::chrono::duration<double>(limit);
    while (!done()) {
        if (SteadyClock::now() > end) return false;
        std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
}

// A server of the test's own at an address of its own, and the engine on it.
class StuckTest : public ::testing::Test {
protected:
    void SetUp() override { alarm(kHangSeconds); }
    void TearDown() override { alarm(0); }

    static SpeechdSpeech::Options quick()
    {
        SpeechdSpeech::Options options;
        options.startBound = std::chrono::seconds(10);  // a busy machine answers slowly
        options.stallBound = milliseconds(500);
        options.endMargin = milliseconds(500);
        options.retryInterval = milliseconds(300);
        return options;
    }

    testkit::ScratchFolder dir{"stuck_speechd_"};
    const std::string socket = dir.file("speechd.sock");
    audiotest::ScopedEnv address{"SPEECHD_ADDRESS", "unix_socket:" + socket};
    std::atomic<int> ended{0};
};

// Records what the combined speech has the embedded engine say.
class RecordingEngine : public Speech {
public:
    void recreate() override {}
    int voiceCount() const override { return 2; }
    void setVoice(int index) override { voice = index; }
    void setRate(int) override {}
    int rate() const override { return 0; }
    void setVolume(int) override {}
    void speak(const std::string& text, int flags) override
    {
        log.push_back(std::to_string(flags) + " [" + text + "] voice " + std::to_string(voice));
    }
    bool speaking() const override { return false; }
    std::vector<std::string> log;
    int voice = -1;
};

}  // namespace

TEST_F(StuckTest, AWaitForATextThatNeverEndsRunsOutAndTheServerIsGivenUp)
{
    StuckServer server(socket, StuckServer::Mode::kNeverEnds);
    const SpeechdSpeech::Options options = quick();
    SpeechdSpeech speech([this] { ++ended; }, options);
    ASSERT_EQ(speech.voiceCount(), StuckServer::kVoices);
    ASSERT_TRUE(speech.available());

    const std::string text = "alpha bravo";
    const double bound = seconds(SpeechdSpeech::endBound(text, 0, options.endMargin));
    const auto t0 = SteadyClock::now();
    speech.speak(text, Speech::kWait);
    const double waited = since(t0);
    EXPECT_GT(waited, bound - 0.05) << "given up before the text could have been spoken";
    EXPECT_LT(waited, bound + 2.0);
    EXPECT_EQ(server.texts(), std::vector<std::string>{text});

    EXPECT_TRUE(speech.givenUp());
    EXPECT_FALSE(speech.available());
    EXPECT_FALSE(speech.speaking());
    EXPECT_TRUE(waitUntil([&] { return ended.load() >= 1; }, 2.0)) << "the program's wait was not woken";
    EXPECT_EQ(speech.takeUnfinished(), std::vector<std::string>{text});
    EXPECT_TRUE(speech.takeUnfinished().empty()) << "handed out once";

    // A text after that is handed back at once; a purge drops what is held.
    const auto t1 = SteadyClock::now();
    speech.speak("charlie", Speech::kWait);
    EXPECT_LT(since(t1), 0.5);
    EXPECT_EQ(speech.takeUnfinished(), std::vector<std::string>{"charlie"});
    speech.speak("delta", Speech::kQueue);
    speech.speak("", Speech::kPurge);
    EXPECT_TRUE(speech.takeUnfinished().empty());

    // The worker closes the connection, and the server is never looked for
    // again, however long after: its voices stay numbered as they were.
    const int connections = server.connections();
    EXPECT_TRUE(waitUntil([&] { return server.closed() == connections; }, 5.0)) << "the connection was kept";
    std::this_thread::sleep_for(options.retryInterval + milliseconds(200));
    EXPECT_EQ(speech.voiceCount(), StuckServer::kVoices);
    EXPECT_FALSE(speech.available());
    speech.speak("echo", Speech::kQueue);
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_EQ(server.connections(), connections);
    EXPECT_EQ(server.texts(), std::vector<std::string>{text});
}

TEST_F(StuckTest, QueuedTextsThatNeverEndAreGivenUpWithNoCallToWakeIt)
{
    StuckServer server(socket, StuckServer::Mode::kNeverEnds);
    const SpeechdSpeech::Options options = quick();
    SpeechdSpeech speech([this] { ++ended; }, options);
    ASSERT_EQ(speech.voiceCount(), StuckServer::kVoices);
    const auto t0 = SteadyClock::now();
    speech.speak("one", Speech::kQueue);
    speech.speak("two", Speech::kQueue);
    // The first text's bound, from when it was handed over; nothing asks.
    ASSERT_TRUE(waitUntil([&] { return ended.load() >= 1; }, 20.0)) << "nothing woke the program";
    EXPECT_GT(since(t0), seconds(SpeechdSpeech::endBound("one", 0, options.endMargin)) - 0.05);
    EXPECT_TRUE(speech.givenUp());
    EXPECT_FALSE(speech.speaking());
    EXPECT_EQ(speech.takeUnfinished(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(StuckTest, ARequestThatIsNeverAnsweredIsGivenUpAndTheWorkerComesFree)
{
    StuckServer server(socket, StuckServer::Mode::kTakesNoText);
    const SpeechdSpeech::Options options = quick();
    auto speech = std::make_unique<SpeechdSpeech>([this] { ++ended; }, options);
    ASSERT_EQ(speech->voiceCount(), StuckServer::kVoices);
    const auto t0 = SteadyClock::now();
    speech->speak("alpha", Speech::kQueue);
    ASSERT_TRUE(waitUntil([&] { return ended.load() >= 1; }, 20.0)) << "nothing woke the program";
    EXPECT_LT(since(t0), seconds(options.stallBound) + 2.0);
    EXPECT_TRUE(speech->givenUp());
    EXPECT_EQ(speech->takeUnfinished(), std::vector<std::string>{"alpha"});
    // libspeechd's call that waited for the answer has returned: the worker
    // closes the connection, and the object goes without waiting on it.
    const int connections = server.connections();
    EXPECT_TRUE(waitUntil([&] { return server.closed() == connections; }, 5.0)) << "the worker is still stuck";
    speech.reset();
    EXPECT_EQ(server.texts(), std::vector<std::string>{"alpha"});
}

TEST_F(StuckTest, AWaitEndsWhenTheProgramIsToldToEnd)
{
    StuckServer server(socket, StuckServer::Mode::kNeverEnds);
    std::atomic<bool> told{false};
    SpeechdSpeech::Options options = quick();
    options.endMargin = std::chrono::seconds(120);
    options.terminated = [&] { return told.load(); };
    SpeechdSpeech speech({}, options);
    ASSERT_EQ(speech.voiceCount(), StuckServer::kVoices);
    std::thread signal([&] {
        std::this_thread::sleep_for(milliseconds(300));
        told = true;
    });
    const auto t0 = SteadyClock::now();
    speech.speak("alpha", Speech::kWait);
    const double waited = since(t0);
    signal.join();
    EXPECT_LT(waited, 2.0);
    EXPECT_FALSE(speech.givenUp()) << "being told to end is no fault of the server's";
}

TEST_F(StuckTest, TextsEachEndingInTimeAreNeverGivenUpHoweverLongTheirQueue)
{
    // Each text is reported 1.5 s after the one before it, well within its
    // own bound but not within two of them: each text's time starts when
    // the one before it has ended.
    const milliseconds each(1500);
    StuckServer server(socket, StuckServer::Mode::kEnds, each);
    const SpeechdSpeech::Options options = quick();
    SpeechdSpeech speech([this] { ++ended; }, options);
    ASSERT_EQ(speech.voiceCount(), StuckServer::kVoices);
    const std::string text = "alpha beta gamma";
    const auto bound = SpeechdSpeech::endBound(text, 0, options.endMargin);
    ASSERT_GE(bound, each + milliseconds(1000));
    ASSERT_LT(bound, 2 * each);
    const auto t0 = SteadyClock::now();
    for (int i = 0; i < 3; ++i) speech.speak(text, Speech::kQueue);
    speech.speak("", Speech::kWait);
    EXPECT_GT(since(t0), 3 * seconds(each) - 0.1);
    EXPECT_FALSE(speech.givenUp());
    EXPECT_TRUE(speech.available());
    EXPECT_TRUE(speech.takeUnfinished().empty());
    EXPECT_TRUE(waitUntil([&] { return ended.load() >= 1; }, 2.0)) << "the end woke nothing";
    EXPECT_EQ(server.texts().size(), 3u);
}

TEST(SpeechdEndBound, GrowsWithTheTextAndASlowerRateAndNeverFallsBelowTheMargin)
{
    const milliseconds margin(10000);
    const auto bound = [&](const std::string& text, int rate) { return SpeechdSpeech::endBound(text, rate, margin); };
    EXPECT_EQ(bound("", 0), margin);
    EXPECT_EQ(bound("", -100), margin);
    // Eight characters a second at the normal rate: far slower than any
    // voice speaks.
    EXPECT_EQ(bound(std::string(80, 'a'), 0), margin + milliseconds(10000));
    EXPECT_EQ(bound(std::string(80, 'a'), 100), bound(std::string(80, 'a'), 0)) << "a fast rate is not counted on";
    EXPECT_EQ(bound(std::string(80, 'a'), -100), margin + milliseconds(30000));
    struct Case {
        std::string shorter, longer;
    };
    const Case longer[] = {
        {"a", "ab"},
        {"ten", "10"},
        {"one two", "one, two"},
        {"words", "w\xc3\xb6rds and more"},
    };
    for (const auto& c : longer) EXPECT_LT(bound(c.shorter, 0), bound(c.longer, 0)) << c.longer;
    for (int rate = -100; rate < 100; rate += 10)
        EXPECT_GE(bound(audiotest::kSentence, rate), bound(audiotest::kSentence, rate + 10)) << rate;
    // A character of two bytes counts once.
    EXPECT_EQ(bound("\xc3\xb6", 0), bound("o", 0));
}

TEST_F(StuckTest, TheCombinedSpeechSaysSoOnceAndTheEmbeddedVoiceSpeaksTheLineAgain)
{
    StuckServer server(socket, StuckServer::Mode::kNeverEnds);
    SpeechdSpeech external([this] { ++ended; }, quick());
    RecordingEngine own;
    CombinedSpeech speech(own, &external, nullptr, nullptr);
    ASSERT_EQ(speech.voiceCount(), 2 + StuckServer::kVoices);
    speech.setVoice(3);  // the server's second voice
    speech.speak("alpha bravo", Speech::kWait);
    const std::string notice = "the speech server does not answer, the built-in voice speaks instead";
    EXPECT_EQ(own.log,
              (std::vector<std::string>{"1 [" + notice + "] voice 0", "1 [alpha bravo] voice 0", "0 [] voice 0"}));
    own.log.clear();
    speech.speak("charlie", Speech::kWait);
    speech.takeOver();
    EXPECT_EQ(own.log, (std::vector<std::string>{"0 [charlie] voice 0"})) << "said once";
    EXPECT_EQ(server.texts(), std::vector<std::string>{"alpha bravo"});
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::signal(SIGALRM, onHang);
    return RUN_ALL_TESTS();
}
