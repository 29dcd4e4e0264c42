// The braille display against a BRLTTY of the test's own with a virtual
// display (VirtualBraille.h). Without BRLTTY the whole program reports SKIP
// (exit 77).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board_game/Board.h"
#include "board_game/Rules.h"
#include "board_game/WrittenForms.h"
#include "platform/CombinedSpeech.h"
#include "platform/braille/BrailleDisplay.h"
#include "tests/platform/braille/VirtualBraille.h"
#include "tests/platform/speechd/RefusingServer.h"
#include "tests/platform/speechd/ShownLines.h"

using brailletest::VirtualBraille;
using platform::CombinedSpeech;
using platform::Speech;
using platform::braille::BrailleDisplay;
using SteadyClock = std::chrono::steady_clock;

namespace {

// BRLAPI_HOST and BRLAPI_AUTH for a BrlAPI number of its own, where
// nothing listens yet, for as long as it lives.
class ApiAddress {
public:
    ApiAddress()
    {
        setenv("BRLAPI_HOST", (":" + std::to_string(number())).c_str(), 1);
        setenv("BRLAPI_AUTH", "none", 1);
    }
    ~ApiAddress()
    {
        unsetenv("BRLAPI_HOST");
        unsetenv("BRLAPI_AUTH");
    }
    int number() const { return claim_.number(); }

private:
    brailletest::ApiClaim claim_;
};

void sleepUntil(SteadyClock::time_point t)
{
    std::this_thread::sleep_until(t);
}

// An engine that speaks nothing and prints nothing.
class Mute : public Speech {
public:
    void recreate() override {}
    int voiceCount() const override { return 12; }
    void setVoice(int) override {}
    void setRate(int) override {}
    int rate() const override { return 0; }
    void setVolume(int) override {}
    void speak(const std::string&, int) override {}
    bool speaking() const override { return false; }
};

class BrailleDisplayTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.waitConnected(std::chrono::seconds(5))); }

    VirtualBraille brltty;
    BrailleDisplay display;
    Mute mute;
    CombinedSpeech speech{mute, nullptr, &display, nullptr};
};

}  // namespace

TEST(BrailleCells, BlanksAreTrimmedAndRunsOfThemShownAsOne)
{
    const std::pair<std::string, std::u32string> cases[] = {
        {" YOU NOW HAVE   12,500 ", U"YOU NOW HAVE 12,500"},
        {"two\r\nlines", U"two lines"},
        {"Noël's café", U"Noël's café"},
        {"\t", U""},
        {"bad \xff byte", U"bad \uFFFD byte"},
        {"cut \xc3", U"cut \uFFFD"},
    };
    for (const auto& [line, cells] : cases) EXPECT_EQ(BrailleDisplay::cells(line), cells) << line;
}

TEST_F(BrailleDisplayTest, EverySpokenLineAppearsOnTheDisplay)
{
    speech.speak("Welcome to zindle", Speech::kQueue);
    EXPECT_TRUE(brltty.waitText("Welcome to zindle")) << brltty.text();
    speech.speak(" YOU NOW HAVE   12,500 ", Speech::kWait);
    EXPECT_TRUE(brltty.waitText("YOU NOW HAVE 12,500")) << brltty.text();
    // A control character, as a name read from a file may hold, is shown as
    // \xNN, never sent to the display as it is.
    speech.speak("ann\x1b[2J\x07", Speech::kQueue);
    EXPECT_TRUE(brltty.waitText("ann\\x1b[2J\\x07")) << brltty.text();
    speech.speak("Noël's café", Speech::kQueue);
    EXPECT_TRUE(brltty.waitText("Noël's café")) << brltty.text();
    // The blank that readies a voice, and a purge, leave the line.
    speech.speak(" ", Speech::kWait);
    speech.speak("", Speech::kPurge);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(brltty.text(), "Noël's café");
}

