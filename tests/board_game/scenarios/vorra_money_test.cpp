// Money on the road: the settlement of a move into promissory notes, pay
// days, taxes and interest, and paying notes off at the start of a turn.
#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;
using game::Money;
using game::Seat;

namespace {

// Builds the seat of a lone Ann, used both for what a turn starts from and for what it must leave.
// Fields not set here keep the defaults of Seat. Since the whole seat is compared afterwards, a
// turn that changes any other compared field needs that field set by hand in the expected seat.
Seat ann(int position, Money cash, int notes = 0, Money salary = 0)
{
    Seat s;
    s.playerName = "Ann";
    s.position = position;
    s.cash = cash;
    s.noteCount = notes;
    s.salary = salary;
    return s;
}

// A turn of a lone player: the seat before, the turn's draws and keys,
// everything said from the opening announcement up to the reminder, and
// the seat after.
struct Turn {
    // Label of the row, put into the failure output by check(), since all rows of a table run
    // inside one test.
    const char* what;
    Seat before;
    // The script, in the order the turn uses it up: forced wheel numbers as "draw n" along with
    // the key presses. An answer given before the wheel has to stand before its draw.
    std::string keys;
    // Exact wording, spacing included: double spaces and leading spaces are part of the expected
    // speech.
    Lines said;
    Seat after;
};

}  // namespace

// Fixture of the table tests: each row plays one whole turn through check(), which compares the
// speech and the resulting seat.
class VorraMoney : public VorraPlay {
public:
    // Plays one row and compares all of it. The ASSERT leaves only this function, so after a run
    // that ends badly the caller's loop still goes on to the next row.
    void check(const Turn& t)
    {
        // Names the row in each failure reported below.
        SCOPED_TRACE(t.what);
        const LoneTurn run = playLoneTurn(t.before, t.keys);
        ASSERT_EQ(run.run.exitCode, 0) << run.run.text();
        EXPECT_EQ(run.said, t.said) << run.run.text();
        // Compares whole seats, so an unwanted change to, say, the salary or the insurance shows
        // up as well as wrong cash or notes.
        EXPECT_EQ(run.after, t.after);
    }
};

// A settlement that ends below zero takes the fewest 200,000 notes that bring the cash back to
// zero or more. 150,000 - 300,000 = -150,000 takes one note and leaves 50,000; 200,000 - 600,000 =
// -400,000 takes two and leaves nothing. Exactly zero takes none. New notes add to those held, and
// the total is told. Cash already negative at the start stays so until this settlement: -20,000 +
// 10,000 = -10,000, so one note and 190,000.
TEST_F(VorraMoney, TheSettlementTurnsADebtIntoNotes)
{
    // (money, pending amount, notes held) -> money and notes after.
    const std::vector<Turn> turns = {
        {"150,000 less 300,000: one note, 50,000 left",
         ann(23, 150000),
         "draw 1\n",
         {"Ann player  1 at space  23", "YOU HAVE 150,000 dollars ", "YOU spin", " a  1",
          "START A BUSINESS PAY 300,000 dollars", "YOU NOW HAVE 50,000 dollars ", "WITH 1",
          "200,000 dollar PROMISSORY NOTE"},
         ann(24, 50000, 1)},
        {"200,000 less 600,000: two notes, nothing left",
         ann(35, 200000),
         "draw 1\n",
         {"Ann player  1 at space  35", "YOU HAVE 200,000 dollars ", "YOU spin", " a  1",
          "BUSINESS NEEDS TO ADVERTISE PAY 600,000 dollars", "YOU NOW HAVE  zero  dollars ", "WITH 2",
          "200,000 dollar PROMISSORY NOTEs"},
         ann(36, 0, 2)},
        {"exactly nothing left: no note",
         ann(23, 300000),
         "draw 1\n",
         {"Ann player  1 at space  23", "YOU HAVE 300,000 dollars ", "YOU spin", " a  1",
          "START A BUSINESS PAY 300,000 dollars", "YOU NOW HAVE  zero  dollars "},
         ann(24, 0)},
        {"one dollar short: one note",
         ann(23, 299999),
         "draw 1\n",
         {"Ann player  1 at space  23", "YOU HAVE 299,999 dollars ", "YOU spin", " a  1",
          "START A BUSINESS PAY 300,000 dollars", "YOU NOW HAVE 199,999 dollars ", "WITH 1",
          "200,000 dollar PROMISSORY NOTE"},
         ann(24, 199999, 1)},
        {"nothing to start with, 2,400,000 to pay: twelve notes",
         ann(82, 0),
         "draw 1\n",
         {"Ann player  1 at space  82", "YOU HAVE  zero  dollars ", "YOU spin", " a  1",
          "SAVE POLLUTED LAKE PAY 2,400,000 dollars", "YOU NOW HAVE  zero  dollars ", "WITH 12",
          "200,000 dollar PROMISSORY NOTEs"},
         ann(83, 0, 12)},
        {"notes held and money gained: the notes are told",
         ann(21, 100000, 2),
         "draw 1\n",
         {"Ann player  1 at space  21", "YOU HAVE 100,000 dollars ", "WITH 2", " 200,000 dollar PROMISSORY NOTEs",
          "YOU spin", " a  1", "ITS YOUR BIRTHDAY COLLECT 10,000 dollars", "YOU NOW HAVE 110,000 dollars ", "WITH 2",
          "200,000 dollar PROMISSORY NOTEs"},
         ann(22, 110000, 2)},
        {"a note held and one more taken",
         ann(38, 100000, 1),
         "draw 1\n",
         {"Ann player  1 at space  38", "YOU HAVE 100,000 dollars ", "WITH 1", " 200,000 dollar PROMISSORY NOTE",
          "YOU spin", " a  1", "HELP YOUR FATHER IN LAW PAY 200,000 dollars", "YOU NOW HAVE 100,000 dollars ", "WITH 2",
          "200,000 dollar PROMISSORY NOTEs"},
         ann(39, 100000, 2)},
        {"a debt from another player's turn, told at the start",
         ann(21, -20000),
         "draw 1\n",
         {"Ann player  1 at space  21", "YOU HAVE -20,000 dollars ", "YOU spin", " a  1",
          "ITS YOUR BIRTHDAY COLLECT 10,000 dollars", "YOU NOW HAVE 190,000 dollars ", "WITH 1",
          "200,000 dollar PROMISSORY NOTE"},
         ann(22, 190000, 1)},
    };
    for (const Turn& t : turns) check(t);
}

