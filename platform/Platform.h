#pragma once
// The interfaces through which the programs reach the outside world. The real
// adapters (sdl/, espeak/, posix/) and the simulated one (sim/) implement them;
// nothing above platform/ sees anything else.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

constexpr double kForever = std::numeric_limits<double>::infinity();

// Thrown by Window::pumpEvents and Window::waitEvents once the program has
// been told to end (SIGTERM, SIGINT or SIGHUP: logout, shutdown, Ctrl+C; or
// its display has gone away), and by System::launch then, which starts
// nothing. Unlike the close button it cannot be refused: the program's top
// level catches it and ends quietly. Not a std::exception, so that no catch
// block of the program's logic takes it by mistake.
struct Terminated {};

// A word or phrase that a program spells for the ear ("RAIN E UM"), and how a
// reader writes it ("URANIUM").
struct WrittenForm {
    std::string spoken;
    std::string written;
};
using WrittenForms = std::vector<WrittenForm>;

// The speech synthesiser: one live speech object, a fixed list of voices known
// only by index, a queue of texts.
class Speech {
public:
    enum Flags { kWait = 0, kQueue = 1, kPurge = 2, kWaitWithEvents = kQueue | 4 };

    virtual ~Speech() = default;
    // Releases the speech object and creates a new one: whatever the old one had
    // queued or was speaking is silenced, and voice 0, rate 0 and volume 100 apply.
    virtual void recreate() = 0;
    virtual int voiceCount() const = 0;
    // Later speech uses voice `index` (0 to voiceCount() - 1).
    virtual void setVoice(int index) = 0;
    // Any whole number; 0 is the normal speed, each step about ten per cent
    // faster (or slower), clamped to what the engine can do.
    virtual void setRate(int rate) = 0;
    virtual int rate() const = 0;
    // 0 to 100.
    virtual void setVolume(int volume) = 0;
    // kWait: returns once the text (and everything queued before it) has been
    // spoken, without processing window events. kQueue: returns at once; the
    // text follows what is queued. kPurge (with an empty text): everything
    // queued or speaking stops at once. Voice, rate and volume are those in
    // force when speak() is called. kWaitWithEvents: a text that is spoken
    // and waited for, as with kWait, but the caller does the waiting itself,
    // letting window events in meanwhile (waitEvents ends when speech
    // ends): speak() queues it and returns at once, as with kQueue.
    virtual void speak(const std::string& text, int flags) = 0;
    // True while speech is still being produced or played.
    virtual bool speaking() const = 0;
};

// The sound device: at most one loaded sound.
class Sound {
public:
    virtual ~Sound() = default;
    // Loads a WAV file, replacing (and silencing) whatever was loaded. False
    // when the file cannot be loaded; nothing is loaded then.
    virtual bool load(const std::string& path) = 0;
    virtual void release() = 0;
    virtual void setPosition(long sample) = 0;
    // Attenuation in hundredths of a decibel: 0 is full loudness, -5000 the
    // quietest used; the gain is 10^(v/2000).
    virtual void setVolume(int hundredthsOfDecibel) = 0;
    // Playback rate in samples per second; a loaded sound starts at its own.
    virtual int frequency() const = 0;
    virtual void setFrequency(int samplesPerSecond) = 0;
    virtual void play(bool loop) = 0;
    virtual bool playing() const = 0;
    virtual void stop() = 0;
};

// The program's one window: it exists to receive key presses.
class Window {
public:
    struct Handlers {
        std::function<void(int virtualKey)> keyDown;
        std::function<void()> closeRequest;
        // Asked after each event the handlers above took: true leaves the
        // events after it pending for the next pump or wait, which then
        // goes on with them. A handler that leaves work to be done once
        // the pump has returned (and that may pump again) asks for this.
        std::function<bool()> holdEvents = {};
    };

    virtual ~Window() = default;
    // Opens the window maximised and raised, with this caption, and returns
    // once it can take key presses (a sound already playing goes on
    // meanwhile: opening a window may take a while).
    virtual void show(const std::string& caption) = 0;
    virtual void setHandlers(Handlers handlers) = 0;
    // Processes every pending event (running the handlers), up to one that
    // holdEvents holds at, and returns. Both this and waitEvents throw
    // Terminated once the program is told to end.
    virtual void pumpEvents() = 0;
    // Sleeps until an event is pending, speech or a once-played sound ends, or
    // timeoutSeconds have passed; then processes the pending events as
    // pumpEvents does.
    virtual void waitEvents(double timeoutSeconds) = 0;
    // waitEvents for a caller that waits for the player: its loop ends on an
    // input (a key press, a close request) and on nothing else, or at the
    // timeout. A window may end it on any other wake-up too (the caller
    // then waits again); the simulated platform, which plays the player,
    // presses its scripted keys only in these waits.
    virtual void waitForInput(double timeoutSeconds) = 0;
    // A message box with an OK button; returns the number of the button (1).
    virtual int messageBox(const std::string& text) = 0;
    virtual void beep() = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since local midnight, with fractions.
    virtual double timeOfDay() const = 0;
    // Today as mm-dd-yyyy.
    virtual std::string date() const = 0;
    // Seconds on a clock that never jumps; all waits are measured on it.
    virtual double monotonic() const = 0;
};