TEST_F(BrailleDisplayTest, ALongLinePansWithTheDisplaysKeys)
{
    std::string line;
    for (int i = 0; line.size() < 100; ++i) line += "word" + std::to_string(i) + " ";
    line.resize(100);
    ASSERT_NE(line.back(), ' ');
    speech.speak(line, Speech::kQueue);
    EXPECT_TRUE(brltty.waitText(line.substr(0, 40))) << brltty.text();
    auto shown = [](const std::string& part) {
        std::string s = part;
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    brltty.press("FWinRt");
    EXPECT_TRUE(brltty.waitText(shown(line.substr(40, 40)))) << brltty.text();
    brltty.press("FWinRt");
    EXPECT_TRUE(brltty.waitText(shown(line.substr(80)))) << brltty.text();
    brltty.press("FWinRt");  // at the end: stays
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(brltty.text(), shown(line.substr(80)));
    brltty.press("FWinLt");
    EXPECT_TRUE(brltty.waitText(shown(line.substr(40, 40)))) << brltty.text();
    // A new line starts from its beginning.
    speech.speak("next", Speech::kQueue);
    EXPECT_TRUE(brltty.waitText("next")) << brltty.text();
}

TEST_F(BrailleDisplayTest, BrlttyEndingLeavesTheProgramRunning)
{
    speech.speak("before", Speech::kQueue);
    EXPECT_TRUE(brltty.waitText("before"));
    brltty.stopBrltty();
    for (int i = 0; i < 20; ++i) {
        speech.speak("after " + std::to_string(i), Speech::kQueue);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    SUCCEED() << "no SIGPIPE, no abort";
}

// An engine that records what it is given to speak.
class Recording : public Mute {
public:
    void speak(const std::string& text, int) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

class RecordingServer : public platform::ExternalSpeech {
public:
    bool available() const override { return true; }
    void recreate() override {}
    int voiceCount() const override { return 1; }
    void setVoice(int) override {}
    void setRate(int) override {}
    int rate() const override { return 0; }
    void setVolume(int) override {}
    void speak(const std::string& text, int) override { texts.push_back(text); }
    bool speaking() const override { return false; }
    std::vector<std::string> texts;
};

// The game's spellings for the ear are shown as a reader writes them, while
// the engines are given, and standard output gets, the text as it is heard;
// a new speech object keeps the table.
TEST_F(BrailleDisplayTest, SpellingsForTheEarAreShownWrittenAndSpokenAsSpelled)
{
    Recording embedded;
    RecordingServer server;
    speechdtest::ShownLines mirror;
    CombinedSpeech game{embedded, &server, &display, &mirror};
    game.setWrittenForms(game::writtenForms());
    game.recreate();

    const std::string retiring = game::retirementText(game::kMultiMillionaire);
    ASSERT_EQ(retiring, "Mull tie MILLIONAIRE RETIRE IN STYLE");
    game.speak(retiring, Speech::kQueue);
    EXPECT_TRUE(brltty.waitText("Multi MILLIONAIRE RETIRE IN STYLE")) << brltty.text();
    EXPECT_EQ(embedded.texts, std::vector<std::string>{retiring});

    // Through a speech server as well.
    const std::string uranium(game::boardSpace(23).text);
    ASSERT_EQ(uranium, "DISCOVER YOUR RAIN E UM COLLECT 2,400,000 dollars");
    game.setVoice(embedded.voiceCount());
    game.speak(uranium, Speech::kQueue);
    // The display's 40 cells show the line's start.
    EXPECT_TRUE(brltty.waitText("DISCOVER YOUR URANIUM COLLECT 2,400,000")) << brltty.text();
    EXPECT_EQ(server.texts, std::vector<std::string>{uranium});
    EXPECT_EQ(mirror.lines, (std::vector<std::string>{retiring, uranium}));
}

// BRLTTY takes a while to read its display's size; a program that connects
// meanwhile shows its line once the display is up.
TEST(BrailleLate, ALineShownBeforeTheDisplayIsUpAppearsOnceItIs)
{
    VirtualBraille::Options options;
    options.holdCells = true;
    VirtualBraille brltty(options);
    BrailleDisplay display;
    Mute mute;
    CombinedSpeech speech{mute, nullptr, &display, nullptr};
    ASSERT_TRUE(display.waitConnected(std::chrono::seconds(5)));
    speech.speak("waiting for the display", Speech::kQueue);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    brltty.sendCells();
    EXPECT_TRUE(brltty.waitText("waiting for the display")) << brltty.text();
    speech.speak("and the next line", Speech::kQueue);
    EXPECT_TRUE(brltty.waitText("and the next line")) << brltty.text();
}

// BRLTTY started after the program, and started again after it ended: the
// next line once the retry interval has passed finds it.
TEST(BrailleLate, ABrlttyStartedAfterTheProgramShowsTheNextLine)
{
    const auto interval = std::chrono::milliseconds(1000);
    std::optional<ApiAddress> address(std::in_place);
    BrailleDisplay display(interval);
    Mute mute;
    CombinedSpeech speech{mute, nullptr, &display, nullptr};
    EXPECT_FALSE(display.waitConnected(std::chrono::seconds(5)));
    const auto failed = SteadyClock::now();
    speech.speak("nobody reads this", Speech::kQueue);

    std::optional<VirtualBraille> brltty;
    VirtualBraille::Options options;
    options.api = address->number();
    brltty.emplace(options);
    sleepUntil(failed + interval + std::chrono::milliseconds(100));
    speech.speak("BRLTTY came later", Speech::kQueue);
    EXPECT_TRUE(brltty->waitText("BRLTTY came later")) << brltty->text();

    // It ends, and another one starts.
    brltty->stopBrltty();
    speech.speak("lost", Speech::kQueue);
    ASSERT_TRUE(brailletest::waitUntil([&] { return !display.waitConnected(std::chrono::milliseconds(0)); }, 10.0));
    const auto lost = SteadyClock::now();
    brltty.reset();
    address.emplace();
    options.api = address->number();
    brltty.emplace(options);
    sleepUntil(lost + interval + std::chrono::milliseconds(100));
    speech.speak("and again", Speech::kQueue);
    EXPECT_TRUE(brltty->waitText("and again")) << brltty->text();
}

// A BrlAPI socket that takes each connection and drops it, as a BRLTTY that
// is starting may: it counts the attempts.
TEST(BrailleLate, AFailedAttemptIsRepeatedOnlyForALineAndNotWithinTheInterval)
{
    const auto interval = std::chrono::milliseconds(1500);
    ApiAddress address;
    testprocess::RefusingServer refusing(brailletest::apiSocket(address.number()));
    BrailleDisplay display(interval);
    EXPECT_FALSE(display.waitConnected(std::chrono::seconds(5)));
    const auto failed = SteadyClock::now();
    ASSERT_EQ(refusing.attempts(), 1);

    for (int i = 0; i < 5; ++i) display.show("line " + std::to_string(i));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (SteadyClock::now() - failed < interval) {
        EXPECT_EQ(refusing.attempts(), 1) << "tried again within the interval";
    }

    // No line, no attempt: nothing runs on a timer.
    sleepUntil(failed + 2 * interval);
    EXPECT_EQ(refusing.attempts(), 1) << "tried again with no line to show";
    display.show("a line after the interval");
    EXPECT_TRUE(refusing.waitAttempts(2, 5.0));
    EXPECT_FALSE(display.waitConnected(std::chrono::seconds(5)));
    const auto again = SteadyClock::now();
    display.show("within the interval again");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (SteadyClock::now() - again < interval) {
        EXPECT_EQ(refusing.attempts(), 2);
    }
}

TEST(BrailleAbsent, WithoutBrlttyNothingHappensAndNothingWaits)
{
    ApiAddress address;
    auto t0 = std::chrono::steady_clock::now();
    {
        BrailleDisplay display;
        EXPECT_FALSE(display.waitConnected(std::chrono::seconds(2)));
        display.show("nobody reads this");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (brailletest::brlttyPath().empty()) {
        std::printf("SKIP: brltty is not installed\n");
        return 77;
    }
    return RUN_ALL_TESTS();
}
