// The speech object of the real programs, with stand-in engines: which
// engine speaks, the standard-output line and the display line of every text.

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "platform/CombinedSpeech.h"
#include "tests/platform/speechd/ShownLines.h"

using platform::CombinedSpeech;
using platform::Speech;

namespace {

// Records what it is asked.
class FakeEngine : public platform::ExternalSpeech {
public:
    FakeEngine(std::string name, int voices) : voices(voices), name_(std::move(name)) {}
    void recreate() override
    {
        log.push_back(name_ + " recreate");
        busy = false;
    }
    int voiceCount() const override { return voices; }
    void setVoice(int index) override { voice = index; }
    void setRate(int r) override { rate_ = r; }
    int rate() const override { return rate_; }
    void setVolume(int v) override { volume = v; }
    void speak(const std::string& text, int flags) override
    {
        log.push_back(name_ + " " + std::to_string(flags) + " [" + text + "] voice " + std::to_string(voice));
        if ((flags & kPurge) != 0) held.clear();
        if ((flags & kPurge) != 0 || ((flags & kQueue) == 0)) busy = false;
        if (!text.empty() && (flags & kQueue) != 0) busy = true;
        // A server that never answers: what it took it holds.
        if (!text.empty() && text != " " && silent) {
            held.push_back(text);
            if ((flags & kQueue) == 0) giveUp();
        }
    }
    bool speaking() const override { return busy; }
    bool available() const override { return up; }
    bool givenUp() const override { return gaveUp; }
    std::vector<std::string> takeUnfinished() override { return std::exchange(held, {}); }
    void giveUp()
    {
        gaveUp = true;
        up = false;
        busy = false;
    }

    std::vector<std::string> log;
    int voice = -1;
    int rate_ = 0;
    int volume = -1;
    bool busy = false;
    bool up = true;
    bool silent = false;  // takes texts and never ends them
    bool gaveUp = false;
    std::vector<std::string> held;
    int voices;  // a server found later has more

private:
    std::string name_;
};

class CombinedSpeechTest : public ::testing::Test {
protected:
    // Everything the engines were asked since the last call, in one list.
    std::vector<std::string> asked()
    {
        std::vector<std::string> all = own.log;
        all.insert(all.end(), user.log.begin(), user.log.end());
        own.log.clear();
        user.log.clear();
        return all;
    }
    FakeEngine own{"own", 12};
    FakeEngine user{"user", 3};
    speechdtest::ShownLines display;
    speechdtest::ShownLines mirror;  // standard output
    CombinedSpeech speech{own, &user, &display, &mirror};
};

}  // namespace

TEST_F(CombinedSpeechTest, TheUsersVoicesFollowTheEmbeddedOnes)
{
    EXPECT_EQ(speech.voiceCount(), 15);
    struct Case {
        int voice;
        const char* engine;
        int engineVoice;
    };
    const Case cases[] = {{0, "own", 0}, {11, "own", 11}, {12, "user", 0}, {14, "user", 2}};
    for (const auto& c : cases) {
        speech.setVoice(c.voice);
        speech.speak("hello", Speech::kWait);
        auto log = asked();
        ASSERT_EQ(log.size(), 1u) << c.voice;
        EXPECT_EQ(log[0], std::string(c.engine) + " 0 [hello] voice " + std::to_string(c.engineVoice)) << c.voice;
    }
    // Rate and volume go to both, so that either speaks with them.
    speech.setRate(-3);
    speech.setVolume(40);
    EXPECT_EQ(speech.rate(), -3);
    EXPECT_EQ(own.rate_, -3);
    EXPECT_EQ(user.rate_, -3);
    EXPECT_EQ(own.volume, 40);
    EXPECT_EQ(user.volume, 40);
}

TEST_F(CombinedSpeechTest, EveryTextIsPrintedOnceAndShownWhicheverEngineSpeaksIt)
{
    speech.setVoice(1);
    speech.speak("from the program", Speech::kQueue);
    speech.speak("", Speech::kPurge);
    speech.recreate();
    speech.setVoice(13);
    speech.speak(" ", Speech::kWait);  // readies the voice: nothing to read
    speech.speak("two\r\nlines", Speech::kQueue);
    speech.speak("", Speech::kPurge);
    speech.speak(" do you wish to use this voice", Speech::kWait);
    const std::vector<std::string> lines{"from the program", "two  lines", " do you wish to use this voice"};
    EXPECT_EQ(mirror.lines, lines);
    EXPECT_EQ(display.lines, lines);
}

