#pragma once
// The speech console both programs stand on: the key state and its key-down
// handling, speaking, waiting, the spoken prompts, the voice, rate and volume
// settings with their files, the sounds, the data folder and the readme.
// What is a program's own (its file names and texts, the sounds it checks,
// the special keys it takes, its rules) it hands over as a console::Program.
//
// Its state is private, in the named parts of ConsoleState.h: the programs
// read it through const views of them and change it only through the
// console's named operations. Where the shared routines go a program's own
// way, the console asks the program's console::ProgramRules.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Keys.h"
#include "platform/Platform.h"
#include "speech_console/Program.h"
#include "speech_console/ConsoleState.h"
#include "speech_console/Journal.h"
#include "speech_console/SharedInputs.h"

namespace console {

using platform::Key;

// What ends a wait: only a key press, or any event (a sound or speech that
// ends, a key, a deadline).
enum class EndsOn { KeyPress, AnyEvent };

// What a wait for a key took: the key, and whether it asks for the prompt
// it answers to be said again (F1 does, and so does a settings or help
// routine that ended asking for it).
struct Taken {
    Key key = Key::None;
    bool promptAgain = false;
};

// What a settings or help routine leaves to the prompt it interrupted:
// nothing (it did nothing here, or said the prompt again itself), or the
// prompt to be said again, as after F1.
enum class AfterRoutine { Nothing, SayPromptAgain };

// What the console needs to know of the game that uses it; the game itself
// lives elsewhere, and so does each seat's voice and rate.
class GameView {
public:
    virtual ~GameView() = default;
    virtual int playerCount() const = 0;
    // The seat whose turn runs (or that is being set up).
    virtual int currentPlayer() const = 0;
    virtual std::string playerName(int seat) const = 0;
    virtual int seatVoice(int seat) const = 0;
    // F12 chose a voice for the seat.
    virtual void setSeatVoice(int seat, int voice) = 0;
    // Control chose a rate for the seat.
    virtual void setSeatRate(int seat, int rate) = 0;
    // What a key that asks where the players stand says, a line each; none
    // for any other key (and from a game that tells nothing of the kind).
    virtual std::vector<std::string> whereTheyStand(Key) const { return {}; }
    // The digest of the game's state as it stands, which the machines of a
    // room compare at each shared answer.
    virtual std::uint64_t stateDigest() const { return 0; }
    // In a room: the computer plays the seat from its next question on.
    virtual void seatToComputer(int seat) { (void)seat; }
    // Whose turn it is, in the game's words: what a machine that has caught
    // up with a room hears first.
    virtual std::vector<std::string> whoseTurn() const { return {}; }
};

// One input the window brings: a key press (its virtual-key code) or a close
// request. The program being told to end is none: from then on every wait
// throws platform::Terminated, which unwinds whatever runs.
struct Input {
    enum class Kind { Key, Close };
    Kind kind = Kind::Key;
    int virtualKey = 0;  // a key's; 0 for a close request

    static Input key(int virtualKey) { return {Kind::Key, virtualKey}; }
    static Input close() { return {Kind::Close, 0}; }
    bool operator==(const Input&) const = default;
};

// The console's one queue of the inputs that have come and are not taken
// yet, oldest first, without a bound: none is ever dropped. It holds two
// stretches, in the order the inputs came: first the keys let in that wait
// for the key state (type-ahead), then the inputs held while a line played,
// to be judged once it has ended. A run of one input (a key held down, its
// auto-repeats) is one entry with its count, so a key held through a long
// wait costs no more room than one press, and still comes in press by
// press.
class InputQueue {
public:
    enum class Stretch { Waiting, Held };

