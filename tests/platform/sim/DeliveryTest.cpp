// Delivery of scripted keys, waits, close requests, the end of the script,
// nested re-entry from the key-down handler and events held for the next pump.
#include <gtest/gtest.h>

#include "SimTestSupport.h"

namespace {

using platform::kForever;
using platform::sim::ScriptEnded;
using platform::sim::SimError;
using simtest::Sim;

TEST(Delivery, KeyWaitsForQueuedSpeechToEnd)
{
    Sim sim("key enter\n");
    // Speaking with 1 queues the text and returns with the clock still at 0; the key wait below is
    // what carries the clock to 0.3.
    sim.platform.speech().speak("hello", 1);  // 5 characters: 0.3 s
    EXPECT_EQ(sim.waitForKey(), 13);
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"0.000 speak1 hello", "0.300 key 13"}));
    EXPECT_FALSE(sim.platform.speech().speaking());
}

TEST(Delivery, KeyComesOnlyToAKeyWait)
{
    Sim sim("key a\n");
    sim.platform.window().pumpEvents();
    // The key has been due since 0, yet this wait runs its full second, because waitEvents is no
    // key wait. The trace therefore stamps the key with 1.000, the time of delivery.
    sim.platform.window().waitEvents(1.0);
    EXPECT_EQ(sim.lastKey, 0);
    EXPECT_DOUBLE_EQ(sim.now(), 1.0);
    sim.platform.window().waitForInput(kForever);
    EXPECT_EQ(sim.lastKey, 65);
    EXPECT_EQ(sim.last(), "1.000 key 65");
}

TEST(Delivery, KeyNowInterruptsSpeechAtTheNextPump)
{
    Sim sim("key! esc\n");
    // The handler runs inside the pump and speaks with 2, which cuts off the queued question. That
    // is why the purge is traced after the key, at the same time.
    sim.onKey = [&](int) { sim.platform.speech().speak("", 2); };
    sim.platform.speech().speak("a long question to be cut off", 1);
    EXPECT_TRUE(sim.platform.speech().speaking());
    sim.platform.window().pumpEvents();
    EXPECT_EQ(sim.lastKey, 27);
    EXPECT_FALSE(sim.platform.speech().speaking());
    EXPECT_EQ(sim.lines(),
              (std::vector<std::string>{"0.000 speak1 a long question to be cut off", "0.000 key 27", "0.000 purge"}));
}

TEST(Delivery, KeyNowWaitsForTheNextPumpNotForSynchronousSpeech)
{
    Sim sim("key! a\n");
    // Speaking with 0 returns after the clock has moved 0.3 s. The key! was due at 0 but has to
    // wait for the pump that follows.
    sim.platform.speech().speak("abcde", 0);  // no pump inside
    EXPECT_EQ(sim.lastKey, 0);
    sim.platform.window().pumpEvents();
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"0.000 speak0 abcde", "0.300 key 65"}));
}

TEST(Delivery, PumpNeverDeliversAKey)
{
    Sim sim("key a\n");
    // A plain key stays in the script however often the program pumps; the empty trace shows that
    // nothing else happened either.
    for (int i = 0; i < 3; ++i) sim.platform.window().pumpEvents();
    EXPECT_EQ(sim.lastKey, 0);
    EXPECT_TRUE(sim.lines().empty());
}

TEST(Delivery, WaitSpacesKeysFromThePreviousDelivery)
{
    // The first key comes at 2.0 and the second 0.5 s later at 2.5. The busy 3 s then end at 5.5,
    // and the last key, having no wait of its own, comes at once when a key is next waited for.
    Sim sim("wait 2\nkey a\nwait 0.5\nkey b\nkey c\n");
    sim.waitForKey();
    sim.waitForKey();
    sim.platform.window().waitEvents(3.0);  // the program is busy for 3 s
    sim.waitForKey();
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"2.000 key 65", "2.500 key 66", "5.500 key 67"}));
}

TEST(Delivery, WaitCountsFromTheDeliveryEvenWhenTheProgramWasLate)
{
    Sim sim("key a\nwait 1\nkey b\n");
    // The first key is due at 0 but is taken at 4. Counted from its due time the second would come
    // at once; counted from the delivery it comes at 5.
    sim.platform.window().waitEvents(4.0);
    sim.waitForKey();  // at 4
    sim.waitForKey();  // 1 s after that
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"4.000 key 65", "5.000 key 66"}));
}

