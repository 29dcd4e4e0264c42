// The platform of a room's game: a whole seeded game caught up in silence from
// its keys is the game as played on the bare platform (the same states, the
// same draws, the same files), and takes no time on the clock it wraps; a
// catch-up that ends mid-game lets the rest be heard as it was played, in the
// voice set meanwhile; the room's draws keep to its seed whatever the clock;
// and while a catch-up holds the window is not pumped, its waits run the
// clock on instead, and nothing is heard.

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board_game/Game.h"
#include "platform/SeededDraws.h"
#include "platform/sim/SimPlatform.h"
#include "room/RoomPlatform.h"
#include "testkit/AutoPlayer.h"
#include "testkit/FileText.h"
#include "testkit/GameFolder.h"
#include "testkit/GameTap.h"

namespace {

namespace fs = std::filesystem;

using platform::sim::SimOptions;
using platform::sim::SimPlatform;

const std::vector<std::uint32_t> kSeed = {0x9e3779b9u, 0x7f4a7c15u, 0x12345678u, 0xdeadbeefu};

std::map<std::string, std::string> filesOf(const fs::path& folder)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.is_regular_file()) out[e.path().filename().string()] = testkit::readFile(e.path()).value_or("?");
    }
    return out;
}

SimOptions optionsFor(const testkit::GameFolder& folder, int startSecond)
{
    SimOptions options;
    options.programFolder = folder.root().string();
    options.documentsFolder = folder.documents().string();
    options.startSecondOfDay = startSecond;
    options.seedWords = kSeed;
    return options;
}

// What a trace lets a player hear, from the `key` line `fromKey` on (0: all
// of it): each line spoken with the voice, rate and volume it is spoken in,
// the sounds, the keys and the launch; not the draws, nor when the speech
// settings were made.
std::vector<std::string> heard(const std::string& trace, std::size_t fromKey = 0)
{
    std::vector<std::string> out;
    std::istringstream in(trace);
    int voice = 0;
    int rate = 0;
    int volume = 100;
    std::size_t keys = 0;
    for (std::string line; std::getline(in, line);) {
        const std::string event = line.substr(line.find(' ') + 1);
        const std::string word = event.substr(0, event.find(' '));
        const std::string value = event.size() > word.size() ? event.substr(word.size() + 1) : "";
        if (word == "newvoice") voice = 0, rate = 0, volume = 100;
        if (word == "voice") voice = std::stoi(value);
        if (word == "rate") rate = std::stoi(value);
        if (word == "volume") volume = std::stoi(value);
        if (word == "key" || word == "close") ++keys;
        if (keys < fromKey || (keys == fromKey && (word == "key" || word == "close"))) continue;
        if (word == "speak0" || word == "speak1") {
            out.push_back(event + " [" + std::to_string(voice) + " " + std::to_string(rate) + " " +
                          std::to_string(volume) + "]");
        } else if (word == "play" || word == "purge" || word == "beep" || word == "launch" || word == "key" ||
                   word == "close") {
            out.push_back(event);
        }
    }
    return out;
}

// The script of the keys from `from` on, as the sim takes them.
std::string scriptOf(const std::vector<int>& keys, std::size_t from)
{
    std::string script;
    for (std::size_t i = from; i < keys.size(); ++i) {
        script += keys[i] == testkit::kCloseRequest ? "close\n" : "key vk" + std::to_string(keys[i]) + "\n";
    }
    return script;
}

struct Played {
    testkit::RecordedGame recorded;
    std::map<std::string, std::string> files;
};

Played playBare(const testkit::AutoPlayerOptions& who, int startSecond)
{
    testkit::GameFolder folder(PROGRAM_DIR, "room_bare");
    testkit::InFolder here(folder.root());
    testkit::AutoPlayer player(who);
    Played played{testkit::playRecorded(player, optionsFor(folder, startSecond)), {}};
    played.files = filesOf(folder.data());
    return played;
}

struct GameKind {
    std::vector<std::string> names;
    bool computer;
    int statusPercent;
    int strayKeyPercent;
    int startSecond;
};

const std::vector<GameKind> kGames = {
    {{"Ann", "Bob", "Cy"}, true, 0, 0, 9 * 3600},
    // Over midnight: the records are dated as the game played was.
    {{"Ann"}, true, 25, 0, 23 * 3600 + 59 * 60},
    {{"Ann", "Bob", "Cy", "Dee", "Eve", "Flo"}, false, 10, 5, 3},
    {{"Ann", "Bob"}, true, 10, 8, 17 * 3600},
};