// Pay days count when passed as well as when landed on, while the other spaces here act on
// landing. Taxes take half the salary: 100,000 - 250,000 = -150,000, hence one note and 50,000
// left. Interest is 30,000 on three notes, taken after the pay: 100,000 + 200,000 - 30,000 =
// 270,000. Without a salary the amount is left out of the sentence, which leaves two spaces before
// "dollars"; interest of nothing is spoken as " zero " with no "dollars".
TEST_F(VorraMoney, PayDaysTaxesAndInterest)
{
    // Already insured, so the insurance space passed on the way charges nothing and only says so.
    Seat twoPayDays = ann(20, 100000, 0, 200000);
    twoPayDays.lifeInsured = 1;
    // 100,000 + 200,000 + 200,000 - 20,000 = 480,000: both pay days, less the uncle's help on
    // space 30.
    Seat twoPayDaysAfter = ann(30, 480000, 0, 200000);
    twoPayDaysAfter.lifeInsured = 1;
    const std::vector<Turn> turns = {
        {"two pay days passed in one move",
         twoPayDays,
         "draw 10\n",
         {"Ann player  1 at space  20", "YOU HAVE 100,000 dollars ", "YOU spin", " a  10", "PAY DAY 200,000 dollars",
          "IF YOU WANT LIFE INSURANCE PAY 100,000 dollars", "You Bought It The First Time", "PAY DAY 200,000 dollars",
          "UNCLE NEEDS HELP PAY 20,000 dollars", "YOU NOW HAVE 480,000 dollars "},
         twoPayDaysAfter},
        {"a pay day without a salary",
         ann(20, 100000),
         "draw 1\n",
         {"Ann player  1 at space  20", "YOU HAVE 100,000 dollars ", "YOU spin", " a  1", "PAY DAY  dollars",
          "YOU NOW HAVE 100,000 dollars "},
         ann(21, 100000)},
        {"taxes of half a salary of 500,000, into debt",
         ann(52, 100000, 0, 500000),
         "draw 1\n",
         {"Ann player  1 at space  52", "YOU HAVE 100,000 dollars ", "YOU spin", " a  1",
          "TAXES DUE PAY 250,000 dollars", " one half OF YOUR SALARY", "YOU NOW HAVE 50,000 dollars ", "WITH 1",
          "200,000 dollar PROMISSORY NOTE"},
         ann(53, 50000, 1, 500000)},
        {"taxes without a salary",
         ann(80, 100000),
         "draw 1\n",
         {"Ann player  1 at space  80", "YOU HAVE 100,000 dollars ", "YOU spin", " a  1", "TAXES DUE PAY  dollars",
          " one half OF YOUR SALARY", "YOU NOW HAVE 100,000 dollars "},
         ann(81, 100000)},
        {"interest on three notes with a salary of 200,000",
         ann(76, 100000, 3, 200000),
         "draw 1\n",
         {"Ann player  1 at space  76", "YOU HAVE 100,000 dollars ", "WITH 3", " 200,000 dollar PROMISSORY NOTEs",
          "YOU spin", " a  1", "PAY DAY 200,000 dollars", "interest DUE 30,000 dollars ",
          "YOU NOW HAVE 270,000 dollars ", "WITH 3", "200,000 dollar PROMISSORY NOTEs"},
         ann(77, 270000, 3, 200000)},
        {"interest without notes or salary",
         ann(98, 100000),
         "draw 1\n",
         {"Ann player  1 at space  98", "YOU HAVE 100,000 dollars ", "YOU spin", " a  1", "PAY DAY  dollars",
          "interest DUE  zero ", "YOU NOW HAVE 100,000 dollars "},
         ann(99, 100000)},
    };
    for (const Turn& t : turns) check(t);
}