class Random {
public:
    virtual ~Random() = default;
    // Reseeds the generator from the time of day.
    virtual void reseed() = 0;
    // Seeds it with these words: the same words give the same draws on every
    // platform (a seed that machines share). From then on reseed() keeps to
    // them: the draws go on from the seed, whatever the time of day.
    virtual void seed(const std::vector<std::uint32_t>& words) = 0;
    // A uniform whole number from low to high, both included.
    virtual int draw(int low, int high) = 0;
};

class System {
public:
    virtual ~System() = default;
    // The user's documents folder, "" when none is known.
    virtual std::string documentsFolder() = 0;
    // The folder that holds the program and its sounds.
    virtual std::string programFolder() = 0;
    // Starts the program of that file name in the current directory, without
    // a shell and without waiting for it. False when it could not be started
    // (no such file, not executable, a bad interpreter): then nothing runs.
    // Once the program has been told to end it throws Terminated instead.
    virtual bool launch(const std::string& fileName) = 0;
    // Ejects the optical drives, if there are any.
    virtual void eject() = 0;
};

// An advisory lock on a file, seen by every process. The kernel drops it
// when its process ends, however it ends, so a crash never leaves it behind.
class FileLock {
public:
    enum class State {
        Held,         // this object holds it, until it is destroyed
        Taken,        // another process holds it
        Unavailable,  // none can be had there (nothing to lock, no locks on that file system)
    };
    virtual ~FileLock() = default;
    virtual State state() const = 0;
};

// The files the programs keep: settings, readme, saved game, records, log,
// and the program files the menu lists. Paths are joined with "/".
class Files {
public:
    virtual ~Files() = default;
    // Takes the exclusive lock of the file at path without waiting, creating
    // the file (empty) when it is missing; never through a link, and never on
    // anything but a regular file or a folder (so a FIFO or a device never
    // hangs it). Programs started later do not inherit it.
    virtual std::unique_ptr<FileLock> lockExclusive(const std::string& path) = 0;
    // Whether new files can be made in folder: false when it is no folder or
    // its permissions or a read-only mount forbid it. A full disk is no
    // reason (there may be room again by the time a file is written).
    virtual bool canWrite(const std::string& folder) = 0;
    // The first maxBytes bytes of a regular file (a link is followed); nullopt
    // for anything else (a folder, a FIFO, a device) or a file that cannot be
    // read, so a damaged or hostile file never hangs or floods the program.
    virtual std::optional<std::string> readHead(const std::string& path, std::size_t maxBytes) = 0;
    // Writes data whole to a temporary file in the same folder (the link's
    // target's folder when path is a symbolic link), flushes it and renames
    // it over the old file; false, with the old file untouched, on failure.
    // The new file keeps the old one's permissions (a new file gets the
    // usual ones), except for OwnerOnly: readable and writable by its owner
    // alone from its first byte, for a file that holds a password.
    enum class Readers { Usual, OwnerOnly };
    virtual bool writeAtomic(const std::string& path, const std::string& data, Readers readers) = 0;
    bool writeAtomic(const std::string& path, const std::string& data)
    {
        return writeAtomic(path, data, Readers::Usual);
    }
    // Appends data to the file (created when missing) and flushes it.
    virtual bool append(const std::string& path, const std::string& data) = 0;
    // Deletes a file (or an empty folder).
    virtual bool remove(const std::string& path) = 0;
    // Renames whatever has that name (a link itself, not its target) to
    // path + suffix, or, when that name is taken, to path + suffix + "2",
    // "3", ... up to "99", never replacing anything. The new path, or ""
    // when it could not be moved: then it stays as it was.
    virtual std::string keepAside(const std::string& path, const std::string& suffix) = 0;
    // Creates the folder (its parent must exist); true when it is there as a
    // folder afterwards, also when it was there before.
    virtual bool makeFolder(const std::string& path) = 0;
    virtual bool isFolder(const std::string& path) = 0;
    // Anything of that name, a dangling link included.
    virtual bool exists(const std::string& path) = 0;
    // The size in bytes of a regular file (a link is followed); nullopt for
    // anything else.
    virtual std::optional<std::uintmax_t> fileSize(const std::string& path) = 0;
    // The path of the entry of folder ("" is the current directory) whose
    // name equals name without regard to case (UTF-8 lower case, see
    // TextCase.h), or "" when there is none.
    virtual std::string find(const std::string& folder, const std::string& name) = 0;
    // The names of the program files of folder: regular files the user may
    // execute, except hidden files and shared libraries.
    virtual std::vector<std::string> listPrograms(const std::string& folder) = 0;
    virtual std::string currentDirectory() = 0;
};

