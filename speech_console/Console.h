#pragma once
// The speech console both programs stand on: the key state and its key-down
// handling, speaking, waiting, the spoken prompts, the voice, rate and volume
// settings with their files, the sounds, the data folder and the readme.
//
// Like the programs it serves, it keeps its state in plain public fields: the
// routines are the programs' own vocabulary, and the game reads and sets the
// fields directly.

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "platform/Keys.h"
#include "platform/Platform.h"

namespace console {

using platform::Key;

// Which program the console serves: the two differ in small ways throughout.
enum class Form { BoardGame, Menu };

constexpr int kMaxSeats = 10;
constexpr int kTranscriptLines = 30;

// What the console needs to know of the game that uses it; the game itself
// lives elsewhere.
class GameView {
public:
    virtual ~GameView() = default;
    virtual int playerCount() const = 0;
    // The seat whose turn runs (or that is being set up).
    virtual int currentPlayer() const = 0;
    virtual std::string playerName(int seat) const = 0;
    // A line said after the special-key list, for keys of the game's own;
    // "" for none.
    virtual std::string specialKeysAfterword() const { return ""; }
};

class Console {
public:
    Console(Form form, platform::Platform& platform);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void attachGame(const GameView* game) { game_ = game; }
    Form form() const { return form_; }
    platform::Platform& platform() { return platform_; }

    // --- Key state and speaking ---------------------------------------------
    // The window's key-down handling (installed by the constructor). A press
    // that finds the key state taken (or presses before it still waiting)
    // waits its turn: it takes the key state, and only then runs the
    // handling, at the first pump after the key state has been emptied. So
    // no press is lost to the one after it, however fast they come; clearKeys
    // forgets the waiting presses with the key state.
    void keyDown(int virtualKey);
    void clearKeys();
    void waitForKey();
    // waitForKey without its clearKeys: the key in the key state is used up, and the
    // next press is waited for, one typed ahead first. For the keys of one
    // answer (a name, the passes of a yes/no choice), typed as fast as a
    // player likes.
    void nextKey();
    // The key in the key state is used up (it answered a question); a press
    // typed after it keeps its turn.
    void dropKey();
    void say(const std::string& text);
    void sayQueued(const std::string& text);
    void stopSpeech();
    void echoKey();
    void pauseFor(double seconds);
    // Drops the transcript's last line, but only when the last speak step
    // (or recordLine) added one: a question left out of a full transcript
    // must not cost the turn a real line.
    void dropLastAnswer();
    void speakAndRecord(const std::string& text);
    void queueAndRecord(const std::string& text);
    // Adds a line to the turn transcript, unless it holds kTranscriptLines
    // already (a full transcript keeps the turn's first lines). Every
    // addition goes through here.
    void recordLine(const std::string& text);

    // Lets the window process every pending event.
    void pumpEvents();
    // Pumps events, sleeping in between, until done() holds. keyWait: the loop
    // ends only on a key press.
    void pumpUntil(const std::function<bool()>& done, bool keyWait);
    // Releases the speech object and creates a new one with this voice and
    // rate, and this volume unless it is negative.
    void recreateVoice(int voice, int rate, int volume);

    // The game log, in the data folder; every line reaches the file at once.
    // Nothing is written before the data folder is known.
    void openLog(bool append);
    void closeLog();
    void logLine(const std::string& text);

    // --- Spoken prompts -------------------------------------------------------
    void enterText(const std::string& prompt);
    void askYesNo();
    void confirmName(const std::string& name);

    // --- Voice, rate and volume -----------------------------------------------
    void changeVoice();
    void adjustRate();
    void adjustVolumes();
    // Creates the speech object and counts the voices; with none installed it
    // shows the no-voices message and returns false.
    bool startVoices();
    void readSettings();
    // False when the file could not be written (nothing is written, and
    // that is no failure, before the data folder is known).
    bool writeSettings();
    // Writes the settings file; a failure is said, the first time only.
    void saveSettings();

