// Start-up, from the window to the first turn, and the setup of a new game.
#include "board_game/Game.h"
#include "board_game/Money.h"
#include "board_game/SavedGame.h"
#include "board_game/WrittenForms.h"

namespace game {

using platform::Speech;

void Game::closeAndSoundsChecked()
{
    // The window; a close request is refused while the game runs. The
    // window itself opens with the title music (8.), which need not wait
    // for it.
    con_.onCloseRequest([this] { closeRequest(); });

    // A braille display shows the game's spellings for the ear as written.
    platform_.setWrittenForms(writtenForms());

    // A voice for the damaged-sound message, then the sound files.
    platform_.speech().recreate();
    if (!con_.soundsWhole()) {
        con_.sayDamagedSounds();
        exitSequence();
    }
}

void Game::settingsAndVoices()
{
    // The defaults.
    con_.restoreStartState();

    // The settings of the last time.
    con_.readSettings();
    settingsLoaded_ = true;

    if (!con_.startVoices()) exitSequence();
}

void Game::startUp()
{
    closeAndSoundsChecked();

    // The data folder, then the readme. One game runs on a data folder at
    // a time, or a second one would overwrite the first one's saved game and
    // log: it ends at once, before it has written anything there.
    con_.chooseDataFolder();
    gameLock_ = platform_.files().lockExclusive(dataPath("vorra.lock"));
    // Something that cannot hold a lock in the lock file's place (a dangling
    // link, a FIFO) or a folder where none can be made must not let two games
    // in: the data folder itself is locked instead, as every game finds it.
    if (gameLock_->state() == platform::FileLock::State::Unavailable)
        gameLock_ = platform_.files().lockExclusive(con_.dataFolder());
    if (gameLock_->state() == platform::FileLock::State::Taken) {
        con_.say("sorry, but vorra is already running, and only one game can be played at a time");
        exitSequence();
    }
    con_.writeReadmeOnce();
    settingsAndVoices();

    titleWait();

    con_.recreateVoice(con_.settings().voice(), con_.settings().rate(), con_.settings().seatVolume(1));

    // The title lines; then, once, a data folder that keeps nothing.
    for (const char* line : {"PC", "vorra", "version 5 ", "By Tav Corvan "}) speak(line);
    if (const std::string warning = con_.unkeptWarning(); !warning.empty()) speak(warning);

    // The settings and help keys act from here on.
    con_.allowSpecialKeys(true);
    con_.pauseFor(kAfterTitlePause);

    // A new game starts with nobody seated.
    state_ = nobodySeated(state_);

    // A saved game is resumed without asking; a game left in play without
    // its way out (where the platform can lose one: a web page closed) goes
    // on from its last turn's end instead.
    const std::string saved = platform_.files().find(con_.dataFolder(), "vorra.sav");
    if (const auto left = decodeSavedGame(platform_.gameLeftInPlay())) {
        if (!saved.empty()) readSavedGame(saved, DamagedGame::KeptLater);
        con_.say("the last game was left before its end, it goes on from its last turn");
        restoreSavedGame(*left);
    } else if (!saved.empty()) {
        if (const auto game = readSavedGame(saved, DamagedGame::KeptAside)) restoreSavedGame(*game);
    }

    // The game log: appended to for a resumed game, new otherwise.
    con_.openLog(state_.playerCount > 0);
    con_.pumpEvents();

    // A resumed game goes straight on; one with nothing left to play ends.
    if (state_.playerCount > 0) {
        if (state_.finishedCount == state_.playerCount) endOfGame();
        return;
    }
    newGameSetup();
}

void Game::titleWait()
{
    platform::Speech& speech = platform_.speech();
    platform::Clock& clock = platform_.clock();

    con_.playLooped("vorrattl");
    // The wait counts from the moment the window takes keys.
    platform_.window().show(" Vorra  By Tav Corvan ");
    const double start = clock.monotonic();
    speech.setVoice(con_.settings().voice());
    con_.clearKeys();
    speech.speak(" ", Speech::kWait);
    con_.pumpEvents();
    for (;;) {
        const double elapsed = clock.monotonic() - start;
        if (keyPending() || elapsed > kTitleSeconds) break;
        con_.waitEvents(kTitleSeconds - elapsed, console::EndsOn::KeyPress);
    }
    platform_.sound().stop();
    platform_.sound().release();
    con_.clearKeys();
}

void Game::offerReading(const std::string& question, console::AfterRoutine (console::Console::*reading)())
{
    for (;;) {
        con_.clearKeys();
        queue(question);
        con_.askYesNo();
        if (con_.prompts().answer() == Answer::No) return;
        if (con_.prompts().answer() == Answer::Yes) {
            platform_.speech().speak(" ", Speech::kWait);
            // The question comes again after any reading.
            (con_.*reading)();
        }
        con_.clearKeys();
    }
}

void Game::newGameSetup()
{
    // The instructions and the special keys, as often as wanted.
    offerReading("Would you like to read the instructions?", &console::Console::readInstructions);
    offerReading("Would you like to read the special key instructions?", &console::Console::readSpecialKeys);

    askPlayerCount();
    askComputerPlayer();

    // Nothing of an earlier game stays with a seat.
    state_ = seatsCleared(state_);

    // The chime that plays while a voice gets ready.
    con_.loadVoiceChime();

    // Every seat in order.
    for (state_.currentPlayer = 1; state_.currentPlayer <= state_.playerCount; ++state_.currentPlayer) {
        setUpSeat();
    }

    gameUnderWay();
}

void Game::gameUnderWay()
{
    platform::Sound& sound = platform_.sound();
    // The game is under way, in the first player's voice.
    // Until the first turn the seat counter stands past the last seat, and
    // F12 and Control act for seat 1.
    sound.setPosition(0);
    sound.play(true);
    con_.everyoneSeated();
    con_.recreateVoice(spokenVoice(1), con_.settings().rate(), con_.settings().seatVolume(1));
    platform_.speech().speak(" ", Speech::kWait);
    sound.stop();
    sound.release();
    con_.clearKeys();

    // The log is written from here on; a rate changed at this prompt is seat 1's.
    con_.logSpokenLines(true);
    queue("Press Any Key to Start the Game");
    con_.keyOrWait();

    // What is said from the first turn on is kept for the replay.
    con_.startRecording();
}

void Game::askPlayerCount()
{
    for (;;) {
        // A key left from the last question is no answer to this one.
        con_.startYesNoOn(Answer::Yes);
        con_.clearKeys();
        queue("press a number for the number of players");
        // A key pressed while the question was spoken counts.
        con_.keyOrWait();
        con_.echoKey();
        // Only the main keyboard's digits 1 to 9.
        const std::string& c = con_.keys().lastChar();
        state_.playerCount = c.size() == 1 && c[0] >= '1' && c[0] <= '9' ? c[0] - '0' : 0;
        // Anything but a digit 1 to 9 asks again.
        if (state_.playerCount < 1) {
            con_.clearKeys();
            continue;
        }
        for (;;) {
            con_.pauseFor(kBeforeQuestionPause);
            queue(" is, " + countText(state_.playerCount) + ", correct for the number of players?");
            con_.askYesNo();
            if (con_.prompts().answer() == Answer::Yes) return;
            if (con_.prompts().answer() == Answer::No) break;
            con_.clearKeys();
        }
    }
}

void Game::askComputerPlayer()
{
    con_.pauseFor(kBeforeQuestionPause);
    bool joins = state_.playerCount == 1;
    while (!joins) {
        queue("May I, the computer play?");
        con_.askYesNo();
        if (con_.prompts().answer() == Answer::No) return;
        if (con_.prompts().answer() == Answer::Yes) {
            platform_.speech().speak("Thanks", Speech::kWait);
            joins = true;
        } else {
            con_.clearKeys();
        }
    }
    state_.playerCount += 1;
    state_.computerSeat = state_.playerCount;
}

void Game::setUpSeat()
{
    const int seat = state_.currentPlayer;
    Seat& s = player();

    // Every seat after the first starts its voice choice at the first voice.
    if (seat > 1) con_.useVoice(console::kDefaultVoice);

    if (seat == state_.computerSeat) {
        // The computer's name and voice.
        askComputerName();
        s.playerVoice = con_.settings().voice();
        s.playerRate = con_.settings().rate();
        s.playerName = con_.prompts().enteredText();
    } else {
        enterName();
        if (con_.settings().lastVoice() != 0) chooseVoice();
    }

    s.playerVoice = con_.settings().voice();
    s.cash = kStartCash;
    // The computer's questions and answers are cut as a turn's lines are.
    const bool computer = seat == state_.computerSeat;
    if (computer) con_.allowCutting(true);
    askCarInsurance();
    askCollege();
    if (computer) con_.allowCutting(false);
    s.playerRate = con_.settings().rate();
}

void Game::enterName()
{
    const int seat = state_.currentPlayer;
    for (;;) {
        const std::string prompt = "Enter name of player number" + countText(seat);
        con_.enterText(prompt);
        player().playerName = con_.prompts().enteredText();
        for (;;) {
            queue(" is " + player().playerName + ", correct for player number " + countText(seat));
            con_.askYesNo();
            if (con_.prompts().answer() == Answer::Yes) return;
            if (con_.prompts().answer() == Answer::No) break;
            con_.clearKeys();
        }
    }
}

void Game::prepareVoice(int voice, int volume)
{
    platform::Sound& sound = platform_.sound();
    sound.setPosition(0);
    sound.play(true);
    con_.recreateVoice(voice, con_.settings().rate(), volume);
    platform_.speech().speak(" ", Speech::kWait);
    sound.stop();
}

void Game::chooseVoice()
{
    const int seat = state_.currentPlayer;
    // Seat 1 already speaks with the voice of the settings file.
    if (seat > 1) prepareVoice(con_.settings().voice(), con_.settings().seatVolume(seat));
    for (;;) {
        // The question is heard in the voice offered.
        queue(player().playerName + " do you wish to use this voice?");
        con_.askYesNo();
        if (con_.prompts().answer() == Answer::Yes) return;
        if (con_.prompts().answer() == Answer::None) {
            con_.clearKeys();
            continue;
        }
        con_.useNextVoice();
        prepareVoice(con_.settings().voice(), con_.settings().seatVolume(seat));
    }
}

}  // namespace game
