// Script parsing: every command, key names, waits, draws, comments, errors.
#include <gtest/gtest.h>

#include "platform/Keys.h"
#include "platform/sim/Script.h"
#include "tests/platform/sim/SimTestSupport.h"

namespace {

using platform::sim::keyCodeOf;
using platform::sim::parseScript;
using platform::sim::Script;
using platform::sim::ScriptEvent;
using platform::sim::SimError;

// Gives the message of the error that parsing the text raises, so that the tests can compare it
// word for word.
std::string errorOf(const std::string& text)
{
    return simtest::simErrorOf([&] { parseScript(text); });
}

TEST(ScriptKeyNames, MapToVirtualKeyCodes)
{
    // Letters and digits carry the ASCII code of the capital or the digit, whatever case the
    // script uses.
    EXPECT_EQ(keyCodeOf("a"), 65);
    EXPECT_EQ(keyCodeOf("z"), 90);
    EXPECT_EQ(keyCodeOf("0"), 48);
    EXPECT_EQ(keyCodeOf("9"), 57);
    EXPECT_EQ(keyCodeOf("enter"), 13);
    EXPECT_EQ(keyCodeOf("esc"), 27);
    EXPECT_EQ(keyCodeOf("space"), 32);
    EXPECT_EQ(keyCodeOf("tab"), 9);
    EXPECT_EQ(keyCodeOf("backspace"), 8);
    EXPECT_EQ(keyCodeOf("shift"), 16);
    EXPECT_EQ(keyCodeOf("ctrl"), 17);
    EXPECT_EQ(keyCodeOf("alt"), 18);
    EXPECT_EQ(keyCodeOf("left"), 37);
    EXPECT_EQ(keyCodeOf("up"), 38);
    EXPECT_EQ(keyCodeOf("right"), 39);
    EXPECT_EQ(keyCodeOf("down"), 40);
    EXPECT_EQ(keyCodeOf("f1"), 112);
    EXPECT_EQ(keyCodeOf("f12"), 123);
    EXPECT_EQ(keyCodeOf("kp0"), 96);
    EXPECT_EQ(keyCodeOf("kp9"), 105);
    EXPECT_EQ(keyCodeOf("kpdecimal"), 110);
    // The vk form gives a code directly, from 0 to 255; one above that, or without a number, is
    // refused below.
    EXPECT_EQ(keyCodeOf("vk186"), 186);
    EXPECT_EQ(keyCodeOf("vk0"), 0);
    EXPECT_EQ(keyCodeOf("Enter"), 13);
    EXPECT_EQ(keyCodeOf("F2"), 113);
    EXPECT_FALSE(keyCodeOf("f13"));
    EXPECT_FALSE(keyCodeOf("vk256"));
    EXPECT_FALSE(keyCodeOf("vk"));
    EXPECT_FALSE(keyCodeOf("vkx"));
    // The short name esc is the accepted one; names are matched whole, so a longer spelling or a
    // doubled letter is unknown.
    EXPECT_FALSE(keyCodeOf("escape"));
    EXPECT_FALSE(keyCodeOf("aa"));
}

// The program's key names carry the codes that the script's names deliver and
// the trace records, and the helpers split them as the prompts expect.
TEST(ScriptKeyNames, AgreeWithTheProgramsKeyNames)
{
    using platform::Key;
    // Pairs a script name with the program's constant for the same key. A change of code on one
    // side alone makes the loop below fail and print the name concerned.
    const std::vector<std::pair<const char*, Key>> names = {
        {"backspace", Key::Backspace},
        {"tab", Key::Tab},
        {"enter", Key::Enter},
        {"shift", Key::Shift},
        {"ctrl", Key::Control},
        {"alt", Key::Alt},
        {"esc", Key::Escape},
        {"space", Key::Space},
        {"left", Key::Left},
        {"up", Key::Up},
        {"right", Key::Right},
        {"down", Key::Down},
        {"0", Key::Digit0},
        {"9", Key::Digit9},
        {"a", Key::A},
        {"r", Key::R},
        {"z", Key::Z},
        {"kp0", Key::Keypad0},
        {"kp9", Key::Keypad9},
        {"kpdecimal", Key::KeypadDecimal},
        {"f1", Key::F1},
        {"f2", Key::F2},
        {"f3", Key::F3},
        {"f11", Key::F11},
        {"f12", Key::F12},
        {"vk186", Key::Semicolon},
        {"vk222", Key::Quote},
    };
    for (const auto& [name, key] : names) EXPECT_EQ(keyCodeOf(name), platform::codeOf(key)) << name;

    EXPECT_TRUE(platform::isLetter(Key::A) && platform::isLetter(Key::Z));
    // 64 and 91 lie just outside the letters, which run from 65 to 90.
    EXPECT_FALSE(platform::isLetter(platform::keyOf(64)) || platform::isLetter(platform::keyOf(91)));
    EXPECT_EQ(platform::digitOf(Key::Digit0), 0);
    EXPECT_EQ(platform::digitOf(Key::Digit9), 9);
    EXPECT_EQ(platform::digitOf(Key::Keypad5), -1);  // only the main keyboard's digits
    EXPECT_EQ(platform::digitOf(Key::None), -1);
    // The reverse of digitOf: a digit's value gives the key on the main keyboard.
    EXPECT_EQ(platform::mainDigit(7), Key::Digit7);
}

TEST(ScriptParse, AllCommands)
{
    Script s = parseScript("# a comment line\n"
                           "\n"
                           "key enter\n"
                           "key! esc   # trailing comment\n"
                           "wait 1.5\n"
                           "wait 0.5\n"
                           "close\n"
                           "draw 7\n"
                           "key vk65\n"
                           "draw -3\n"
                           "SIGNAL\n"
                           "wait 0.25\n"
                           "signal!\n");
    // Waits and draws are not events: a wait is stored in the event after it, and draws have a
    // list of their own.
    ASSERT_EQ(s.events.size(), 6u);
    EXPECT_EQ(s.events[0].kind, ScriptEvent::kKey);
    EXPECT_EQ(s.events[0].code, 13);
    EXPECT_EQ(s.events[0].wait, 0);
    EXPECT_EQ(s.events[0].line, 3);
    EXPECT_EQ(s.events[1].kind, ScriptEvent::kKeyNow);
    EXPECT_EQ(s.events[1].code, 27);
    EXPECT_EQ(s.events[2].kind, ScriptEvent::kClose);
    // Times are held in microseconds, so 1.5 s and 0.5 s give 2,000,000. The close takes the whole
    // sum, and the next key starts from 0 again.
    EXPECT_EQ(s.events[2].wait, 2'000'000);  // waits add up
    EXPECT_EQ(s.events[2].line, 7);
    EXPECT_EQ(s.events[3].code, 65);
    EXPECT_EQ(s.events[3].wait, 0);
    ASSERT_EQ(s.draws.size(), 2u);
    EXPECT_EQ(s.draws[0].value, 7);
    EXPECT_EQ(s.draws[0].line, 8);
    EXPECT_EQ(s.draws[1].value, -3);
    // Written in capitals in the script: commands, like key names, are read without regard to
    // case.
    EXPECT_EQ(s.events[4].kind, ScriptEvent::kSignal);
    EXPECT_EQ(s.events[4].line, 11);
    EXPECT_EQ(s.events[5].kind, ScriptEvent::kSignalNow);
    EXPECT_EQ(s.events[5].wait, 250'000);
}

TEST(ScriptParse, DrawsDoNotSeparateAWaitFromItsKey)
{
    // The draw goes to its own list and leaves the collected wait alone, so the key after it still
    // gets the 2 s.
    Script s = parseScript("wait 2\ndraw 1\nkey a\n");
    ASSERT_EQ(s.events.size(), 1u);
    EXPECT_EQ(s.events[0].wait, 2'000'000);
}

TEST(ScriptParse, TypeGivesOneKeyPerCharacterWithShiftBeforeCapitals)
{
    Script s = parseScript("wait 1\ntype Jo 42\n");
    std::vector<int> codes;
    for (const auto& e : s.events) {
        EXPECT_EQ(e.kind, ScriptEvent::kKey);
        EXPECT_EQ(e.line, 2);
        codes.push_back(e.code);
    }
    // Shift (16) comes before J (74) and not before the small o (79); the space is 32, and the
    // digits 4 and 2 are 52 and 50.
    EXPECT_EQ(codes, (std::vector<int>{16, 74, 79, 32, 52, 50}));
    EXPECT_EQ(s.events[0].wait, 1'000'000);  // the wait goes before the first key only
    EXPECT_EQ(s.events[1].wait, 0);
}

TEST(ScriptParse, CrLfAndBlanksAreAccepted)
{
    // Leading blanks, several blanks between the words, tabs and the carriage return must all drop
    // out; a return left in place would make the second key name unknown.
    Script s = parseScript("  key   a  \r\n\tKEY B\r\n");
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[1].code, 66);
}

TEST(ScriptParse, ErrorsNameTheLine)
{
    EXPECT_EQ(errorOf("key a\njump\n"), "script line 2: unknown command 'jump'");
    EXPECT_EQ(errorOf("\n\nkey enterr\n"), "script line 3: unknown key name 'enterr'");
    EXPECT_EQ(errorOf("key\n"), "script line 1: 'key' needs a key name");
    // The blank after key! does not count as a name, so the message is the one for a missing name.
    EXPECT_EQ(errorOf("key! \n"), "script line 1: 'key!' needs a key name");
    EXPECT_EQ(errorOf("type a.b\n"), "script line 1: 'type' cannot type '.' (only letters, digits and spaces)");
    EXPECT_EQ(errorOf("type\n"), "script line 1: 'type' needs a text");
    // The whole character, not its first byte.
    EXPECT_EQ(errorOf("type caf\xC3\xA9\n"),
              "script line 1: 'type' cannot type '\xC3\xA9' (only letters, digits and spaces)");
    // A character of three bytes. The literal is split because a hexadecimal escape takes in every
    // hex digit that follows, and the 5 would become part of it.
    EXPECT_EQ(errorOf("type \xE2\x82\xAC"
                      "5\n"),
              "script line 1: 'type' cannot type '\xE2\x82\xAC' (only letters, digits and spaces)");
    EXPECT_EQ(errorOf("signal now\n"), "script line 1: 'signal' takes nothing after it");
    EXPECT_EQ(errorOf("signal! now\n"), "script line 1: 'signal!' takes nothing after it");
    // These checks look for the beginning of the message alone and leave the rest of its wording
    // open.
    EXPECT_NE(errorOf("wait -1\n").find("script line 1: 'wait' needs"), std::string::npos);
    EXPECT_NE(errorOf("wait 1s\n").find("script line 1:"), std::string::npos);
    EXPECT_NE(errorOf("wait\n").find("script line 1:"), std::string::npos);
    EXPECT_EQ(errorOf("draw x\n"), "script line 1: 'draw' needs a whole number, not 'x'");
    // Eleven digits do not fit a 32-bit int; the number is refused and not cut down to size.
    EXPECT_NE(errorOf("draw 99999999999\n").find("script line 1:"), std::string::npos);
    EXPECT_EQ(errorOf("close now\n"), "script line 1: 'close' takes nothing after it");
    // Everything after the command is taken as one name, so the message quotes both words.
    EXPECT_EQ(errorOf("key a b\n"), "script line 1: unknown key name 'a b'");
}

TEST(ScriptParse, EmptyScriptHasNothing)
{
    Script s = parseScript("");
    EXPECT_TRUE(s.events.empty());
    EXPECT_TRUE(s.draws.empty());
    // A wait with no event after it has nothing to attach to and leaves no trace in the parsed
    // script.
    s = parseScript("# only\n\n   \nwait 3\n");
    EXPECT_TRUE(s.events.empty());
}

}  // namespace
