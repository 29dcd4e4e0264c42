#include "speech_console/Console.h"
#include "speech_console/Contact.h"
#include "speech_console/Files.h"
#include "speech_console/Text.h"

namespace console {

using platform::Speech;

namespace {

constexpr int kDocumentsFolder = 5;

// The sentences that the readme and the spoken texts share.
constexpr const char* kTitle =
    "Vorra game instructions.";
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
constexpr const char* kEnd =
    "The game ends just past the day of reckoning at space 154.";
constexpr const char* kKeysTitle =
    "Special Key Instructions.";
constexpr const char* kF1 =
    "F1. repeat turn.";
constexpr const char* kF11 =
    "F11. adjust volume of speech and sounds.";
constexpr const char* kF12 =
    "F12. change voice.";
constexpr const char* kControl =
    "Control Key. adjust rate of speech.";
constexpr const char* kEscape =
    "Escape Key. exit or save game.";

std::string joined(std::initializer_list<const char*> pieces)
{
    std::string out;
    for (const char* piece : pieces) {
        if (!out.empty()) out += " ";
        out += piece;
    }
    return out;
}

std::string boardGameReadme()
{
    using namespace contact;
    return files::crlfLines({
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

std::string menuReadme()
{
    using namespace contact;
    return files::crlfLines({
        "Thank you for checking out the Corvanworks game menu system By Tav Corvan.",
        "",
        "In the game menu program use the up and down arrow keys or press the first letter of the game, then "
        "press enter to play that game.",
        "",
        "The game menu special keys are;",
        "Control key = adjust the rate of the speech.",
        "The f12 key = change the voice.",
        "",
        "If you have any questions, comments or what ever, please contact;",
        "",
        kEmail,
        kWeb,
        kTelephone,
        kTown,
    });
}

}  // namespace

std::string Console::specialFolder(int folderId)
{
    return folderId == kDocumentsFolder ? platform_.system().documentsFolder() : "";
}

void Console::chooseDataFolder()
{
    platform::Files& disk = platform_.files();
    // The user's documents folder.
    const std::string path = specialFolder(kDocumentsFolder);
    pumpEvents();
    // Without one, the files stay beside the program.
    if (path.empty()) {
        dataFolder = disk.currentDirectory();
        return;
    }
    // Its corvanworks folder, as it is spelled when it exists already.
    const std::string found = disk.find(path, "corvanworks");
    if (!found.empty() && disk.isFolder(found)) {
        dataFolder = found;
        return;
    }
    const std::string created = path + "/corvanworks";
    // A documents folder the user may not write to is as good as none.
    if (disk.makeFolder(created)) {
        dataFolder = created;
    } else {
        unmadeFolder_ = created;
        dataFolder = disk.currentDirectory();
    }
    pumpEvents();
}

std::string Console::unkeptWarning()
{
    if (platform_.files().canWrite(dataFolder)) return "";
    const std::string where = unmadeFolder_.empty() ? dataFolder : unmadeFolder_ + " nor in " + dataFolder;
    return std::string(form_ == Form::BoardGame ? "sorry, but games and settings" : "sorry, but settings") +
           " cannot be kept, because nothing can be written in " + where;
}

void Console::writeReadmeOnce()
{
    platform::Files& disk = platform_.files();
    const std::string name = form_ == Form::BoardGame ? "vorra.txt" : "zindle.txt";
    if (dataFolder.empty() || !disk.find(dataFolder, name).empty()) return;
    disk.writeAtomic(dataFolder + "/" + name, form_ == Form::BoardGame ? boardGameReadme() : menuReadme());
}

void Console::readAloud(const std::string& text, const std::string& then)
{
    // Only where the game allows it.
    if (specialKeysEnabled == 0) return;
    clearKeys();
    speak(text, Speech::kQueue);
    if (!then.empty()) speak(then, Speech::kQueue);
    clearKeys();
    pauseFor(0.1);
    // Any key ends the reading.
    platform::Speech& speech = platform_.speech();
    pumpUntil([&] { return !speech.speaking() || lastKeyCode != Key::None; }, false);
    // The interrupted prompt speaks itself again.
    stopSpeech();
    clearKeys();
    lastKeyCode = Key::F1;
}

void Console::readInstructions()
{
    readAloud(joined({
        kTitle,
        kObject,
        kQuestions,
        kLuckyDay,
        kStock,
        "If you choose 1 for the number of players you will automatically have A. computer opponent.  Other "
        "wise you will be asked if you want one.  ",
        kEnd,
    }));
}

void Console::readSpecialKeys()
{
    readAloud(joined({
        kKeysTitle,
        kF1,
        "F2. reed game instructions.",
        "F3. reed special key instructions.",
        kF11,
        kF12,
        kControl,
        kEscape,
    }), game_ ? game_->specialKeysAfterword() : "");
}

}  // namespace console
