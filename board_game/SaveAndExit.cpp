// The escape menu, the saved game in both directions, and every way out.
#include "board_game/Game.h"
#include "board_game/SavedGame.h"
#include "speech_console/Text.h"

namespace game {

using platform::Speech;

namespace {

// Ten seats of long names fit many times over; anything larger is not ours.
constexpr std::size_t kSavedGameLimit = 1 << 20;

}  // namespace

std::string Game::dataPath(const std::string& name)
{
    const std::string found = platform_.files().find(con_.dataFolder(), name);
    return found.empty() ? con_.dataFolder() + "/" + name : found;
}

void Game::escapeMenu()
{
    // In a room the menu is each machine's own: its player leaves the room
    // (the others hear so), and only the room's creator saves its game.
    const console::Console::AnswerKeys answers = con_.sharedAnswers();
    con_.shareAnswers(nullptr);
    for (;;) {
        con_.clearKeys();
        queue(" press e to exit game, s to save game, or r to resume game");
        con_.logSpokenLines(true);
        con_.keyOrWait();
        const Key code = con_.keys().last();
        if (code == Key::R) {
            con_.shareAnswers(answers);
            return;
        }
        if (code == Key::E) {
            // E always leaves, however the disk is.
            discardOrSayWhatStays();
            closingWordsAndExit();
        } else if (code == Key::S) {
            if (inRoom() && !room_->creatorHere) {
                con_.say("only the room's creator can save its game");
                continue;
            }
            // With everybody finished there is nothing left to save: the
            // game ends, and its winner is named.
            if (state_.finishedCount == state_.playerCount) endOfGame();
            if (savePath()) {
                if (inRoom()) roomInputs_->endRoom("the room's creator saved the game");
                con_.speakClosingWords("game saved");
                closingWordsAndExit();
            }
            con_.say("sorry, but the game could not be saved");
        }
    }
}

bool Game::keepDamagedSavedGame()
{
    if (damagedSavedGame_.empty()) return true;
    if (platform_.files().keepAside(damagedSavedGame_, ".bad").empty()) return false;
    damagedSavedGame_.clear();
    return true;
}

bool Game::savePath()
{
    // A room's game is saved where the room keeps it, never over this
    // machine's own game.
    if (inRoom()) return platform_.files().writeAtomic(room_->savePath, encodeSavedGame(state_));
    if (!keepDamagedSavedGame()) return false;
    if (!platform_.files().writeAtomic(dataPath("vorra.sav"), encodeSavedGame(state_))) return false;
    // The saved game is the one to resume now.
    platform_.keepGameInPlay("");
    return true;
}

void Game::keepGameInPlay()
{
    // A room keeps its game in its log.
    if (inRoom()) return;
    GameState kept = state_;
    // Before the first turn: the next one is seat 1's.
    if (kept.currentPlayer < 1 || kept.currentPlayer > kept.playerCount) kept.currentPlayer = kept.playerCount;
    platform_.keepGameInPlay(encodeSavedGame(kept));
}

bool Game::discardPath()
{
    // The game left is no game to resume, whatever stays of the saved one.
    platform_.keepGameInPlay("");
    // A damaged file that could not be kept aside holds no game to resume.
    if (!keepDamagedSavedGame()) return true;
    platform::Files& files = platform_.files();
    const std::string path = dataPath("vorra.sav");
    if (files.writeAtomic(path, kNoSavedGameMarker)) return true;
    // Nothing to resume by mistake when there was no game on disk.
    const auto old = files.readHead(path, kSavedGameLimit);
    return !old || holdsNoGame(*old);
}

void Game::discardOrSayWhatStays()
{
    // This machine's own saved game is no business of a room's.
    if (inRoom()) return;
    if (!discardPath()) {
        con_.say("sorry, but the earlier saved game could not be removed, and it will be resumed at the next start");
    }
}

std::optional<GameState> Game::readSavedGame(const std::string& path, DamagedGame damaged)
{
    // The whole file is read and checked before anything changes. The
    // marker holds no game; anything else that is no game is damaged.
    const auto bytes = platform_.files().readHead(path, kSavedGameLimit);
    if (bytes && holdsNoGame(*bytes)) return std::nullopt;
    auto game = bytes ? decodeSavedGame(*bytes) : std::nullopt;
    if (game) return game;
    if (damaged == DamagedGame::KeptLater) {
        // Moved aside before anything is written in its place.
        damagedSavedGame_ = path;
        return std::nullopt;
    }
    const std::string aside = platform_.files().keepAside(path, ".bad");
    if (aside.empty()) {
        // Tried again before anything is written in its place.
        damagedSavedGame_ = path;
        con_.say("sorry, but the saved game could not be read, and it stays as it is, a new game begins");
    } else {
        con_.say("sorry, but the saved game could not be read, it is kept as " + aside.substr(aside.rfind('/') + 1) +
                 ", a new game begins");
    }
    return std::nullopt;
}

void Game::restoreSavedGame(const GameState& game)
{
    platform::Speech& speech = platform_.speech();
    platform::Sound& sound = platform_.sound();

    con_.everyoneSeated();
    con_.say(" getting saved game ");
    con_.loadVoiceChime();
    sound.play(true);

    // A voice no longer installed is the first one.
    state_ = voicesInstalled(game, con_.settings().lastVoice());
    con_.startRecording();

    // Every player's voice once, silently; seat 1's stays.
    for (int seat = state_.playerCount; seat >= 1; --seat) {
        speech.recreate();
        speech.setVoice(state_.seat(seat).playerVoice);
        speech.setRate(con_.settings().rate());
        speech.setVolume(kUnheardSpeechVolume);
        speech.speak(" ", Speech::kWait);
    }

    con_.pauseFor(kAfterVoicesPause);
    sound.stop();
    sound.release();
    con_.logSpokenLines(true);
    con_.startYesNoOn(Answer::Yes);
}

void Game::closingWordsAndExit()
{
    con_.closeLog();
    con_.speakClosingWords("Thank you for playing P C vorra By Tav Corvan");
    exitSequence();
}

void Game::exitSequence()
{
    platform::Speech& speech = platform_.speech();
    platform::Window& window = platform_.window();

    exiting_ = true;
    platform_.sound().release();
    if (settingsLoaded_) con_.saveSettings();
    con_.logSpokenLines(false);
    // Nothing more is written: a game started from the menu may begin.
    gameLock_.reset();

    // The menu program, from the current directory.
    bool started = false;
    platform::Files& files = platform_.files();
    for (const std::string& name : files.listPrograms(files.currentDirectory())) {
        if (console::text::lower(name) != kMenuProgram) continue;
        speech.speak("", Speech::kPurge);
        started = platform_.system().launch(name);
        break;
    }
    if (!started) {
        window.beep();
        con_.pauseFor(kBetweenBeepsPause);
        window.beep();
        con_.pauseFor(kBetweenBeepsPause);
        con_.say("Sorry, but I could not find the Corvanworks game menu program.");
        con_.pauseFor(kAfterNoMenuPause);
        speech.speak("", Speech::kPurge);
    }
    // Out through run() rather than exit(), so every destructor still runs.
    throw ProgramEnd{};
}

void Game::onTerminated()
{
    // Ended from outside: the settings are kept, the saved game is not
    // touched, and nothing is started. Silent at once, however long the
    // settings take to reach the disk.
    con_.stopSpeech();
    // The exit sequence has kept them already, and let the next game in.
    if (exiting_) return;
    con_.closeLog();
    exiting_ = true;
    platform_.sound().release();
    if (settingsLoaded_ && !con_.dataFolder().empty()) con_.writeSettings();
}

}  // namespace game