// A name read from a file may hold an escape sequence: the mirror and the
// display show every control character as \xNN, whichever engine speaks,
// while the engines get the text as it is.
TEST_F(CombinedSpeechTest, ControlCharactersArePrintedAndShownVisibly)
{
    const std::string name = "ann\x1b[2J\xc2\x9d\x7f";
    for (int voice : {0, 12}) {
        mirror.lines.clear();
        display.lines.clear();
        speech.setVoice(voice);
        speech.speak(name + " player  1 at space  14", Speech::kWait);
        const std::vector<std::string> shown{"ann\\x1b[2J\\x9d\\x7f player  1 at space  14"};
        EXPECT_EQ(mirror.lines, shown) << voice;
        EXPECT_EQ(display.lines, shown) << voice;
        const auto log = asked();
        ASSERT_EQ(log.size(), 1u) << voice;
        EXPECT_NE(log[0].find(name), std::string::npos) << voice;
    }
}

TEST_F(CombinedSpeechTest, PurgeAndRecreateReachBothEngines)
{
    speech.setVoice(12);
    speech.speak("queued", Speech::kQueue);
    asked();
    speech.speak("", Speech::kPurge);
    EXPECT_EQ(asked(), (std::vector<std::string>{"own 2 [] voice -1", "user 2 [] voice 0"}));
    speech.speak("at once", Speech::kPurge | Speech::kQueue);
    EXPECT_EQ(asked(),
              (std::vector<std::string>{"own 2 [] voice -1", "user 2 [] voice 0", "user 1 [at once] voice 0"}));
    speech.recreate();
    EXPECT_EQ(asked(), (std::vector<std::string>{"own recreate", "user recreate"}));
    EXPECT_EQ(speech.rate(), 0);
    speech.speak("after", Speech::kWait);  // voice 0 again
    EXPECT_EQ(asked(), (std::vector<std::string>{"own 0 [after] voice -1"}));
    // A wait for nothing waits for both engines.
    speech.speak("", Speech::kWait);
    EXPECT_EQ(asked(), (std::vector<std::string>{"own 0 [] voice -1", "user 0 [] voice 0"}));
}

TEST_F(CombinedSpeechTest, TextsKeepTheirOrderAcrossAChangeOfEngine)
{
    speech.setVoice(2);
    speech.speak("first", Speech::kQueue);
    speech.setVoice(12);
    speech.speak("second", Speech::kQueue);
    EXPECT_EQ(asked(),
              (std::vector<std::string>{"own 1 [first] voice 2", "own 0 [] voice 2", "user 1 [second] voice 0"}));
    EXPECT_TRUE(speech.speaking());
}

TEST_F(CombinedSpeechTest, AServerThatHasGoneLeavesTheEmbeddedVoiceZero)
{
    speech.setVoice(13);
    user.up = false;
    speech.speak("still heard", Speech::kWait);
    EXPECT_EQ(asked(), (std::vector<std::string>{"own 0 [still heard] voice 0"}));
    EXPECT_EQ(mirror.lines, std::vector<std::string>{"still heard"});
    EXPECT_EQ(speech.voiceCount(), 15) << "the list stays as it is for the whole run";
}

const std::string kServerSilent = "the speech server does not answer, the built-in voice speaks instead";

TEST_F(CombinedSpeechTest, AServerGivenUpDuringAWaitIsSaidOnceAndTheEmbeddedVoiceSpeaksTheLineAgain)
{
    speech.setVoice(13);
    user.silent = true;
    speech.speak("first line", Speech::kWait);
    EXPECT_EQ(own.log, (std::vector<std::string>{"own 1 [" + kServerSilent + "] voice 0", "own 1 [first line] voice 0",
                                                 "own 0 [] voice 0"}))
        << "the line is spoken again, and waited for";
    // Everything after goes to the embedded voice 0, with no word more.
    own.log.clear();
    speech.speak("second line", Speech::kWait);
    speech.takeOver();
    speech.speak("third line", Speech::kQueue);
    EXPECT_EQ(own.log, (std::vector<std::string>{"own 0 [second line] voice 0", "own 1 [third line] voice 0"}));
    EXPECT_EQ(user.log, (std::vector<std::string>{"user 0 [first line] voice 1"}));
    EXPECT_EQ(mirror.lines,
              (std::vector<std::string>{"first line", kServerSilent, "first line", "second line", "third line"}));
    EXPECT_EQ(display.lines,
              (std::vector<std::string>{"first line", kServerSilent, "first line", "second line", "third line"}));
    EXPECT_EQ(speech.voiceCount(), 15) << "the list stays as it is for the whole run";
}

TEST_F(CombinedSpeechTest, AServerGivenUpWhileTheProgramWaitsForAKeyIsTakenOverAtTheWaitsWakeUp)
{
    speech.setVoice(12);
    user.silent = true;
    speech.speak("welcome", Speech::kQueue);
    speech.speak("instructions", Speech::kQueue);
    speech.takeOver();  // nothing given up yet: nothing to do
    EXPECT_TRUE(own.log.empty());
    user.giveUp();
    mirror.lines.clear();
    speech.takeOver();  // as the window's wait does when it wakes
    speech.takeOver();
    EXPECT_EQ(mirror.lines, (std::vector<std::string>{kServerSilent, "welcome", "instructions"}));
    EXPECT_EQ(own.log, (std::vector<std::string>{"own 1 [" + kServerSilent + "] voice 0", "own 1 [welcome] voice 0",
                                                 "own 1 [instructions] voice 0"}));
}

