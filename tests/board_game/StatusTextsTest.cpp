// What a player hears on asking where someone stands: the places of the board
// that have no words of their own, the list of insurances, and the order of
// the standings.

#include <gtest/gtest.h>

#include "board_game/StatusTexts.h"

namespace {

using game::GameState;

GameState twoSeats()
{
    GameState g;
    g.playerCount = 2;
    g.seat(1).playerName = "Ann";
    g.seat(2).playerName = "Bob";
    return g;
}

// The part of Ann's status from the first "." to the second: her place.
std::string placeOf(int position, game::Money cash = 0)
{
    GameState g = twoSeats();
    g.seat(1).position = position;
    g.seat(1).cash = cash;
    const std::string s = game::seatStatus(g, 1);
    const size_t from = s.find('.') + 1;
    return s.substr(from, s.find('.', from) - from);
}

}  // namespace

TEST(StatusTexts, EveryPlaceIsSaidInWords)
{
    struct Case {
        int position;
        game::Money cash;
        const char* said;
    };
    const Case cases[] = {
        {0, 0, " at the start"},
        {1, 0, " on space  1 SLOW START SPIN AGAIN"},
        // The pay days and taxes have "0" in the table: what their handlers say.
        {21, 0, " on space  21 PAY DAY"},
        {53, 0, " on space  53 TAXES DUE"},
        {77, 0, " on space  77 PAY DAY interest DUE"},
        // Space 158's words depend on the money.
        {158, 2500000, " on space  158 Mull tie MILLIONAIRE RETIRE IN STYLE"},
        // Past the board but not out of play (a hand-made saved game).
        {200, 0, " on space  200"},
        {game::kRetired, 0, " retired"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeOf(c.position, c.cash), c.said) << c.position;
    }
    // No place of the board is said as a bare number.
    for (int position = 1; position <= game::kLastSpace; ++position) {
        EXPECT_EQ(placeOf(position).find(" 0"), std::string::npos) << position;
    }
}

TEST(StatusTexts, InsurancesAreListedAsSpoken)
{
    struct Case {
        int car, life, fire;
        const char* said;
    };
    const Case cases[] = {
        {0, 0, 0, " no insurance."},
        {1, 0, 0, " car insurance."},
        {0, 1, 1, " life and fire insurance."},
        {1, 0, 1, " car and fire insurance."},
        {1, 1, 1, " car, life and fire insurance."},
    };
    for (const Case& c : cases) {
        GameState g = twoSeats();
        g.seat(2).autoInsured = c.car;
        g.seat(2).lifeInsured = c.life;
        g.seat(2).fireInsured = c.fire;
        const std::string s = game::seatStatus(g, 2);
        EXPECT_NE(s.find(std::string(c.said) + " no stock."), std::string::npos) << s;
    }
}

TEST(StatusTexts, TheRichestFirstAndEqualMoneyInSeatOrder)
{
    GameState g;
    g.playerCount = 5;
    const game::Money cash[] = {0, 500, -200000, 500, 700, 500};
    for (int seat = 1; seat <= 5; ++seat) {
        g.seat(seat).playerName = std::string(1, static_cast<char>('A' + seat - 1));
        g.seat(seat).cash = cash[seat];
        g.seat(seat).position = 10;
    }
    EXPECT_EQ(game::standingsLines(g),
              (std::vector<std::string>{"D has 700 dollars, on space  10", "A has 500 dollars, on space  10",
                                        "C has 500 dollars, on space  10", "E has 500 dollars, on space  10",
                                        "B has -200,000 dollars, on space  10"}));
}
