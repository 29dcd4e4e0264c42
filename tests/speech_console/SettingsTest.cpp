// The board game's changeVoice (F12), adjustRate (Control),
// adjustVolumes (F11) and the start-up count of the voices.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/speech_console/ConsoleRig.h"

namespace sctest {
namespace {

// Scripts key presses for the console's voice, rate and volume routines and compares the log of
// what the speech and sound devices were told, in exact order. A test of these routines builds a
// Rig from a key script, sets the switches, seats and levels that the routine reads, and then runs
// the routine inside rig.run. The small builders got, echoAt, present and playerPrompt return
// pieces of the expected log, which are joined with +. The AfterRoutine value matters as much as
// the log: changeVoice and adjustVolumes leave the repeat of the prompt to the caller, while
// adjustRate speaks it itself.
Lines got(int code)
{
    return {"key " + std::to_string(code), "purge"};
}

// echoKey's echo at the rate `rate`.
Lines echoAt(int rate, const std::string& character)
{
    // The echo is spoken five steps faster than the player's rate, and the rate is put back
    // afterwards. At rate 3 the letter x logs "rate 8", "purge", "speak1 x", "rate 3".
    return {"rate " + std::to_string(rate + 5), "purge", "speak1 " + character, "rate " + std::to_string(rate)};
}

// ----- changeVoice ------------------------------------------------------------

class ChangeVoice : public ConsoleTest {
protected:
    // Two players; the second is the current one, with volume 80.
    void seat(Rig& rig)
    {
        // Seats count from 1, so current = 2 is Bob. The rate 3, volume 80 and sound volume -300
        // set here are the numbers that present() expects in the log; change both together. Ann's
        // 60 differs from Bob's 80, so taking the wrong seat's volume would show.
        rig.game.names = {"Ann", "Bob"};
        rig.game.current = 2;
        rig.con.useSeatVolume(1, 60);
        rig.con.useSeatVolume(2, 80);
        rig.con.useRate(3);
        rig.con.useSoundVolume(-300);
        rig.con.countVoicesAgain();
        rig.con.allowSpecialKeys(true);
        rig.con.everyoneSeated();
    }