TEST_F(CombinedSpeechTest, WhatAKeyCutBeforeTheTakeOverIsNotSpokenAgainButTheNoticeStillComes)
{
    speech.setVoice(12);
    user.silent = true;
    speech.speak("welcome", Speech::kQueue);
    user.giveUp();
    speech.speak("", Speech::kPurge);
    own.log.clear();
    speech.speak("alpha", Speech::kQueue);
    EXPECT_EQ(own.log, (std::vector<std::string>{"own 1 [" + kServerSilent + "] voice 0", "own 1 [alpha] voice 0"}));
}

TEST(CombinedSpeechLate, AServerFoundLaterJoinsTheListWhenTheProgramAsksForItAgain)
{
    FakeEngine own{"own", 12};
    FakeEngine user{"user", 0};
    CombinedSpeech speech(own, &user, nullptr, nullptr);
    EXPECT_EQ(speech.voiceCount(), 12);
    // The server comes up: the voices the program knows of stay as they were
    // until it asks for the list again (F12), so an index it holds keeps its
    // meaning.
    user.voices = 3;
    speech.setVoice(12);
    speech.speak("before", Speech::kQueue);
    ASSERT_FALSE(own.log.empty());
    EXPECT_EQ(own.log.back(), "own 1 [before] voice 12");
    EXPECT_TRUE(user.log.empty());
    EXPECT_EQ(speech.voiceCount(), 15);
    speech.recreate();
    speech.setVoice(14);
    speech.speak("after", Speech::kQueue);
    ASSERT_FALSE(user.log.empty());
    EXPECT_EQ(user.log.back(), "user 1 [after] voice 2");
    // A count that falls (a server that went) takes no voice away.
    user.voices = 0;
    EXPECT_EQ(speech.voiceCount(), 15);
}

TEST(CombinedSpeechAlone, WithoutAServerOrDisplayItIsTheEmbeddedEngine)
{
    FakeEngine own{"own", 12};
    FakeEngine none{"user", 0};
    for (platform::ExternalSpeech* external :
         {static_cast<platform::ExternalSpeech*>(nullptr), static_cast<platform::ExternalSpeech*>(&none)}) {
        CombinedSpeech speech(own, external, nullptr, nullptr);
        EXPECT_EQ(speech.voiceCount(), 12);
        // An index beyond the list is the embedded engine's to clamp, as before.
        speech.setVoice(20);
        speech.speak("hi", Speech::kQueue);
        EXPECT_EQ(own.log.back(), "own 1 [hi] voice 20");
        EXPECT_TRUE(none.log.empty());
        own.log.clear();
    }
}

// What standard output and the braille display show of a line: control
// characters as \xNN, everything else as it is.
TEST(VisibleLine, ControlCharactersAreShownAsHexEscapes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain words, 12,500 dollars", "plain words, 12,500 dollars"},
        {"Noël's café \xc2\xa0", "Noël's café \xc2\xa0"},  // no-break space: a character
        {"ann\x1b[2J", "ann\\x1b[2J"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\abell\x7f", "\\x07bell\\x7f"},
        {"tab\there", "tab\\x09here"},
        {"\xc2\x9b"
         "31m \xc2\x85",
         "\\x9b"
         "31m \\x85"},  // CSI and NEL as code points
        {"stray \x9b"
         "31m",
         "stray \\x9b"
         "31m"},                                 // and as a lone byte
        {"latin \xe9 byte", "latin \xe9 byte"},  // not UTF-8, and no control
        {"cut \xc3", "cut \xc3"},
    };
    for (const auto& [line, shown] : cases) EXPECT_EQ(platform::visibleLine(line), shown) << line;
}

// What a page's live region gets of a line: the same characters without the
// control ones, and nothing for a line that then has nothing to read (the
// echo of Escape, Shift or Backspace).
TEST(ReadableLine, ControlCharactersAreLeftOut)
{
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"plain words, 12,500 dollars", "plain words, 12,500 dollars"},
        {"Noël's café \xc2\xa0", "Noël's café \xc2\xa0"},
        {"ann\x1b[2J", "ann[2J"},
        {"\x1b", std::nullopt},
        {"\x10", std::nullopt},
        {" \x08 ", std::nullopt},
        {"\xc2\x9b", std::nullopt},
        {"stray \x9b"
         "31m",
         "stray 31m"},
        {"latin \xe9 byte", "latin \xe9 byte"},
    };
    for (const auto& [line, read] : cases) EXPECT_EQ(platform::readableLine(line), read) << line;
}
