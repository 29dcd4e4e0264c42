// A yes/no question that gets a key answering neither is asked again, as
// before, and then says which keys answer it, once for the question.
#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;

namespace {

const std::string kLifeOffer = "IF YOU WANT LIFE INSURANCE PAY 100,000 dollars";
const std::string kPayOff = "Pay off PROMISSORY note?";

}  // namespace

class VorraHint : public VorraTurns {};

TEST_F(VorraHint, AQuestionAskedAgainSaysOnceWhatItWants)
{
    // Ann on 25; a spin of 1 steps onto the life insurance offer.
    struct Row {
        const char* what;
        std::string keys;
        Lines said;  // from the offer to the money at the move's end
    };
    const std::vector<Row> rows = {
        {"a wrong key twice: the hint after the first only",
         "key x\nkey x\nkey n\n",
         {kLifeOffer, " yes ", "x", kLifeOffer, kYesNoHint, " yes ", "x", kLifeOffer, " yes ", "n"}},
        // Space at the question is no cut: a key that answers neither.
        {"Space at the question",
         "key space\nkey n\n",
         {kLifeOffer, " yes ", " ", kLifeOffer, kYesNoHint, " yes ", "n"}},
        // F1 asks to hear the question: no hint for it.
        {"F1, then a wrong key",
         "key f1\nkey x\nkey n\n",
         {kLifeOffer, " yes ", kLifeOffer, " yes ", "x", kLifeOffer, kYesNoHint, " yes ", "n"}},
        // Enter takes the choice: no hint owed to anything.
        {"answered at once", "key down\nkey enter\n", {kLifeOffer, " yes ", " no "}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        freshData();
        game::GameState g = gameOf({"Ann"});
        g.seat(1).position = 25;
        const SimResult r = playAndSave(g, draws({1}) + row.keys);
        ASSERT_EQ(r.exitCode, 0) << r.text();
        EXPECT_EQ(slice(spoken(r), kLifeOffer, "YOU NOW HAVE 100,000 dollars "), row.said) << r.text();
        const auto saved = savedGame();
        ASSERT_TRUE(saved) << r.text();
        EXPECT_EQ(saved->seat(1).lifeInsured, 0) << r.text();
    }
}

TEST_F(VorraHint, EachQuestionHasItsOwnHint)
{
    // The pay-off question, then the offer: a wrong key at each, each then
    // says what it wants.
    game::GameState g = gameOf({"Ann"});
    g.seat(1).position = 25;
    g.seat(1).noteCount = 1;
    g.seat(1).cash = 300000;
    const SimResult r = playAndSave(g, "key x\nkey n\n" + draws({1}) + "key x\nkey n\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {kPayOff, " yes ",    "x",     kPayOff, kYesNoHint, " yes ",    "n",     "YOU spin",
                            " a  1", kLifeOffer, " yes ", "x",     kLifeOffer, kYesNoHint, " yes ", "n"};
    EXPECT_EQ(slice(spoken(r), kPayOff, "YOU NOW HAVE 300,000 dollars "), expected) << r.text();
}

TEST_F(VorraHint, AKeyWithoutALetterIsNotEchoed)
{
    // Escape, Backspace or Tab at a question answers neither; its echo only
    // silences the speech: nothing is said, printed or shown of the
    // key's control character.
    struct Row {
        const char* key;
        int code;
    };
    for (const Row& row : {Row{"esc", 27}, Row{"backspace", 8}, Row{"tab", 9}}) {
        SCOPED_TRACE(row.key);
        freshData();
        game::GameState g = gameOf({"Ann"});
        g.seat(1).position = 25;
        const SimResult r = playAndSave(g, draws({1}) + "key " + row.key + "\nkey n\n", "--braille");
        ASSERT_EQ(r.exitCode, 0) << r.text();
        EXPECT_EQ(slice(spoken(r), kLifeOffer, "YOU NOW HAVE 100,000 dollars "),
                  (Lines{kLifeOffer, " yes ", kLifeOffer, kYesNoHint, " yes ", "n"}))
            << r.text();
        const Lines events = eventsWith(r, {"key ", "purge", "speak", "braille"});
        const Lines from = slice(events, "key " + std::to_string(row.code));
        ASSERT_GE(from.size(), 4u) << r.text();
        EXPECT_EQ(Lines(from.begin(), from.begin() + 4),
                  (Lines{"key " + std::to_string(row.code), "purge", "purge", "speak1 " + kLifeOffer}))
            << r.text();
    }
}