// A connection to a message broker (MQTT 5) that rooms of players share.
// The adapter runs its network side on a thread of its own; what comes is
// kept for the program's thread, and the window's waits wake when something
// comes (Window::waitEvents and waitForInput end then), so nothing polls.
// Every call returns at once.
class Broker {
public:
    struct Server {
        std::string host;
        int port = 1883;
        std::string user;
        // Never printed, traced or logged by anyone.
        std::string password;
    };
    // What the broker publishes for this client when the connection ends
    // without a goodbye (a crash, a lost network): retained.
    struct LastWill {
        std::string topic;
        std::string payload;
    };
    struct Message {
        std::string topic;
        std::string payload;
        bool retained = false;
    };
    enum class State {
        Idle,        // no connect asked for, or disconnect asked
        Connecting,  // the first attempt under way
        Connected,
        Retrying,  // the connection was lost (or refused by the network): tried again with backoff
        Refused,   // the broker said no (a bad name or password, not allowed): not tried again
    };

    virtual ~Broker() = default;
    // Starts connecting (TLS with the system's certificates unless the host is
    // this machine), with a clean start and the will; once connected, the
    // subscriptions asked for so far are made again after every reconnect.
    virtual void connect(const Server& server, const LastWill& will, const std::string& clientId) = 0;
    virtual State state() const = 0;
    // What the last failed attempt said, for the player ("connection refused"),
    // never holding the password.
    virtual std::string lastError() const = 0;
    // Subscribes (QoS 1) to a topic filter, now and after every reconnect.
    virtual void subscribe(const std::string& filter) = 0;
    virtual void unsubscribe(const std::string& filter) = 0;
    // Publishes with QoS 1; expirySeconds > 0 sets the message's expiry.
    // While not connected it is kept and sent, in order, once connected.
    virtual void publish(const std::string& topic, const std::string& payload, bool retained,
                         std::uint32_t expirySeconds = 0) = 0;
    // The messages that have come since the last call, oldest first.
    virtual std::vector<Message> takeMessages() = 0;
    // Publishes nothing more, sends a goodbye (the will is not published) and
    // waits a bounded time for what was queued to leave.
    virtual void disconnect() = 0;
};

// Where a platform keeps the journal of the inputs the program takes
// (platform/Journal.h): the platform has written its header, and
// console::Journal writes each entry as it comes, a line at a time.
class JournalSink {
public:
    virtual ~JournalSink() = default;
    virtual void write(const std::string& line) = 0;
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual Speech& speech() = 0;
    virtual Sound& sound() = 0;
    virtual Window& window() = 0;
    virtual Clock& clock() = 0;
    virtual Random& random() = 0;
    virtual System& system() = 0;
    virtual Files& files() = 0;
    // The program's spellings for the ear, shown in their written forms on
    // a text display (braille); what is spoken and printed stays as spoken.
    // A platform without such a display has nothing to do with them.
    virtual void setWrittenForms(WrittenForms forms) { (void)forms; }
    // A game in play as it stands at a turn's end, in the saved game's
    // format; "" once the game has been saved or has ended by its own way
    // out. A platform where a game can be left without that way out (a web
    // page reloaded or closed, its browser crashing) keeps it and hands it
    // back at the next start; one that refuses its close (the desktop's
    // window) keeps nothing.
    virtual void keepGameInPlay(const std::string& savedGame) { (void)savedGame; }
    virtual std::string gameLeftInPlay() { return ""; }
    // The journal's sink; none (no journal is kept) unless asked for.
    virtual JournalSink* journal() { return nullptr; }
    // The connection to a broker that rooms of players use; none on a
    // platform without one.
    virtual Broker* broker() { return nullptr; }
};

}  // namespace platform