    bool empty() const { return runs_.empty(); }
    bool has(Stretch stretch) const
    {
        return stretch == Stretch::Waiting ? waitingRuns_ > 0 : runs_.size() > waitingRuns_;
    }
    // The oldest input of the stretch, which has one.
    Input front(Stretch stretch) const { return runs_[first(stretch)].input; }
    void pop(Stretch stretch)
    {
        const std::size_t at = first(stretch);
        if (--runs_[at].count > 0) return;
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(at));
        if (stretch == Stretch::Waiting) --waitingRuns_;
    }
    // At the end of its stretch: a key let in waits behind every key let in
    // before it, ahead of what is still held.
    void push(Input input, Stretch stretch)
    {
        const std::size_t end = stretch == Stretch::Waiting ? waitingRuns_ : runs_.size();
        if (end > first(stretch) && runs_[end - 1].input == input) {
            ++runs_[end - 1].count;
            return;
        }
        runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(end), Run{input, 1});
        if (stretch == Stretch::Waiting) ++waitingRuns_;
    }

private:
    struct Run {
        Input input;
        unsigned long long count;
    };
    std::size_t first(Stretch stretch) const { return stretch == Stretch::Waiting ? 0 : waitingRuns_; }
    std::deque<Run> runs_;
    std::size_t waitingRuns_ = 0;  // the runs of the waiting stretch, at the front
};

class Console {
public:
    Console(Program program, platform::Platform& platform);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void attachGame(GameView* game) { game_ = game; }
    // The state as a program starts with it, before its settings file is
    // read: the default settings, the special keys as the program first
    // takes them, nothing recorded or logged, nobody seated, a yes/no choice
    // starting on yes and the sounds at their own rate. The keys, the
    // transcript's lines, the voices counted, the data folder and the log stay.
    void restoreStartState();
    platform::Platform& platform() { return platform_; }

    // --- Key state and speaking ---------------------------------------------
    // What a close request runs once it is taken; without one (as the
    // console starts) close requests are not taken.
    void onCloseRequest(std::function<void()> closeRequest) { closeRequest_ = std::move(closeRequest); }
    // The window's handlers, which the constructor installs: they only hand
    // each input to the console as it comes (see arrive).
    platform::Window::Handlers windowHandlers();
    // What a program does before it asks something: a key pressed before a
    // question is asked is no answer to it. A program that drains the keys
    // (ProgramRules::clearingForgetsTypeAhead) forgets every press typed ahead as well,
    // the others only the key in hand.
    void clearKeys();
    // The key in hand (code and character) is forgotten; the press typed
    // after it comes in as the next key.
    void forgetKeyInHand();
    // The key in hand and every press typed ahead of it are forgotten, those
    // that come while they are being forgotten too.
    void forgetTypedAhead();
    // Waits for a key, the keys typed before it forgotten (clearKeys).
    Taken waitForKey();
    // waitForKey without its clearKeys: the key in the key state is used up, and the
    // next press is waited for, one typed ahead first. For the keys of one
    // answer (a name, the passes of a yes/no choice), typed as fast as a
    // player likes.
    Taken nextKey();
    // What the key state holds, as a wait takes it: the one reading of a
    // prompt asked for again.
    Taken taken() const;
    // The key typed ahead when there is one, else waitForKey: a question
    // that a key typed while it is spoken answers.
    Taken keyOrWait();
    // The key in the key state is used up (it answered a question); a press
    // typed after it keeps its turn.
    void dropKey();