TEST(RoomPlatform, AWholeGameCaughtUpIsTheGameAsPlayedAndTakesNoTime)
{
    // A game that neither ends nor asks for a key ends the test.
    alarm(100);
    for (std::size_t g = 0; g < kGames.size(); ++g) {
        const GameKind& kind = kGames[g];
        SCOPED_TRACE("game " + std::to_string(g + 1));
        const Played bare = playBare({.names = kind.names,
                                      .computer = kind.computer,
                                      .seed = static_cast<std::uint32_t>(g + 5),
                                      .strayKeyPercent = kind.strayKeyPercent,
                                      .statusPercent = kind.statusPercent},
                                     kind.startSecond);
        ASSERT_TRUE(bare.recorded.returned);
        const testkit::TappedGame& played = bare.recorded.game;
        ASSERT_GT(played.keptDigests.size(), 3u);

        testkit::GameFolder folder(PROGRAM_DIR, "room_caught_up");
        testkit::InFolder here(folder.root());
        std::ostringstream trace;
        SimPlatform sim({}, optionsFor(folder, kind.startSecond), trace);
        room::RoomPlatform room(sim, kSeed, [] { return true; });
        testkit::GameTap tap(room);
        // With every key handed over, a wait for one more throws.
        tap.feed(played.keys, played.keys.size() + 1);
        ASSERT_NO_THROW(game::run(tap));

        EXPECT_EQ(tap.tapped().keptDigests, played.keptDigests);
        EXPECT_EQ(tap.tapped().draws, played.draws);
        EXPECT_EQ(tap.tapped().keys, played.keys);
        EXPECT_EQ(filesOf(folder.data()), bare.files);
        // Nothing heard and no time spent on the platform below; the
        // pauses ran the room's clock on instead.
        EXPECT_EQ(sim.elapsedSeconds(), 0.0);
        EXPECT_EQ(heard(trace.str()), std::vector<std::string>{"launch zindle"});
        EXPECT_GT(room.skippedSeconds(), 10.0);
    }
    alarm(0);
}

TEST(RoomPlatform, OnceTheCatchUpEndsTheRestIsHeardAsPlayedInTheVoiceSetMeanwhile)
{
    alarm(100);
    const Played bare =
        playBare({.names = {"Ann", "Bob"}, .computer = true, .seed = 11, .strayKeyPercent = 6}, 10 * 3600);
    ASSERT_TRUE(bare.recorded.returned);
    const std::vector<int>& keys = bare.recorded.game.keys;
    // The lines are spoken in more than one voice, rate and volume (the
    // stray keys reach F12, F11 and Control), so a line in the wrong one is
    // heard as such.
    std::set<std::string> voices;
    for (const std::string& line : heard(bare.recorded.trace)) {
        if (line.rfind("speak", 0) == 0) voices.insert(line.substr(line.rfind('[')));
    }
    ASSERT_GT(voices.size(), 2u);
    // Ending before the first key (no catch-up at all) and at every third
    // key: the setup's answers, a turn's questions, its end.
    for (std::size_t caughtUp = 0; caughtUp < keys.size(); caughtUp += 3) {
        SCOPED_TRACE("caught up after key " + std::to_string(caughtUp));
        testkit::GameFolder folder(PROGRAM_DIR, "room_heard");
        testkit::InFolder here(folder.root());
        std::ostringstream trace;
        SimPlatform sim(platform::sim::parseScript(scriptOf(keys, caughtUp)), optionsFor(folder, 10 * 3600), trace);
        const testkit::GameTap* feeder = nullptr;
        room::RoomPlatform room(sim, kSeed, [&] { return feeder->fed() < caughtUp; });
        testkit::GameTap tap(room);
        feeder = &tap;
        tap.feed(keys, caughtUp);
        ASSERT_NO_THROW(game::run(tap));

        EXPECT_EQ(heard(trace.str()), heard(bare.recorded.trace, caughtUp));
        EXPECT_EQ(tap.tapped().keptDigests, bare.recorded.game.keptDigests);
        EXPECT_EQ(tap.tapped().draws, bare.recorded.game.draws);
        EXPECT_EQ(filesOf(folder.data()), bare.files);
    }
    alarm(0);
}