// Paying off takes as many notes as the cash covers, at most those held: 450,000 with three notes
// pays two and leaves 50,000, and the birthday then makes it 60,000. The question comes only with
// at least 200,000 in hand; 199,999 goes straight to the wheel.
TEST_F(VorraMoney, NotesArePaidOffAtTheStartOfATurn)
{
    // Every turn here moves from 21 to 22 (+10,000) once the notes are done.
    const auto afterMove = [](const std::string& have, const Lines& notes) {
        // The opening announcement on space 21, before the wheel despite the name. A row that pays
        // notes uses it twice, because the turn announces itself again with the new cash and
        // notes; after a no it is not repeated.
        Lines l = {"Ann player  1 at space  21", have};
        l.insert(l.end(), notes.begin(), notes.end());
        return l;
    };
    const Lines move = {"YOU spin", " a  1", "ITS YOUR BIRTHDAY COLLECT 10,000 dollars"};
    // Strings the parts of a turn together in the order given.
    const auto join = [](std::vector<Lines> parts) {
        Lines all;
        for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // The start of a turn says the note line with a leading space and the settlement says it
    // without one, so these serve only the opening and the rows spell out the closing lines.
    const Lines oneNote = {"WITH 1", " 200,000 dollar PROMISSORY NOTE"};
    const Lines twoNotes = {"WITH 2", " 200,000 dollar PROMISSORY NOTEs"};
    const Lines threeNotes = {"WITH 3", " 200,000 dollar PROMISSORY NOTEs"};
    // The question takes its plural from the notes held, the confirmation from the notes paid: two
    // notes and 200,000 ask about "notes" but confirm one "note". F1 repeats the question alone,
    // while q is echoed and brings the hint as well. Down then moves to " no " and Enter accepts
    // it without an echo.
    const std::vector<Turn> turns = {
        {"2 notes and exactly 200,000: one paid", ann(21, 200000, 2), "key y\ndraw 1\n",
         join({afterMove("YOU HAVE 200,000 dollars ", twoNotes),
               {"Pay off PROMISSORY notes?", " yes ", "y", "Ann you paid off  1 promissory note"},
               afterMove("YOU HAVE  zero  dollars ", oneNote),
               move,
               {"YOU NOW HAVE 10,000 dollars ", "WITH 1", "200,000 dollar PROMISSORY NOTE"}}),
         ann(22, 10000, 1)},
        {"3 notes and 450,000: two paid", ann(21, 450000, 3), "key y\ndraw 1\n",
         join({afterMove("YOU HAVE 450,000 dollars ", threeNotes),
               {"Pay off PROMISSORY notes?", " yes ", "y", "Ann you paid off  2 promissory notes"},
               afterMove("YOU HAVE 50,000 dollars ", oneNote),
               move,
               {"YOU NOW HAVE 60,000 dollars ", "WITH 1", "200,000 dollar PROMISSORY NOTE"}}),
         ann(22, 60000, 1)},
        {"1 note and 250,000: the question without an s, all paid", ann(21, 250000, 1), "key y\ndraw 1\n",
         join({afterMove("YOU HAVE 250,000 dollars ", oneNote),
               {"Pay off PROMISSORY note?", " yes ", "y", "Ann you paid off  1 promissory note"},
               afterMove("YOU HAVE 50,000 dollars ", {}),
               move,
               {"YOU NOW HAVE 60,000 dollars "}}),
         ann(22, 60000)},
        {"no: the notes stay", ann(21, 500000, 2), "key n\ndraw 1\n",
         join({afterMove("YOU HAVE 500,000 dollars ", twoNotes),
               {"Pay off PROMISSORY notes?", " yes ", "n"},
               move,
               {"YOU NOW HAVE 510,000 dollars ", "WITH 2", "200,000 dollar PROMISSORY NOTEs"}}),
         ann(22, 510000, 2)},
        {"F1 and an odd key ask again", ann(21, 200000, 1), "key f1\nkey q\nkey down\nkey enter\ndraw 1\n",
         join({afterMove("YOU HAVE 200,000 dollars ", oneNote),
               {"Pay off PROMISSORY note?", " yes ", "Pay off PROMISSORY note?", " yes ", "q",
                "Pay off PROMISSORY note?", kYesNoHint, " yes ", " no "},
               move,
               {"YOU NOW HAVE 210,000 dollars ", "WITH 1", "200,000 dollar PROMISSORY NOTE"}}),
         ann(22, 210000, 1)},
        {"less than 200,000: not asked", ann(21, 199999, 2), "draw 1\n",
         join({afterMove("YOU HAVE 199,999 dollars ", twoNotes),
               move,
               {"YOU NOW HAVE 209,999 dollars ", "WITH 2", "200,000 dollar PROMISSORY NOTEs"}}),
         ann(22, 209999, 2)},
    };
    for (const Turn& t : turns) check(t);
}

// Hal holds 500,000 and three notes, so he pays two and keeps 100,000 and one note.
TEST_F(VorraMoney, TheComputerAlwaysPaysOffWhatItCan)
{
    game::GameState g = gameOf({"Ann", "Hal"}, 2, 2);
    g.seat(2).position = 21;
    g.seat(2).cash = 500000;
    g.seat(2).noteCount = 3;
    saveGame(g);
    // The script holds no answer to the question; the yes has to come from the computer itself.
    SimResult r = runFor("key space\ndraw 1\nkey esc\nkey s\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    // These lines keep their speak0 or speak1 prefix, so the kind of call is checked along with
    // the words; only the question uses speak1.
    const Lines expected = {
        "speak0 Hal player  2 at space  21",
        "speak0 YOU HAVE 500,000 dollars ",
        "speak0 WITH 3",
        "speak0  200,000 dollar PROMISSORY NOTEs",
        "speak1 Pay off PROMISSORY notes?",
        // The question heard in full, then the answer.
        "speak0  ",
        "speak0  yes ",
        "speak0 Hal you paid off  2 promissory notes",
        "speak0 Hal player  2 at space  21",
        "speak0 YOU HAVE 100,000 dollars ",
        "speak0 WITH 1",
        "speak0  200,000 dollar PROMISSORY NOTE",
        "speak0 YOU spin",
    };
    // The slice stops before the wheel's number, so the rest of the move is checked through the
    // saved seat alone.
    EXPECT_EQ(slice(r.spoken(), expected.front(), "speak0  a  1"), expected) << r.text();
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    EXPECT_EQ(saved->seat(2).noteCount, 1);
    // 100,000 left after the notes, plus 10,000 from the birthday on space 22.
    EXPECT_EQ(saved->seat(2).cash, 110000);
}

TEST_F(VorraMoney, ThePayOffIsTimedAroundItsAnnouncement)
{
    // 0.2 s before the announcement, 0.3 s after it.
    const LoneTurn t = playLoneTurn(ann(21, 200000, 1), "key y\ndraw 1\n");
    ASSERT_EQ(t.run.exitCode, 0) << t.run.text();
    const std::string paid = "speak0 Ann you paid off  1 promissory note";
    const auto& lines = t.run.lines;
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const TraceLine& l) { return l.event == paid; });
    // Has to hold before the search below starts at the element after this one.
    ASSERT_NE(at, lines.end()) << t.run.text();
    // The answer's echo is queued at the key; the announcement waits for it.
    const auto next =
        std::find_if(at + 1, lines.end(), [](const TraceLine& l) { return l.event.rfind("speak", 0) == 0; });
    ASSERT_NE(next, lines.end());
    // The 7 characters of "speak0 " are not spoken; the rest counts 0.06 s each. Here 35
    // characters give 2.1 s, so the next speech is due 2.4 s after the announcement began.
    const double spoken = static_cast<double>(paid.size() - 7) * 0.06;
    EXPECT_NEAR(next->time - at->time, spoken + 0.3, 0.002) << t.run.text();
    // Searches only up to the announcement, so a result equal to its end means no such key came
    // before it. The trace shows the y key by its code, 89.
    const auto key = std::find_if(lines.begin(), at, [](const TraceLine& l) { return l.event == "key 89"; });
    ASSERT_NE(key, at);
    EXPECT_NEAR(at->time - key->time, 0.2, 0.002) << t.run.text();
}
