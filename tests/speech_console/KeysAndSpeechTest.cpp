// The board game's console: the key state and its key-down handling,
// clearKeys, echoKey, say and sayQueued, the speak steps with the turn transcript, the
// game log, and pauseFor.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/speech_console/ConsoleRig.h"

namespace sctest {
namespace {

// ----- Key state ------------------------------------------------------------

struct KeyCase {
    const char* key;        // the script's key name
    Key code;               // keys().last()
    const char* character;  // keys().lastChar()
};

class KeyState : public ConsoleTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyState, WaitForKeyLeavesTheCodeAndTheLowerCaseCharacter)
{
    const KeyCase& c = GetParam();
    Rig rig(std::string("key ") + c.key + "\n");
    ASSERT_TRUE(rig.run([&] { rig.con.waitForKey(); })) << rig.trace();
    EXPECT_EQ(rig.con.keys().last(), c.code);
    EXPECT_EQ(rig.con.keys().lastChar(), c.character);
    // The key, then the silence that waitForKey ends with.
    EXPECT_EQ(rig.events(), (Lines{"key " + std::to_string(platform::codeOf(c.code)), "purge"})) << rig.trace();
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyState,
                         ::testing::Values(KeyCase{"a", Key::A, "a"}, KeyCase{"Z", Key::Z, "z"},
                                           KeyCase{"7", Key::Digit7, "7"}, KeyCase{"space", Key::Space, " "},
                                           KeyCase{"enter", Key::Enter, "\r"}, KeyCase{"esc", Key::Escape, "\x1b"},
                                           // Shift alone is a key of its own.
                                           KeyCase{"shift", Key::Shift, "\x10"},
                                           // The keypad's decimal point has the code of "n".
                                           KeyCase{"kpdecimal", Key::KeypadDecimal, "n"}, KeyCase{"f1", Key::F1, "p"},
                                           // The Windows-1252 character, in lower case.
                                           KeyCase{"vk192", Key::Backquote, "\xc3\xa0"}));

// F2, F3, F11, F12 and Control with the special keys off: a waiting waitForKey
// receives them as ordinary keys, and nothing else happens.
class SpecialKeyOff : public ConsoleTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SpecialKeyOff, ReachesTheWaitingPromptAsAnOrdinaryKey)
{
    const KeyCase& c = GetParam();
    Rig rig(std::string("key ") + c.key + "\n");
    rig.con.everyoneSeated();
    rig.con.allowSpecialKeys(false);
    ASSERT_TRUE(rig.run([&] { rig.con.waitForKey(); })) << rig.trace();
    EXPECT_EQ(rig.con.keys().last(), c.code);
    EXPECT_EQ(rig.events(), (Lines{"key " + std::to_string(platform::codeOf(c.code)), "purge"})) << rig.trace();
    EXPECT_DOUBLE_EQ(rig.now(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Keys, SpecialKeyOff,
                         ::testing::Values(KeyCase{"f2", Key::F2, "q"}, KeyCase{"f3", Key::F3, "r"},
                                           KeyCase{"f11", Key::F11, "z"}, KeyCase{"f12", Key::F12, "{"},
                                           KeyCase{"ctrl", Key::Control, "\x11"}));

// With the special keys on, the routine runs from the waiting waitForKey, and
// what it leaves behind is what waitForKey returns: a routine that ended
// asks for the prompt again, as F1 does.
TEST_F(ConsoleTest, SpecialKeysOnRunTheirRoutineFromTheKeyWait)
{
    struct Case {
        const char* script;
        int voices;
        Lines events;
        Key code;  // what waitForKey returns
        bool promptAgain;
    };
    const std::vector<Case> cases = {
        {"key f2\n", 3, {"key 113", "speak1 " + kInstructions, "purge", "purge"}, Key::F1, true},
        {"key f3\n", 3, {"key 114", "speak1 " + kSpecialKeys, "purge", "purge"}, Key::F1, true},
        // During player setup F11 only asks to wait.
        {"key f11\n",
         3,
         {"key 122", "purge", "speak0  Please wait until after you have entered all of the players names. ", "purge"},
         Key::F1,
         true},
        // One voice: F12 only pauses.
        {"key f12\n", 1, {"key 123", "purge"}, Key::F1, true},
        // Control leaves no key behind: waitForKey goes on to the next key.
        {"key ctrl\nkey enter\nkey a\n",
         3,
         {"key 17", "purge", "rate 0", "speak1 to adjust the speech rate, use the arrow keys and then press enter",
          "speak1 0", "key 13", "speak0 how many players", "key 65", "purge"},
         Key::A,
         false},
    };
    for (const Case& c : cases) {
        SimOptions options = defaultOptions();
        options.voices = c.voices;
        Rig rig(c.script, options);
        rig.con.countVoicesAgain();
        rig.con.allowSpecialKeys(true);
        rig.con.setLastPrompt("how many players");
        console::Taken taken;
        ASSERT_TRUE(rig.run([&] { taken = rig.con.waitForKey(); })) << c.script << rig.trace();
        EXPECT_EQ(rig.events(), c.events) << c.script << rig.trace();
        EXPECT_EQ(taken.key, c.code) << c.script;
        EXPECT_EQ(taken.promptAgain, c.promptAgain) << c.script;
    }
}

// Inside the window's key handler a settings or help key is only recorded:
// its routine (which speaks, pumps and waits for keys of its own) runs once
// the window's pump has returned, so the window is never pumped from inside
// its own handler.
TEST_F(ConsoleTest, SpecialKeyRoutinesRunOutsideTheWindowsHandler)
{
    for (const char* script :
         {"key f2\n", "key f3\n", "key f11\n", "key f12\nkey y\n", "key ctrl\nkey enter\nkey a\n"}) {
        Rig rig(script);
        rig.con.countVoicesAgain();
        rig.con.allowSpecialKeys(true);
        rig.con.setLastPrompt("how many players");
        const platform::Window::Handlers inner = rig.con.windowHandlers();
        size_t tracedInside = 0;
        rig.sim.window().setHandlers({[&](int key) {
                                          const size_t before = rig.trace().size();
                                          inner.keyDown(key);
                                          tracedInside += rig.trace().size() - before;
                                      },
                                      inner.closeRequest, inner.holdEvents});
        ASSERT_TRUE(rig.run([&] { rig.con.waitForKey(); })) << script << rig.trace();
        EXPECT_EQ(tracedInside, 0u) << script << rig.trace();
        // The routine did run, and spoke.
        EXPECT_FALSE(rig.spoken().empty()) << script << rig.trace();
    }
}

// A settings or help key pressed while such a routine runs reaches that
// routine as an ordinary key: F2 inside the rate setting only explains the
// rate setting again.
TEST_F(ConsoleTest, HelpKeyInsideASettingsRoutineIsAnOrdinaryKey)
{
    Rig rig("key ctrl\nkey f2\nkey f12\nkey enter\n");
    rig.con.allowSpecialKeys(true);
    rig.con.setLastPrompt("your move");
    // The rate setting leaves no key: waitForKey is still waiting when the script ends.
    EXPECT_FALSE(rig.run([&] { rig.con.waitForKey(); })) << rig.trace();
    const std::string explain = "speak1 to adjust the speech rate, use the arrow keys and then press enter";
    const Lines expected = {"key 17",   "purge",   "rate 0", explain, "speak1 0", "key 113", "rate 0",          explain,
                            "speak1 0", "key 123", "rate 0", explain, "speak1 0", "key 13",  "speak0 your move"};
    EXPECT_EQ(rig.events(), expected) << rig.trace();
}

// ----- clearKeys, echoKey ----------------------------------------------------------

TEST_F(ConsoleTest, ClearKeysForgetsTheKeysAlreadyQueued)
{
    Rig rig("key! a\nkey! b\nkey c\n");
    ASSERT_TRUE(rig.run([&] { rig.con.clearKeys(); }));
    EXPECT_EQ(rig.con.keys().last(), Key::None);
    EXPECT_EQ(rig.con.keys().lastChar(), "");
    EXPECT_EQ(rig.events(), (Lines{"key 65", "key 66"})) << rig.trace();
    // The keys still to come are not touched.
    ASSERT_TRUE(rig.run([&] { rig.con.waitForKey(); }));
    EXPECT_EQ(rig.con.keys().last(), Key::C);
}

// A press that finds the key state taken waits its turn instead of
// replacing the key there: it comes in at the first pump after the key state
// is emptied, with its key-down handling (a help key's routine then runs).
TEST_F(ConsoleTest, APressThatFindsTheKeyStateTakenWaitsItsTurn)
{
    Rig rig("key! a\nkey! b\nkey! f3\nkey! c\n");
    rig.con.allowSpecialKeys(true);
    rig.con.pumpEvents();
    EXPECT_EQ(rig.events(), (Lines{"key 65", "key 66", "key 114", "key 67"})) << rig.trace();
    EXPECT_EQ(rig.con.keys().last(), Key::A);
    rig.con.pumpEvents();
    EXPECT_EQ(rig.con.keys().last(), Key::A);  // still pending: nothing replaces it
    rig.con.dropLastAnswer();
    rig.con.pumpEvents();
    EXPECT_EQ(rig.con.keys().last(), Key::B);
    EXPECT_EQ(rig.con.keys().lastChar(), "b");
    // F3 reads the key list; c, pressed before the reading began, is
    // forgotten by the routine's clearKeys and does not stop it.
    rig.con.dropKey();
    ASSERT_TRUE(rig.run([&] { rig.con.pumpEvents(); })) << rig.trace();
    EXPECT_EQ(rig.con.keys().last(), Key::F1);
    EXPECT_EQ(rig.spoken(), (Lines{"speak1 " + kSpecialKeys})) << rig.trace();
    rig.con.dropKey();
    rig.con.pumpEvents();
    EXPECT_EQ(rig.con.keys().last(), Key::None);
}

// nextKey takes the press that waits, without a key wait; waitForKey forgets it.
TEST_F(ConsoleTest, NextKeyTakesAPressTypedAheadAndWaitForKeyForgetsIt)
{
    Rig rig("wait 0.05\nkey! a\nkey! b\nkey! c\nkey d\n");
    rig.con.pauseFor(0.1);
    EXPECT_EQ(rig.con.keys().last(), Key::A);
    ASSERT_TRUE(rig.run([&] { rig.con.nextKey(); })) << rig.trace();
    EXPECT_EQ(rig.con.keys().last(), Key::B);
    EXPECT_DOUBLE_EQ(rig.now(), 0.1);
    ASSERT_TRUE(rig.run([&] { rig.con.waitForKey(); })) << rig.trace();
    EXPECT_EQ(rig.con.keys().last(), Key::D);
}

TEST_F(ConsoleTest, EchoKeySaysTheCharacterQuicklyAndAfterF1OnlySilences)
{
    struct Case {
        Key code;
        const char* character;
        Lines events;
    };
    const std::vector<Case> cases = {
        {Key::A, "a", {"rate 8", "purge", "speak1 a", "rate 3"}},
        {Key::F1, "p", {"rate 8", "purge", "rate 3"}},
    };
    for (const Case& c : cases) {
        Rig rig("");
        rig.con.useRate(3);
        rig.con.answerWithKey(c.code, c.character);
        rig.con.echoKey();
        EXPECT_EQ(rig.events(), c.events) << platform::codeOf(c.code);
    }
}

// ----- say, sayQueued and the game log -------------------------------------------

TEST_F(ConsoleTest, SayDiscardsAKeyPressedBeforeAndKeepsOnePressedWhileSpeaking)
{
    // "hello" takes 0.3 s; b comes while it is spoken.
    Rig rig("key! a\nwait 0.1\nkey! b\n");
    rig.con.say("hello");
    EXPECT_EQ(rig.con.keys().last(), Key::None);
    EXPECT_DOUBLE_EQ(rig.now(), 0.3);
    rig.con.pumpEvents();
    EXPECT_EQ(rig.con.keys().last(), Key::B);
    const Lines expected = {"0.000 key 65", "0.000 speak0 hello", "0.300 key 66"};
    EXPECT_EQ(rig.timed(), expected);
}

TEST_F(ConsoleTest, GameLogHoldsTheHeaderAndEveryTextSpokenWhileLoggingIsOn)
{
    SimOptions options = defaultOptions();
    options.startMonth = 3;
    options.startDay = 4;
    options.startYear = 2028;
    Rig rig("", options);
    rig.con.setDataFolder(scratch.string());
    rig.con.allowSpecialKeys(true);
    rig.con.openLog(false);
    rig.con.say("not yet");
    rig.con.logSpokenLines(true);
    rig.con.say("one");
    rig.con.sayQueued("two");
    rig.con.speakAndRecord("three");
    rig.con.queueAndRecord("four");
    rig.con.readSpecialKeys();  // never logged
    rig.con.logSpokenLines(false);
    rig.con.queueAndRecord("five");
    rig.con.closeLog();
    const std::string header = "The game of Vorra 03-04-2028 By Tav Corvan\r\n\r\n";
    EXPECT_EQ(readFile(scratch / "vorralog.txt"), header + "one\r\ntwo\r\nthree\r\nfour\r\n");
    EXPECT_EQ(rig.spoken(), (Lines{"speak0 not yet", "speak0 one", "speak1 two", "speak0 three", "speak1 four",
                                   "speak1 " + kSpecialKeys, "speak1 five"}));

    // A restored game appends to the log, found in any case, without a header.
    fs::rename(scratch / "vorralog.txt", scratch / "VorraLog.TXT");
    rig.con.openLog(true);
    rig.con.logSpokenLines(true);
    rig.con.say("six");
    rig.con.closeLog();
    EXPECT_EQ(readFile(scratch / "VorraLog.TXT"), header + "one\r\ntwo\r\nthree\r\nfour\r\nsix\r\n");
    EXPECT_EQ(listing(scratch), (Lines{"VorraLog.TXT"}));

    // A new game starts it anew.
    rig.con.openLog(false);
    rig.con.say("seven");
    rig.con.closeLog();
    EXPECT_EQ(readFile(scratch / "VorraLog.TXT"), header + "seven\r\n");
}

// ----- The speak steps and the turn transcript ------------------------------

TEST_F(ConsoleTest, SpeakStepsSpeakRememberTheTextAndRecordTheTurn)
{
    // A key already pending is left alone: the speak steps do not clear it.
    Rig rig("key! a\n");
    rig.con.pumpEvents();
    rig.con.startRecording();
    rig.con.speakAndRecord("you spun a 4");  // 12 characters: 0.72 s
    EXPECT_DOUBLE_EQ(rig.now(), 0.72);
    rig.con.queueAndRecord("pay day");
    EXPECT_DOUBLE_EQ(rig.now(), 0.72);
    EXPECT_EQ(rig.con.keys().last(), Key::A);
    EXPECT_EQ(rig.con.transcript().lastPrompt(), "pay day");
    EXPECT_EQ(rig.con.transcript().size(), 2);
    EXPECT_EQ(rig.con.transcript().line(1), "you spun a 4");
    EXPECT_EQ(rig.con.transcript().line(2), "pay day");
    EXPECT_EQ(rig.events(), (Lines{"key 65", "speak0 you spun a 4", "speak1 pay day"}));

    // With recording off the text overwrites the last line.
    rig.con.stopRecording();
    rig.con.queueAndRecord("title");
    EXPECT_EQ(rig.con.transcript().size(), 2);
    EXPECT_EQ(rig.con.transcript().line(2), "title");
    EXPECT_EQ(rig.con.transcript().lastPrompt(), "title");
}

// While cutting is allowed, the line speakAndRecord speaks lets keys in as
// it plays. Space, Enter or Tab stops it at once and is spent; any other key
// comes in after the line as it would after any line (a help key's routine
// only then), in the order typed; keys after the cutting one stay in the
// window. Without cutting the line is waited for as before.
TEST_F(ConsoleTest, ACuttableLineStopsAtACuttingKeyAndKeepsOtherKeysForAfterIt)
{
    struct Case {
        const char* what;
        const char* script;
        bool cutting;
        Lines timedUntilReturn;  // the trace when speakAndRecord returns
        Lines keysAfter;         // what the next pumps give, one key each
    };
    const std::string line = "0.000 speak0 you spun a 4";  // 0.72 s
    const std::vector<Case> cases = {
        {"Space cuts", "wait 0.2\nkey! space\n", true, {line, "0.200 key 32", "0.200 purge"}, {}},
        {"Enter cuts", "wait 0.2\nkey! enter\n", true, {line, "0.200 key 13", "0.200 purge"}, {}},
        {"letters wait for the end",
         "wait 0.2\nkey! a\nwait 0.1\nkey! b\n",
         true,
         {line, "0.200 key 65", "0.300 key 66"},
         {"a", "b"}},
        {"a letter, then Tab, then a letter",
         "wait 0.2\nkey! a\nkey! tab\nkey! b\n",
         true,
         {line, "0.200 key 65", "0.200 key 9", "0.200 purge"},
         {"a", "b"}},
        {"no cutting: Space waits for the end", "wait 0.2\nkey! space\n", false, {line}, {" "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(c.script);
        rig.con.startRecording();
        rig.con.allowCutting(c.cutting);
        rig.con.speakAndRecord("you spun a 4");
        EXPECT_EQ(rig.timed(), c.timedUntilReturn) << rig.trace();
        EXPECT_EQ(rig.con.keys().last(), Key::None);
        // The line is the turn's, cut or not.
        EXPECT_EQ(rig.con.transcript().size(), 1);
        EXPECT_EQ(rig.con.transcript().line(1), "you spun a 4");
        Lines keys;
        for (int i = 0; i < 4; ++i) {
            rig.con.pumpEvents();
            if (!rig.con.keys().lastChar().empty()) keys.push_back(rig.con.keys().lastChar());
            rig.con.dropKey();
        }
        EXPECT_EQ(keys, c.keysAfter) << rig.trace();
    }
}

// F10 stands for a close request in these tests: the simulated platform
// delivers a scripted close only to a key wait, as a key.
void closeOnF10(Rig& rig, std::function<void()> onClose)
{
    rig.con.onCloseRequest(std::move(onClose));
    const platform::Window::Handlers inner = rig.con.windowHandlers();
    rig.sim.window().setHandlers({[inner](int key) {
                                      if (platform::keyOf(key) == Key::F10) {
                                          inner.closeRequest();
                                      } else {
                                          inner.keyDown(key);
                                      }
                                  },
                                  inner.closeRequest, inner.holdEvents});
}

// The rules of the inputs, one row a moment and an input: where the
// program stands when it comes (a pause, a turn's line, a turn's pause, the
// closing words) decides whether it cuts, comes in at once, or waits for
// the line's end. Each input comes at 0.2 s, into a wait or a line that
// would last 0.72 s.
TEST_F(ConsoleTest, EachInputMeetsTheRuleOfTheMomentItComesAt)
{
    const std::string line = "you spun a 4";  // 0.72 s
    const std::map<std::string, std::function<void(console::Console&)>> moments = {
        {"pause", [](console::Console& con) { con.pauseFor(0.72); }},
        {"turn's line",
         [&](console::Console& con) {
             con.allowCutting(true);
             con.speakAndRecord(line);
         }},
        {"turn's pause",
         [](console::Console& con) {
             con.allowCutting(true);
             con.pauseWatched(0.72);
         }},
        {"closing words", [&](console::Console& con) { con.speakClosingWords(line); }},
    };
    struct Case {
        const char* moment;
        const char* input;  // a key's name, or f10 for a close request
        double returnsAt;
        const char* keyAtReturn;  // the key state's character as the moment ends
        const char* keyAfter;     // and after the next pump
        double closedAt;          // when the close request ran (-1: none)
    };
    const std::vector<Case> cases = {
        // Let in as it comes.
        {"pause", "a", 0.72, "a", "a", -1},
        {"pause", "space", 0.72, " ", " ", -1},
        {"pause", "f10", 0.72, "", "", 0.2},
        // The cutting keys spent, the rest held for the line's end.
        {"turn's line", "a", 0.72, "", "a", -1},
        {"turn's line", "space", 0.2, "", "", -1},
        {"turn's line", "vk35", 0.2, "", "", -1},  // End, the skip key
        {"turn's line", "f10", 0.72, "", "", 0.72},
        // The cutting keys spent, the rest let in.
        {"turn's pause", "a", 0.72, "a", "a", -1},
        {"turn's pause", "enter", 0.2, "", "", -1},
        {"turn's pause", "f10", 0.72, "", "", 0.2},
        // Nothing cuts, everything waits for the end.
        {"closing words", "a", 0.72, "", "a", -1},
        {"closing words", "space", 0.72, "", " ", -1},
        {"closing words", "f10", 0.72, "", "", 0.72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moment) + ", " + c.input);
        Rig rig(std::string("wait 0.2\nkey! ") + c.input + "\n");
        double closedAt = -1;
        closeOnF10(rig, [&] { closedAt = rig.now(); });
        ASSERT_TRUE(rig.run([&] { moments.at(c.moment)(rig.con); })) << rig.trace();
        EXPECT_DOUBLE_EQ(rig.now(), c.returnsAt) << rig.trace();
        EXPECT_EQ(rig.con.keys().lastChar(), c.keyAtReturn) << rig.trace();
        rig.con.pumpEvents();
        EXPECT_EQ(rig.con.keys().lastChar(), c.keyAfter) << rig.trace();
        EXPECT_DOUBLE_EQ(closedAt, c.closedAt) << rig.trace();
    }
}

// A close request is taken as it comes, ahead of the keys that wait for
// the key state; they keep their turn.
TEST_F(ConsoleTest, ACloseIsTakenAheadOfTheKeysTypedBeforeIt)
{
    Rig rig("wait 0.2\nkey! a\nkey! b\nkey! f10\n");
    std::string keyWhenClosed = "none";
    closeOnF10(rig, [&] { keyWhenClosed = rig.con.keys().lastChar(); });
    rig.con.pauseFor(0.5);
    EXPECT_EQ(keyWhenClosed, "a") << rig.trace();
    rig.con.dropKey();
    rig.con.pumpEvents();
    EXPECT_EQ(rig.con.keys().lastChar(), "b") << rig.trace();
}

// A key pressed before a question is asked is no answer to it. The two ways
// of forgetting it say what they forget: the key in hand only (the press
// typed after it comes in next), or every press typed ahead as well. A key
// still to come is untouched.
TEST_F(ConsoleTest, ForgettingTheKeyInHandOrEveryKeyTypedAhead)
{
    for (const bool typedAhead : {false, true}) {
        SCOPED_TRACE(typedAhead ? "typed ahead" : "in hand");
        Rig rig("key! a\nkey! b\nkey! c\nkey d\n");
        rig.con.pumpEvents();
        ASSERT_EQ(rig.con.keys().last(), Key::A);
        if (typedAhead) {
            rig.con.forgetTypedAhead();
        } else {
            rig.con.forgetKeyInHand();
        }
        EXPECT_EQ(rig.con.keys().lastChar(), typedAhead ? "" : "b") << rig.trace();
        ASSERT_TRUE(rig.run([&] { rig.con.nextKey(); })) << rig.trace();
        EXPECT_EQ(rig.con.keys().last(), typedAhead ? Key::D : Key::C) << rig.trace();
    }
}

TEST_F(ConsoleTest, AHelpKeyDuringACuttableLineRunsItsRoutineAfterTheLine)
{
    for (const char* script : {"wait 0.2\nkey! f3\n", "wait 0.2\nkey! f3\nkey! space\n"}) {
        SCOPED_TRACE(script);
        const bool cut = std::string(script).find("space") != std::string::npos;
        Rig rig(script);
        rig.con.allowSpecialKeys(true);
        rig.con.allowCutting(true);
        rig.con.speakAndRecord("you spun a 4");
        EXPECT_DOUBLE_EQ(rig.now(), cut ? 0.2 : 0.72);
        EXPECT_EQ(rig.spoken(), (Lines{"speak0 you spun a 4"})) << rig.trace();
        // The next pump takes the key, and the list is read from there.
        rig.con.pumpEvents();
        EXPECT_EQ(rig.spoken(), (Lines{"speak0 you spun a 4", "speak1 " + kSpecialKeys})) << rig.trace();
        EXPECT_DOUBLE_EQ(rig.timeOf("speak1 " + kSpecialKeys), cut ? 0.2 : 0.72);
        EXPECT_EQ(rig.con.keys().last(), Key::F1);
    }
}

TEST_F(ConsoleTest, SpeakStepWithRecordingOffAndNoLinesOverwritesIndexZero)
{
    Rig rig("");
    rig.con.queueAndRecord("first");
    rig.con.queueAndRecord("second");
    EXPECT_EQ(rig.con.transcript().size(), 0);
    EXPECT_EQ(rig.con.transcript().line(0), "second");
    EXPECT_EQ(rig.con.transcript().line(1), "");
}

TEST_F(ConsoleTest, TranscriptKeepsTheFirstThirtyLinesOfATurn)
{
    Rig rig("");
    rig.con.startRecording();
    for (int i = 1; i <= 32; ++i) rig.con.queueAndRecord("line " + std::to_string(i));
    EXPECT_EQ(rig.con.transcript().size(), 30);
    for (int i = 1; i <= 30; ++i) EXPECT_EQ(rig.con.transcript().line(i), "line " + std::to_string(i));
    EXPECT_EQ(rig.con.transcript().line(0), "");
    // Every line is still spoken, and the last is the prompt.
    EXPECT_EQ(rig.spoken().size(), 32u);
    EXPECT_EQ(rig.con.transcript().lastPrompt(), "line 32");
}

TEST_F(ConsoleTest, DropLastAnswerDropsTheLastLineAndClearsTheKeysButNeverGoesBelowZero)
{
    Rig rig("");
    rig.con.startRecording();
    rig.con.queueAndRecord("how many players");
    rig.con.queueAndRecord("how many players");
    rig.con.answerWithKey(Key::X, "x");
    rig.con.dropLastAnswer();
    EXPECT_EQ(rig.con.transcript().size(), 1);
    EXPECT_EQ(rig.con.keys().last(), Key::None);
    EXPECT_EQ(rig.con.keys().lastChar(), "");
    rig.con.dropLastAnswer();
    rig.con.dropLastAnswer();
    EXPECT_EQ(rig.con.transcript().size(), 0);
    // The next line is line 1 again.
    rig.con.queueAndRecord("again");
    EXPECT_EQ(rig.con.transcript().size(), 1);
    EXPECT_EQ(rig.con.transcript().line(1), "again");
}

// A question asked when the transcript is full is not recorded, so asking it
// again must not cost the turn one of its real lines; transcript().add, the game's
// own way to add a line, keeps the same bound and the same rule.
TEST_F(ConsoleTest, DropLastAnswerDropsOnlyWhatWasRecorded)
{
    Rig rig("");
    rig.con.startRecording();
    for (int i = 1; i <= 30; ++i) rig.con.queueAndRecord("line " + std::to_string(i));
    rig.con.queueAndRecord("do you want to buy insurance");
    rig.con.dropLastAnswer();
    EXPECT_EQ(rig.con.transcript().size(), 30);
    EXPECT_EQ(rig.con.transcript().line(30), "line 30");

    rig.con.addToTranscript("lucky number 7");
    rig.con.dropLastAnswer();
    EXPECT_EQ(rig.con.transcript().size(), 30);
    EXPECT_EQ(rig.con.transcript().line(30), "line 30");

    // Below the bound both add a line, and dropLastAnswer drops it.
    Rig room("");
    room.con.startRecording();
    room.con.queueAndRecord("your turn");
    room.con.addToTranscript("lucky number 7");
    EXPECT_EQ(room.con.transcript().size(), 2);
    EXPECT_EQ(room.con.transcript().line(2), "lucky number 7");
    room.con.dropLastAnswer();
    EXPECT_EQ(room.con.transcript().size(), 1);
    EXPECT_EQ(room.con.transcript().line(1), "your turn");
    EXPECT_EQ(room.events(), (Lines{"speak1 your turn"}));  // transcript().add says nothing
    for (int i = 2; i <= 31; ++i) room.con.addToTranscript("number " + std::to_string(i));
    EXPECT_EQ(room.con.transcript().size(), 30);
    EXPECT_EQ(room.con.transcript().line(30), "number 30");
}

// The console's one queue: the keys let in come out before the inputs
// still held, each stretch in the order it came, whatever order they were
// pushed in, and runs of one input come out press by press.
TEST(InputQueue, EachStretchKeepsItsOrderAndTheWaitingKeysComeFirst)
{
    using console::Input;
    using Stretch = console::InputQueue::Stretch;
    console::InputQueue queue;
    const std::vector<std::pair<Input, Stretch>> pushed = {
        {Input::key('A'), Stretch::Held}, {Input::key('X'), Stretch::Waiting}, {Input::key('A'), Stretch::Held},
        {Input::close(), Stretch::Held},  {Input::key('X'), Stretch::Waiting}, {Input::key('Y'), Stretch::Waiting},
        {Input::key('B'), Stretch::Held}, {Input::key('X'), Stretch::Waiting},
    };
    for (const auto& [input, stretch] : pushed) queue.push(input, stretch);
    const auto drain = [&](Stretch stretch) {
        std::vector<Input> out;
        while (queue.has(stretch)) {
            out.push_back(queue.front(stretch));
            queue.pop(stretch);
        }
        return out;
    };
    EXPECT_EQ(drain(Stretch::Waiting),
              (std::vector<Input>{Input::key('X'), Input::key('X'), Input::key('Y'), Input::key('X')}));
    EXPECT_FALSE(queue.empty());
    EXPECT_EQ(drain(Stretch::Held),
              (std::vector<Input>{Input::key('A'), Input::key('A'), Input::close(), Input::key('B')}));
    EXPECT_TRUE(queue.empty());
}

// However many presses are typed ahead, none is lost: each one comes in, in
// the order typed, once the key before it is used up. Runs of one key (a key
// held down) stand among them, so a run is counted press by press.
TEST_F(ConsoleTest, NoPressTypedAheadIsLostHoweverManyThereAre)
{
    constexpr int kPresses = 600;
    std::string presses;
    std::vector<Key> typed;
    for (int i = 0; i < kPresses; ++i) {
        const char letter = static_cast<char>('a' + (i / 3) % 26);
        presses += std::string("key! ") + letter + "\n";
        typed.push_back(platform::keyOf(letter - 'a' + 65));
    }
    struct Case {
        const char* what;
        std::function<void(console::Console&)> during;
    };
    const std::vector<Case> cases = {
        // Held while the line plays, then waiting for the key state.
        {"during a turn's line",
         [](console::Console& con) {
             con.allowCutting(true);
             con.speakAndRecord("you spun a 4");
         }},
        // Waiting for the key state from the first.
        {"during a pause", [](console::Console& con) { con.pauseFor(0.3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig("wait 0.2\n" + presses);
        c.during(rig.con);
        std::vector<Key> got;
        for (int i = 0; i <= kPresses; ++i) {
            rig.con.pumpEvents();
            if (rig.con.keys().pending()) got.push_back(rig.con.keys().last());
            rig.con.dropKey();
        }
        ASSERT_EQ(got.size(), typed.size());
        EXPECT_EQ(got, typed);
    }
}

// ----- pauseFor -------------------------------------------------------------------

TEST_F(ConsoleTest, PauseForTakesTheVirtualTimeAskedAndHandlesOnlyImmediateKeys)
{
    for (double seconds : {0.1, 0.2, 0.3, 0.4, 2.5}) {
        // A key! is handled during the pause without shortening it; a key for
        // a key wait is not delivered.
        Rig rig("wait 0.05\nkey! a\nkey b\n");
        rig.con.pauseFor(seconds);
        EXPECT_NEAR(rig.now(), seconds, 1e-5) << seconds;
        EXPECT_EQ(rig.con.keys().last(), Key::A) << seconds;
        EXPECT_EQ(rig.events(), (Lines{"key 65"})) << seconds;
    }
}

TEST_F(ConsoleTest, PauseForAcrossMidnightEnds)
{
    SimOptions options = defaultOptions();
    options.startSecondOfDay = 23 * 3600 + 59 * 60 + 59;
    Rig rig("", options);
    rig.con.pauseFor(2.0);
    EXPECT_NEAR(rig.now(), 2.0, 1e-5);
    EXPECT_LT(rig.sim.clock().timeOfDay(), 2.0);  // the day did turn
}

}  // namespace
}  // namespace sctest