    // --- A room: the waits that its seats share ------------------------------
    // The game's seats sit at more than one machine: the seats' answers
    // at the shared waits go through `inputs` (see SharedInputs.h).
    void shareInputs(SharedInputs* inputs) { shared_ = inputs; }
    // Which keys are the current seat's answers at the waits for a key from
    // here on (F1, the settings and help keys and where the players stand
    // never are); none: the waits are this machine's own. At a shared wait
    // the machine that answers for the seat hands each answer on as the
    // game uses it, and every other machine takes the same answers, in
    // order, from the room, its own player's answer keys going nowhere.
    using AnswerKeys = std::function<bool(Key)>;
    // At a wait of a seat whose player has left the room, the room's
    // creator gives the seat to the computer with this key (which does
    // nothing anywhere else).
    static constexpr Key kGiveSeatKey = Key::F4;
    void shareAnswers(AnswerKeys answers) { answers_ = std::move(answers); }
    const AnswerKeys& sharedAnswers() const { return answers_; }
    // The key in hand went on as the seat's answer: the room hears it (once
    // a press, and only from the machine that answers for the seat).
    void shareKeyInHand();
    void say(const std::string& text);
    void sayQueued(const std::string& text);
    void stopSpeech();
    void echoKey();
    void pauseFor(double seconds);
    // The key in the key state answered nothing: it is used up, and the
    // transcript's last line dropped when the question added it.
    void dropLastAnswer();
    // While cutting is allowed (a turn's texts), Space, Enter or Tab cuts the
    // line speakAndRecord is speaking: it stops, the key is spent, and the
    // caller goes on at once. Every other key waits, as while any text is
    // spoken, to be handled after the line, in the order typed.
    void speakAndRecord(const std::string& text);
    void queueAndRecord(const std::string& text);
    // Allowed: a turn's lines, its wheel and steps, and the computer's
    // questions and answers are cut as above. Ending it ends a skip too.
    void allowCutting(bool allowed);
    // The skip key: while a line, the wheel or a step plays where cutting is
    // allowed, it cuts it and every line, sound and pause after it (each
    // line still said and cut at once, so shown and recorded) until the
    // player is asked something (a key waited for, a question spoken) or
    // cutting ends.
    static constexpr Key kSkipKey = Key::End;
    void stopSkipping() { skipping_ = false; }
    // The computer's spoken answer: as say, and while cutting is allowed a
    // cutting key ends it.
    void sayAnswer(const std::string& text);
    // Returns once everything queued has been spoken; while cutting is
    // allowed a cutting key ends it all.
    void finishSpeech();
    // While cutting is allowed, a sound (the wheel, a step) or a pause of a
    // turn that Space, Enter, Tab or the skip key ends at once (true then;
    // also when skipping, without a sound or a wait). Other keys and close
    // requests are taken as during any sound. Otherwise play and pauseFor.
    bool playWatched(const std::string& name);
    bool pauseWatched(double seconds);
    // The words a program ends with (and "game saved" before them), spoken
    // directly (not logged, not recorded) and waited for. No key cuts them;
    // the keys and close requests meanwhile are held for after them, as in
    // any text waited for. Only the program being told to end does, at once
    // (Terminated out of the wait): it starts nothing after them then.
    void speakClosingWords(const std::string& text);

    // Lets the window process every pending event.
    void pumpEvents();
    // Pumps events, sleeping in between, until done() holds.
    void pumpUntil(const std::function<bool()>& done, EndsOn endsOn);
    // Sleeps in the window until an event or the timeout, runs what its
    // handlers left (a routine, a close request), then lets waiting presses
    // in. Every wait of the programs sleeps through here.
    void waitEvents(double timeoutSeconds, EndsOn endsOn);
    // Releases the speech object and creates a new one with this voice and
    // rate, and this volume unless it is negative.
    void recreateVoice(int voice, int rate, int volume);

    // The program's log, in the data folder; every line reaches the file at
    // once. Nothing is written before the data folder is known, nor by a
    // program that keeps no log.
    void openLog(bool append);
    void closeLog();
    void logLine(const std::string& text);

    // --- Spoken prompts -------------------------------------------------------
    void enterText(const std::string& prompt);
    // A question asked again after a key that answered neither (not F1) is
    // followed, the first time only, by a hint of the keys that answer it.
    void askYesNo();
    // A question that is not asked again: a key that answers neither is
    // its answer (Answer::None), a key that asks where the players stand too.
    void askYesNoOnce();

    // --- Voice, rate and volume -----------------------------------------------
    AfterRoutine changeVoice();
    AfterRoutine adjustRate();
    AfterRoutine adjustVolumes();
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
    void play(const std::string& name);
    // Loads name and starts it looping, at the sound volume and rate.
    void playLooped(const std::string& name);
    // The program's recordings are all there, whole.
    bool soundsWhole();
    void sayDamagedSounds();