TEST(RoomPlatform, TheRoomsDrawsKeepToItsSeedWhateverTheClockAndAReseed)
{
    platform::SeededDraws expected;
    expected.seed(kSeed);
    std::vector<int> seedsDraws;
    for (int i = 0; i < 40; ++i) seedsDraws.push_back(expected.draw(1, 10));
    platform::SeededDraws other;
    other.seed({1, 2, 3, 4});
    std::vector<int> otherDraws;
    for (int i = 0; i < 10; ++i) otherDraws.push_back(other.draw(-5, 5));

    for (const int clock : {0, 12 * 3600, 86399}) {
        SCOPED_TRACE("clock " + std::to_string(clock));
        SimOptions options;
        options.startSecondOfDay = clock;
        std::ostringstream trace;
        SimPlatform sim({}, options, trace);
        room::RoomPlatform room(sim, kSeed, [] { return false; });
        std::vector<int> drawn;
        for (int i = 0; i < 40; ++i) {
            // The game reseeds before each spin, from the clock on one machine.
            if (i % 7 == 3) room.random().reseed();
            if (i % 9 == 0) sim.window().waitEvents(0.25);
            drawn.push_back(room.random().draw(1, 10));
        }
        EXPECT_EQ(drawn, seedsDraws);
        room.random().seed({1, 2, 3, 4});
        drawn.clear();
        for (int i = 0; i < 10; ++i) drawn.push_back(room.random().draw(-5, 5));
        EXPECT_EQ(drawn, otherDraws);
        // This machine's own draws are the wrapped platform's, and only they
        // reach it.
        room.localRandom().reseed();
        room.localRandom().draw(1, 6);
        EXPECT_EQ(trace.str().find("draw"), trace.str().rfind("draw")) << trace.str();
        EXPECT_NE(trace.str().find("draw"), std::string::npos);
    }
}

// What is done to the speech while a catch-up holds, as a list of steps on it.
using SpeechSteps = std::vector<std::pair<std::string, int>>;

void doSteps(platform::Speech& speech, const SpeechSteps& steps)
{
    for (const auto& [step, value] : steps) {
        if (step == "recreate") speech.recreate();
        if (step == "voice") speech.setVoice(value);
        if (step == "rate") speech.setRate(value);
        if (step == "volume") speech.setVolume(value);
        if (step == "speak") speech.speak("a line", value);
    }
}

TEST(RoomPlatform, WhileCatchingUpNothingIsHeardTheWindowWaitsAndItsWaitsRunTheClockOn)
{
    testkit::GameFolder folder(PROGRAM_DIR, "room_quiet");
    const std::vector<SpeechSteps> cases = {
        {},
        {{"voice", 2}, {"rate", 3}, {"volume", 40}, {"speak", platform::Speech::kWait}},
        {{"volume", 40}, {"voice", 2}, {"recreate", 0}, {"rate", -2}, {"speak", platform::Speech::kQueue}},
        {{"rate", 5}, {"speak", platform::Speech::kWaitWithEvents}, {"recreate", 0}, {"voice", 1}, {"voice", 2}},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c + 1));
        // Speech as it stood before the catch-up.
        const SpeechSteps before = {{"voice", 1}, {"rate", 2}, {"volume", 70}};
        // The same steps on the bare platform, then a line.
        std::ostringstream bareTrace;
        SimPlatform bare({}, {}, bareTrace);
        doSteps(bare.speech(), before);
        doSteps(bare.speech(), cases[c]);
        bare.speech().speak("heard", platform::Speech::kQueue);

        std::ostringstream trace;
        SimPlatform sim(platform::sim::parseScript("key! y\n"), {}, trace);
        bool catchingUp = false;
        room::RoomPlatform room(sim, kSeed, [&] { return catchingUp; });
        doSteps(room.speech(), before);
        catchingUp = true;
        std::vector<int> keys;
        room.window().setHandlers({.keyDown = [&](int key) { keys.push_back(key); }, .closeRequest = {}});
        const double monotonic = room.clock().monotonic();
        const double timeOfDay = room.clock().timeOfDay();

        doSteps(room.speech(), cases[c]);
        EXPECT_FALSE(room.speech().speaking());
        ASSERT_TRUE(room.sound().load((folder.root() / "vorraspin.wav").string()));
        room.sound().play(true);
        EXPECT_FALSE(room.sound().playing());
        room.window().beep();
        room.window().pumpEvents();
        room.window().waitForInput(1.5);
        room.window().waitEvents(platform::kForever);
        room.window().waitEvents(0.25);
        // A wait of nothing still moves the clock, so a loop towards a
        // deadline ends.
        room.window().waitEvents(-1);
        EXPECT_TRUE(keys.empty());
        EXPECT_EQ(sim.elapsedSeconds(), 0.0);
        EXPECT_NEAR(room.clock().monotonic() - monotonic, 1.750001, 1e-9);
        EXPECT_NEAR(room.clock().timeOfDay() - timeOfDay, 1.750001, 1e-9);
        EXPECT_NEAR(room.skippedSeconds(), 1.750001, 1e-9);

        catchingUp = false;
        EXPECT_GE(room.clock().monotonic(), monotonic + 1.75);
        room.speech().speak("heard", platform::Speech::kQueue);
        EXPECT_TRUE(room.speech().speaking());
        EXPECT_EQ(room.speech().rate(), bare.speech().rate());
        // Only the line after the catch-up is heard, in the speech the
        // steps left.
        EXPECT_EQ(heard(trace.str()), std::vector<std::string>{heard(bareTrace.str()).back()});
        room.window().pumpEvents();
        EXPECT_EQ(keys, std::vector<int>{static_cast<int>(platform::Key::Y)});
    }
}

}  // namespace