    // --- Sounds -----------------------------------------------------------------
    // Loads name (".wav" added unless it ends so) from the program's folder.
    bool loadSound(const std::string& name);
    // Loads the chime that plays while a voice gets ready (at the sound
    // volume, at its playback rate), ready to be played.
    void loadVoiceChime();
    // The voice after voiceIndex, round to the first after the last.
    int nextVoice() const { return voiceIndex + 1 > maxVoiceIndex ? 0 : voiceIndex + 1; }
    void play(const std::string& name);
    void playTitleMusic();
    void checkGameSounds();
    void checkMenuSound();
    void sayDamagedSounds();

    // --- Data folder and readme ---------------------------------------------
    std::string specialFolder(int folderId);
    void chooseDataFolder();
    void writeReadmeOnce();
    // What the program says once at start-up when nothing it keeps can be
    // written where it tried (the data folder, and the one chooseDataFolder could not
    // make); "" when the data folder can be written.
    std::string unkeptWarning();
    void readInstructions();
    void readSpecialKeys();

    // --- Form-level state -------------------------------------------------------
    Key lastKeyCode = Key::None;
    std::string lastKeyChar;

    // Board game: log, transcript and gates.
    int logEnabled = 0;
    std::string lastPrompt;
    std::array<std::string, kTranscriptLines + 1> turnTranscript{};
    int transcriptCount = 0;
    int recordTranscript = 0;
    int specialKeysEnabled = 0;
    int programStage = 2;

    // Prompts.
    std::string enteredText;
    int yesNoAnswer = 0;
    int answerDefaultsToNo = 0;

    // Settings. Seats are 1 to kMaxSeats; slot 0 is unused.
    int voiceIndex = 0;
    int maxVoiceIndex = 0;
    int speechRate = 0;
    int soundVolume = 0;
    std::array<int, kMaxSeats + 1> playerVolume{};
    std::array<int, kMaxSeats + 1> playerVoice{};
    std::array<int, kMaxSeats + 1> playerRate{};

    // Sounds.
    int soundFrequency = 11026;
    int soundFilesBad = 0;

    std::string dataFolder;

private:
    // The passes of a yes/no choice starting on `choice`: 1 or 2 for Enter, y
    // or n; 0 for any other key (left in the key state). echo: other keys are
    // echoed first; f1Silent: F1 gives 0 without an echo.
    int yesNoChoice(int choice, bool echo, bool f1Silent);
    // Queues a whole text (and `then` after it, unless it is "") and lets it
    // run until it ends or a key is pressed.
    void readAloud(const std::string& text, const std::string& then = "");
    void speak(const std::string& text, int flags);
    // say and sayQueued; clear: clearKeys first (the board game's say and sayQueued).
    void sayWith(const std::string& text, int flags, bool clear);
    // The key-down handling proper, for a press whose turn has come.
    void handleKey(int virtualKey);
    // Gives waiting presses their turn while lastKeyCode is empty (and,
    // unless whenCodeEmpty, lastKeyChar too, so that clearKeys's passes never
    // leave half a key).
    void takeLaterKeys(bool whenCodeEmpty);
    // Sleeps in the window until an event or the timeout, then lets waiting
    // presses in.
    void waitEvents(double timeoutSeconds, bool keyWait);
    void speakStep(const std::string& text, int flags);
    std::string settingsFileName() const;
    // F12: the voices once more, for a speech server started since start-up.
    void countVoicesAgain();
    int playerCount() const;
    int currentPlayer() const;
    std::string playerName(int seat) const;

    Form form_;
    platform::Platform& platform_;
    const GameView* game_ = nullptr;
    std::string logPath_;  // "" while the log is closed
    // The data folder chooseDataFolder could not make in the documents folder, if any.
    std::string unmadeFolder_;
    // The last addition to the transcript added a line that dropLastAnswer may drop.
    bool lastLineRecorded_ = false;
    // A settings or help routine is running: keys that would start another
    // one reach it as ordinary keys instead of nesting without end.
    bool inSpecialRoutine_ = false;
    bool settingsFailureSaid_ = false;
    // Presses waiting for the key state, oldest first. Bounded so that a key
    // held down through a long wait cannot grow it without end; clearKeys forgets
    // such a run anyway.
    std::deque<int> laterKeys_;
    static constexpr std::size_t kLaterKeys = 256;
};

}  // namespace console
