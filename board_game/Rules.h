#pragma once
// The rules of vorra in numbers: the board's places that the rules name, the
// prices, payouts and limits, the game's pacing and sound levels, and the
// names of the space codes' handlers.
// Each value stands here once, with the reason it has; the spoken texts that
// quote an amount ("PAY 100,000 dollars") say the same number in words.

#include <array>
#include <cstdint>

namespace game {

// Dollars. Single amounts reach 6,000,000 and a player's money tens of
// millions; 64 bits never overflow in a game.
using Money = std::int64_t;

// --- The board --------------------------------------------------------------

// The last spaces: the day of reckoning, the life-insurance bonus, and
// retirement on the last space of all.
constexpr int kDayOfReckoningSpace = 154;
constexpr int kLifeInsuranceBonusSpace = 157;
constexpr int kLastSpace = 158;
// Every token starts before space 1, the first space of the college road.
constexpr int kStart = 0;
// The business road begins after space 14 (the university degree): a player
// who goes into business, or a tornado that strikes (space 27), stands here.
constexpr int kBusinessStart = 14;
// The college road's professions (spaces 9 to 13) and the university degree
// put the token here, at the end of both roads, to step on to the first pay
// day at space 21.
constexpr int kRoadsJoin = 20;
// Sent back 10 spaces: a token on the business road stops at its start, one
// on the first spaces goes back to the start.
constexpr int kSendBackSpaces = 10;
// Space 131, the bridge out, sends the token back to space 116.
constexpr int kBridgeOutSpaces = 15;
// The space that pays only after a spin of 8 (space 65), the one that pays
// only after a spin of 3 (space 105): a move of that many steps.
constexpr int kStepsForSpace65 = 8;
constexpr int kStepsForSpace105 = 3;
// Positions past the board: above kOutOfPlay a seat no longer moves, and
// retirement (or an instant win) sets kRetired. Saved games hold these values.
constexpr int kOutOfPlay = 222;
constexpr int kRetired = 555;

// --- Money ------------------------------------------------------------------

// What every player starts with.
constexpr Money kStartCash = 100000;
// A promissory note: what a debt is settled with, and what paying one off
// costs at the start of a turn.
constexpr Money kNoteValue = 200000;
// Interest on every note held, at the pay days with interest.
constexpr Money kInterestPerNote = 10000;
// The offers: life and fire insurance, and stock.
constexpr Money kInsurancePrice = 100000;
constexpr Money kStockPrice = 500000;
// The stock market: a spin of 1 to 3 loses, 8 to 10 wins.
constexpr Money kMarketLoss = 600000;
constexpr Money kMarketWin = 1200000;
// Presents at a wedding or a birth, from each player: nothing for a spin of
// 1 to 3, the lower sum up to 7, the higher above.
constexpr Money kPresentsLow = 10000;
constexpr Money kPresentsHigh = 20000;
// Spin the wheel and collect (spaces 57 and 101): this times the number.
constexpr Money kCashPerNumberSpun = 10000;
// Buying car insurance at the start leaves this much: the start cash less
// the premium.
constexpr Money kCarInsuredCash = 90000;
// Lucky day: the prize when the wheel stops on one of the two numbers chosen.
constexpr Money kLuckyDayPrize = 3000000;
// Revenge: what a sued player pays, when they have it.
constexpr Money kDamages = 2000000;
// The day of reckoning: collected for each child, paid for each note.
constexpr Money kPerChild = 480000;
constexpr Money kPerNote = 250000;
// Space 157 pays the life-insured; the first to retire gets the bonus.
constexpr Money kLifeBenefit = 2400000;
constexpr Money kFirstToFinish = 2400000;

// Retirement's words: a millionaire, or a multi-millionaire, retires in style.
constexpr Money kMillionaire = 1000000;
constexpr Money kMultiMillionaire = 2000000;

// --- Pacing and sounds ------------------------------------------------------

// The title music plays this long (seconds) unless a key ends it.
constexpr double kTitleSeconds = 9.16;
// A short breath after the title lines, before the first question.
constexpr double kAfterTitlePause = 0.3;
// Before a question of the setup, so that it stands apart from the line before.
constexpr double kBeforeQuestionPause = 0.2;
// Each step of a move: a pause, then the step sound, played slower than the
// game's other sounds (11026) so that the steps tick lower and can be counted.
constexpr double kStepPause = 0.2;
constexpr int kStepSoundFrequency = 10000;
// Around the line of the notes paid off at pay day, so it is heard apart.
constexpr double kBeforePaidOffPause = 0.2;
constexpr double kAfterPaidOffPause = 0.3;
// A resumed game sounds every player's voice once at the lowest volume that
// still starts the engine's voice, so nobody hears it.
constexpr int kUnheardSpeechVolume = 1;
// The pause after those unheard voices, before the sound is let go.
constexpr double kAfterVoicesPause = 0.1;
// The two beeps when the menu cannot be found, and the pause after the word.
constexpr double kBetweenBeepsPause = 0.1;
constexpr double kAfterNoMenuPause = 0.2;
// The wait's cue follows the sound volume down to 10 dB below its own level
// and no further. Measured against espeak-ng's loudest 100 ms of voice 0 at
// full speech volume (A-weighted), the cue lies 8 dB below at full sound
// volume; at the lowest sound volume (50 dB down, where the steps are) it
// would lie 58 dB below and go unheard, at this floor 18 dB below: soft, but
// heard once the speech is over, and never louder than at full sound volume.
constexpr int kQuietestCue = -1000;
// The turn's end says its reminder of the keys at these of its waits in a
// game, and at none after the last of them.
constexpr std::array<int, 6> kReminderWaits = {1, 2, 5, 7, 10, 11};
// The computer's exclamation: said at a rate drawn from the slowest to the
// fastest, once, twice above the one rate and three times above the other:
// the faster, the more.
constexpr int kExclamationSlowestRate = -7;
constexpr int kExclamationFastestRate = 14;
constexpr int kExclamationTwiceAboveRate = 6;
constexpr int kExclamationThriceAboveRate = 11;
// In a room the exclamation's voice is drawn from this many, then taken
// round the voices of each machine, so that every machine draws alike.
constexpr int kRoomVoicePicks = 720720;  // divisible by every count from 1 to 16

// Counted up whenever a rule changes in a way the board's table does not
// show (a price, a payout, an order): the machines of a room compare it.
constexpr int kRulesRevision = 1;

// --- The handlers of the space codes ----------------------------------------

// "R1" to "R10": they act on every step onto the space.
enum class RoadEvent {
    CashAtOnce = 1,    // the amount is paid or collected on the way
    UniversityDegree,  // the degree's salary, and on to the first pay day
    BusinessSalary,    // a salary for those who have none
    PayDay,
    Marriage,  // presents, a honeymoon and a spin again
    Taxes,
    PayDayWithInterest,  // pay day, then the interest on notes
    DayOfReckoning,
    LifeInsuranceBonus,
    Retirement,
};

// "W1" to "W4": offers, asked on every step onto the space.
enum class Offer {
    LifeInsurance = 1,
    FireInsurance,
    Stock,
    StockMarket,  // only for those who own stock
};

// "S1" to "S17": they act when the move ends on the space.
enum class Landing {
    SpinAgain = 1,
    LoseTurn,
    Profession,      // the profession's salary, and on to the first pay day
    TornadoToStart,  // back to the start of the business road
    CarAccident,
    Children,
    LuckyDay,
    Revenge,
    SpinForCash,
    StockSpace,
    PaysAfterSpinOf8,
    LifeInsurancePayout,
    LoseAutoInsurance,
    FireOrTornado,
    PaysAfterSpinOf3,
    LoseFireInsurance,
    BridgeOut,  // back 15 spaces
};

}  // namespace game
