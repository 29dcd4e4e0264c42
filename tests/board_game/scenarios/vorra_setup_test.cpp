// Setting up a new game of vorra by ear: the
// number of players, the computer, names, voices, the computer's name and
// voice, and the first turn that follows.
#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;

namespace {

// From the title to the number of players: no instructions, no key list.
const std::string kToPlayerCount = "key space\nkey n\nkey n\n";
// One human seat's answers after its name: voice, car insurance, college.
const std::string kSeatYes = "key y\nkey y\nkey y\n";
// The computer: name drawn (Hal), accepted, first voice.
const std::string kComputerHal = "draw 4\nkey enter\nkey y\nkey y\n";
// The first turn lands on space 2 (+40,000); then Escape, S at its end.
const std::string kFirstTurnThenSave = "draw 2\nkey esc\nkey s\n";

}  // namespace

TEST_F(VorraPlay, OnePlayerGetsTheComputerWithoutAQuestion)
{
    SimResult r = runFor(setupScript({"Ann"}, false) + kFirstTurnThenSave);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {
        "press a number for the number of players",
        "1",
        " is,  1, correct for the number of players?",
        " yes ",
        "y",
        "Enter name of player number 1",
        "A",
        "n",
        "n",
        " is Ann, correct for player number  1",
        " yes ",
        "y",
        "Ann do you wish to use this voice?",
        " yes ",
        "y",
        "Ann Do you want car INSURANCE?",
        " yes ",
        "y",
        "Ann Do you want to go to College?",
        " yes ",
        "y",
        " Enter the name of the computer player or press enter ",
        " Is Hal o k for the name of the computer player? ",
        " yes ",
        "y",
        " ",
        " should Hal the computer player use this voice? ",
        " yes ",
        "y",
        "Hal Do you want car INSURANCE?",
        " ",
        " yes ",
        "Hal Do you want to go to College?",
        " ",
        " yes ",
        " ",
        "Press Any Key to Start the Game",
        "Ann player  1 at space  0",
    };
    EXPECT_EQ(slice(spoken(r), expected.front(), "YOU HAVE 90,000 dollars "), expected) << r.text();
    // Nothing of the setup is logged; the game's log begins with its header
    // and "Press Any Key". The turn-end wait's reminder is not logged.
    EXPECT_EQ(dataFile("vorralog.txt"),
              "The game of Vorra 01-01-2027 By Tav Corvan\r\n\r\nPress Any Key to Start the Game\r\n"
              "Ann player  1 at space  0\r\nYOU HAVE 90,000 dollars \r\nYOU spin\r\n a  2\r\n"
              "CAPTURE ESCAPED LION COLLECT 40,000 dollars\r\nYOU NOW HAVE 130,000 dollars \r\n" +
                  kEscapePrompt + "\r\n");

    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    EXPECT_EQ(saved->playerCount, 2);
    EXPECT_EQ(saved->computerSeat, 2);
    EXPECT_EQ(saved->currentPlayer, 1);
    game::Seat ann;
    ann.playerName = "Ann";
    ann.position = 2;
    ann.cash = 130000;
    ann.autoInsured = 1;
    EXPECT_EQ(saved->seat(1), ann);
    game::Seat hal;
    hal.playerName = "Hal";
    hal.position = 0;
    hal.cash = 90000;
    hal.autoInsured = 1;
    EXPECT_EQ(saved->seat(2), hal);
}

