// The speech-dispatcher engine against a real speech-dispatcher of the
// test's own (SpeechdServer.h). Without the server or its espeak-ng module
// the whole program reports SKIP (exit 77).

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <set>

#include "platform/CombinedSpeech.h"
#include "platform/espeak/EspeakSpeech.h"
#include "platform/speechd/SpeechdSpeech.h"
#include "tests/platform/sdl/TestAudio.h"
#include "tests/platform/speechd/RefusingServer.h"
#include "tests/platform/speechd/ShownLines.h"
#include "tests/platform/speechd/SpeechdServer.h"

using platform::CombinedSpeech;
using platform::Speech;
using platform::speechd::SpeechdSpeech;
using speechdtest::SpeechdServer;
using speechdtest::SteadyClock;

namespace {

using audiotest::kLong;
using audiotest::kSentence;

double since(SteadyClock::time_point t)
{
    return std::chrono::duration<double>(SteadyClock::now() - t).count();
}

bool waitUntil(const std::function<bool()>& done, double seconds)
{
    const auto end = SteadyClock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (SteadyClock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class SpeechdSpeechTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GE(speech.voiceCount(), 1); }

    // Speaks and waits; the seconds of sound of that text alone.
    double say(const std::string& text)
    {
        server.waitSilence();
        size_t from = server.blocks();
        speech.speak(text, Speech::kWait);
        server.waitSilence();
        return server.audibleSeconds(from);
    }
    // The samples of one text spoken and waited for.
    std::vector<int16_t> record(const std::string& text)
    {
        server.waitSilence();
        size_t from = server.blocks();
        speech.speak(text, Speech::kWait);
        server.waitSilence();
        return server.samples(from);
    }

    // The program's wait is woken from the server's thread, just after the
    // text counts as spoken.
    bool endedReaches(int n)
    {
        for (int i = 0; i < 100 && ended.load() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ended.load() >= n;
    }

    SpeechdServer server;
    std::atomic<int> ended{0};
    // A machine that is busy with other tests may list the voices slowly.
    static SpeechdSpeech::Options patient()
    {
        SpeechdSpeech::Options options;
        options.startBound = std::chrono::seconds(15);
        return options;
    }
    SpeechdSpeech speech{[this] { ++ended; }, patient()};
};

// A listening socket that never answers: a hung server.
class SilentServer {
public:
    explicit SilentServer(const std::string& path) : path_(path)
    {
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 4);
    }
    ~SilentServer()
    {
        close(fd_);
        unlink(path_.c_str());
    }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace

TEST(SpeechdScale, RateAndVolumeMapOntoTheServersScale)
{
    struct Case {
        int rate, base, expected;
    };
    const Case cases[] = {
        {0, 0, 0},
        {1, 0, 6},
        {-1, 0, -17},
        {5, 0, 38},
        {-4, 0, -59},
        {10, 0, 100},
        {-8, 0, -100},
        {11, 0, 100},
        {-9, 0, -100},
        {1000, 0, 100},
        {INT_MIN, 0, -100},
        {INT_MAX, 0, 100},
        // Around the user's own default rate.
        {0, 30, 30},
        {1, 30, 36},
        {-1, 30, 13},
        {10, 30, 100},
        {0, -120, -100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpeechdSpeech::serverRate(c.rate, c.base), c.expected) << c.rate << " around " << c.base;
    // Each step up is faster than the last, never slower.
    for (int r = -12; r < 12; ++r) EXPECT_LE(SpeechdSpeech::serverRate(r), SpeechdSpeech::serverRate(r + 1));

    const std::pair<int, int> volumes[] = {{0, -100}, {50, 0}, {95, 90}, {100, 100}, {250, 100}, {-5, -100}};
    for (auto [ours, theirs] : volumes) EXPECT_EQ(SpeechdSpeech::serverVolume(ours), theirs) << ours;
}

TEST(SpeechdVoices, EnglishVoicesInTheServersOrderPlainOnesFirst)
{
    using V = SpeechdSpeech::ListedVoice;
    std::vector<V> listed = {
        {"Afrikaans", "af", "none"},        {"English (Caribbean)", "en-029", "none"},
        {"English+Adam", "en-029", "Adam"}, {"English (America)", "en-US", "none"},
        {"Engl_GB", "en_GB", ""},           {"Enochian", "enx", "none"},
        {"Plain en", "EN", "none"},         {"Welsh", "cy", "none"},
        {"English+Zac", "en", "Zac"},
    };
    EXPECT_EQ(SpeechdSpeech::chooseVoices(listed),
              (std::vector<std::string>{"English (Caribbean)", "English (America)", "Engl_GB", "Plain en",
                                        "English+Adam", "English+Zac"}));
    std::vector<V> many;
    for (int i = 0; i < 40; ++i) many.push_back({"v" + std::to_string(i), "en-gb", i < 3 ? "none" : "x"});
    auto chosen = SpeechdSpeech::chooseVoices(many);
    ASSERT_EQ(chosen.size(), 16u);
    EXPECT_EQ(chosen.front(), "v0");
    EXPECT_EQ(chosen.back(), "v15");
    EXPECT_TRUE(SpeechdSpeech::chooseVoices({{"Deutsch", "de", "none"}}).empty());
}

TEST_F(SpeechdSpeechTest, OffersTheModulesEnglishVoices)
{
    int n = speech.voiceCount();
    EXPECT_GE(n, 2);
    EXPECT_LE(n, SpeechdSpeech::kMaxVoices);
    std::set<std::string> names;
    for (int i = 0; i < n; ++i) names.insert(speech.voiceName(i));
    EXPECT_EQ(int(names.size()), n);
    EXPECT_EQ(speech.voiceName(0).find('+'), std::string::npos) << "a plain voice comes first";
    EXPECT_TRUE(speech.available());
    EXPECT_EQ(speech.voiceCount(), n) << "the list stays as it is for the whole run";
}

TEST_F(SpeechdSpeechTest, SpeakAndWaitReturnsOnceTheTextHasBeenPlayed)
{
    server.waitSilence();
    size_t from = server.blocks();
    auto t0 = SteadyClock::now();
    speech.speak(kSentence, Speech::kWait);
    auto returned = SteadyClock::now();
    EXPECT_FALSE(speech.speaking());
    server.waitSilence();
    double sound = server.audibleSeconds(from);
    // Nine words: a few seconds, played in real time before the return.
    EXPECT_GT(sound, 1.2);
    EXPECT_LT(sound, 6.0);
    EXPECT_GT(std::chrono::duration<double>(returned - t0).count(), 0.9 * sound);
    auto last = server.lastSound();
    ASSERT_TRUE(last.has_value());
    EXPECT_LT(std::chrono::duration<double>(*last - returned).count(), 0.3) << "returned before the text was played";
    EXPECT_TRUE(endedReaches(1));
}

TEST_F(SpeechdSpeechTest, QueuedTextsFollowInOrderAndAWaitCoversThemAll)
{
    double a = say("alpha");
    double b = say("bravo bravo bravo");
    server.waitSilence();
    size_t from = server.blocks();
    int endedBefore = ended.load();
    auto t0 = SteadyClock::now();
    speech.speak("alpha", Speech::kQueue);
    speech.speak("bravo bravo bravo", Speech::kQueue);
    EXPECT_LT(since(t0), 0.2) << "queueing waits for nothing";
    EXPECT_TRUE(speech.speaking());
    speech.speak("", Speech::kWait);
    EXPECT_FALSE(speech.speaking());
    server.waitSilence();
    EXPECT_NEAR(server.audibleSeconds(from), a + b, 0.25 * (a + b));
    EXPECT_TRUE(endedReaches(endedBefore + 1));
}

TEST_F(SpeechdSpeechTest, ABlankIsNotSentButWaitsForWhatIsQueued)
{
    server.waitSilence();
    auto t0 = SteadyClock::now();
    speech.speak(" ", Speech::kWait);  // how a new voice is readied
    EXPECT_LT(since(t0), 0.5);
    EXPECT_FALSE(speech.speaking());
    speech.speak("alpha bravo", Speech::kQueue);
    speech.speak(" \t", Speech::kWait);
    EXPECT_FALSE(speech.speaking()) << "returned before the queued text was spoken";
}

TEST_F(SpeechdSpeechTest, PurgeSilencesAtOnce)
{
    server.waitSilence();
    auto t0 = SteadyClock::now();
    speech.speak(kLong, Speech::kQueue);
    speech.speak(kSentence, Speech::kQueue);
    ASSERT_TRUE(server.waitSound(t0, 5.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(speech.speaking());
    speech.speak("", Speech::kPurge);
    auto purged = SteadyClock::now();
    EXPECT_FALSE(speech.speaking());
    server.waitSilence(0.5);
    auto last = server.lastSound();
    ASSERT_TRUE(last.has_value());
    double tail = std::chrono::duration<double>(*last - purged).count();
    std::printf("sound after the purge: %.0f ms\n", tail * 1000);
    // What still comes is what the sound server had buffered (well short of
    // the rest of the text, over ten seconds).
    EXPECT_LT(tail, 0.25);
    // Speech goes on normally afterwards.
    EXPECT_GT(say("again"), 0.2);
}

TEST_F(SpeechdSpeechTest, RateVolumeAndVoiceReachTheServer)
{
    double normal = say(kSentence);
    speech.setRate(6);
    EXPECT_EQ(speech.rate(), 6);
    double fast = say(kSentence);
    speech.setRate(-4);
    double slow = say(kSentence);
    EXPECT_LT(fast, 0.8 * normal);
    EXPECT_GT(slow, 1.15 * normal);

    speech.setRate(0);
    double loud = audiotest::rms(record(kSentence));
    speech.setVolume(30);
    double quiet = audiotest::rms(record(kSentence));
    EXPECT_LT(quiet, 0.7 * loud);
    EXPECT_GT(quiet, 0.0);

    speech.setVolume(100);
    auto first = record(kSentence);
    speech.setVoice(speech.voiceCount() - 1);
    auto last = record(kSentence);
    double p0 = audiotest::pitch(first, speechdtest::kRate);
    double p1 = audiotest::pitch(last, speechdtest::kRate);
    EXPECT_GT(std::abs(p0 - p1), 0.05 * p0)
        << speech.voiceName(0) << " sounds like " << speech.voiceName(speech.voiceCount() - 1);
}

// A wait is given up only long after any honest line: a real voice at the
// server's slowest rate takes well under the bound of what it says, margin
// aside.
TEST_F(SpeechdSpeechTest, ARealVoiceAtTheSlowestRateEndsWellWithinTheEndBound)
{
    speech.setRate(-100);
    server.waitSilence();
    const auto t0 = SteadyClock::now();
    speech.speak(kSentence, Speech::kWait);
    const double took = since(t0);
    EXPECT_FALSE(speech.givenUp());
    const auto bound =
        SpeechdSpeech::endBound(kSentence, SpeechdSpeech::serverRate(-100), std::chrono::milliseconds(0));
    std::printf("%.1f s at the slowest rate; bound without its margin %.1f s\n", took, double(bound.count()) / 1000);
    EXPECT_GT(took, 2.0) << "not spoken slowly";
    EXPECT_LT(1.5 * took, double(bound.count()) / 1000);
}

TEST_F(SpeechdSpeechTest, RecreateSilencesAndRestoresTheDefaults)
{
    double reference = say(kSentence);
    speech.setRate(8);
    speech.setVolume(10);
    speech.setVoice(1);
    auto t0 = SteadyClock::now();
    speech.speak(kLong, Speech::kQueue);
    ASSERT_TRUE(server.waitSound(t0, 5.0));
    speech.recreate();
    EXPECT_FALSE(speech.speaking());
    EXPECT_EQ(speech.rate(), 0);
    EXPECT_NEAR(say(kSentence), reference, 0.1 * reference);
}

TEST_F(SpeechdSpeechTest, AServerThatDiesEndsEveryWait)
{
    auto t0 = SteadyClock::now();
    speech.speak(kLong, Speech::kQueue);
    ASSERT_TRUE(server.waitSound(t0, 5.0));
    server.kill();
    auto killed = SteadyClock::now();
    auto done = std::async(std::launch::async, [&] { speech.speak("", Speech::kWait); });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the wait hung";
    EXPECT_LT(since(killed), 5.0);
    EXPECT_FALSE(speech.speaking());
    EXPECT_FALSE(speech.available());
    // Later texts neither hang nor crash.
    speech.speak("nobody hears this", Speech::kWait);
    speech.speak("nor this", Speech::kQueue);
    EXPECT_FALSE(speech.speaking());
}

TEST_F(SpeechdSpeechTest, TheCombinedSpeechSpeaksTheUsersVoicesThroughTheServer)
{
    audiotest::CaptureSink ownOutput;
    platform::espeak::EspeakSpeech embedded(ownOutput);
    speechdtest::ShownLines mirror;
    CombinedSpeech combined(embedded, &speech, nullptr, &mirror);
    const int own = embedded.voiceCount();
    ASSERT_EQ(combined.voiceCount(), own + speech.voiceCount());

    combined.recreate();
    combined.setVoice(own);  // the first voice of the server
    combined.setRate(0);
    server.waitSilence();
    size_t from = server.blocks();
    combined.speak("do you wish to use this voice", Speech::kWait);
    combined.speak(" ", Speech::kWait);
    EXPECT_EQ(mirror.lines, std::vector<std::string>{"do you wish to use this voice"});
    server.waitSilence();
    EXPECT_GT(server.audibleSeconds(from), 0.5);
    EXPECT_EQ(ownOutput.count(), 0u) << "the program's own output spoke too";

    combined.recreate();
    combined.setVoice(0);
    from = server.blocks();
    combined.speak("the embedded voice", Speech::kWait);
    EXPECT_GT(ownOutput.count(), 1000u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(server.audibleSeconds(from), 0.0);
}

// The threads of this process, by id.
std::set<std::string> threadIds()
{
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(entry.path().filename());
    return ids;
}

// How often these threads have gone to sleep and woken, so far.
long wakeUps(const std::set<std::string>& ids)
{
    long total = 0;
    for (const auto& id : ids) {
        std::ifstream status("/proc/self/task/" + id + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

// Connected and with nothing to say, the speech object's threads sleep until
// they are asked for something: the idle program makes no wake-ups.
TEST(SpeechdIdle, AConnectedServerWakesNothingWhileNoTextIsOut)
{
    SpeechdServer server;
    const std::set<std::string> before = threadIds();
    SpeechdSpeech::Options options;
    options.startBound = std::chrono::seconds(15);
    SpeechdSpeech speech({}, options);
    ASSERT_GE(speech.voiceCount(), 1);
    speech.speak("alpha", Speech::kWait);
    server.waitSilence();
    std::set<std::string> added;
    for (const auto& id : threadIds())
        if (before.count(id) == 0) added.insert(id);
    ASSERT_FALSE(added.empty());
    // The end of that text settles first: half a second without a wake-up
    // (which a poll of its own would never give).
    long seen = wakeUps(added);
    auto quietSince = SteadyClock::now();
    const auto giveUp = quietSince + std::chrono::seconds(5);
    while (SteadyClock::now() - quietSince < std::chrono::milliseconds(500) && SteadyClock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const long now = wakeUps(added);
        if (now != seen) {
            seen = now;
            quietSince = SteadyClock::now();
        }
    }
    const long start = wakeUps(added);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LE(wakeUps(added) - start, 1) << "woken while idle";
    // And it still speaks.
    const size_t from = server.blocks();
    speech.speak(kSentence, Speech::kWait);
    server.waitSilence();
    EXPECT_GT(server.audibleSeconds(from), 0.5);
}

// The server is already running, but the address leads to it only once the
// test links it there: it appears at once, whenever the test wants.
TEST(SpeechdLate, AServerStartedAfterwardsIsFoundWhenItsVoicesAreAskedFor)
{
    SpeechdServer server;
    testkit::ScratchFolder dir{"real_audio_"};
    const std::string link = dir.file("late.sock");
    audiotest::ScopedEnv address("SPEECHD_ADDRESS", "unix_socket:" + link);
    SpeechdSpeech::Options options;
    options.startBound = std::chrono::seconds(15);  // a busy machine lists slowly
    const auto interval = options.retryInterval;
    SpeechdSpeech speech({}, options);
    EXPECT_EQ(speech.voiceCount(), 0);
    const auto failed = SteadyClock::now();
    ASSERT_EQ(symlink(server.socket().c_str(), link.c_str()), 0);
    if (SteadyClock::now() - failed < interval - std::chrono::milliseconds(500)) {
        EXPECT_EQ(speech.voiceCount(), 0) << "tried again within the interval";
        EXPECT_FALSE(speech.available());
    }

    // F12 asks for the voices again: the server's are there, and speak.
    std::this_thread::sleep_until(failed + interval + std::chrono::milliseconds(100));
    EXPECT_GE(speech.voiceCount(), 2);
    EXPECT_TRUE(speech.available());
    server.waitSilence();
    const size_t from = server.blocks();
    speech.speak(kSentence, Speech::kWait);
    server.waitSilence();
    EXPECT_GT(server.audibleSeconds(from), 0.5);
}

// The server ends and starts again: the first text asked about once the
// interval has passed looks for it, and the texts after go to it, with the
// voices numbered as before.
TEST(SpeechdLate, AServerThatComesBackTakesTheTextsAgain)
{
    testkit::ScratchFolder dir{"real_audio_"};
    const std::string socket = dir.file("speechd.sock");
    std::optional<SpeechdServer> server(std::in_place, socket);
    SpeechdSpeech::Options options;
    options.startBound = std::chrono::seconds(15);
    options.retryInterval = std::chrono::milliseconds(1000);
    SpeechdSpeech speech({}, options);
    const int voices = speech.voiceCount();
    ASSERT_GE(voices, 2);
    server->kill();
    speech.speak(kSentence, Speech::kWait);
    EXPECT_FALSE(speech.available());
    const auto lost = SteadyClock::now();
    server.reset();
    server.emplace(socket);

    std::this_thread::sleep_until(lost + options.retryInterval + std::chrono::milliseconds(100));
    EXPECT_TRUE(waitUntil([&] { return speech.available(); }, 15.0)) << "the server was not found again";
    EXPECT_EQ(speech.voiceCount(), voices);
    speech.setVoice(voices - 1);
    server->waitSilence();
    const size_t from = server->blocks();
    speech.speak(kSentence, Speech::kWait);
    server->waitSilence();
    EXPECT_GT(server->audibleSeconds(from), 0.5);
}

// A socket that drops every connection, as a server that is starting may:
// it counts the attempts.
TEST(SpeechdAbsent, AFailedAttemptIsRepeatedOnlyWhenUsedAndNotWithinTheInterval)
{
    testkit::ScratchFolder dir{"real_audio_"};
    testprocess::RefusingServer refusing(dir.file("refusing.sock"));
    audiotest::ScopedEnv address("SPEECHD_ADDRESS", "unix_socket:" + dir.file("refusing.sock"));
    SpeechdSpeech::Options options;
    options.retryInterval = std::chrono::milliseconds(1500);
    const auto interval = options.retryInterval;
    SpeechdSpeech speech({}, options);
    EXPECT_EQ(speech.voiceCount(), 0);
    auto failed = SteadyClock::now();
    ASSERT_EQ(refusing.attempts(), 1);
    for (int i = 0; i < 3; ++i) {
        speech.voiceCount();
        speech.available();
        speech.speak("hello", Speech::kQueue);
    }
    if (SteadyClock::now() - failed < interval) {
        EXPECT_EQ(refusing.attempts(), 1) << "tried again within the interval";
    }

    // Nothing runs on a timer, and purges, waits and settings are no use.
    std::this_thread::sleep_until(failed + 2 * interval);
    speech.speak("", Speech::kPurge);
    speech.speak("", Speech::kWait);
    speech.speak(" ", Speech::kWait);
    speech.setRate(3);
    speech.setVoice(0);
    EXPECT_FALSE(speech.speaking());
    EXPECT_EQ(refusing.attempts(), 1);

    // Each use tries again once the interval has passed: the voice count
    // (which waits for the answer), a question before a text, a text.
    const std::function<void()> uses[] = {
        [&] { EXPECT_EQ(speech.voiceCount(), 0); },
        [&] { EXPECT_FALSE(speech.available()); },
        [&] { speech.speak("hello", Speech::kQueue); },
    };
    int expected = 1;
    for (const auto& use : uses) {
        std::this_thread::sleep_until(failed + interval + std::chrono::milliseconds(100));
        use();
        EXPECT_TRUE(refusing.waitAttempts(++expected, 5.0)) << "attempt " << expected;
        // Waits for that attempt to end, and starts none within the interval.
        EXPECT_EQ(speech.voiceCount(), 0);
        failed = SteadyClock::now();
        EXPECT_EQ(refusing.attempts(), expected);
    }
}

TEST(SpeechdAbsent, NoServerMeansNoVoicesAndNoWait)
{
    testkit::ScratchFolder dir{"real_audio_"};
    audiotest::ScopedEnv address("SPEECHD_ADDRESS", "unix_socket:" + dir.file("nobody.sock"));
    auto t0 = SteadyClock::now();
    {
        SpeechdSpeech speech;
        EXPECT_EQ(speech.voiceCount(), 0);
        EXPECT_FALSE(speech.available());
        speech.speak("nothing", Speech::kWait);
        EXPECT_FALSE(speech.speaking());
    }
    EXPECT_LT(since(t0), 1.0);
}

TEST(SpeechdAbsent, AHungServerHoldsUpNeitherStartNorExit)
{
    testkit::ScratchFolder dir{"real_audio_"};
    SilentServer hung(dir.file("hung.sock"));
    audiotest::ScopedEnv address("SPEECHD_ADDRESS", "unix_socket:" + dir.file("hung.sock"));
    auto t0 = SteadyClock::now();
    {
        SpeechdSpeech::Options options;
        options.startBound = std::chrono::milliseconds(300);
        SpeechdSpeech speech({}, options);
        EXPECT_EQ(speech.voiceCount(), 0);
        EXPECT_LT(since(t0), 1.0);
        speech.speak("nothing", Speech::kWait);
    }
    EXPECT_LT(since(t0), 3.0);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (std::string missing = speechdtest::missingTools(); !missing.empty()) {
        std::printf("SKIP: %s is not installed\n", missing.c_str());
        return 77;
    }
    return RUN_ALL_TESTS();
}