TEST(Delivery, KeyNowWithAWaitIsDueThenAndEndsAWaitWithoutKeyWait)
{
    Sim sim("wait 1.25\nkey! f1\n");
    // At time 0 the key! is not due for another 1.25 s, so this pump brings nothing.
    sim.platform.window().pumpEvents();
    EXPECT_EQ(sim.lastKey, 0);
    // No speech is queued, so it is the key! that ends this endless wait, although waitEvents
    // would not take a plain key.
    sim.platform.window().waitEvents(kForever);
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"1.250 key 112"}));
}

TEST(Delivery, TimeoutEndsAKeyWaitBeforeALateKey)
{
    Sim sim("wait 10\nkey space\n");
    // The 4 s run out before the key is due. The wait that timed out does not restart the script's
    // count: the key still comes at 10 and not at 14.
    sim.platform.window().waitForInput(4.0);
    EXPECT_EQ(sim.lastKey, 0);
    EXPECT_DOUBLE_EQ(sim.now(), 4.0);
    sim.waitForKey();
    EXPECT_EQ(sim.last(), "10.000 key 32");
}

TEST(Delivery, WaitsEndWhenQueuedSpeechEnds)
{
    Sim sim("");
    sim.platform.speech().speak("abc", 1);
    sim.platform.speech().speak("de", 1);
    // One wait covers the whole queue: 3 and 2 characters at 0.06 s each make 0.3 s, and the wait
    // does not return between the two texts.
    sim.platform.window().waitEvents(kForever);
    EXPECT_NEAR(sim.now(), 0.3, 1e-9);
    EXPECT_FALSE(sim.platform.speech().speaking());
}

TEST(Delivery, AZeroTimeoutStillMovesTheClockOn)
{
    Sim sim("");
    // The simulated clock counts microseconds. A wait moves it by at least one, so a program that
    // polls with a zero timeout still gets ahead.
    sim.platform.window().waitEvents(0);
    EXPECT_EQ(sim.platform.now(), 1);
    // A tenth of a microsecond is rounded up to one. The 0.1 s below then adds 100,000 to the 2
    // already on the clock.
    sim.platform.window().waitEvents(0.0000001);
    EXPECT_EQ(sim.platform.now(), 2);
    sim.platform.window().waitEvents(0.1);
    EXPECT_EQ(sim.platform.now(), 100'002);
}

TEST(Delivery, OneKeyPerWaitAndTheKeyNowAfterItAtTheNextPump)
{
    Sim sim("key a\nkey b\nkey! c\n");
    sim.platform.window().waitForInput(kForever);
    EXPECT_EQ(sim.lastKey, 65);
    // The key! after this key is already due, but the wait returns with the one key it was waiting
    // for and leaves the rest to the pump.
    sim.platform.window().waitForInput(kForever);
    EXPECT_EQ(sim.lastKey, 66);
    sim.platform.window().pumpEvents();
    EXPECT_EQ(sim.lastKey, 67);
}

TEST(Delivery, OnePumpDeliversEveryDueKeyNow)
{
    Sim sim("key! a\nkey! b\nwait 1\nkey! c\n");
    std::vector<int> keys;
    sim.onKey = [&](int code) { keys.push_back(code); };
    // Both key! events are due at 0, so one pump takes them together and stops at the third, which
    // is due 1 s after the second.
    sim.platform.window().pumpEvents();
    EXPECT_EQ(keys, (std::vector<int>{65, 66}));
    sim.platform.window().waitEvents(kForever);
    EXPECT_EQ(keys, (std::vector<int>{65, 66, 67}));
    EXPECT_EQ(sim.last(), "1.000 key 67");
}

TEST(Delivery, KeyNowIsDeliveredWhileSpeechRunsAndTheKeyAfterItWaits)
{
    Sim sim("key! f1\nkey enter\n");
    sim.platform.speech().speak("abcdefghij", 1);  // 0.6 s
    // The key! ends this wait at time 0 with the speech still running; the plain Enter then has to
    // wait until the speech is over at 0.6.
    sim.platform.window().waitForInput(kForever);
    EXPECT_EQ(sim.lastKey, 112);
    EXPECT_EQ(sim.platform.now(), 0);
    sim.platform.window().waitForInput(kForever);
    EXPECT_EQ(sim.lastKey, 13);
    EXPECT_EQ(sim.last(), "0.600 key 13");
}

TEST(Delivery, CloseCallsTheCloseHandler)
{
    Sim sim("wait 0.5\nclose\n");
    // A close request ends a key wait as a key does, but goes to the close handler, so lastKey
    // stays 0.
    sim.platform.window().waitForInput(kForever);
    EXPECT_EQ(sim.closes, 1);
    EXPECT_EQ(sim.lastKey, 0);
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"0.500 close"}));
}

