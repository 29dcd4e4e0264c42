// Every question of a turn takes an answer typed while it is still being
// spoken, as the offers always have: the pay-off of notes, a lucky day's
// question, sue or send back, and whom.
#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;

namespace {

const std::string kPayOff = "Pay off PROMISSORY note?";
const std::string kLuckyDay45 = "LUCKY DAY COLLECT 200,000 dollars KEEP IT OR TRY FOR 3,000,000 dollars";
const std::string kSueForMoney = "SUE for MONEY?";
const std::string kSue = "press the number of the person that you wish to SUE ";

struct Case {
    const char* what;
    int from;            // Ann's space; a spin of 1 moves her on
    int notes;           // with 300,000 and a note she is asked to pay it off
    std::string before;  // the keys answering the questions before this one
    std::string question;
    std::string key;
    int keyCode;
    std::string after;  // the keys after it, up to the turn's end
    Lines heard;        // from the question on, up to the settlement
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.what;
}

class AnswerWhileAsked : public VorraTurns, public ::testing::WithParamInterface<Case> {
protected:
    game::GameState table() const
    {
        const Case& c = GetParam();
        game::GameState g = gameOf({"Ann", "Bob"});
        g.seat(1).position = c.from;
        g.seat(1).noteCount = c.notes;
        if (c.notes > 0) g.seat(1).cash = 300000;
        g.seat(2).position = 30;
        g.seat(2).cash = 2500000;
        return g;
    }
};

TEST_P(AnswerWhileAsked, TheKeyAnswersAtOnce)
{
    const Case& c = GetParam();
    // Learn when the question is asked, answering it once it has been said.
    const SimResult learn = playAndSave(table(), draws({1}) + c.before + "key " + c.key + "\n" + c.after);
    ASSERT_EQ(learn.exitCode, 0) << learn.text();

    freshData();
    const SimResult r =
        playAndSave(table(), draws({1}) + c.before + typedInto(learn, "speak1 " + c.question, c.key) + c.after);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    // The key came while the question was spoken, and it answered it: the
    // question was not asked again, and the turn went on as the answer says.
    EXPECT_EQ(slice(spoken(r), c.question, kReminder), c.heard) << r.text();
    EXPECT_EQ(slice(spoken(r), c.question, kReminder), slice(spoken(learn), c.question, kReminder)) << r.text();
    // It was delivered while the question was spoken, not held for its end.
    EXPECT_NEAR(r.timeOf("key " + std::to_string(c.keyCode)) - r.timeOf("speak1 " + c.question), 0.2, 0.001)
        << r.text();
}

INSTANTIATE_TEST_SUITE_P(
    Questions, AnswerWhileAsked,
    ::testing::Values(Case{"PayOffNotes",
                           57,
                           1,
                           "",
                           kPayOff,
                           "n",
                           78,
                           "",
                           {kPayOff, " yes ", "n", "YOU spin", " a  1",
                            "FIND FAMOUS PAINTING COLLECT 4,800,000 dollars", "YOU NOW HAVE 5,100,000 dollars ",
                            "WITH 1", "200,000 dollar PROMISSORY NOTE"}},
                      Case{"LuckyDay",
                           44,
                           0,
                           "",
                           kLuckyDay45,
                           "n",
                           78,
                           "",
                           {kLuckyDay45, " yes ", "n", "YOU NOW HAVE 300,000 dollars "}},
                      Case{"SueForMoney",
                           50,
                           0,
                           "",
                           kSueForMoney,
                           "y",
                           89,
                           "key 2\n",
                           {kSueForMoney, " yes ", "y", kSue, "2", "Bob PAYS YOU 2,000,000 dollars",
                            "YOU NOW HAVE 2,100,000 dollars "}},
                      Case{"WhomToSue",
                           50,
                           0,
                           "key y\n",
                           kSue,
                           "2",
                           50,
                           "",
                           {kSue, "2", "Bob PAYS YOU 2,000,000 dollars", "YOU NOW HAVE 2,100,000 dollars "}}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