    // --- Data folder and readme ---------------------------------------------
    std::string specialFolder(int folderId);
    void chooseDataFolder();
    void writeReadmeOnce();
    // What the program says once at start-up when nothing it keeps can be
    // written where it tried (the data folder, and the one chooseDataFolder could not
    // make); "" when the data folder can be written.
    std::string unkeptWarning();
    AfterRoutine readInstructions();
    AfterRoutine readSpecialKeys();

    // --- What the programs tell the console ------------------------------------
    // The voice, rate and volumes in use, as the settings file keeps them.
    void useVoice(int voice) { settings_.setVoice(voice); }
    // On to the voice after the one in use, round to the first after the last.
    void useNextVoice() { settings_.stepToNextVoice(); }
    void useRate(int rate) { settings_.setRate(rate); }
    void useSoundVolume(int volume) { settings_.setSoundVolume(volume); }
    void useSeatVolume(int seat, int volume) { settings_.setSeatVolume(seat, volume); }
    void useSeatVolumeForAll(int volume) { settings_.setAllSeatVolumes(volume); }
    // The voices once more, for a speech server started since start-up.
    void countVoicesAgain();
    // The settings and help keys act (where the program takes them).
    void allowSpecialKeys(bool allowed) { gates_.setSpecialKeys(allowed); }
    // The keys that ask where the players stand are answered wherever they
    // come (see Gates::whereTheyStand).
    void allowWhereTheyStand(bool allowed) { gates_.setWhereTheyStand(allowed); }
    // Spoken lines go to the program's log.
    void logSpokenLines(bool on) { gates_.setLogging(on); }
    // Every player is seated: the volume key acts.
    void everyoneSeated() { gates_.setEveryoneSeated(); }
    // While recording, every speak step adds its line to the transcript;
    // otherwise it only overwrites the current last one.
    void startRecording() { transcript_.setRecording(true); }
    void stopRecording() { transcript_.setRecording(false); }
    // A new turn (or result) starts with no lines.
    void clearTranscript() { transcript_.clear(); }
    // A line for the replay that no speak step said (a number chosen).
    void addToTranscript(const std::string& text) { transcript_.add(text); }
    // What the rate setting says again when it ends.
    void setLastPrompt(std::string text) { transcript_.setLastPrompt(std::move(text)); }
    // A key taken as pressed: the computer's answer, with the character it types.
    // Every machine of a room gives the computer's the same way: it is never
    // handed on.
    void answerWithKey(Key code, std::string character)
    {
        keys_.set(code, std::move(character));
        keyShared_ = true;
    }
    // The key state reads this key, the character typed staying (a close
    // request read as Escape, a routine's key in a test).
    void readAsKey(Key code) { keys_.setLast(code); }
    // The character of the key in hand goes, its code staying.
    void dropTypedCharacter() { keys_.clearLastChar(); }
    // The text entry holds this, as if it had been typed (a name drawn).
    void fillEntry(std::string text) { prompts_.setEnteredText(std::move(text)); }
    // Where the next yes/no questions of askYesNo start: Yes or No.
    void startYesNoOn(Answer start) { prompts_.setAnswerDefaultsToNo(start == Answer::No); }
    // The playback rate of the step and spin sounds.
    void playSoundsAt(int frequency) { sounds_.setFrequency(frequency); }
    // A yes/no choice starting on `start`, asked as the settings routines
    // ask it: Yes or No for Enter, y or n; None for any other key (left in
    // the key state, echoed first when echoOtherKeys).
    Answer chooseYesNo(Answer start, bool echoOtherKeys);
    // F12's question, "do you wish to use this voice", starting on No, as
    // chooseYesNo.
    Answer askToUseThisVoice(bool echoOtherKeys);
    // The seat whose turn runs (or that is being set up), 1 without a game.
    int currentPlayer() const;
    // The game that uses the console; null for the menu.
    GameView* game() const { return game_; }

