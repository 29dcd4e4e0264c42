#pragma once
// The board game vorra: start-up and setup, the turn loop, the spaces, the
// end of the game, the saved game and the way out, on the speech console.
//
// The game is one long sequence, as it is played: run() returns only when the
// program ends. Its steps are member functions spread over the files of this
// folder, one file for each part of the game: they ask the questions, spin
// and speak, and leave what the rules do to the state to the handlers of
// Handlers.h, whose outcome they tell.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board_game/Board.h"
#include "board_game/GameState.h"
#include "board_game/Handlers.h"
#include "board_game/RoomGame.h"
#include "platform/Platform.h"
#include "speech_console/Console.h"

namespace game {

using console::Answer;
using platform::Key;

// The computer player's name offered for a yes or no, starting on yes; asked
// again until one of them answers.
Answer confirmComputerName(console::Console& con, const std::string& name);

// The whole game, from its window to its end.
void run(platform::Platform& platform);

// The game menu's program, which the game starts at its end (found in the
// current directory in any case).
constexpr const char* kMenuProgram = "zindle";

class Game : public console::GameView {
public:
    explicit Game(platform::Platform& platform);
    // A room's game on this machine: the seats and the draws from the room's
    // start, the seats' answers shared through inputs.
    Game(platform::Platform& platform, const RoomStart& room, console::SharedInputs& inputs);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void run();

    // What the console needs to know of the game.
    int playerCount() const override { return state_.playerCount; }
    int currentPlayer() const override;
    std::string playerName(int seat) const override;
    int seatVoice(int seat) const override;
    void setSeatVoice(int seat, int voice) override;
    void setSeatRate(int seat, int rate) override;
    // A digit (a seat's status) or W (the standings); nothing for any other key.
    std::vector<std::string> whereTheyStand(Key key) const override;
    std::uint64_t stateDigest() const override { return digest(state_); }
    void seatToComputer(int seat) override;
    std::vector<std::string> whoseTurn() const override;

private:
    // Thrown by the exit sequence: the program ends, from however deep.
    struct ProgramEnd {};
    // How the turn-end wait goes on.
    enum class WaitStep { Announce, Wait, Dispatch };
    // The computer's spoken answer to a yes/no question, and whether it waits
    // for what is being said first.
    enum class ComputerSays { Yes, No };
    enum class ComputerWaits { ForSpeech, No };

    // --- Start-up and setup (Setup.cpp) -------------------------------------
    void startUp();
    // The close handler, the braille spellings and the sound files checked;
    // then the settings read and the voices counted (or the way out).
    void closeAndSoundsChecked();
    void settingsAndVoices();
    void titleWait();
    void newGameSetup();
    // The seats set up: the chime, the first player's voice, the prompt to start.
    void gameUnderWay();
    void offerReading(const std::string& question, console::AfterRoutine (console::Console::*reading)());
    void askPlayerCount();
    void askComputerPlayer();
    void setUpSeat();
    void enterName();
    void chooseVoice();
    // Plays the voice-change chime while a new speech object gets ready.
    void prepareVoice(int voice, int volume);

    // --- A room's game (Room.cpp) -------------------------------------------
    bool inRoom() const { return room_ != nullptr; }
    // Start-up without the title and the setup's questions of who plays:
    // the seats are the room's, each still asked its own questions.
    void roomStartUp();
    void roomSetup();
    void restoreRoomGame(const GameState& game);
    // The room's game cannot go on here: its words, then the way out.
    void roomEnded(const std::string& words);
    // The voice and the rate this machine speaks a seat in: in a room each
    // machine's own (the voice its player chose, which F12 and Control
    // change here only), otherwise the seat's.
    int spokenVoice(int seat) const;
    int seatRate(int seat) const;
    // The computer answers the seat to move: its own, or in a room one
    // given to it.
    bool computerPlays() const;

    // --- Turn loop and moves (Turn.cpp) -------------------------------------
    void turnLoop();
    void move();
    // The number spun, 1 to 10.
    int spin();
    void useSeatVoice(int seat);

    // --- Space resolution (Spaces.cpp) --------------------------------------
    void resolveRoadEvent(const SpaceReached& space);
    void resolveOffer(const SpaceReached& space);
    void resolveLanding(const SpaceReached& space);
    void landingHandler(Landing landing);
    // Speaks the outcome's lines, each with its state standing, and leaves
    // the state after it.
    void tell(Outcome outcome);
    // The yes/no answer of a person, or the computer's spoken one.
    Answer answer(ComputerSays computers, ComputerWaits wait = ComputerWaits::ForSpeech);
    // Queues the question and asks it again until it gets a yes or a no (the
    // computer's is a yes); a key that answers neither is dropped, and with
    // it the question's line.
    Answer askUntilAnswered(const std::string& question);

    // --- Car insurance, children, lucky day, revenge (InsuranceFamily.cpp) -
    void askCarInsurance();
    void children();
    void luckyDay();
    int readLuckyDigit(const std::string& prompt, int other);
    void revenge();

