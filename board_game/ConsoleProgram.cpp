/*
 * Builds the console::Program that Game's constructor hands to its console: file names, texts,
 * prompts, the sound sizes to check, the special keys and a rules object. The readme, the spoken
 * instructions and the key help are put together from shared sentences, with the lines that differ
 * written out in each. GameRules holds no state of its own; its methods work on the console they
 * are given and, through it, on the game attached there, which may be missing. settingsText and
 * readSettingsAfterRate are two sides of one file layout and must change together.
 */
#include "board_game/ConsoleProgram.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "board_game/StatusTexts.h"
#include "speech_console/Console.h"
#include "speech_console/Contact.h"
#include "speech_console/Files.h"
#include "speech_console/Pacing.h"
#include "speech_console/Text.h"

namespace game {

namespace {

// The sentences that the readme and the spoken texts share.
constexpr const char* kTitle = "Vorra game instructions.";
constexpr const char* kObject =
    "The object of the board game of vorra is to retire with the most money.  To play, you spin the wheel "
    "and move that many spaces on the board.";
constexpr const char* kQuestions =
    "Along the way you will be asked such questions as if you want to go to college, buy insurance, buy "
    "stocks etc.";
constexpr const char* kLuckyDay =
    "If you land on a lucky day you will be asked to pick 2 numbers between 1 and 10.  You then spin the "
    "wheel and if it lands on one of the numbers you picked you win.";
constexpr const char* kStock =
    "If you buy stock and play the stock market you spin the wheel.  If it lands on 1, 2 or 3 you lose "
    "money, If it lands on 4, 5, 6, or 7 you break even, If  it lands on 8, 9 or 10, you win money.";
constexpr const char* kEnd = "The game ends just past the day of reckoning at space 154.";
constexpr const char* kKeysTitle = "Special Key Instructions.";
constexpr const char* kF1 = "F1. repeat turn.";
constexpr const char* kF11 = "F11. adjust volume of speech and sounds.";
constexpr const char* kF12 = "F12. change voice.";
constexpr const char* kControl = "Control Key. adjust rate of speech.";
constexpr const char* kEscape = "Escape Key. exit or save game.";

// Puts one blank before every piece except the first, so "a" and "b" give "a b". Blanks inside a
// piece are kept: one that ends in two blanks is followed by three.
std::string joined(std::initializer_list<const char*> pieces)
{
    std::string out;
    for (const char* piece : pieces) {
        if (!out.empty()) out += " ";
        out += piece;
    }
    return out;
}

std::string readme()
{
    using namespace console::contact;
    // Each string is one line of the readme, and the empty ones are its blank lines. The lines
    // written out here rather than taken from a constant have a twin in the spoken texts below
    // with other spelling, so a change to one needs the same change in the other.
    return console::files::crlfLines({
        "Thank you for checking out the game of Vorra version 4  By Tav Corvan.",
        "",
        kTitle,
        kObject,
        kQuestions,
        kLuckyDay,
        kStock,
        "If you choose 1 for the number of players you will automatically have a computer opponent.  Other "
        "wise you will be asked if you want one.",
        kEnd,
        "",
        kKeysTitle,
        kF1,
        "F2. read game instructions.",
        "F3. read special key instructions.",
        kF11,
        kF12,
        kControl,
        kEscape,
        "",
        "If you have any questions, comments or whatever about the game, please write or call",
        "",
        kEmail,
        kWeb,
        kTelephone,
        kTown,
        "",
    });
}

std::string instructions()
{
    return joined({
        kTitle,
        kObject,
        kQuestions,
        kLuckyDay,
        kStock,
        "If you choose 1 for the number of players you will automatically have A. computer opponent.  Other "
        "wise you will be asked if you want one.  ",
        kEnd,
    });
}

std::string specialKeyHelp()
{
    // "reed" stands here where the readme has "read", which is why the F2 and F3 lines are not
    // among the shared constants.
    return joined({
        kKeysTitle,
        kF1,
        "F2. reed game instructions.",
        "F3. reed special key instructions.",
        kF11,
        kF12,
        kControl,
        kEscape,
    });
}

// Where the console's routines go the game's way: every seat has a voice,
// a rate and a volume of its own, and the settings file keeps the volumes.
class GameRules final : public console::ProgramRules {
public:
    // The lines by index: 0 the voice, 1 the rate, 2 the sound volume, then one for each seat, so
    // seat 1 is at index 3.
    std::string settingsText(console::Console& con) const override;
    void readSettingsAfterRate(const std::vector<std::string>& lines, console::Console& con) const override;
    // A returning player: yes/no questions start on no.
    void settingsFound(console::Console& con) const override { con.startYesNoOn(console::Answer::No); }
    console::AfterRoutine changeVoice(console::Console& con) const override;
    console::AfterRoutine rateSet(console::Console& con) const override
    {
        // The rate heard at once on the line that was waiting.
        con.pauseFor(console::kBeforeLastPromptPause);
        con.platform().speech().speak(con.transcript().lastPrompt(), platform::Speech::kWait);
        // The prompt has just been said above, so the console is not asked to say it again, as
        // changeVoice asks it to.
        return console::AfterRoutine::Nothing;
    }
    bool specialKeysFromStart() const override { return false; }
    bool speakingForgetsKeys() const override { return true; }
    bool clearingForgetsTypeAhead() const override { return true; }
};

std::string GameRules::settingsText(console::Console& con) const
{
    using console::text::numberText;
    // The first line stays empty until somebody has sat down; then it keeps
    // the first seat's voice. The sound volume and every seat's speech
    // volume follow the rate.
    std::string data;
    const console::GameView* game = con.game();
    if (game && game->playerCount() > 0) {
        // The number written is read back from the console's settings after this call, so saving
        // also leaves the console on seat 1's voice.
        con.useVoice(game->seatVoice(1));
        data += numberText(con.settings().voice());
    }
    const console::Settings& settings = con.settings();
    // The line break comes first because it ends the voice line, even an empty one. Without it the
    // rate would move up to index 0 and every later value with it.
    data += "\r\n" + numberText(settings.rate()) + "\r\n" + numberText(settings.soundVolume()) + "\r\n";
    for (int seat = 1; seat <= console::kMaxSeats; ++seat) data += numberText(settings.seatVolume(seat)) + "\r\n";
    return data;
}

void GameRules::readSettingsAfterRate(const std::vector<std::string>& lines, console::Console& con) const
{
    using console::files::settingValue;
    // Without a usable value the volume in force stays as it is; the same holds for each seat
    // below.
    if (const auto volume = settingValue(lines, 2, console::kQuietestSoundVolume, console::kFullSoundVolume, false))
        con.useSoundVolume(*volume);
    for (int seat = 1; seat <= console::kMaxSeats; ++seat) {
        // Seat volumes follow the sound volume at index 2: seat 1 reads index 3, seat 2 index 4.
        if (const auto volume = settingValue(lines, 2 + static_cast<std::size_t>(seat), console::kSilentSeatVolume,
                                             console::kFullSeatVolume, false)) {
            con.useSeatVolume(seat, *volume);
        }
    }
}

console::AfterRoutine GameRules::changeVoice(console::Console& con) const
{
    using console::Answer;
    using platform::Key;
    platform::Speech& speech = con.platform().speech();
    platform::Sound& sound = con.platform().sound();
    // The current seat's voice, only where the game allows it.
    if (!con.gates().specialKeys()) return console::AfterRoutine::Nothing;
    con.clearKeys();
    // The count comes before lastVoice is looked at, so the test below goes by the voices there
    // are now.
    con.countVoicesAgain();
    // At 0 there is no other voice to offer. The questions are skipped, but the steps after the
    // loop still run and the seat is given the voice in force.
    if (con.settings().lastVoice() != 0) {
        // The list always starts from the first voice.
        con.useVoice(console::kDefaultVoice);
        for (;;) {
            // Present the voice, with the chime while it is prepared.
            con.clearKeys();
            con.loadVoiceChime();
            sound.play(true);
            con.recreateVoice(con.settings().voice(), con.settings().rate(),
                              con.settings().seatVolume(con.currentPlayer()));
            // Waiting for this blank holds the chime until the new speech object has spoken once;
            // only then does it stop and the question begin.
            speech.speak(" ", platform::Speech::kWait);
            sound.stop();
            const Answer answer = con.askToUseThisVoice(true);
            if (answer == Answer::Yes) break;
            // Neither yes nor no: the same voice is presented again, and the list does not move
            // on.
            if (answer == Answer::None) continue;
            // On to the next voice.
            con.pumpUntil([&] { return !speech.speaking() || con.keys().last() != Key::None; },
                          console::EndsOn::AnyEvent);
            // A key typed during the wait cuts the speech short; otherwise it has already ended by
            // itself.
            if (con.keys().last() != Key::None) con.stopSpeech();
            con.useNextVoice();
        }
    }
    con.clearKeys();
    sound.release();
    con.pauseFor(console::kAfterSettingPause);
    // The loop changed only the console's setting; this gives the voice to the seat. Before the
    // first turn currentPlayer is 1, and in a room the game keeps the voice for this machine only.
    if (con.game()) con.game()->setSeatVoice(con.currentPlayer(), con.settings().voice());
    return console::AfterRoutine::SayPromptAgain;
}

}  // namespace

console::Program consoleProgram()
{
    console::Program p;
    p.settingsFile = "vorra.cfg";
    p.readmeFile = "vorra.txt";
    p.readme = readme();
    p.logFile = "vorralog.txt";
    // The date is known only when the heading is asked for, hence a function instead of a text.
    p.logHeading = [](const std::string& date) { return "The game of Vorra " + date + " By Tav Corvan\r\n\r\n"; };
    p.unkeptThings = "games and settings";
    p.rules = std::make_shared<GameRules>();
    using platform::Key;
    // F1 and Escape are named in the key help but are not in this list.
    p.specialKeys = {Key::Control, Key::F2, Key::F3, Key::F11, Key::F12};
    p.instructions = instructions();
    p.specialKeyHelp = specialKeyHelp();
    p.specialKeyAfterword = std::string(kStatusKeysLine) + " " + kBriskKeysLine;
    p.checkedSounds = {
        {"vorraspin.wav", kVorraspinSize},
        {"vorrastep.wav", kVorrastepSize},
        {"vorrattl.wav", kVorrattlSize},
    };
    // Sounds to be played are named without ".wav", unlike the files checked above.
    p.voiceChime = "vorrachan";
    p.volumeSample = "vorrastep";
    p.volumesNotYet = " Please wait until after you have entered all of the players names. ";
    // Name and seat are filled in at each call: "Ann" and 2 give "the volume of Ann player number
    // 2 or the down arrow key".
    p.seatVolumePrompt = [](const std::string& name, int seat) {
        return " Press the up arrow key to raise the volume of " + name + " player number " +
               console::text::numberText(seat) + " or the down arrow key to lower it." +
               " Press the enter key when the volume is set the way that you want it. ";
    };
    // The first piece is made a std::string because two plain literals cannot be joined with +.
    p.soundVolumePrompt = std::string(" press the up arrow key to raise the volume of the sounds") +
                          " or press the down arrow key to lower them. " +
                          " Press the enter key when you have them set the way that you want them. ";
    return p;
}

}  // namespace game