// A signal comes like a key (after the speech, to a key wait), and from then
// on every pump and wait throws: the program cannot go on waiting.
TEST(Delivery, SignalThrowsTerminatedFromThenOn)
{
    Sim sim("key a\nsignal\nkey b\n");
    sim.platform.speech().speak("hello", 1);
    EXPECT_EQ(sim.waitForKey(), 65);
    EXPECT_THROW(sim.platform.window().waitForInput(kForever), platform::Terminated);
    EXPECT_THROW(sim.platform.window().pumpEvents(), platform::Terminated);
    EXPECT_THROW(sim.platform.window().waitEvents(1.0), platform::Terminated);
    // Three calls have thrown, yet the signal is traced once, and the key after it in the script
    // is not delivered.
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"0.000 speak1 hello", "0.300 key 65", "0.300 signal"}));
    EXPECT_EQ(sim.closes, 0);
}

// A signal! comes like a key!: at the next pump or wait once due, in the
// middle of speech waited for with events let in, and a wait that is no key
// wait; from then on nothing more is started either.
TEST(Delivery, SignalNowComesInTheMiddleOfSpeech)
{
    Sim sim("wait 0.2\nsignal!\n");
    // This form of speaking returns at once and leaves the waiting to the caller's loop, which is
    // how the signal at 0.2 can arrive before the speech ends at 0.3.
    sim.platform.speech().speak("hello", platform::Speech::kWaitWithEvents);  // 0.3 s
    // The loop has to be left by the exception; if the speech ran to its end first, nothing would
    // be thrown and the test would fail.
    EXPECT_THROW(while (sim.platform.speech().speaking()) sim.platform.window().waitEvents(kForever),
                 platform::Terminated);
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"0.000 speak0 hello", "0.200 signal"}));
    EXPECT_THROW(sim.platform.window().pumpEvents(), platform::Terminated);
    // The launch throws before it writes a trace line, so the trace keeps its two lines.
    EXPECT_THROW(sim.platform.system().launch("zindle"), platform::Terminated);
    EXPECT_EQ(sim.lines().size(), 2u);
}

TEST(Delivery, EndOfScriptWhileWaitingForAKey)
{
    Sim sim("key a\n");
    sim.waitForKey();
    sim.platform.window().waitForInput(2.0);  // a finite wait just ends
    EXPECT_THROW(sim.waitForKey(), ScriptEnded);
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"0.000 key 65", "2.000 end script"}));
    // The script stays ended, so asking again stops the simulation again. Exit code 3 tells this
    // from a script error, which has 2.
    try {
        sim.platform.window().waitForInput(kForever);
        FAIL();
    } catch (const platform::sim::SimStop& stop) {
        EXPECT_EQ(stop.exitCode(), 3);
    }
}

TEST(Delivery, EndOfScriptWaitsForQueuedSpeechFirst)
{
    Sim sim("");
    sim.platform.speech().speak("abc", 1);
    // Three characters last 0.18 s. The end of speech is an event of its own and satisfies this
    // wait; the next one finds neither speech nor script left.
    sim.platform.window().waitForInput(kForever);  // the speech ends
    EXPECT_THROW(sim.platform.window().waitForInput(kForever), ScriptEnded);
    EXPECT_EQ(sim.last(), "0.180 end script");
}

TEST(Delivery, WaitingForeverForNothingWithKeysLeftIsAnError)
{
    Sim sim("\nkey a\n");
    try {
        sim.platform.window().waitEvents(kForever);
        FAIL();
    } catch (const SimError& e) {
        EXPECT_EQ(e.exitCode(), 2);
        EXPECT_NE(e.message().find("script line 2"), std::string::npos);
    }
}