    // --- The parts of the state, to read ----------------------------------------
    // Only const views leave the console: the programs change its state
    // through the operations above.
    const KeyState& keys() const { return keys_; }
    const Transcript& transcript() const { return transcript_; }
    const Settings& settings() const { return settings_; }
    const PromptAnswers& prompts() const { return prompts_; }
    const Gates& gates() const { return gates_; }
    const SoundState& sounds() const { return sounds_; }
    // Where the program keeps its files; "" until it is chosen.
    const std::string& dataFolder() const { return dataFolder_; }
    void setDataFolder(std::string folder) { dataFolder_ = std::move(folder); }

private:
    // What a yes/no choice does with a key other than Enter, the arrows, y and n.
    struct OtherKeys {
        bool echoed = false;    // the key is echoed first
        bool f1Silent = false;  // F1 is no answer, and no echo
        // While the gate allows it, a key that asks where the players stand
        // is no answer: its lines are queued, and the question is asked
        // again after them, as after F1.
        bool whereTheyStand = false;
    };
    // How a yes/no choice's passes ended: the answer, and whether the
    // question is to be asked again as after F1 (F1 itself, a routine that
    // ended, where the players stand told) rather than after a key that
    // did not know what it wants.
    struct Choice {
        Answer answer;
        bool askAgain;
    };
    // A yes/no choice starting on `choice`: Yes or No for Enter, y or n;
    // None for any other key (left in the key state). Every yes/no question
    // of both programs asks through here, with the hint when it is owed.
    Answer yesNoChoice(Answer choice, OtherKeys others);
    // Its passes, without the hint.
    Choice yesNoPasses(Answer choice, OtherKeys others);
    void askYesNoWith(OtherKeys others);
    // The key asks where the players stand, and the game lets it now.
    bool tellsWhereTheyStand(Key key) const;
    // Outside a question: says where the players stand as the key asks,
    // each line spoken and waited for as a turn's line is, a cutting key
    // ending them all; the key state stays as it was.
    void sayWhereTheyStand(Key key);
    // Loads name (as loadSound) and readies it from its start, at the sound
    // volume and this playback rate; not playing.
    void loadAtSoundVolume(const std::string& name, int frequency);
    // Queues a whole text (and `then` after it, unless it is "") and lets it
    // run until it ends or a key is pressed.
    AfterRoutine readAloud(const std::string& text, const std::string& then = "");
    void speak(const std::string& text, int flags);
    // Whether a spoken text forgets the keys pressed before it.
    enum class PendingKeys { Cleared, Kept };
    // say and sayQueued; Cleared: clearKeys first.
    void sayWith(const std::string& text, int flags, PendingKeys keys);
    // What the program's say and sayQueued do with the keys pressed before them.
    PendingKeys speakingKeys() const;
    // --- The input stream --------------------------------------------------
    // Where the program stands when an input comes, as far as inputs care.
    enum class Moment {
        Waiting,      // no line watched: a key wait, a question, a pause, any pump
        TurnLine,     // a turn's line spoken and waited for (speakWatched)
        TurnSound,    // a turn's sound (the wheel, a step) or pause (watchTurnWait)
        ClosingLine,  // the words a program ends with
    };
    // What becomes of an input that comes at a moment.
    enum class Fate {
        LetIn,  // a key takes the key state, or waits for it; a close is taken
        Cut,    // spent: the line, sound or pause ends, and nothing else
        Skip,   // spent as a cut, and the skip begins
        Held,   // kept for the line's end, then judged again as at Waiting
    };
    // The rules of the inputs, in one place (see Console.cpp).
    static Fate fateOf(Input input, Moment moment);
    // An input from the window, judged by fateOf at the moment it comes.
    void arrive(Input input);
    // An input let in: a key takes the key state when it is empty and no
    // key waits before it, and waits its turn otherwise; a close is taken.
    void letIn(Input input);
    // The one place where an input is taken: a key into the key state (or
    // the routine or the standings it asks for, left pending), a close
    // request left pending, a cut spent.
    void take(Input input, Fate fate);
    // Whether the key starts a settings or help routine of this program now.
    bool startsRoutine(platform::Key key) const;
    // Runs what a taken input left pending (a routine, a close request).
    void runPending();
    void runSpecialRoutines();
    // Leaves the key state asking for the prompt to be said again, as F1
    // does: the one way a routine's end or an unanswered question reaches
    // the prompt that waits.
    void leavePromptAgain();
    // Gives the keys waiting for the key state their turn while the key
    // code is empty (and, unless whenCodeEmpty, its character too, so that
    // the passes of forgetting never leave half a key).
    void takeWaitingKeys(bool whenCodeEmpty);
    // Judges the inputs held while a line played, oldest first, as they
    // would have been judged had they come now; false when one of them left
    // something pending (the rest stay held, as the window holds its own).
    bool judgeHeld();
    void speakStep(const std::string& text, int flags);
    // Waits, letting events in, until secondsLeft() is 0 or less (false)
    // or a cutting key comes (true).
    bool watchTurnWait(const std::function<double()>& secondsLeft);
    // Speaks a line and waits for its end, letting events in, the line's
    // moment saying what becomes of them. True when a cutting key ended it.
    bool speakWatched(const std::string& text, Moment moment);
    // The one way the console calls the window: its pump, a wait that other
    // events end too, or a wait for input. A pump and a wait for input
    // begin a moment of the journal, and the program told to end is an
    // input it takes.
    enum class WindowCall { Pump, Wait, WaitForInput };
    void windowEvents(WindowCall call, double timeoutSeconds = 0);
    int playerCount() const;
    std::string playerName(int seat) const;
    int seatVoice(int seat) const;
    // --- A room's shared waits ----------------------------------------------
    // The waits for a key share the current seat's answers now.
    bool sharesWaits() const { return shared_ != nullptr && answers_ != nullptr && !inSpecialRoutine_; }
    // The key is an answer of the current seat's at a shared wait.
    bool answersWith(Key key) const;
    // This machine answers for the current seat now.
    bool answersHere() const;
    // The key is an answer that another machine gives: none of this one's.
    bool answeredElsewhere(Key key) const;
    // A wait for a key that a room's seat answers (see shareAnswers).
    void waitForAnswer(const std::function<bool()>& done);
    // Says what the room tells, and ends the game here when the room says
    // so (RoomEnded); whether the room can take no answer now.
    bool hearRoom(bool askedInSilence, bool seatAnswersHere);