TEST_F(VorraPlay, ThreePlayersWithAndWithoutTheComputer)
{
    struct Row {
        bool computer;
        int playerCount;
        int computerSeat;
    };
    for (const Row row : {Row{true, 4, 4}, Row{false, 3, 0}}) {
        SCOPED_TRACE(row.computer ? "with the computer" : "without the computer");
        freshData();
        SimResult r = runFor(setupScript({"Ann", "Bob", "Cy"}, row.computer) + kFirstTurnThenSave);
        ASSERT_EQ(r.exitCode, 0) << r.text();
        Lines expected = {
            "press a number for the number of players",
            "3",
            " is,  3, correct for the number of players?",
            " yes ",
            "y",
            "May I, the computer play?",
            " yes ",
            row.computer ? "y" : "n",
        };
        if (row.computer) expected.push_back("Thanks");
        expected.push_back("Enter name of player number 1");
        EXPECT_EQ(slice(spoken(r), expected.front(), "A"), expected) << r.text();
        EXPECT_TRUE(said(r, " is Bob, correct for player number  2")) << r.text();
        EXPECT_TRUE(said(r, " is Cy, correct for player number  3")) << r.text();
        EXPECT_EQ(said(r, " Enter the name of the computer player or press enter "), row.computer);
        // After setup the first turn goes to seat 1.
        EXPECT_EQ(slice(spoken(r), "Press Any Key to Start the Game").at(1), "Ann player  1 at space  0");

        const auto saved = savedGame();
        ASSERT_TRUE(saved) << r.text();
        EXPECT_EQ(saved->playerCount, row.playerCount);
        EXPECT_EQ(saved->computerSeat, row.computerSeat);
        EXPECT_EQ(saved->currentPlayer, 1);
        EXPECT_EQ(saved->seat(3).playerName, "Cy");
        EXPECT_EQ(saved->seat(3).cash, 90000);
        if (row.computer) {
            EXPECT_EQ(saved->seat(4).playerName, "Hal");
        }
    }
}

TEST_F(VorraPlay, NumberOfPlayersTakesOnlyTheMainDigitsOneToNine)
{
    // The 0 key, a letter and a keypad digit (its character is "c") are no
    // number; a no at the confirmation asks again. The "n" that answered the
    // key list question is no answer either: the question comes once before
    // the first key.
    const std::string script = kToPlayerCount +
                               "key 0\nkey a\nkey kp3\nkey 2\nkey n\nkey 1\nkey y\n"
                               "type Ann\nkey enter\nkey y\n" +
                               kSeatYes + kComputerHal + "key space\n" + kFirstTurnThenSave;
    SimResult r = runFor(script);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {
        "Would you like to read the special key instructions?",
        " yes ",
        "n",
        "press a number for the number of players",
        "0",
        "press a number for the number of players",
        "a",
        "press a number for the number of players",
        "c",
        "press a number for the number of players",
        "2",
        " is,  2, correct for the number of players?",
        " yes ",
        "n",
        "press a number for the number of players",
        "1",
        " is,  1, correct for the number of players?",
        " yes ",
        "y",
        "Enter name of player number 1",
    };
    EXPECT_EQ(slice(spoken(r), expected.front(), "A"), expected) << r.text();
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    EXPECT_EQ(saved->playerCount, 2);
}

TEST_F(VorraPlay, NamesWithShiftAndBackspace)
{
    // Backspace on an empty entry is silent; Shift makes the next letter a
    // capital; a no at the confirmation asks for the name again, and the new
    // name replaces the old; Shift then Backspace removes a character (it is
    // spoken) and uses up the Shift.
    const std::string script = kToPlayerCount + "key 1\nkey y\n" +
                               "key backspace\nkey shift\nkey b\nkey o\nkey b\nkey enter\nkey n\n"
                               "key shift\nkey a\nkey n\nkey n\nkey x\nkey backspace\n"
                               "key shift\nkey backspace\nkey n\nkey e\nkey enter\nkey y\n" +
                               kSeatYes + kComputerHal + "key space\n" + kFirstTurnThenSave;
    SimResult r = runFor(script);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {
        "Enter name of player number 1",
        "B",
        "o",
        "b",
        " is Bob, correct for player number  1",
        " yes ",
        "n",
        "Enter name of player number 1",
        "A",
        "n",
        "n",
        "x",
        "x",
        "n",
        "n",
        "e",
        " is Anne, correct for player number  1",
        " yes ",
        "y",
        "Anne do you wish to use this voice?",
        " yes ",
        "y",
    };
    EXPECT_EQ(slice(spoken(r), expected.front(), " yes "), Lines(expected.begin(), expected.begin() + 5)) << r.text();
    EXPECT_EQ(slice(spoken(r), expected.front(), "Anne Do you want car INSURANCE?"), expected) << r.text();
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    EXPECT_EQ(saved->seat(1).playerName, "Anne");
    EXPECT_TRUE(said(r, "Anne player  1 at space  0")) << r.text();
}

