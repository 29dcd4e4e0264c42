/*
 * Keeps the whole board as a constant table and answers questions about a space from its number. A
 * lookup goes through boardSpace, which turns a number off the board into the filler row at 0, and
 * spaceReached then builds a result of its own from that row: code, text, amount and the number
 * inside the code. The last space is the exception, as its text depends on the player's cash and
 * comes from retirementText. Nothing here changes state or applies an amount; the rows only
 * describe what a space says and how much it is about. Checks at compile time tie the table to the
 * named positions used by the rules.
 */
#include "board_game/Board.h"

#include <array>
#include <charconv>

namespace game {
namespace {

// Indexed directly by space number, which is why a filler row stands at 0. A row is code, amount,
// text. Where the amount is money, minus means pay and plus means collect; in the S6 rows it is
// the number of children instead, so twins at 52 have 2. Some rows keep 0 although their text
// names a sum, such as the insurance offer at 26 and the bonus at 157, so the amount alone does
// not tell what a space costs or gives. The numbers in the row comments are not checked: a row
// added or dropped shifts all the later ones.
constexpr std::array<Space, kLastSpace + 1> kBoard{{
    {"", 0, ""},
    /*   1 */ {"S1", 0, "SLOW START SPIN AGAIN"},
    /*   2 */ {"Y", 40000, "CAPTURE ESCAPED LION COLLECT 40,000 dollars"},
    /*   3 */ {"Y", -20000, "CAR REPAIRS PAY 20,000 dollars"},
    /*   4 */ {"R1", 30000, "COLLECT 30,000 dollar SCHOLARSHIP"},
    /*   5 */ {"R1", -50000, "PAY 50,000 dollar TUITION"},
    /*   6 */ {"S2", 0, "STUDYING FOR EXAMS LOSE TURN"},
    /*   7 */ {"Y", 20000, "COLLECT 20,000 dollars FOR PRIZE PHOTO"},
    /*   8 */ {"Y", -20000, "GAMBLING LOSS PAY 20,000 dollars"},
    /*   9 */ {"S3", 500000, "DOCTOR SALARY 500,000 dollars"},
    /*  10 */ {"S3", 240000, "JOURNALIST SALARY 240,000 dollars"},
    /*  11 */ {"S3", 500000, "LAWYER SALARY 500,000 dollars"},
    /*  12 */ {"S3", 200000, "TEACHER SALARY 200,000 dollars"},
    /*  13 */ {"S3", 300000, "PHYSICIST SALARY 300,000 dollars"},
    /*  14 */ {"R2", 160000, "UNIVERSITY DEGREE SALARY 160,000 dollars"},
    /*  15 */ {"S1", 0, "SLOW START SPIN AGAIN"},
    /*  16 */ {"Y", 40000, "CAPTURE ESCAPED LION COLLECT 40,000 dollars"},
    /*  17 */ {"Y", -10000, "CORRESPONDENCE COURSE PAY 10,000 dollars"},
    /*  18 */ {"R3", 120000, "BUSINESS SALARY 120,000 dollars"},
    /*  19 */ {"Y", 120000, "CONTEST WINNER COLLECT 120,000 dollars"},
    /*  20 */ {"Y", -10000, "RENT APARTMENT PAY 10,000 dollars FOR FURNISHINGS"},
    /*  21 */ {"R4", 0, "0"},
    /*  22 */ {"Y", 10000, "ITS YOUR BIRTHDAY COLLECT 10,000 dollars"},
    /*  23 */ {"Y", 2400000, "DISCOVER YOUR RAIN E UM COLLECT 2,400,000 dollars"},
    /*  24 */ {"Y", -300000, "START A BUSINESS PAY 300,000 dollars"},
    /*  25 */ {"Y", 3000000, "INHERITANCE COLLECT 3,000,000 dollars"},
    /*  26 */ {"W1", 0, "IF YOU WANT LIFE INSURANCE PAY 100,000 dollars"},
    /*  27 */ {"S4", 0, "TORNADO STRIKES GO BACK TO START"},
    /*  28 */ {"Y", 1200000, "FIND ART TREASURE COLLECT 1,200,000 dollars"},
    /*  29 */ {"R4", 0, "0"},
    /*  30 */ {"Y", -20000, "UNCLE NEEDS HELP PAY 20,000 dollars"},
    /*  31 */ {"R5", 0, "GET MARRIED COLLECT PRESENTS"},
    /*  32 */ {"Y", -30000, "BUSINESS TRIP PAY 30,000 dollars"},
    /*  33 */ {"S2", 0, "JURY DUTY LOSE TURN"},
    /*  34 */ {"Y", -60000, "BUY FURNITURE PAY 60,000 dollars"},
    /*  35 */ {"S5", -120000, "CAR ACCIDENT PAY 120,000 dollars IF NOT INSURED"},
    /*  36 */ {"Y", -600000, "BUSINESS NEEDS TO ADVERTISE PAY 600,000 dollars"},
    /*  37 */ {"Y", -600000, "BUY TWO HORSES PAY 600,000 dollars"},
    /*  38 */ {"R4", 0, "0"},
    /*  39 */ {"Y", -200000, "HELP YOUR FATHER IN LAW PAY 200,000 dollars"},
    /*  40 */ {"Y", 960000, "WIN LOTTERY COLLECT 960,000 dollars"},
    /*  41 */ {"S2", 0, "VISIT IN LAWS LOSE TURN"},
    /*  42 */ {"R1", -400000, "BUY HOUSE PAY 400,000 dollars"},
    /*  43 */ {"W2", 0, "IF YOU WANT FIRE INSURANCE PAY 100,000 dollars"},
    /*  44 */ {"R4", 0, "0"},
    /*  45 */ {"S7", 200000, "LUCKY DAY COLLECT 200,000 dollars KEEP IT OR TRY FOR 3,000,000 dollars"},
    /*  46 */ {"S6", 1, "A SON IS BORN COLLECT PRESENTS"},
    /*  47 */ {"Y", -200000, "YOUR AUNT LEAVES YOU 50 CATS PAY 200,000 dollars FOR THEIR CARE"},
    /*  48 */ {"S6", 1, "A DAUGHTER IS BORN COLLECT PRESENTS"},
    /*  49 */ {"Y", 3000000, "WIN ON HORSES COLLECT 3,000,000 dollars"},
    /*  50 */ {"R4", 0, "0"},
    /*  51 */ {"S8", 2000000, "REVENGE SUE FOR DAMAGES"},
    /*  52 */ {"S6", 2, "TWIN SONS ARE BORN COLLECT PRESENTS"},
    /*  53 */ {"R6", 0, "0"},
    /*  54 */ {"W3", 0, "IF YOU WANT STOCK PAY 500,000 dollars"},
    /*  55 */ {"S6", 1, "A SON IS BORN COLLECT PRESENTS"},
    /*  56 */ {"W4", 0, "YOU MAY PLAY THE MARKET IF YOU OWN STOCK"},
    /*  57 */ {"S9", 0, "SPIN THE WHEEL COLLECT 10,000 TIMES THE NUMBER SPUN"},
    /*  58 */ {"Y", 4800000, "FIND FAMOUS PAINTING COLLECT 4,800,000 dollars"},
    /*  59 */ {"S6", 1, "A DAUGHTER IS BORN COLLECT PRESENTS"},
    /*  60 */ {"S10", -360000, "STOCK PRICES DROP PAY 360,000 dollars IF YOU OWN STOCK"},
    /*  61 */ {"Y", 2800000, "WIN MOUNTAIN ROAD RACE COLLECT 2,800,000 dollars"},
    /*  62 */ {"R4", 0, "0"},
    /*  63 */ {"Y", 2000000, "BUSINESS IS BOOMING COLLECT 2,000,000 dollars"},
    /*  64 */ {"S6", 1, "A DAUGHTER IS BORN COLLECT PRESENTS"},
    /*  65 */ {"S11", 800000, "IF YOU JUST SPUN an 8 COLLECT 800,000 dollars"},
    /*  66 */ {"S5", -160000, "WRECKED CAR PAY 160,000 dollars IF NOT INSURED"},
    /*  67 */ {"Y", 500000, "YOUR INVENTION PAYS OFF COLLECT 500,000 dollars"},
    /*  68 */ {"Y", -1500000, "BUY OFFICE BUILDING PAY 1,500,000 dollars"},
    /*  69 */ {"S8", 2000000, "REVENGE SUE FOR DAMAGES"},
    /*  70 */ {"S6", 1, "A SON IS BORN COLLECT PRESENTS"},
    /*  71 */ {"S7", 200000, "LUCKY DAY COLLECT 200,000 dollars OR TRY FOR 3,000,000 dollars"},
    /*  72 */ {"R4", 0, "0"},
    /*  73 */ {"S10", 2400000, "STOCKS ARE UP IF YOU OWN STOCK COLLECT 2,400,000 dollars"},
    /*  74 */ {"Y", -1200000, "EXPAND BUSINESS PAY 1,200,000 dollars"},
    /*  75 */ {"S10", -160000, "STOCK PRICES DROP PAY 160,000 dollars IF YOU OWN STOCK"},
    /*  76 */ {"S10", 1200000, "ELECTRONICS STOCK SKYROCKETS COLLECT 1,200,000 dollars IF YOU OWN STOCK"},
    /*  77 */ {"R7", 0, "0"},
    /*  78 */ {"S12", 700000, "IF YOU HAVE LIFE INSURANCE COLLECT 700,000 dollars"},
    /*  79 */ {"Y", 1000000, "CLIMB MOUNT EVEREST COLLECT 1,000,000 dollars"},
    /*  80 */ {"S6", 1, "A DAUGHTER IS BORN COLLECT PRESENTS"},
    /*  81 */ {"R6", 0, "0"},
    /*  82 */ {"S7", 200000, "LUCKY DAY COLLECT 200,000 dollars KEEP IT OR TRY FOR 3,000,000 dollars"},
    /*  83 */ {"Y", -2400000, "SAVE POLLUTED LAKE PAY 2,400,000 dollars"},
    /*  84 */ {"R4", 0, "0"},
    /*  85 */ {"W4", 0, "YOU MAY PLAY THE MARKET IF YOU OWN STOCK"},
    /*  86 */ {"S8", 2000000, "REVENGE SUE FOR DAMAGES"},
    /*  87 */ {"S13", 0, "WRECKLESS DRIVER LOSE AUTO INSURANCE"},
    /*  88 */ {"Y", 1000000, "WIN TENNIS TOURNaMENT COLLECT 1,000,000 dollars"},
    /*  89 */ {"S6", 2, "ADOPT A SON AND DAUGHTER COLLECT PRESENTS"},
    /*  90 */ {"Y", -1000000, "POLAR EXPEDITION PAY 1,000,000 dollars"},
    /*  91 */ {"R4", 0, "0"},
    /*  92 */ {"S12", 600000, "IF YOU HAVE LIFE INSURANCE COLLECT 600,000 dollars"},
    /*  93 */ {"S10", 120000, "IF YOU OWN STOCK COLLECT 120,000 dollars DIVIDENDS"},
    /*  94 */ {"S5", -500000, "CAR ACCIDENT PAY 500,000 dollars IF NOT INSURED"},
    /*  95 */ {"Y", 240000, "BUSINESS IS BOOMING COLLECT 240,000 dollars"},
    /*  96 */ {"S14", -600000, "HOUSE ON FIRE PAY 600,000 dollars IF NOT INSURED"},
    /*  97 */ {"S10", 180000, "IF YOU OWN STOCK COLLECT 180,000 dollars IN DIVIDENDS"},
    /*  98 */ {"Y", 2400000, "WIN A CASE IN COURT COLLECT 2,400,000 dollars"},
    /*  99 */ {"R7", 0, "0"},
    /* 100 */ {"S7", 200000, "LUCKY DAY COLLECT 200,000 dollars OR TRY FOR 3,000,000 dollars"},
    /* 101 */ {"S9", 0, "SPIN THE WHEEL COLLECT 10,000 TIMES THE AMOUNT SPUN"},
    /* 102 */ {"Y", -200000, "UNCLE LEAVES YOU A SKUNK FARM PAY 200,000 dollars TO GET RID OF IT"},
    /* 103 */ {"S10", 3600000, "GOLD MINE COLLECT 3,600,000 dollars IF YOU OWN STOCK"},
    /* 104 */ {"Y", -100000, "BURGLAR STRIKES PAY 100,000 dollars"},
    /* 105 */ {"S15", 300000, "IF YOU JUST SPUN a 3 COLLECT 300,000 dollars "},
    /* 106 */ {"Y", -200000, "TAKE A WORLD CRUISE PAY 200,000 dollars"},
    /* 107 */ {"R4", 0, "0"},
    /* 108 */ {"Y", -20000, "UNCLE IN JAIL PAY 20,000 dollars BAIL"},
    /* 109 */ {"Y", -1200000, "BUY NEW HOME PAY 1,200,000 dollars"},
    /* 110 */ {"Y", 960000, "WRITE A BEST SELLER COLLECT 960,000 dollars ROYALTIES"},
    /* 111 */ {"Y", -200000, "PIPE BURST'S PAY 200,000 dollars WATER DAMAGE"},
    /* 112 */ {"Y", -1000000, "BUY A HELICOPTER PAY 1,000,000 dollars"},
    /* 113 */ {"Y", -30000, "GOAT EATS PRIZE ORCHIDS PAY 30,000 dollars"},
    /* 114 */ {"R4", 0, "0"},
    /* 115 */ {"W4", 0, "YOU MAY PLAY THE MARKET IF YOU OWN STOCK"},
    /* 116 */ {"Y", -800000, "BUY A YACHT PAY 800,000 dollars"},
    /* 117 */ {"R6", 0, "0"},
    /* 118 */ {"Y", 120000, "DISCOVER ATLANTIS WHILE SKIN DIVING COLLECT 120,000 dollars"},
    /* 119 */ {"S8", 2000000, "REVENGE SUE FOR DAMAGES"},
    /* 120 */ {"Y", -100000, "GIVE 100,000 dollars TO FAVORITE CHARITY"},
    /* 121 */ {"R7", 0, "0"},
    /* 122 */ {"S12", 1000000, "IF YOU HAVE LIFE INSURANCE COLLECT 1,000,000 dollars"},
    /* 123 */ {"S10", 1400000, "STOCKS ARE UP IF YOU OWN STOCK COLLECT 1,400,000 dollars"},
    /* 124 */ {"R1", -1200000, "HELP HOMELESS CHILDREN GIVE 1,200,000 dollars TO ORPHANAGE"},
    /* 125 */ {"Y", -20000, "NEED FALSE TEETH PAY 20,000 dollars"},
    /* 126 */ {"S7", 200000, "LUCKY DAY COLLECT 200,000 dollars OR TRY FOR 3,000,000 dollars"},
    /* 127 */ {"S16", 0, "CARELESS TURN IN FIRE INSURANCE"},
    /* 128 */ {"R4", 0, "0"},
    /* 129 */ {"Y", 2400000, "INHERIT A CATTLE RANCH COLLECT 2,400,000 dollars"},
    /* 130 */ {"Y", 100000, "YACHT RAMS ICEBERG SELL ICE CUBES COLLECT 100,000 dollars"},
    /* 131 */ {"S17", 0, "BRIDGE OUT AHEAD GO BACK 15 SPACES"},
    /* 132 */ {"Y", -400000, "BUY LUXURY CAR PAY 400,000 dollars"},
    /* 133 */ {"Y", 1200000, "NOBEL PRIZE COLLECT 1,200,000 dollars"},
    /* 134 */ {"S2", 0, "GO FISHING MISS A TURN"},
    /* 135 */ {"S10", 4800000, "STRIKE OIL COLLECT 4,800,000 dollars IF YOU OWN STOCK"},
    /* 136 */ {"R4", 0, "0"},
    /* 137 */ {"Y", 1200000, "ROYALTIES COLLECT 1,200,000 dollars"},
    /* 138 */ {"R1", -500000, "PROPERTY TAXES PAY 500,000 dollars"},
    /* 139 */ {"Y", 2000000, "SELL CATTLE RANCH COLLECT 2,000,000 dollars"},
    /* 140 */ {"S14", -1000000, "TORNADO HITS HOME PAY 1,000,000 dollars IF NOT INSURED"},
    /* 141 */ {"Y", -100000, "BUY FASHION WARDROBE PAY 100,000 dollars"},
    /* 142 */ {"R7", 0, "0"},
    /* 143 */ {"Y", 2400000, "T V GAME SHOW WINNER COLLECT 2,400,000 dollars"},
    /* 144 */ {"Y", 30000, "COLLECT 30,000 dollars ON OLD DEBTS"},
    /* 145 */ {"Y", -700000, "ROBBED PAY 700,000 dollars"},
    /* 146 */ {"S12", 2400000, "IF YOU HAVE LIFE INSURANCE COLLECT 2,400,000 dollars"},
    /* 147 */ {"S10", 4800000, "STRIKE OIL COLLECT 4,800,000 dollars IF YOU OWN STOCK"},
    /* 148 */ {"S7", 200000, "LUCKY DAY COLLECT 200,000 dollars OR TRY FOR 3,000,000 dollars"},
    /* 149 */ {"S8", 2000000, "REVENGE SUE FOR DAMAGES"},
    /* 150 */ {"Y", -200000, "EUROPEAN TOUR PAY 200,000 dollars"},
    /* 151 */ {"R4", 0, "0"},
    /* 152 */ {"Y", -400000, "BUY RARE COINS PAY 400,000 dollars"},
    /* 153 */ {"Y", -700000, "WORLD CRUISE PAY 700,000 dollars"},
    /* 154 */ {"R8", 0, "DAY OF RECKONING"},
    /* 155 */ {"S10", 6000000, "IF YOU OWN STOCK SELL COLLECT 6,000,000 dollars"},
    /* 156 */ {"Y", -200000, "BUY PHONY DIAMOND PAY 200,000 dollars"},
    /* 157 */ {"R9", 0, "IF YOU HAVE LIFE INSURANCE COLLECT 2,400,000 dollars"},
    /* 158 */ {"R10", 0, ""},  // composed by retirementText
}};

// The handler number: the code without its letter ("Y" has none).
int numberOfCode(std::string_view code)
{
    // Stays 0 when there is nothing to parse, so 0 means a code without a number, as with the
    // plain "Y" spaces.
    int n = 0;
    // Skips the one letter and reads the digits up to the end of the view, which needs no
    // terminating null. "S10" gives 10 and "W4" gives 4. If no digit follows the letter,
    // from_chars leaves n untouched and the result is still 0, which is why its error code can be
    // ignored.
    if (code.size() > 1) std::from_chars(code.data() + 1, code.data() + code.size(), n);
    // The letter is lost here, and the number is not unique without it: "S1", "R1" and "W1" all
    // give 1. A caller that picks a handler needs the code's letter as well.
    return n;
}

// The places the rules name are where the table has them.
static_assert(kBoard[kBusinessStart].code == "R2" && kBoard[kRoadsJoin + 1].code == "R4");
// The two spaces that pay for the number just spun, an 8 at 65 and a 3 at 105. Each code occurs
// once in the table, so a row inserted or removed before either one stops the build here.
static_assert(kBoard[65].code == "S11" && kBoard[105].code == "S15");
// The second half checks where going back from the bridge ends. With the 15 spaces its text names,
// that is 131 - 15 = 116, a plain "Y" space. Changing the distance without the text, or the
// reverse, is not caught as long as the landing space is still a "Y".
static_assert(kBoard[131].code == "S17" && kBoard[131 - kBridgeOutSpaces].code == "Y");
// Each of these codes stands in one row only, so the constants must be exactly 154, 157 and 158.
// The last check also guards the table's length: with too few rows the array would be filled up
// with empty ones without an error, and "R10" would not be found at kLastSpace.
static_assert(kBoard[kDayOfReckoningSpace].code == "R8" && kBoard[kLifeInsuranceBonusSpace].code == "R9" &&
              kBoard[kLastSpace].code == "R10");

}  // namespace

// The reference points into the constant table, so it stays valid for the whole run and may be
// kept.
const Space& boardSpace(int number)
{
    // Tested while the number is still signed: a negative one cast to size_t would become a huge
    // index. So -3, 0 and 159 all give the filler row, and a caller gets no error for a number off
    // the board.
    if (number < 1 || number > kLastSpace) return kBoard[0];
    return kBoard[static_cast<size_t>(number)];
}

// Builds the text of the last space from the cash held on reaching it. Both limits are inclusive,
// and cash below them, negative included, leaves just the closing words.
std::string retirementText(Money cash)
{
    std::string text;
    if (cash >= kMultiMillionaire) text = "Mull tie ";
    // Not an else: the higher rank is a prefix to this word, so cash that meets both limits gives
    // "Mull tie MILLIONAIRE RETIRE IN STYLE". Each piece ends in a space to keep the words apart.
    if (cash >= kMillionaire) text += "MILLIONAIRE ";
    return text + "RETIRE IN STYLE";
}

// The cash matters only at kLastSpace; for any other number it is ignored.
SpaceReached spaceReached(int number, Money cash)
{
    const Space& space = boardSpace(number);
    // The strings are copies, so the result does not depend on the table. Both arms of the choice
    // are made std::string, so the text composed for the last space is owned too and not a view of
    // a temporary. For 35 the result is "S5", the car accident text, -120000 and 5; the amount is
    // passed on as it stands, and whether the player is insured is not looked at here.
    return {std::string(space.code), number == kLastSpace ? retirementText(cash) : std::string(space.text),
            space.amount, numberOfCode(space.code)};
}

}  // namespace game
