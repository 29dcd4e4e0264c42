#include "game_menu/Menu.h"

#include <algorithm>

#include "game_menu/ConsoleProgram.h"
#include "speech_console/Console.h"
#include "speech_console/Text.h"

namespace menu {

using platform::Speech;

namespace {

// The title music plays at least this long (seconds), however fast the start.
constexpr double kTitleSeconds = 2.25;
// The menu speaks a little below full volume, as it always has.
constexpr int kSpeechVolume = 90;
// The title music plays at full loudness.
constexpr int kMusicVolume = 0;
// The exit entry's label less its extension, as it is announced.
const std::string kExitWord = "exit";

std::string withoutExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

class GameMenu {
public:
    explicit GameMenu(platform::Platform& platform) : platform_(platform), con_(consoleProgram(), platform) {}

    void run();

private:
    void instructions();
    void mainLoop();
    // Loaded from its start, at full loudness, at its own rate + 1; not playing.
    void loadTitleMusic();
    // The entry after selectedGame_ whose name starts with c, or -1.
    int findByLetter(const std::string& c) const;
    void ending() { ending_ = true; }

    platform::Platform& platform_;
    console::Console con_;
    std::vector<Entry> gameList_;  // place 0 is the exit entry
    int gameCount_ = 0;
    int selectedGame_ = 0;
    // The instructions have been said once: from then on they start with
    // the keys of the settings.
    bool instructionsSaid_ = false;
    // The menu is ending: a close request is no longer refused with a beep.
    bool ending_ = false;
};

void GameMenu::run()
{
    platform::Speech& speech = platform_.speech();
    platform::Sound& sound = platform_.sound();
    platform::Window& window = platform_.window();

    // The window, and a close that only the ending lets through; until then
    // it acts as Escape. The window itself opens with the title music (6.),
    // which need not wait for it.
    con_.onCloseRequest([this, &window] {
        con_.readAsKey(Key::Escape);
        if (!ending_) window.beep();
    });

    // The speech object and its voices.
    if (!con_.startVoices()) return ending();

    // The title music must be whole.
    if (!con_.soundsWhole()) {
        con_.sayDamagedSounds();
        con_.speakClosingWords("Exiting program");
        return ending();
    }

    loadTitleMusic();
    const double musicStart = platform_.clock().monotonic();
    sound.play(true);
    window.show(" Corvanworks Game Menu  By Tav Corvan ");

    // The data folder and the readme.
    con_.chooseDataFolder();
    con_.writeReadmeOnce();

    // The voice and rate of the last time.
    ending_ = false;
    con_.useVoice(console::kDefaultVoice);
    con_.useRate(speech.rate());
    con_.readSettings();
    speech.setVoice(con_.settings().voice());
    speech.setRate(con_.settings().rate());
    speech.setVolume(kSpeechVolume);
    speech.speak(" ", Speech::kWait);

    // The music plays for a while, however fast the start was.
    const double played = platform_.clock().monotonic() - musicStart;
    if (played < kTitleSeconds) con_.pauseFor(kTitleSeconds - played);
    sound.stop();

    // The welcome; then, once, a word when the settings cannot be kept.
    con_.sayQueued("welcome to corvanworks games");
    if (const std::string warning = con_.unkeptWarning(); !warning.empty()) con_.sayQueued(warning);
    instructionsSaid_ = false;
    instructions();

    platform::Files& disk = platform_.files();
    gameList_ = listPrograms(disk, disk.currentDirectory());
    gameCount_ = static_cast<int>(gameList_.size());
    gameList_.insert(gameList_.begin(), Entry{kExitWord, kExitWord, "exit.tav"});

    selectedGame_ = 0;
    mainLoop();
}

void GameMenu::loadTitleMusic()
{
    platform::Sound& sound = platform_.sound();
    con_.loadSound("zindle1.wav");
    sound.setPosition(0);
    sound.setVolume(kMusicVolume);
    sound.setFrequency(sound.frequency() + console::SoundState::kAboveOwnRate);
}

void GameMenu::instructions()
{
    if (instructionsSaid_) {
        con_.sayQueued(std::string("Press the control key to adjust the rate of the speech.") +
                       " Press the f12 key to change voices.");
    }
    instructionsSaid_ = true;
    con_.sayQueued("use the up and down arrow keys or press the first letter of the game");
    con_.sayQueued("then press enter to play that game");
}

int GameMenu::findByLetter(const std::string& c) const
{
    if (gameCount_ == 0) return -1;
    int k = selectedGame_;
    int wraps = 0;
    for (;;) {
        ++k;
        if (k > gameCount_) {
            k = 1;
            ++wraps;
        }
        if (gameList_[static_cast<size_t>(k)].name.rfind(c, 0) == 0) return k;
        if (wraps > 2) return -1;
    }
}

void GameMenu::mainLoop()
{
    for (bool announce = true;;) {
        if (announce) con_.sayQueued(gameList_[static_cast<size_t>(selectedGame_)].spoken);
        announce = true;

        const console::Taken taken = con_.waitForKey();
        con_.stopSpeech();
        const Key code = taken.key;
        if (code == Key::Enter) {
            platform_.sound().release();
            if (selectedGame_ != 0) {
                const Entry& game = gameList_[static_cast<size_t>(selectedGame_)];
                if (platform_.system().launch(game.fileName)) return;
                // Not started: the menu stays, on that entry, with its music
                // back for the voice choice.
                loadTitleMusic();
                con_.sayQueued("sorry, " + game.spoken + " could not be started");
                announce = false;
                continue;
            }
            con_.speakClosingWords("Thank you for playing Corvanworks games");
            con_.speakClosingWords("Exiting program");
            return ending();
        }
        if (code == Key::Escape) {
            selectedGame_ = 0;
        } else if (code == Key::Up) {
            selectedGame_ = selectedGame_ - 1 < 0 ? gameCount_ : selectedGame_ - 1;
        } else if (code == Key::Down) {
            selectedGame_ = selectedGame_ + 1 > gameCount_ ? 0 : selectedGame_ + 1;
        } else if (taken.promptAgain) {
            // F1, or F12 or Control, whose routines end as F1: after the
            // instructions the player hears where they stand again. With
            // nothing listed there is only the exit entry, so nothing more.
            instructions();
            con_.clearKeys();
            announce = gameCount_ > 0;
        } else if (isLetter(code)) {
            const int k = findByLetter(con_.keys().lastChar());
            if (k >= 0 && k != selectedGame_) {
                selectedGame_ = k;
            } else {
                announce = false;
            }
        } else {
            con_.clearKeys();
            announce = false;
        }
    }
}

}  // namespace

std::vector<Entry> listPrograms(platform::Files& files, const std::string& folder)
{
    struct Named {
        std::string lowerName;
        Entry entry;
    };
    std::vector<Named> found;
    for (const std::string& name : files.listPrograms(folder)) {
        std::string lowerName = console::text::lower(name);
        if (lowerName == "zindle") continue;  // the menu itself
        const std::string shortName = withoutExtension(lowerName);
        // A program that would be announced as the exit entry is ("exit.sh")
        // is told apart by ear: Enter on it starts it.
        std::string spoken = shortName == kExitWord ? "the program " + lowerName : shortName;
        found.push_back({lowerName, {shortName, std::move(spoken), name}});
    }
    std::sort(found.begin(), found.end(), [](const Named& a, const Named& b) {
        return a.lowerName != b.lowerName ? a.lowerName < b.lowerName : a.entry.fileName < b.entry.fileName;
    });
    std::vector<Entry> programs;
    for (Named& n : found) programs.push_back(std::move(n.entry));
    return programs;
}

void run(platform::Platform& platform)
{
    try {
        GameMenu(platform).run();
    } catch (const platform::Terminated&) {
        // Told to end (logout, shutdown, Ctrl+C): nothing more to say or start.
    }
}

}  // namespace menu