// A settings routine nested in the key-down handler: it speaks, waits for keys
// of its own and leaves F1 behind; the interrupted wait sees that.
TEST(Delivery, HandlersReenterThePlatform)
{
    // F12 opens the nested routine, which uses up Down, X and Enter. The last key is left for the
    // wait after the routine has returned.
    Sim sim("key f12\nkey down\nkey! x\nkey enter\nkey a\n");
    int depth = 0;
    std::vector<int> inner;
    sim.platform.window().setHandlers({[&](int code) {
                                           sim.lastKey = code;
                                           if (depth > 0) inner.push_back(code);
                                           // Only an F12 received at depth 0 opens the routine.
                                           // Keys that arrive inside it come through this same
                                           // handler and are merely recorded.
                                           if (code != 123 || depth > 0) return;
                                           ++depth;
                                           auto& p = sim.platform;
                                           p.speech().recreate();
                                           p.speech().speak("voice", 1);
                                           for (;;) {
                                               // Cleared before waiting, so the loop below reacts
                                               // to a new key and not to the one handled last.
                                               sim.lastKey = 0;
                                               while (sim.lastKey == 0) p.window().waitForInput(kForever);
                                               // This pump takes in the key! that is due right
                                               // after Down. It overwrites lastKey with 88, which
                                               // is not Enter, so the loop goes round again.
                                               p.window().pumpEvents();
                                               if (sim.lastKey == 13) break;
                                           }
                                           // Overwrites the Enter that ended the routine. The
                                           // outer wait, which delivered F12, returns with this
                                           // value in lastKey.
                                           sim.lastKey = 112;
                                           --depth;
                                       },
                                       nullptr});
    sim.platform.window().waitForInput(kForever);
    EXPECT_EQ(sim.lastKey, 112);
    EXPECT_EQ(inner, (std::vector<int>{40, 88, 13}));
    EXPECT_EQ(sim.waitForKey(), 65);
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"0.000 key 123", "0.000 newvoice", "0.000 speak1 voice",
                                                     "0.300 key 40", "0.300 key 88", "0.300 key 13", "0.300 key 65"}));
}

// A handler that holds the events after its own: the pump or wait returns
// with them still to come, and the next one goes on with them, key! and key
// alike.
TEST(Delivery, HeldEventsWaitForTheNextPump)
{
    Sim sim("key! a\nkey! b\nkey c\nkey d\n");
    bool hold = true;
    std::vector<int> got;
    // The third handler is asked whether to hold what follows. While it says yes, one pump or wait
    // delivers one event, even when several are due.
    sim.platform.window().setHandlers({[&](int code) { got.push_back(code); }, nullptr, [&] { return hold; }});
    sim.platform.window().pumpEvents();
    EXPECT_EQ(got, (std::vector<int>{65}));
    // A wait that delivers a held key! does not go on to the key after it.
    sim.platform.window().waitForInput(kForever);
    EXPECT_EQ(got, (std::vector<int>{65, 66}));
    sim.platform.window().waitForInput(kForever);
    EXPECT_EQ(got, (std::vector<int>{65, 66, 67}));
    hold = false;
    sim.platform.window().waitForInput(kForever);
    EXPECT_EQ(got, (std::vector<int>{65, 66, 67, 68}));
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"0.000 key 65", "0.000 key 66", "0.000 key 67", "0.000 key 68"}));
}

TEST(Delivery, AHandlerMayReplaceTheHandlersWhileItRuns)
{
    Sim sim("key a\nkey b\n");
    int second = 0;
    // The running handler replaces itself, and the second key must reach the new one. The new
    // handler refers to a variable of the test body, so it does not depend on the old handler's
    // lifetime.
    sim.platform.window().setHandlers({[&](int) {
                                           sim.platform.window().setHandlers({[&](int c) { second = c; }, nullptr});
                                       },
                                       nullptr});
    sim.platform.window().waitForInput(kForever);
    sim.platform.window().waitForInput(kForever);
    EXPECT_EQ(second, 66);
}

TEST(Delivery, KeysWithoutHandlersAreOnlyTraced)
{
    Sim sim("key a\nclose\n");
    // With no functions set, a key and a close still end the waits and reach the trace; there is
    // just nothing to call.
    sim.platform.window().setHandlers({});
    sim.platform.window().waitForInput(kForever);
    sim.platform.window().waitForInput(kForever);
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"0.000 key 65", "0.000 close"}));
}

}  // namespace
