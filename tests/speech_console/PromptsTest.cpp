// Text entry (enterText) and the yes/no prompts (askYesNo, and the game's
// confirmComputerName on them).

#include <string>
#include <vector>

#include "board_game/Game.h"
#include "tests/speech_console/ConsoleRig.h"

namespace sctest {
namespace {

const std::string kPrompt = "speak1 please type your name";

// waitForKey's key and the silence it ends with.
Lines got(int code)
{
    return {"key " + std::to_string(code), "purge"};
}

struct EntryCase {
    const char* name;
    const char* script;
    int specialKeys;
    const char* entered;
    Lines events;
};

class TextEntry : public ConsoleTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(TextEntry, EntersTheTextWithItsEchoes)
{
    const EntryCase& c = GetParam();
    Rig rig(c.script);
    rig.con.allowSpecialKeys(c.specialKeys);
    rig.con.setLastPrompt("name for player 1");
    ASSERT_TRUE(rig.run([&] { rig.con.enterText("please type your name"); })) << rig.trace();
    EXPECT_EQ(rig.con.prompts().enteredText(), c.entered);
    EXPECT_EQ(rig.events(), c.events) << rig.trace();
}

const Lines kExplainRate = {"rate 0", "speak1 to adjust the speech rate, use the arrow keys and then press enter",
                            "speak1 0"};

INSTANTIATE_TEST_SUITE_P(
    Entry, TextEntry,
    ::testing::Values(
        // Shift is silent and makes the next letter only upper case.
        EntryCase{"ShiftBob", "key shift\nkey b\nkey o\nkey b\nkey enter\n", 0, "Bob",
                  Lines{kPrompt} + got(16) + got(66) + echo("B") + got(79) + echo("o") + got(66) + echo("b") + got(13)},
        EntryCase{"EnterAtOnce", "key enter\n", 0, "", Lines{kPrompt} + got(13)},
        EntryCase{"BackspaceOnEmptyIsSilent", "key backspace\nkey enter\n", 0, "", Lines{kPrompt} + got(8) + got(13)},
        // Backspace speaks the character it removes.
        EntryCase{"BackspaceRemovesTheLast", "key a\nkey b\nkey backspace\nkey c\nkey enter\n", 0, "ac",
                  Lines{kPrompt} + got(65) + echo("a") + got(66) + echo("b") + got(8) + echo("b") + got(67) +
                      echo("c") + got(13)},
        // Shift then Backspace: the shift flag is used up.
        EntryCase{"ShiftBackspaceClearsShift", "key a\nkey shift\nkey backspace\nkey b\nkey enter\n", 0, "b",
                  Lines{kPrompt} + got(65) + echo("a") + got(16) + got(8) + echo("a") + got(66) + echo("b") + got(13)},
        // F1: the prompt again and the entry afresh.
        EntryCase{"F1StartsAfresh", "key a\nkey f1\nkey b\nkey enter\n", 0, "b",
                  Lines{kPrompt} + got(65) + echo("a") + got(112) + Lines{kPrompt} + got(66) + echo("b") + got(13)},
        // F1 is not a key the shift flag is spent on.
        EntryCase{"ShiftOutlivesF1", "key shift\nkey f1\nkey b\nkey enter\n", 0, "B",
                  Lines{kPrompt} + got(16) + got(112) + Lines{kPrompt} + got(66) + echo("B") + got(13)},
        // F2 with the special keys on: the instructions, then as F1.
        EntryCase{"F2ReadsTheInstructionsThenStartsAfresh", "key a\nkey f2\nkey b\nkey enter\n", 1, "b",
                  Lines{kPrompt} + got(65) + echo("a") + Lines{"key 113", "speak1 " + kInstructions, "purge", "purge"} +
                      Lines{kPrompt} + got(66) + echo("b") + got(13)},
        // With them off F2 is a key like any other: its character is "q".
        EntryCase{"F2OffIsAnOrdinaryKey", "key a\nkey f2\nkey enter\n", 0, "aq",
                  Lines{kPrompt} + got(65) + echo("a") + got(113) + echo("q") + got(13)},
        // A rate change leaves no key: the entry goes on where it was.
        EntryCase{"RateChangeKeepsTheEntry", "key a\nkey ctrl\nkey up\nkey enter\nkey b\nkey enter\n", 1, "ab",
                  Lines{kPrompt} + got(65) + echo("a") + Lines{"key 17", "purge"} + kExplainRate +
                      Lines{"key 38", "rate 1", "purge", "speak1 1", "key 13", "speak0 name for player 1"} + got(66) +
                      Lines{"rate 6", "purge", "speak1 b", "rate 1"} + got(13)}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// ----- askYesNo ----------------------------------------------------------------

TEST_F(ConsoleTest, AskYesNoAnswers)
{
    struct Case {
        bool defaultsToNo;
        const char* script;
        Answer answer;
        Key code;  // keys().last() afterwards
        Lines events;
    };
    const Lines yes = {"speak1  yes "};
    const Lines no = {"speak1  no "};
    const std::vector<Case> cases = {
        {false, "key enter\n", Answer::Yes, Key::Enter, yes + got(13)},
        {true, "key enter\n", Answer::No, Key::Enter, no + got(13)},
        {false, "key down\nkey enter\n", Answer::No, Key::Enter, yes + got(40) + no + got(13)},
        {true, "key up\nkey down\nkey up\nkey enter\n", Answer::Yes, Key::Enter,
         no + got(38) + yes + got(40) + no + got(38) + yes + got(13)},
        {true, "key y\n", Answer::Yes, Key::Y, no + got(89) + echo("y")},
        {false, "key n\n", Answer::No, Key::N, yes + got(78) + echo("n")},
        // The keypad's decimal point has the code of "n".
        {false, "key kpdecimal\n", Answer::No, Key::KeypadDecimal, yes + got(110) + echo("n")},
        // Another key: no answer, and the prompt is to repeat itself.
        {false, "key x\n", Answer::None, Key::F1, yes + got(88) + echo("x")},
        // F1: no answer, without an echo.
        {false, "key f1\n", Answer::None, Key::F1, yes + got(112)},
    };
    for (const Case& c : cases) {
        Rig rig(c.script);
        rig.con.startYesNoOn(c.defaultsToNo ? Answer::No : Answer::Yes);
        ASSERT_TRUE(rig.run([&] { rig.con.askYesNo(); })) << c.script;
        EXPECT_EQ(rig.con.prompts().answer(), c.answer) << c.script;
        EXPECT_EQ(rig.con.keys().last(), c.code) << c.script;
        EXPECT_EQ(rig.events(), c.events) << c.script << rig.trace();
        if (c.code == Key::F1) {
            EXPECT_EQ(rig.con.keys().lastChar(), c.script == std::string("key x\n") ? "" : "p") << c.script;
        }
    }
}

// A question asked again after a key that answered neither: the hint comes
// before its choice, the first time only; F1 owes none; an answer ends the
// question, and a question asked once owes the next one nothing.
TEST_F(ConsoleTest, TheHintComesOnceForAQuestionAskedAgainAfterAWrongKey)
{
    const std::string hint = "speak1 press y for yes or n for no";
    struct Case {
        const char* what;
        const char* script;
        std::vector<bool> once;  // askYesNoOnce for the call
        Lines spoken;            // without the echoes
    };
    const std::vector<Case> cases = {
        {"wrong, wrong, F1, yes",
         "key x\nkey z\nkey f1\nkey y\n",
         {false, false, false, false},
         {"speak1  yes ", hint, "speak1  yes ", "speak1  yes ", "speak1  yes "}},
        {"F1 first",
         "key f1\nkey x\nkey y\n",
         {false, false, false},
         {"speak1  yes ", "speak1  yes ", hint, "speak1  yes "}},
        {"answered, then a new question",
         "key x\nkey n\nkey x\nkey y\n",
         {false, false, false, false},
         {"speak1  yes ", hint, "speak1  yes ", "speak1  yes ", hint, "speak1  yes "}},
        {"a question asked once",
         "key x\nkey x\nkey y\n",
         {true, false, false},
         {"speak1  yes ", "speak1  yes ", hint, "speak1  yes "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(c.script);
        for (bool once : c.once) {
            ASSERT_TRUE(rig.run([&] { once ? rig.con.askYesNoOnce() : rig.con.askYesNo(); })) << rig.trace();
        }
        Lines spoken;
        for (const std::string& line : rig.spoken()) {
            if (line == "speak1  yes " || line == hint) spoken.push_back(line);
        }
        EXPECT_EQ(spoken, c.spoken) << rig.trace();
    }
}

// ----- confirmComputerName--------------------------------------------------------

TEST_F(ConsoleTest, ConfirmNameAsksUntilItGetsAnAnswer)
{
    const Lines question = {"speak1  Is Robo o k for the name of the computer player? ", "speak1  yes "};
    const Lines hinted = {"speak1  Is Robo o k for the name of the computer player? ",
                          "speak1 press y for yes or n for no", "speak1  yes "};
    struct Case {
        const char* script;
        Answer answer;
        Lines events;
    };
    const std::vector<Case> cases = {
        {"key enter\n", Answer::Yes, question + got(13)},
        {"key down\nkey enter\n", Answer::No, question + got(40) + Lines{"speak1  no "} + got(13)},
        {"key y\n", Answer::Yes, question + got(89) + echo("y")},
        // Other keys and F1 ask the whole question again, starting on yes;
        // after the first other key the hint follows it, once.
        {"key x\nkey f1\nkey down\nkey n\n", Answer::No,
         question + got(88) + echo("x") + hinted + got(112) + Lines{"rate 5", "purge", "rate 0"} + question + got(40) +
             Lines{"speak1  no "} + got(78) + echo("n")},
    };
    for (const Case& c : cases) {
        Rig rig(c.script);
        rig.con.startYesNoOn(Answer::No);  // not for this question
        Answer answer = Answer::None;
        ASSERT_TRUE(rig.run([&] { answer = game::confirmComputerName(rig.con, "Robo"); })) << c.script;
        EXPECT_EQ(answer, c.answer) << c.script;
        EXPECT_EQ(rig.events(), c.events) << c.script << rig.trace();
    }
}

// ----- keys typed fast ----------------------------------------------------------

// Keys that come all in one pump, as from a fast typist or a busy machine,
// count one by one, in order; keys typed before the prompt are still
// forgotten.
TEST_F(ConsoleTest, KeysTypedFastAllCount)
{
    struct Case {
        const char* what;
        const char* script;
        bool entry;          // enterText, else askYesNo
        const char* result;  // prompts().enteredText(), or prompts().answer() as a word
    };
    const std::vector<Case> cases = {
        {"a letter twice and another", "wait 0.5\nkey! a\nkey! a\nkey! b\nkey enter\n", true, "aab"},
        {"Shift and a name", "wait 0.5\nkey! shift\nkey! b\nkey! o\nkey! b\nkey! enter\n", true, "Bob"},
        {"a letter and Backspace", "wait 0.5\nkey! a\nkey! b\nkey! backspace\nkey! c\nkey enter\n", true, "ac"},
        {"keys before the prompt", "key! x\nkey! y\nwait 0.5\nkey! a\nkey enter\n", true, "a"},
        {"Down then Enter", "wait 0.1\nkey! down\nkey! enter\n", false, "no"},
        {"Down twice then Enter", "wait 0.1\nkey! down\nkey! down\nkey! enter\n", false, "yes"},
        {"Down then y", "wait 0.1\nkey! down\nkey! y\n", false, "yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(c.script);
        ASSERT_TRUE(rig.run([&] {
            if (c.entry)
                rig.con.enterText("please type your name");
            else
                rig.con.askYesNo();
        })) << rig.trace();
        const Answer answer = rig.con.prompts().answer();
        const std::string word = answer == Answer::Yes ? "yes" : answer == Answer::No ? "no" : "none";
        EXPECT_EQ(c.entry ? rig.con.prompts().enteredText() : word, c.result) << rig.trace();
    }
}

// Each pass of a yes/no choice after an arrow is spoken, and the keys come
// in the order typed.
TEST_F(ConsoleTest, ArrowsTypedFastFlipTheChoiceOneByOne)
{
    Rig rig("wait 0.1\nkey! down\nkey! down\nkey! enter\n");
    ASSERT_TRUE(rig.run([&] { rig.con.askYesNo(); })) << rig.trace();
    const Lines expected = {"speak1  yes ", "key 40", "key 40",       "key 13", "purge",
                            "speak1  no ",  "purge",  "speak1  yes ", "purge"};
    EXPECT_EQ(rig.events(), expected) << rig.trace();
    EXPECT_EQ(rig.con.prompts().answer(), Answer::Yes);
}

}  // namespace
}  // namespace sctest