TEST_F(VorraPlay, ANameTypedFastKeepsEveryKey)
{
    // The keys come a second into the name's prompt, all at one pump, as
    // from a fast typist: each one counts, in order. Then a no typed as Down
    // and Enter at once asks for the name again.
    const std::string script = kToPlayerCount + "key 1\nkey y\n" +
                               "wait 1\nkey! shift\nkey! a\nkey! n\nkey! n\nkey! n\nkey! backspace\nkey! a\n"
                               "key enter\n"
                               "wait 0.5\nkey! down\nkey! enter\n"
                               "wait 0.5\nkey! b\nkey! o\nkey! b\nkey enter\nkey y\n" +
                               kSeatYes + kComputerHal + "key space\n" + kFirstTurnThenSave;
    SimResult r = runFor(script);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {
        "Enter name of player number 1",
        "A",
        "n",
        "n",
        "n",
        "n",
        "a",
        " is Anna, correct for player number  1",
        " yes ",
        " no ",
        "Enter name of player number 1",
        "b",
        "o",
        "b",
        " is bob, correct for player number  1",
        " yes ",
        "y",
    };
    EXPECT_EQ(slice(spoken(r), expected.front(), "bob do you wish to use this voice?"), expected) << r.text();
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    EXPECT_EQ(saved->seat(1).playerName, "bob");
}

TEST_F(VorraPlay, VoicesAreOfferedAndCycled)
{
    // Three voices. Ann (seat 1, from the settings file's voice 0) says no
    // four times: 1, 2, back to 0, then 1, which she takes. Bob (seat 2)
    // starts at the first voice and takes it. Each new voice is made ready
    // with the chime looping.
    const std::string script = kToPlayerCount + "key 2\nkey y\nkey n\n" +
                               "type Ann\nkey enter\nkey y\nkey n\nkey n\nkey n\nkey n\n" + kSeatYes +
                               "type Bob\nkey enter\nkey y\n" + kSeatYes + "key space\n" + kFirstTurnThenSave;
    SimResult r = runFor(script, "--voices 3");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines events = slice(eventsWith(r, {"speak1 Ann do", "speak1 Bob do", "play vorrachan", "stop vorrachan",
                                              "voice ", "speak1 Press Any Key", "speak0 Ann player"}),
                               "speak1 Ann do you wish to use this voice?");
    const std::string chime = "play vorrachan.wav loop 22050 0";
    const std::string chimeEnd = "stop vorrachan.wav";
    const Lines expected = {
        "speak1 Ann do you wish to use this voice?",
        chime,
        "voice 1",
        chimeEnd,
        "speak1 Ann do you wish to use this voice?",
        chime,
        "voice 2",
        chimeEnd,
        "speak1 Ann do you wish to use this voice?",
        chime,
        "voice 0",
        chimeEnd,
        "speak1 Ann do you wish to use this voice?",
        chime,
        "voice 1",
        chimeEnd,
        "speak1 Ann do you wish to use this voice?",
        // Bob's turn to choose starts at the first voice.
        chime,
        "voice 0",
        chimeEnd,
        "speak1 Bob do you wish to use this voice?",
        // The game begins in the first player's voice.
        chime,
        "voice 1",
        chimeEnd,
        "speak1 Press Any Key to Start the Game",
        "voice 1",
        "speak0 Ann player  1 at space  0",
    };
    EXPECT_EQ(events, expected) << r.text();
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    EXPECT_EQ(saved->seat(1).playerVoice, 1);
    EXPECT_EQ(saved->seat(2).playerVoice, 0);
}