    // --- College, presents, the stock market (StocksCollege.cpp) -----------
    void askCollege();
    void collectPresents();
    void stockMarket();

    // --- The pay-off of notes (PayDay.cpp) ----------------------------------
    // True when the turn's announcements start again.
    bool notePayOff();

    // --- Day of reckoning (Reckoning.cpp) -----------------------------------
    void dayOfReckoning();

    // --- End of the game (EndOfGame.cpp) ------------------------------------
    [[noreturn]] void endOfGame();
    void standings();
    void winnerHeading();
    void winnerName();
    // The records updated with this game: what the players hear of them, and
    // what went wrong with their file (kept aside, not saved).
    struct RecordsHeard {
        std::array<std::string, 3> records;
        std::vector<std::string> trouble;
    };
    RecordsHeard updateRecordsFile();

    // --- Turn-end wait (TurnEnd.cpp) ----------------------------------------
    void turnEndWait();
    void awaitTurnEnd();
    void turnEndWaitFrom(WaitStep step);
    void replayLines();
    // A digit (a seat's status) or W (the standings) queues its answer, and
    // true; any other key, nothing.
    bool sayWhereTheyStand(Key key);
    // Where a person's key is a number, the keys that ask where the players
    // stand are that number's: off for such a prompt, on again after it.
    void numberAsked(bool asked);
    // Keys typed before a wait: all forgotten, or only the one in the key
    // state used up.
    enum class TypedAhead { Forgotten, Kept };
    // Plays: the wait's cue sounds first, once the speech under way has
    // ended (a key that comes sooner goes without it).
    enum class WaitCue { Plays, None };
    // Waits for a key and silences speech when it comes.
    console::Taken awaitKey(TypedAhead typedAhead, WaitCue cue);
    // The cue, if the wait is still due one (due), which it then is no more.
    static WaitCue takeWaitCue(bool& due);
    void closeRequest();

    // --- Saved game, escape menu, exit (SaveAndExit.cpp) --------------------
    void escapeMenu();
    // What to do with a saved game that cannot be read: keep it aside now
    // and say so, or only before anything is written in its place.
    enum class DamagedGame { KeptAside, KeptLater };
    // The game the file holds; none for the marker or a damaged file.
    std::optional<GameState> readSavedGame(const std::string& path, DamagedGame damaged);
    void restoreSavedGame(const GameState& game);
    // Hands the game as it now stands to the platform, for a game left
    // without its way out (Platform::keepGameInPlay).
    void keepGameInPlay();
    // False when the file could not be written; the player has heard so.
    bool savePath();
    bool discardPath();
    // The discard path of every ending: when an earlier saved game stays on
    // disk the player hears that it will be resumed at the next start.
    void discardOrSayWhatStays();
    // Moves the damaged saved game that start-up could not move aside, so
    // that nothing is written over it; false while it stays.
    bool keepDamagedSavedGame();
    [[noreturn]] void closingWordsAndExit();
    [[noreturn]] void exitSequence();
    std::string dataPath(const std::string& name);
    void onTerminated();

    // --- The computer player and the eggs (ComputerPlayer.cpp) -------------
    void askComputerName();
    void drawComputerName();
    void computerExclaims();
    void ejectJoke();
    void drainSpeech();

    // The speak steps on a text.
    void speak(const std::string& text) { con_.speakAndRecord(text); }
    // Questions are queued: a key typed while one is spoken answers it. A
    // person's question ends a skip, the computer's does not.
    void queue(const std::string& text)
    {
        if (!computerPlays()) con_.stopSkipping();
        con_.queueAndRecord(text);
    }
    Seat& player() { return state_.player(); }
    bool keyPending() const { return con_.keys().pending(); }

    platform::Platform& platform_;
    console::Console con_;
    GameState state_;
    // Numbers of the computer names drawn lately, most recent first (1 to 27).
    std::array<int, 31> recentComputerNames_{};
    int reminderCount_ = 0;
    // The settings file was read: every later way out writes it.
    bool settingsLoaded_ = false;
    // Held from start-up until the menu program is started.
    std::unique_ptr<platform::FileLock> gameLock_;
    bool inEjectJoke_ = false;
    // The program is on its way out: a close request ends it at once.
    bool exiting_ = false;
    // The damaged saved game that could not be moved aside yet.
    std::string damagedSavedGame_;
    // A room's game: its start, where its answers go and come from, and
    // every seat's voice and rate on this machine.
    const RoomStart* room_ = nullptr;
    console::SharedInputs* roomInputs_ = nullptr;
    std::array<int, kMaxSeats + 1> roomVoices_{};
    std::array<int, kMaxSeats + 1> roomRates_{};
    // The seats of players who left the room that the computer plays.
    std::array<bool, kMaxSeats + 1> givenToComputer_{};
};

}  // namespace game
