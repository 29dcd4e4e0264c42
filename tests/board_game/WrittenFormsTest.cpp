// The braille line of every text the game spells for the speech engine: the
// game's table applied as the display applies it.

#include <gtest/gtest.h>

#include <string>

#include "board_game/Board.h"
#include "board_game/Rules.h"
#include "board_game/WrittenForms.h"
#include "platform/SpokenText.h"

namespace {

std::string braille(const std::string& spoken)
{
    return platform::writtenLine(spoken, game::writtenForms());
}

}  // namespace

TEST(WrittenForms, EverySpellingForTheEarIsShownAsWritten)
{
    const std::pair<std::string, std::string> cases[] = {
        {std::string(game::boardSpace(23).text), "DISCOVER YOUR URANIUM COLLECT 2,400,000 dollars"},
        {std::string(game::boardSpace(143).text), "TV GAME SHOW WINNER COLLECT 2,400,000 dollars"},
        {game::retirementText(game::kMultiMillionaire), "Multi MILLIONAIRE RETIRE IN STYLE"},
        {"Thank you for playing P C vorra By Tav Corvan", "Thank you for playing PC vorra By Tav Corvan"},
        {"press the f 1 key to repeat or the space bar to continue",
         "press the F1 key to repeat or the space bar to continue"},
        {"Special Key Instructions. F1. repeat turn. F2. reed game instructions. "
         "F3. reed special key instructions. F11. adjust volume of speech and sounds.",
         "Special Key Instructions. F1. repeat turn. F2. read game instructions. "
         "F3. read special key instructions. F11. adjust volume of speech and sounds."},
        {"If you choose 1 for the number of players you will automatically have A. computer opponent.  Other "
         "wise you will be asked if you want one.  ",
         "If you choose 1 for the number of players you will automatically have a computer opponent.  Other "
         "wise you will be asked if you want one.  "},
        // Drawn computer names, in the question and in the game's lines.
        {" Is  C 3 P O o k for the name of the computer player? ",
         " Is  C3PO OK for the name of the computer player? "},
        {" Is K 9 o k for the name of the computer player? ", " Is K9 OK for the name of the computer player? "},
        {"M 5 YOU NOW HAVE 1,200,000 dollars", "M5 YOU NOW HAVE 1,200,000 dollars"},
    };
    for (const auto& [spoken, shown] : cases) EXPECT_EQ(braille(spoken), shown) << spoken;
}

TEST(WrittenForms, OnlyWholeWordsInTheSameCaseChange)
{
    const std::string unchanged[] = {
        // A player may well be called reed, or type "m 5".
        "reed YOU NOW HAVE 100,000 dollars",
        "Reed game instructions",
        "m 5 player number 2",
        // Parts of longer words, and numbers that go on.
        "TRAIN E UMBRELLA",
        "BOOK 9",
        "K 90",
        "K 9s",
        "ÉK 9",
        // Texts without a spelling, among them the ones next to the spelled.
        game::retirementText(game::kMillionaire),
        game::retirementText(0),
        std::string(game::boardSpace(22).text),
        " Is Hal o k",
    };
    for (const std::string& text : unchanged) EXPECT_EQ(braille(text), text) << text;
}

// A row shadowed by an earlier one (which wins where both could start) would
// never be shown.
TEST(WrittenForms, EveryRowIsShownAsWrittenOnItsOwn)
{
    for (const platform::WrittenForm& form : game::writtenForms()) {
        EXPECT_FALSE(form.spoken.empty());
        EXPECT_NE(form.spoken, form.written);
        EXPECT_EQ(braille(form.spoken), form.written) << form.spoken;
    }
}
