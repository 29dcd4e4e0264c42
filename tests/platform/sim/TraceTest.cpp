// The trace's line format, times and escapes.
#include <gtest/gtest.h>

#include <sstream>

#include "SimTestSupport.h"
#include "platform/sim/Trace.h"

namespace {

using platform::sim::escapeText;
using platform::sim::formatTime;
using platform::sim::Trace;

TEST(TraceFormat, TimesHaveThreeDecimals)
{
    // Times go in as microseconds and come out as seconds, rounded to the nearest millisecond:
    // 1'234'567 is 1234.567 ms, hence 1.235, while 1'234'499 falls just short of the half and
    // stays at 1.234.
    EXPECT_EQ(formatTime(0), "0.000");
    EXPECT_EQ(formatTime(1'234'567), "1.235");
    EXPECT_EQ(formatTime(1'234'499), "1.234");
    // Rounding carries into the whole seconds, and there is no minutes field: a minute reads
    // 60.000.
    EXPECT_EQ(formatTime(59'999'999), "60.000");
    EXPECT_EQ(formatTime(300), "0.000");
    // An hour in microseconds no longer fits a signed 32-bit integer.
    EXPECT_EQ(formatTime(3'600'000'000LL), "3600.000");
}

TEST(TraceFormat, Escapes)
{
    EXPECT_EQ(escapeText("plain text, 42!"), "plain text, 42!");
    EXPECT_EQ(escapeText("a\\b"), "a\\\\b");
    EXPECT_EQ(escapeText("one\r\ntwo\tthree"), "one\\r\\ntwo\\tthree");
    EXPECT_EQ(escapeText(std::string("\x01\x1b\x7f", 3)), "\\x01\\x1b\\x7f");
    // The explicit length keeps the NUL inside the string; built from the bare literal it would
    // end after "a".
    EXPECT_EQ(escapeText(std::string("a\0b", 3)), "a\\x00b");
    // The two UTF-8 bytes of é are above the ASCII control range and pass unchanged.
    EXPECT_EQ(escapeText("caf\xc3\xa9"), "caf\xc3\xa9");
}

TEST(TraceFormat, LinesAndTexts)
{
    std::ostringstream out;
    Trace t(out, false);
    t.event(1'500'000, "key", "13");
    t.event(2'000'000, "purge");
    t.eventWithText(2'000'000, "speak0", "", "Hi\r\n");
    // An empty text still leaves the space after the event's name, unlike the bare purge event.
    t.eventWithText(2'000'000, "speak1", "", "");
    t.event(2'000'000, "play", "a.wav once 11026 -300");
    EXPECT_EQ(out.str(), "1.500 key 13\n"
                         "2.000 purge\n"
                         "2.000 speak0 Hi\\r\\n\n"
                         "2.000 speak1 \n"
                         "2.000 play a.wav once 11026 -300\n");
}

TEST(TraceFormat, PlatformEventsAreEscaped)
{
    simtest::ScratchCwd cwd;
    cwd.program("odd\x02name");
    simtest::Sim sim("");
    // The second argument ends up in the event's name, speak1; quotes stay as they are.
    sim.platform.speech().speak("say \"hi\"\tnow\\", 1);
    sim.platform.window().messageBox("line1\nline2");
    sim.platform.system().launch("odd\x02name");
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"0.000 speak1 say \"hi\"\\tnow\\\\", "0.000 message line1\\nline2",
                                                     "0.000 launch odd\\x02name"}));
}

}  // namespace