    const ProgramRules& rules() const { return *program_.rules; }

    const Program program_;
    platform::Platform& platform_;
    Journal journal_{platform_};
    GameView* game_ = nullptr;
    KeyState keys_;
    Transcript transcript_;
    Settings settings_;
    PromptAnswers prompts_;
    Gates gates_;
    SoundState sounds_;
    std::string dataFolder_;
    std::string logPath_;  // "" while the log is closed
    // The data folder chooseDataFolder could not make in the documents folder, if any.
    std::string unmadeFolder_;
    // A settings or help routine is running: keys that would start another
    // one reach it as ordinary keys instead of nesting without end.
    bool inSpecialRoutine_ = false;
    // What a window handler left to run once the window's pump returns;
    // while set, the window holds the events after it.
    enum class Pending { None, Routine, Close, WhereTheyStand };
    Pending pending_ = Pending::None;
    // The key whose answer Pending::WhereTheyStand says.
    Key standingsKey_ = Key::None;
    // A yes/no choice waits for its answer: the keys are its own.
    bool inYesNo_ = false;
    std::function<void()> closeRequest_;
    bool settingsFailureSaid_ = false;
    // A yes/no choice ended on a key that answered neither, and none has
    // been answered since: the question is being asked again.
    bool keyAnsweredNeither_ = false;
    bool hintSaid_ = false;
    bool cuttingAllowed_ = false;
    bool skipping_ = false;
    // The inputs that have come and are not taken yet.
    InputQueue inputs_;
    Moment moment_ = Moment::Waiting;
    // A cutting key came while a line, sound or pause was watched.
    bool linePressedCut_ = false;
    // A room's answers: where they go and come from, which keys they are,
    // and whether the key in hand has gone on as one.
    SharedInputs* shared_ = nullptr;
    AnswerKeys answers_;
    bool keyShared_ = false;
    // The creator asked for the waiting seat to go to the computer.
    bool giveSeatAsked_ = false;
};

}  // namespace console