TEST_F(VorraPlay, TheComputersVoiceIsCycledUntilTaken)
{
    // Three voices: no, no, yes gives the computer the third voice, which
    // its turn then speaks with.
    const std::string script = kToPlayerCount + "key 1\nkey y\ntype Ann\nkey enter\nkey y\n" + kSeatYes +
                               "draw 4\nkey enter\nkey y\nkey n\nkey n\nkey y\nkey space\n"
                               "draw 2\nkey space\ndraw 2\nkey esc\nkey s\n";
    SimResult r = runFor(script, "--voices 3");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const std::string question = "speak1  should Hal the computer player use this voice? ";
    const Lines events =
        slice(eventsWith(r, {"speak1  should", "play vorrachan", "stop vorrachan", "voice ", "speak0 Hal player"}),
              "play vorrachan.wav loop 22050 0", "speak1 Press Any Key");
    const Lines expected = {
        "play vorrachan.wav loop 22050 0",
        "voice 0",
        "stop vorrachan.wav",
        question,
        "play vorrachan.wav loop 22050 0",
        "voice 1",
        "stop vorrachan.wav",
        question,
        "play vorrachan.wav loop 22050 0",
        "voice 2",
        "stop vorrachan.wav",
        question,
        // The chime of "Press Any Key" and seat 1's voice.
        "play vorrachan.wav loop 22050 0",
        "voice 0",
        "stop vorrachan.wav",
    };
    EXPECT_EQ(Lines(events.begin(), events.begin() + std::min(events.size(), expected.size())), expected) << r.text();
    const Lines turn = eventsWith(r, {"voice ", "speak0 Hal player"});
    const auto halTurn = std::find(turn.begin(), turn.end(), "speak0 Hal player  2 at space  0");
    ASSERT_NE(halTurn, turn.end()) << r.text();
    EXPECT_EQ(*(halTurn - 1), "voice 2") << r.text();
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    EXPECT_EQ(saved->seat(2).playerVoice, 2);
    EXPECT_EQ(saved->seat(1).playerVoice, 0);
}

TEST_F(VorraPlay, WithOneVoiceNobodyIsAskedAboutVoices)
{
    // Only the computer's question stays, offering the one voice again after
    // a no.
    const std::string script = kToPlayerCount + "key 2\nkey y\nkey y\n" + "type Ann\nkey enter\nkey y\nkey y\nkey y\n" +
                               "type Bob\nkey enter\nkey y\nkey y\nkey y\n" +
                               "draw 4\nkey enter\nkey y\nkey n\nkey y\nkey y\nkey y\nkey space\n" + kFirstTurnThenSave;
    SimResult r = runFor(script, "--voices 1");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    for (const std::string& line : spoken(r)) {
        EXPECT_EQ(line.find("do you wish to use this voice"), std::string::npos) << line;
    }
    EXPECT_EQ(countOf(spoken(r), " should Hal the computer player use this voice? "), 2) << r.text();
    for (const std::string& e : eventsWith(r, {"voice "})) EXPECT_EQ(e, "voice 0");
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    EXPECT_EQ(saved->playerCount, 3);
    EXPECT_EQ(saved->seat(2).playerName, "Bob");
    EXPECT_EQ(saved->seat(3).playerName, "Hal");
}

TEST_F(VorraPlay, ADrawnComputerNameIsConfirmedAndNeverOneOfTheLast27)
{
    // Names 1 to 27 drawn and turned down in turn; then 1 and 27 are still
    // among the last 27 and drawn again, 28 (Gort) is offered; after it, 1
    // (Dell) has dropped out of the last 27 and is offered again.
    std::string script = kToPlayerCount + "key 1\nkey y\ntype Ann\nkey enter\nkey y\n" + kSeatYes;
    for (int n = 1; n <= 27; ++n) script += "draw " + std::to_string(n) + "\nkey enter\nkey n\n";
    script += "draw 1\ndraw 27\ndraw 28\nkey enter\nkey n\n";
    script += "draw 1\nkey enter\nkey y\nkey y\nkey space\n" + kFirstTurnThenSave;
    SimResult r = runFor(script);
    ASSERT_EQ(r.exitCode, 0) << r.text();

    const Lines asked = eventsWith(r, {"draw ", "speak1  Is "});
    const std::vector<std::string> names = {
        "Dell", "Cryton",   "Tweeky", "Hal",     "R2D2",   " C 3 P O", "Eye Vack", "Johnny 5",     "M 5",
        "Tron", "Toe borg", "maria",  "Questor", "Marvin", "Ash",      "Bishop",   "Annalee Call", "red Eye",
        "Data", "Lore",     "Lal",    "Kryten",  "Andrew", "Romy",     "David",    "Robotess",     "Primus"};
    Lines expected;
    const auto question = [](const std::string& name) {
        return "speak1  Is " + name + " o k for the name of the computer player? ";
    };
    for (int n = 1; n <= 27; ++n) {
        expected.push_back("draw " + std::to_string(n));
        expected.push_back(question(names[static_cast<size_t>(n - 1)]));
    }
    for (const char* e : {"draw 1", "draw 27", "draw 28"}) expected.push_back(e);
    expected.push_back(question("Gort"));
    expected.push_back("draw 1");
    expected.push_back(question("Dell"));
    EXPECT_EQ(Lines(asked.begin(), asked.begin() + std::min(asked.size(), expected.size())), expected) << r.text();
    // Every no asks for the name again.
    EXPECT_EQ(countOf(spoken(r), " Enter the name of the computer player or press enter "), 29);
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    EXPECT_EQ(saved->seat(2).playerName, "Dell");
}