    // A voice presented: the chime while the voice is prepared, then the question.
    // hinted: asked again after a key that answered neither.
    static Lines present(int voice, bool hinted = false)
    {
        // A new voice is given the player's rate and volume again before it speaks. The blank
        // "speak0" falls between the start and the stop of the chime, so the chime covers the
        // preparation and is silent by the time the question is asked. Voice numbers count from 0.
        Lines lines = {"play vorrachan.wav loop 22050 -300",
                       "newvoice",
                       "voice " + std::to_string(voice),
                       "rate 3",
                       "volume 80",
                       "speak0  ",
                       "stop vorrachan.wav",
                       "speak1 do you wish to use this voice"};
        // The hint goes between the question and the " no " that is offered first, so its place in
        // the list matters.
        if (hinted) lines.push_back("speak1 press y for yes or n for no");
        lines.push_back("speak1  no ");
        return lines;
    }
};

// The scripted y must stay unread: an empty log shows neither a "key 89" nor a sound. F12 also
// remains the last key, because the routine returns before it touches the keys.
TEST_F(ChangeVoice, DoesNothingWhileTheSpecialKeysAreOff)
{
    Rig rig("key y\n");
    seat(rig);
    rig.con.allowSpecialKeys(false);
    rig.con.readAsKey(Key::F12);
    // Sets the console's own voice without writing the seat's entry in game.voices, so the 0
    // expected at the end shows that changeVoice stored nothing.
    rig.con.useVoice(2);
    console::AfterRoutine after{};
    ASSERT_TRUE(rig.run([&] { after = rig.con.changeVoice(); }));
    EXPECT_EQ(rig.events(), Lines{});
    EXPECT_EQ(rig.con.keys().last(), Key::F12);
    EXPECT_EQ(after, console::AfterRoutine::Nothing);
    EXPECT_EQ(rig.game.voices[2], 0);
}

// With a single voice there is nothing to choose, so no chime or question is heard. The routine
// still takes 0.2 s and returns SayPromptAgain, unlike the case of the switched-off keys, which
// returns Nothing.
TEST_F(ChangeVoice, WithOneVoiceOnlyPausesAndAsksForTheRepeat)
{
    SimOptions options = defaultOptions();
    options.voices = 1;
    Rig rig("", options);
    seat(rig);
    rig.con.countVoicesAgain();
    console::AfterRoutine after{};
    ASSERT_TRUE(rig.run([&] { after = rig.con.changeVoice(); }));
    EXPECT_EQ(rig.events(), Lines{});
    EXPECT_NEAR(rig.now(), 0.2, 1e-5);
    EXPECT_EQ(after, console::AfterRoutine::SayPromptAgain);
}

TEST_F(ChangeVoice, GoesThroughTheVoicesFromTheFirstAndWrapsRound)
{
    // Enter on no, another key (same voice again, with the hint), n, n (past
    // the last voice back to the first), n, then Down and Enter on yes.
    Rig rig("key enter\nkey x\nkey n\nkey n\nkey n\nkey down\nkey enter\n");
    seat(rig);
    rig.con.useVoice(2);  // the list starts from the first voice all the same
    console::AfterRoutine after{};
    ASSERT_TRUE(rig.run([&] { after = rig.con.changeVoice(); })) << rig.trace();
    // Going on to the next voice, the answering key is still pending, so the
    // speech is silenced at once.
    const Lines next = {"purge"};
    // Read by voice number, the path is 0, 1, 1 again with the hint, 2, 0, 1. Enter (13) and Down
    // (40) are not echoed, while x (88) and n (78) are. The extra purge follows just those keys
    // that move on to another voice; x stays on voice 1 and so has none. Down changes the answer
    // on offer from " no " to " yes ", and the last Enter accepts it.
    const Lines expected = present(0) + got(13) + next +                         //
                           present(1) + got(88) + echoAt(3, "x") +               //
                           present(1, true) + got(78) + echoAt(3, "n") + next +  //
                           present(2) + got(78) + echoAt(3, "n") + next +        //
                           present(0) + got(78) + echoAt(3, "n") + next +        //
                           present(1) + got(40) + Lines{"speak1  yes "} + got(13);
    EXPECT_EQ(rig.events(), expected) << rig.trace();
    EXPECT_EQ(rig.con.settings().voice(), 1);
    // The choice is stored for the current seat, 2, and Ann's entry keeps its 0.
    EXPECT_EQ(rig.game.voices[2], 1);
    EXPECT_EQ(rig.game.voices[1], 0);
    EXPECT_EQ(after, console::AfterRoutine::SayPromptAgain);
    // It ends 0.2 s after the last key.
    EXPECT_NEAR(rig.now() - rig.lastTime(), 0.2, 1e-3);
    // The chime was started as a loop, so it would go on sounding if the routine left it running.
    EXPECT_FALSE(rig.sim.sound().playing());
}

TEST_F(ChangeVoice, YKeepsTheVoiceAtOnce)
{
    Rig rig("key n\nkey y\n");
    seat(rig);
    console::AfterRoutine after{};
    ASSERT_TRUE(rig.run([&] { after = rig.con.changeVoice(); })) << rig.trace();
    // After y comes its echo and nothing more: no " yes " is spoken and no Enter is needed. The
    // lone purge belongs to the n that moved from voice 0 to voice 1.
    const Lines expected =
        present(0) + got(78) + echoAt(3, "n") + Lines{"purge"} + present(1) + got(89) + echoAt(3, "y");
    EXPECT_EQ(rig.events(), expected) << rig.trace();
    EXPECT_EQ(rig.game.voices[2], 1);
    EXPECT_EQ(after, console::AfterRoutine::SayPromptAgain);
}

// ----- adjustRate ----------------------------------------------------------------

const std::string kExplain = "speak1 to adjust the speech rate, use the arrow keys and then press enter";

// The rate starts at 0 and goes 1, 2, 1 with the three arrows. An arrow sets the new rate before
// its number is spoken, so the player hears the number at the rate it stands for.
TEST_F(ConsoleTest, AdjustRateChangesTheRateAndSpeaksTheWaitingPromptAgain)
{
    Rig rig("key up\nkey up\nkey down\nkey x\nkey enter\n");
    rig.con.allowSpecialKeys(true);
    rig.con.setLastPrompt("how many players");
    console::AfterRoutine after{};
    ASSERT_TRUE(rig.run([&] { after = rig.con.adjustRate(); })) << rig.trace();
    // An arrow logs the key, the rate, a purge and the number. The x differs: it is not echoed,
    // the rate stays 1, and the explanation is spoken again without a purge before the number.
    const Lines expected = {
        "purge",
        "rate 0",
        kExplain,
        "speak1 0",
        "key 38",
        "rate 1",
        "purge",
        "speak1 1",
        "key 38",
        "rate 2",
        "purge",
        "speak1 2",
        "key 40",
        "rate 1",
        "purge",
        "speak1 1",
        // Another key explains again.
        "key 88",
        "rate 1",
        kExplain,
        "speak1 1",
        // Enter: a pause, then the prompt that was waiting, at the new rate.
        "key 13",
        "speak0 how many players",
    };
    EXPECT_EQ(rig.events(), expected) << rig.trace();
    EXPECT_EQ(rig.con.settings().rate(), 1);
    EXPECT_NEAR(rig.timeOf("speak0 how many players") - rig.timeOf("key 13"), 0.4, 1e-3);
    // No key is left pending.
    EXPECT_EQ(rig.con.keys().last(), Key::None);
    // The routine has already spoken the waiting prompt, so asking the caller for a repeat would
    // make it heard twice.
    EXPECT_EQ(after, console::AfterRoutine::Nothing);
    EXPECT_EQ(rig.con.keys().lastChar(), "");
}

// Neither 10 nor -10 is a limit: two steps from 10 say 11 and 12, and two from -10 say -11 and
// -12. A clamp added at ten would break both rows.
TEST_F(ConsoleTest, AdjustRateGoesBeyondTenEitherWay)
{
    struct Case {
        int from;
        const char* script;
        int to;
        Lines said;  // after the explanation
    };
    const std::vector<Case> cases = {
        {10, "key up\nkey up\nkey enter\n", 12, {"speak1 11", "speak1 12"}},
        {-10, "key down\nkey down\nkey enter\n", -12, {"speak1 -11", "speak1 -12"}},
    };
    for (const Case& c : cases) {
        Rig rig(c.script);
        rig.con.allowSpecialKeys(true);
        rig.con.useRate(c.from);
        rig.con.setLastPrompt("next");
        rig.game.names = {"Ann", "Bob"};
        rig.game.current = 2;
        ASSERT_TRUE(rig.run([&] { rig.con.adjustRate(); }));
        EXPECT_EQ(rig.con.settings().rate(), c.to);
        // The rate chosen is the seat's at once.
        EXPECT_EQ(rig.game.rates[2], c.to);
        EXPECT_EQ(rig.game.rates[1], 0);
        const Lines expected = Lines{kExplain, "speak1 " + std::to_string(c.from)} + c.said + Lines{"speak0 next"};
        EXPECT_EQ(rig.spoken(), expected) << rig.trace();
        // timeOf gives the time of a log line, so a result of 0 or more shows that the speech
        // device was really told the rate, besides its being stored in the settings.
        EXPECT_GE(rig.timeOf("rate " + std::to_string(c.to)), 0) << rig.trace();
    }
}

// The rig starts with the special keys off, so leaving out allowSpecialKeys is what sets up this
// case. Control stays the last key, since the routine gives up before clearing it.
TEST_F(ConsoleTest, AdjustRateDoesNothingWhileTheSpecialKeysAreOff)
{
    Rig rig("key up\nkey enter\n");
    rig.con.readAsKey(Key::Control);
    console::AfterRoutine after{};
    ASSERT_TRUE(rig.run([&] { after = rig.con.adjustRate(); }));
    EXPECT_EQ(rig.events(), Lines{});
    EXPECT_EQ(rig.con.settings().rate(), 0);
    EXPECT_EQ(rig.con.keys().last(), Key::Control);
    EXPECT_EQ(after, console::AfterRoutine::Nothing);
}

// ----- adjustVolumes -----------------------------------------------------------------

std::string playerPrompt(const std::string& name, int seat)
{
    // Compared character by character, including the doubled spaces and the space at the end.
    return "speak1  Press the up arrow key to raise the volume of " + name + " player number  " + std::to_string(seat) +
           " or the down arrow key to lower it. Press the enter key when the volume is set the way that you want "
           "it. ";
}

const std::string kSoundPrompt =
    "speak1  press the up arrow key to raise the volume of the sounds or press the down arrow key to lower them. "
    " Press the enter key when you have them set the way that you want them. ";

// The special keys are on here, so it is the seating alone that holds the routine back. The
// scripted Up is not taken, as the log has no "key 38", and SayPromptAgain brings back the
// question that was interrupted.
TEST_F(ConsoleTest, AdjustVolumesAsksToWaitWhileThePlayersAreBeingSetUp)
{
    Rig rig("key up\n");
    // A new game: seated no more.
    rig.con.everyoneSeated();
    rig.con.restoreStartState();
    rig.con.allowSpecialKeys(true);
    console::AfterRoutine after{};
    ASSERT_TRUE(rig.run([&] { after = rig.con.adjustVolumes(); }));
    EXPECT_EQ(rig.events(),
              (Lines{"purge", "speak0  Please wait until after you have entered all of the players names. "}));
    EXPECT_EQ(after, console::AfterRoutine::SayPromptAgain);
}

TEST_F(ConsoleTest, AdjustVolumesDoesNothingWhileTheSpecialKeysAreOff)
{
    Rig rig("key up\n");
    rig.con.everyoneSeated();
    rig.game.names = {"Ann"};
    ASSERT_TRUE(rig.run([&] { rig.con.adjustVolumes(); }));
    EXPECT_EQ(rig.events(), Lines{});
}

// Ann starts at 95 and Bob at 5, one step from their limits, and the sounds at -4900, one step
// from theirs. The voices 1 and 2 differ, so the log shows in whose voice each prompt is spoken.
TEST_F(ConsoleTest, AdjustVolumesSetsEveryPlayersVolumeInTheirVoiceThenTheSounds)
{
    Rig rig("key up\nkey f1\nkey x\nkey enter\n"                // Ann
            "key down\nkey enter\n"                             // Bob
            "key down\nkey down\nkey f1\nkey x\nkey enter\n");  // the sounds
    rig.game.names = {"Ann", "Bob"};
    rig.game.current = 1;
    rig.con.allowSpecialKeys(true);
    rig.con.everyoneSeated();
    rig.game.voices[1] = 1;
    rig.game.voices[2] = 2;
    rig.con.useSeatVolume(1, 95);
    rig.con.useSeatVolume(2, 5);
    rig.con.useSoundVolume(-4900);
    console::AfterRoutine after{};
    ASSERT_TRUE(rig.run([&] { after = rig.con.adjustVolumes(); })) << rig.trace();
    const std::string ann = playerPrompt("Ann", 1);
    const std::string bob = playerPrompt("Bob", 2);
    const std::string step = "play vorrastep.wav once 11026 -5000";
    // Enter leads from Ann to Bob and from Bob to the sounds. Ann's Up gives 95 + 5 = 100 and
    // Bob's Down 5 - 5 = 0, each set before the word is spoken so that it is heard at the new
    // volume. For the sounds, the word comes first and then a sample step sound at the new level:
    // -4900 goes to -5000 with "lower", and the second Down stays at -5000 with "minimum".
    const Lines expected = Lines{"purge", "newvoice", "voice 1", "rate 0", "volume 95", ann} + got(38) +
                           Lines{"volume 100", "speak1  volume maximum "} + got(112) +
                           Lines{ann} +                             // F1: the prompt again
                           got(88) + echoAt(0, "x") + Lines{ann} +  // another key: its echo, the prompt
                           got(13) + Lines{"newvoice", "voice 2", "rate 0", "volume 5", bob} + got(40) +
                           Lines{"volume 0", "speak1  volume minimum "} + got(13) +
                           // Back to the current player's voice, at its new volume.
                           Lines{"newvoice", "voice 1", "rate 0", "volume 100", kSoundPrompt} + got(40) +
                           Lines{"speak1  volume lower ", step} + got(40) + Lines{"speak1  volume minimum ", step} +
                           got(112) + Lines{kSoundPrompt} + got(88) + echoAt(0, "x") + Lines{kSoundPrompt} + got(13);
    EXPECT_EQ(rig.events(), expected) << rig.trace();
    EXPECT_EQ(rig.con.settings().seatVolume(1), 100);
    EXPECT_EQ(rig.con.settings().seatVolume(2), 0);
    EXPECT_EQ(rig.con.settings().soundVolume(), -5000);
    EXPECT_EQ(after, console::AfterRoutine::SayPromptAgain);
}

// Speech moves by 5 within 0 to 100, the sounds by 100 within -5000 to 0. The words are not
// symmetrical: reaching -5000 from -4900 still says "lower", and "minimum" comes at the next
// press, whereas reaching 0 from -100 says "maximum" at once.
TEST_F(ConsoleTest, AdjustVolumesStepsAndTheirLimits)
{
    struct Case {
        bool sound;  // the sound volume, else player 1's speech volume
        int from;
        const char* key;
        int to;
        const char* word;
    };
    const std::vector<Case> cases = {
        {false, 95, "up", 100, " volume maximum "},     {false, 100, "up", 100, " volume maximum "},
        {false, 50, "up", 55, " volume higher "},       {false, 50, "down", 45, " volume lower "},
        {false, 5, "down", 0, " volume minimum "},      {false, 0, "down", 0, " volume minimum "},
        {true, -4900, "down", -5000, " volume lower "}, {true, -5000, "down", -5000, " volume minimum "},
        {true, -2500, "down", -2600, " volume lower "}, {true, -200, "up", -100, " volume higher "},
        {true, -100, "up", 0, " volume maximum "},      {true, 0, "up", 0, " volume maximum "},
    };
    for (const Case& c : cases) {
        const std::string key = std::string("key ") + c.key + "\n";
        // The players come before the sounds, so a sound case needs an Enter first to get past
        // Ann. A speech case needs two at the end, one for Ann and one for the sounds.
        Rig rig(c.sound ? "key enter\n" + key + "key enter\n" : key + "key enter\nkey enter\n");
        rig.game.names = {"Ann"};
        rig.con.allowSpecialKeys(true);
        rig.con.everyoneSeated();
        if (c.sound) {
            rig.con.useSoundVolume(c.from);
        } else {
            rig.con.useSeatVolume(1, c.from);
        }
        ASSERT_TRUE(rig.run([&] { rig.con.adjustVolumes(); })) << rig.trace();
        const std::string where = std::string(c.sound ? "sound " : "player ") + std::to_string(c.from) + " " + c.key;
        EXPECT_EQ(c.sound ? rig.con.settings().soundVolume() : rig.con.settings().seatVolume(1), c.to) << where;
        const Lines events = rig.events();
        EXPECT_EQ(std::count(events.begin(), events.end(), std::string("speak1 ") + c.word), 1) << where;
        if (c.sound) {
            EXPECT_TRUE(rig.timeOf("play vorrastep.wav once 11026 " + std::to_string(c.to)) >= 0)
                << where << rig.trace();
        } else {
            EXPECT_TRUE(rig.timeOf("volume " + std::to_string(c.to)) >= 0) << where << rig.trace();
        }
    }
}

// ----- Start-up: the voices ---------------------------------------------------

TEST_F(ConsoleTest, StartVoicesCountsThemAndWithNoneShowsTheMessage)
{
    SimOptions options = defaultOptions();
    options.voices = 0;
    Rig none("", options);
    EXPECT_FALSE(none.con.startVoices());
    EXPECT_EQ(none.events(),
              (Lines{"newvoice", "message Sorry but I couldn't find any voices to use\\rPlease contact Tav Corvan"}));
    EXPECT_EQ(none.con.keys().last(), platform::keyOf(1));  // the OK button

    options.voices = 5;
    Rig five("", options);
    EXPECT_TRUE(five.con.startVoices());
    EXPECT_EQ(five.con.settings().lastVoice(), 4);
    EXPECT_EQ(five.events(), Lines{"newvoice"});
}

// Three steps each give 80 + 15 = 95 and -2000 - 300 = -2300. Both results lie short of their
// limits, so a lost or doubled step would change the number instead of being hidden by the clamp.
TEST_F(ConsoleTest, AdjustVolumesCountsEveryStepTypedFast)
{
    // Steps typed faster than the routine speaks them (several in one pump)
    // all count, for the players' volumes and for the sounds'.
    Rig rig("key up\nkey! up\nkey! up\nkey! enter\n"
            "key down\nkey! down\nkey! down\nkey! enter\n");
    rig.game.names = {"Ann"};
    rig.game.current = 1;
    rig.con.allowSpecialKeys(true);
    rig.con.everyoneSeated();
    rig.con.useSeatVolume(1, 80);
    rig.con.useSoundVolume(-2000);
    ASSERT_TRUE(rig.run([&] { rig.con.adjustVolumes(); })) << rig.trace();
    EXPECT_EQ(rig.con.settings().seatVolume(1), 95) << rig.trace();
    EXPECT_EQ(rig.con.settings().soundVolume(), -2300) << rig.trace();
}

}  // namespace
}  // namespace sctest