TEST_F(VorraPlay, ATypedComputerNameGoesStraightToTheConfirmation)
{
    // No to a typed name asks for the name again; Enter alone then draws.
    const std::string script = kToPlayerCount + "key 1\nkey y\ntype Ann\nkey enter\nkey y\n" + kSeatYes +
                               "key shift\nkey r\nkey o\nkey b\nkey enter\nkey n\n"
                               "key shift\nkey m\nkey a\nkey x\nkey enter\nkey y\nkey y\nkey space\n" +
                               kFirstTurnThenSave;
    SimResult r = runFor(script);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {
        " Enter the name of the computer player or press enter ",
        "R",
        "o",
        "b",
        " Is Rob o k for the name of the computer player? ",
        " yes ",
        "n",
        " Enter the name of the computer player or press enter ",
        "M",
        "a",
        "x",
        " Is Max o k for the name of the computer player? ",
        " yes ",
        "y",
        " ",
        " should Max the computer player use this voice? ",
    };
    EXPECT_EQ(slice(spoken(r), expected.front(), " yes "), Lines(expected.begin(), expected.begin() + 5));
    const Lines all = spoken(r);
    const auto first = std::find(all.begin(), all.end(), expected.front());
    ASSERT_LE(expected.size(), static_cast<size_t>(all.end() - first)) << r.text();
    EXPECT_EQ(Lines(first, first + static_cast<long>(expected.size())), expected) << r.text();
    EXPECT_FALSE(r.has("draw 4")) << r.text();
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    EXPECT_EQ(saved->seat(2).playerName, "Max");
}

TEST_F(VorraPlay, DrawingAgainDoesNotReseedInsideTheLoop)
{
    // The name of the second pick is drawn by the generator itself, which
    // was seeded from the clock at a moment the script fixes (the Enter key
    // comes at a set time). Run once to learn the name it gives; then the
    // first pick is forced to that very name and the second must draw again.
    // Reseeding inside the loop would draw the same number for ever.
    const auto script = [&](int firstPick) {
        return kToPlayerCount + "key 1\nkey y\ntype Ann\nkey enter\nkey y\n" + kSeatYes + "draw " +
               std::to_string(firstPick) + "\nkey enter\nwait 60\nkey n\nwait 60\nkey enter\nkey y\nkey y\n" +
               "key space\n" + kFirstTurnThenSave;
    };
    const auto drawsOf = [](const SimResult& r) { return eventsWith(r, {"draw "}); };

    SimResult learn = runFor(script(1));
    ASSERT_EQ(learn.exitCode, 0) << learn.text();
    const Lines first = drawsOf(learn);
    ASSERT_GE(first.size(), 2u) << learn.text();
    const int generated = std::stoi(first[1].substr(5));
    ASSERT_NE(generated, 1) << "pick another forced name for the first run";

    SimResult r = runFor(script(generated), "", 10);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines draws = drawsOf(r);
    ASSERT_GE(draws.size(), 3u) << r.text();
    EXPECT_EQ(draws[0], "draw " + std::to_string(generated));
    EXPECT_EQ(draws[1], "draw " + std::to_string(generated));
    EXPECT_NE(draws[2], "draw " + std::to_string(generated));
}

TEST_F(VorraPlay, VoiceAndRateChosenAtPressAnyKeyStayWithSeatOne)
{
    // At "Press Any Key to Start the Game" the seat counter stands past the
    // last seat; F12 and Control there act for seat 1. Control: up twice,
    // Enter; the prompt is spoken again and the wait goes on. F12: the list
    // starts on voice 0 with "no" offered first; n takes the next voice, y
    // keeps it, and the key it leaves (F1) starts the game.
    const std::string script = kToPlayerCount + "key 1\nkey y\ntype Ann\nkey enter\nkey y\n" + kSeatYes + kComputerHal +
                               "key ctrl\nkey up\nkey up\nkey enter\nkey f12\nkey n\nkey y\n" + kFirstTurnThenSave;
    SimResult r = runFor(script, "--voices 3");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines start = slice(r.events(), "speak1 Press Any Key to Start the Game");
    const auto opening = std::find(start.begin(), start.end(), "speak0 Ann player  1 at space  0");
    ASSERT_NE(opening, start.end()) << r.text();
    EXPECT_EQ(Lines(opening - 4, opening), (Lines{"newvoice", "voice 1", "rate 2", "volume 95"})) << r.text();
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    EXPECT_EQ(saved->seat(1).playerVoice, 1);
    EXPECT_EQ(saved->seat(1).playerRate, 2);
    EXPECT_EQ(saved->seat(2).playerVoice, 0);
    EXPECT_EQ(saved->seat(2).playerRate, 0);
}

TEST_F(VorraPlay, TheTitleLastsALittleOver916SecondsUnlessAKeyEndsIt)
{
    struct Row {
        const char* what;
        std::string firstKey;
        double low, high;
    };
    for (const Row& row :
         {Row{"a key at once", "key space\n", 0.0, 0.1}, Row{"no key", "wait 30\nkey space\n", 9.159, 9.17}}) {
        SCOPED_TRACE(row.what);
        freshData();
        SimResult r = runFor(row.firstKey);
        const double end = r.timeOf("stop vorrattl.wav");
        EXPECT_GT(end, row.low) << r.text();
        EXPECT_LT(end, row.high) << r.text();
        EXPECT_EQ(r.timeOf("play vorrattl.wav loop 11026 0"), 0.0) << r.text();
        // The title lines follow.
        Lines first = slice(spoken(r), "PC");
        first.resize(5);
        EXPECT_EQ(first,
                  (Lines{"PC", "vorra", "version 5 ", "By Tav Corvan ", "Would you like to read the instructions?"}))
            << r.text();
    }
}

// A close at the title is refused there and then: the joke plays and ends
// the title, and the key after it is the first question's.
TEST_F(VorraPlay, ACloseAtTheTitleEndsItWithTheJokeAtOnce)
{
    SimResult r = runFor("close\nkey e\n");
    const Lines expected = {"close", "eject", "play vorrag.wav once 22051 0", "eject", "stop vorrag.wav"};
    EXPECT_EQ(slice(r.events(), "close", "newvoice"), expected) << r.text();
    EXPECT_LT(r.timeOf("close"), 0.1) << r.text();
    const Lines keys = eventsWith(r, {"key ", "speak1 Would"});
    EXPECT_EQ(Lines(keys.begin(), keys.begin() + std::min<size_t>(2, keys.size())),
              (Lines{"speak1 Would you like to read the instructions?", "key 69"}))
        << r.text();
}

TEST_F(VorraPlay, WithASettingsFileOnlyTheQuestionsBeforeThePlayersStartOnNo)
{
    // Enter takes the choice offered first: no for the instructions and the
    // key list, yes from the number of players on; and yes again after a
    // saved game is taken up.
    std::string cfg = " 0\r\n 0\r\n 0\r\n";
    for (int seat = 1; seat <= 10; ++seat) cfg += " 95\r\n";
    dir.write("docs/corvanworks/vorra.cfg", cfg);
    SimResult r = runFor("key space\nkey enter\nkey enter\nkey 1\nkey enter\ntype Ann\nkey enter\nkey enter\n");
    const Lines expected = {
        "Would you like to read the instructions?",
        " no ",
        "Would you like to read the special key instructions?",
        " no ",
        "press a number for the number of players",
        "1",
        " is,  1, correct for the number of players?",
        " yes ",
        "Enter name of player number 1",
        "A",
        "n",
        "n",
        " is Ann, correct for player number  1",
        " yes ",
        "Ann do you wish to use this voice?",
        " yes ",
    };
    EXPECT_EQ(slice(spoken(r), expected.front()), expected) << r.text();

    game::GameState g = gameOf({"Ann"});
    g.seat(1).position = 25;
    saveGame(g);
    SimResult resumed = runFor("key space\ndraw 1\n");
    EXPECT_EQ(slice(spoken(resumed), "IF YOU WANT LIFE INSURANCE PAY 100,000 dollars"),
              (Lines{"IF YOU WANT LIFE INSURANCE PAY 100,000 dollars", " yes "}))
        << resumed.text();
}
