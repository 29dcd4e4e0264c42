/*
 * Runs a program on a virtual clock in whole microseconds, which moves only in waits and in speech
 * that blocks, and then jumps straight to the next due time. One Impl holds the shared state, and
 * the small part classes are the platform's interfaces over it. Inputs come from a script, an
 * interactive stream or a replayed journal, and reach the program's handlers from inside its own
 * pumps and waits. Delivered inputs and spoken text are traced with the virtual time. After a
 * termination signal, further pumps, waits and launches throw Terminated.
 */
#include "platform/sim/SimPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <limits>
#include <utility>

#include "platform/SeededDraws.h"
#include "platform/SpokenText.h"
#include "platform/posix/Files.h"
#include "platform/posix/PosixSystem.h"
#include "platform/sim/SimBroker.h"
#include "platform/sim/Trace.h"
#include "platform/sim/Wav.h"

namespace platform::sim {

namespace {

// Stands for "no finite end". std::min treats it as later than any real time, but nothing may be
// added to it.
constexpr Micros kNever = std::numeric_limits<Micros>::max();
constexpr Micros kSecond = 1'000'000;
constexpr Micros kDay = 86'400 * kSecond;
constexpr Micros kLongestWait = 1'000'000'000 * kSecond;  // keeps sums far from overflow
// Past this (about 146,000 years) a sum of the clock and a wait could overflow.
constexpr Micros kEndOfTime = kNever / 2;

// Howard Hinnant's days_from_civil and civil_from_days.
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    // The year is counted from March, so that a leap day comes last; January and February belong
    // to the year before. 1970-01-01 becomes year 1969 with era 4, year of era 369 and day of year
    // 306, which gives 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Division rounds toward zero, so negative years are shifted by 399 to make the era round
    // down.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of daysFromCivil. Day 0 gives era 4, day of era 135080, year of era 369 and day of
// year 306, hence month index 10 counted from March: January 1, and the last line moves 1969 on to
// 1970.
void civilFromDays(long long z, long long& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Counts the characters of UTF-8 text by skipping continuation bytes (10xxxxxx), so a two-byte
// letter such as é counts once and takes no longer to speak than a plain one.
size_t characterCount(const std::string& text)
{
    size_t n = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

std::string baseName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Declared ahead because Impl owns these parts by pointer, while their bodies use Impl's members.
// Impl's constructor, which makes them, therefore comes after the full classes.
class SimSpeech;
class SimSound;
class SimWindow;
class SimClock;
class SimRandom;
class SimSystem;
class SimFiles;

}  // namespace

struct SimPlatform::Impl {
    Impl(Script s, SimOptions o, std::ostream& out, std::istream* in);

    // ----- time and delivery -----
    bool speechRunning() const { return now < queueEnd; }
    // A wait counts from the last delivered input, not from when the line was read: after a key at
    // 2 s, an event with a wait of 3 s is due at 5 s.
    Micros dueOf(const ScriptEvent& e) const { return lastDelivery + e.wait; }
    // `key!` and `signal!`: at the next pump once due, not only at a key wait.
    static bool deliveredAtOnce(const ScriptEvent& e)
    {
        return e.kind == ScriptEvent::kKeyNow || e.kind == ScriptEvent::kSignalNow;
    }
    void readInteractiveLines();
    // True when a key! was delivered at which the handlers hold the events.
    bool deliverDueKeyNow();
    void deliver(const ScriptEvent& e);
    // Asked again after each delivery, since a handler may start or stop holding the events. With
    // no such handler set nothing is held.
    bool held() const { return handlers.holdEvents && handlers.holdEvents(); }
    void pumpEvents()
    {
        // Counted before anything is delivered, so an input taken in this pump belongs to the new
        // moment.
        ++moment;
        if (terminated) throw Terminated{};
        if (options.replay) {
            checkReplayMoment();
            deliverReplayed();
        } else {
            deliverDueKeyNow();
        }
    }
    // keyWait: a Window::waitForInput, the waits a scripted `key` is pressed in.
    void waitEvents(double timeoutSeconds, bool keyWait);
    // The wait's target without the script: its timeout, the end of speech
    // and of a once-played sound; kNever when none is finite.
    Micros waitTarget(double timeoutSeconds) const;

    // ----- journal -----
    // The next entry is due now: of this moment, and as the speech runs.
    bool replayDue();
    void deliverReplayed();
    void replayWait(double timeoutSeconds);
    // Throws when the moment has passed the next entry's.
    void checkReplayMoment() const;
    std::string replayFailure(const std::string& why) const;

    // ----- speech -----
    Micros speechDuration(const std::string& text) const;
    void speak(const std::string& text, int flags);
    void recreateSpeech();

    // ----- sound -----
    double soundRate() const;  // frames per second of playback
    std::int64_t soundPositionNow() const;
    Micros onceSoundEnd() const;
    bool soundPlaying() const;
    void settleSound();  // turns a once-played sound that ended into a stopped one

    // ----- clock -----
    Micros dayMicros() const { return static_cast<Micros>(options.startSecondOfDay) * kSecond + now; }
    // Wraps at midnight: a start at 23:59:59 reads 1.0 two seconds later.
    double timeOfDay() const { return static_cast<double>(dayMicros() % kDay) / kSecond; }
    std::string date() const;
    // Milliseconds since midnight, below 86,400,000 and so well within 32 bits.
    std::uint32_t clockSeed() const { return static_cast<std::uint32_t>((dayMicros() % kDay) / 1000); }

    // ----- random -----
    int draw(int low, int high);

    // Must stay declared before options: the constructor reads o.interactive for the trace and
    // then moves o away, and members are initialised in the order of their declaration.
    Trace trace;
    SimOptions options;
    WrittenForms writtenForms;
    Script script;
    ScriptParser parser;
    std::istream* input;
    int inputLine = 0;
    bool inputEnded = false;

    Micros now = 0;
    // Zero at first, so the first event's wait counts from the start of the run.
    Micros lastDelivery = 0;
    // The window's pumps and waits for a key so far: the journal's moments.
    long long moment = 0;
    // The entries not delivered yet, the next one in front.
    std::deque<journal::Entry> replay;
    // Why the next entry was not delivered at a pump or wait of its moment.
    std::string missedBecause;
    Window::Handlers handlers;

    int voice = 0;
    int rate = 0;
    int volume = 100;
    // When the last queued speech ends. Speech runs while now is before it; the texts themselves
    // are not kept, so cutting speech off is just moving this time back to now.
    Micros queueEnd = 0;

    bool soundLoaded = false;
    std::string soundName;
    WavInfo wav;
    int soundVolume = 0;
    int soundFrequency = 0;       // the set rate; the file's own after load
    bool soundIsPlaying = false;  // play() called and not stopped since
    bool soundLoops = false;
    // A pair with soundStartPosition: the frame that was playing at this time. The position is
    // derived from both and the rate, so a change of rate or position during play must set the two
    // together.
    Micros soundStart = 0;
    std::int64_t soundStartPosition = 0;
    std::int64_t soundPosition = 0;  // while stopped

    SeededDraws generator;

    // The parts refer back to this Impl or its options, so it must stay where it is in memory;
    // SimPlatform keeps it behind a pointer.
    std::unique_ptr<SimSpeech> speechPart;
    std::unique_ptr<SimSound> soundPart;
    std::unique_ptr<SimWindow> windowPart;
    std::unique_ptr<SimClock> clockPart;
    std::unique_ptr<SimRandom> randomPart;
    std::unique_ptr<SimSystem> systemPart;
    std::unique_ptr<SimFiles> filesPart;
    // Not cleared once set, so a program that swallows the first Terminated meets it again at its
    // next pump or wait.
    bool terminated = false;

    // ----- broker -----
    // A wait with nothing due in virtual time, while the broker has been
    // asked to connect: blocks in real time until the broker's wake, the
    // clock standing. True when it did.
    bool waitForBroker();
    // Made when first asked for (SimBroker.h); none where the build has none.
    std::unique_ptr<SimBroker> brokerPart;
    // Tells "not asked yet" from "asked, and there is none", so makeSimBroker runs once at most.
    bool brokerMade = false;
};

namespace {

class SimSpeech : public Speech {
public:
    explicit SimSpeech(SimPlatform::Impl& s) : s_(s) {}
    void recreate() override { s_.recreateSpeech(); }
    int voiceCount() const override { return s_.options.voices; }
    void setVoice(int index) override
    {
        s_.voice = index;
        s_.trace.event(s_.now, "voice", std::to_string(index));
    }
    void setRate(int rate) override
    {
        // Affects only texts spoken from here on; the end of those already queued was worked out
        // with the rate they were spoken at.
        s_.rate = rate;
        s_.trace.event(s_.now, "rate", std::to_string(rate));
    }
    int rate() const override { return s_.rate; }
    void setVolume(int volume) override
    {
        s_.volume = volume;
        s_.trace.event(s_.now, "volume", std::to_string(volume));
    }
    void speak(const std::string& text, int flags) override { s_.speak(text, flags); }
    bool speaking() const override { return s_.speechRunning(); }

private:
    SimPlatform::Impl& s_;
};

// Plays nothing: what is playing, and where, is worked out from the virtual clock and the data in
// the WAV file's header.
class SimSound : public Sound {
public:
    explicit SimSound(SimPlatform::Impl& s) : s_(s) {}
    bool load(const std::string& path) override
    {
        // Released first, so a failed load leaves no sound loaded rather than the old one.
        release();
        auto info = readWavInfo(path);
        if (!info) return false;
        s_.soundLoaded = true;
        s_.soundName = baseName(path);
        s_.wav = *info;
        s_.soundFrequency = info->sampleRate;
        s_.soundVolume = 0;
        s_.soundPosition = 0;
        return true;
    }
    void release() override
    {
        s_.soundLoaded = false;
        s_.soundIsPlaying = false;
        s_.soundName.clear();
        s_.wav = WavInfo{};
        s_.soundFrequency = 0;
        s_.soundPosition = 0;
    }
    void setPosition(long sample) override
    {
        if (!s_.soundLoaded) return;
        // Must come first: a once-played sound that has ended still has soundIsPlaying set, and
        // giving it a new start below would make it play again.
        s_.settleSound();
        // The position just past the last frame is allowed; played once from there, a sound ends
        // at once.
        const std::int64_t pos = std::clamp<std::int64_t>(sample, 0, s_.wav.frames);
        if (s_.soundIsPlaying) {
            s_.soundStart = s_.now;
            s_.soundStartPosition = pos;
        }
        s_.soundPosition = pos;
    }
    void setVolume(int hundredthsOfDecibel) override
    {
        if (s_.soundLoaded) s_.soundVolume = hundredthsOfDecibel;
    }
    int frequency() const override { return s_.soundLoaded ? s_.soundFrequency : 0; }
    void setFrequency(int samplesPerSecond) override
    {
        if (!s_.soundLoaded) return;
        s_.settleSound();
        if (s_.soundIsPlaying) {
            // Taken while the old rate still holds. After 1 s at 22050 the position is 22050;
            // without a new start, changing to 44100 would make it jump to 44100.
            s_.soundStartPosition = s_.soundPositionNow();
            s_.soundStart = s_.now;
        }
        // Zero or less brings back the file's own rate.
        s_.soundFrequency = samplesPerSecond > 0 ? samplesPerSecond : s_.wav.sampleRate;
    }
    void play(bool loop) override
    {
        if (!s_.soundLoaded) return;
        s_.settleSound();
        // A playing sound goes on from where it is, perhaps with a new loop mode, and a stopped
        // one resumes. One that played to its end starts at 0, as settleSound rewound it.
        const std::int64_t from = s_.soundIsPlaying ? s_.soundPositionNow() : s_.soundPosition;
        s_.soundIsPlaying = true;
        s_.soundLoops = loop;
        s_.soundStart = s_.now;
        s_.soundStartPosition = from;
        s_.trace.event(s_.now, "play",
                       escapeText(s_.soundName) + (loop ? " loop " : " once ") + std::to_string(s_.soundFrequency) +
                           " " + std::to_string(s_.soundVolume));
    }
    bool playing() const override { return s_.soundPlaying(); }
    void stop() override
    {
        if (!s_.soundLoaded) return;
        s_.settleSound();
        if (s_.soundIsPlaying) {
            // Read before the flag is cleared, because soundPositionNow returns the stored
            // position once the sound counts as stopped.
            s_.soundPosition = s_.soundPositionNow();
            s_.soundIsPlaying = false;
        }
        s_.trace.event(s_.now, "stop", escapeText(s_.soundName));
    }

private:
    SimPlatform::Impl& s_;
};

class SimWindow : public Window {
public:
    explicit SimWindow(SimPlatform::Impl& s) : s_(s) {}
    void show(const std::string&) override {}
    void setHandlers(Handlers handlers) override { s_.handlers = std::move(handlers); }
    void pumpEvents() override { s_.pumpEvents(); }
    // Unlike waitForInput, this wait does not press the script's plain keys and does not count as
    // a moment.
    void waitEvents(double timeoutSeconds) override { s_.waitEvents(timeoutSeconds, false); }
    void waitForInput(double timeoutSeconds) override { s_.waitEvents(timeoutSeconds, true); }
    // Answered at once with 1: no virtual time passes and no script event is used.
    int messageBox(const std::string& text) override
    {
        s_.trace.eventWithText(s_.now, "message", "", text);
        return 1;
    }
    void beep() override { s_.trace.event(s_.now, "beep"); }

private:
    SimPlatform::Impl& s_;
};

class SimClock : public Clock {
public:
    explicit SimClock(SimPlatform::Impl& s) : s_(s) {}
    double timeOfDay() const override { return s_.timeOfDay(); }
    std::string date() const override { return s_.date(); }
    double monotonic() const override { return static_cast<double>(s_.now) / kSecond; }

private:
    SimPlatform::Impl& s_;
};

class SimRandom : public Random {
public:
    explicit SimRandom(SimPlatform::Impl& s) : s_(s) {}
    void reseed() override
    {
        // A seed from the options, or one set through seed(), wins over the clock, so the draws
        // stay repeatable however often the program reseeds.
        if (s_.options.seedWords.empty() && !seeded_) s_.generator.seed(s_.clockSeed());
    }
    void seed(const std::vector<std::uint32_t>& words) override
    {
        s_.generator.seed(words);
        seeded_ = true;
    }
    int draw(int low, int high) override { return s_.draw(low, high); }

private:
    SimPlatform::Impl& s_;
    bool seeded_ = false;
};

class SimSystem : public System {
public:
    explicit SimSystem(SimPlatform::Impl& s) : s_(s) {}
    std::string documentsFolder() override { return s_.options.documentsFolder; }
    std::string programFolder() override { return s_.options.programFolder; }
    // Nothing is started, but what the real launch would refuse or fail to
    // start fails here too, untraced.
    bool launch(const std::string& fileName) override
    {
        // As in the pumps and waits, a program told to terminate can start nothing more.
        if (s_.terminated) throw Terminated{};
        if (!files::isPlainFileName(fileName) || !files::canExecute("./" + fileName)) return false;
        s_.trace.eventWithText(s_.now, "launch", "", fileName);
        return true;
    }
    void eject() override { s_.trace.event(s_.now, "eject"); }

private:
    SimPlatform::Impl& s_;
};

// True when path lies below one of the folders.
bool inside(const std::string& path, const std::vector<std::string>& folders)
{
    if (folders.empty()) return false;
    std::error_code ec;
    const std::string p = std::filesystem::absolute(path, ec).lexically_normal().string();
    for (const std::string& folder : folders) {
        // With the folder "/a/b", "/a/b/x" is inside, while "/a/bc" is not, as its next character
        // is no slash, nor is "/a/b" itself. The test of the folder's last character is for the
        // root, whose slash is already part of the matched text.
        if (p.size() > folder.size() && p.compare(0, folder.size(), folder) == 0 &&
            (folder.back() == '/' || p[folder.size()] == '/'))
            return true;
    }
    return false;
}

// Works on the real disk, after first asking whether the simulated read-only or full folders
// forbid the change. When they do, the real call is not made and the disk stays as it was.
class SimFiles : public Files {
public:
    explicit SimFiles(const SimOptions& options) : options_(options) {}
    // The real lock, so that two sim programs race as two real ones do; a
    // lock file that is not there yet cannot be made in an unwritable folder.
    std::unique_ptr<FileLock> lockExclusive(const std::string& path) override
    {
        struct NoLock : FileLock {
            State state() const override { return State::Unavailable; }
        };
        if (!real_.exists(path) && !writable(path, false)) return std::make_unique<NoLock>();
        return real_.lockExclusive(path);
    }
    bool canWrite(const std::string& folder) override
    {
        // Asks about a made-up name in the folder, since inside() does not count the folder
        // itself. A full disk does not matter here, only an unwritable folder.
        return writable(folder + "/x", false) && real_.canWrite(folder);
    }
    std::optional<std::string> readHead(const std::string& path, std::size_t maxBytes) override
    {
        return real_.readHead(path, maxBytes);
    }
    using Files::writeAtomic;
    bool writeAtomic(const std::string& path, const std::string& data, Readers readers) override
    {
        return writable(path, true) && real_.writeAtomic(path, data, readers);
    }
    bool append(const std::string& path, const std::string& data) override
    {
        return writable(path, true) && real_.append(path, data);
    }
    // Removing puts no data on the disk, so it works in a --disk-full folder and fails only in an
    // unwritable one; keepAside does the same.
    bool remove(const std::string& path) override { return writable(path, false) && real_.remove(path); }
    std::string keepAside(const std::string& path, const std::string& suffix) override
    {
        return writable(path, false) ? real_.keepAside(path, suffix) : "";
    }
    bool makeFolder(const std::string& path) override
    {
        // A folder already there is a success even where nothing can be written, as there is
        // nothing to make.
        if (real_.isFolder(path)) return true;
        return writable(path, false) && real_.makeFolder(path);
    }
    bool isFolder(const std::string& path) override { return real_.isFolder(path); }
    bool exists(const std::string& path) override { return real_.exists(path); }
    std::optional<std::uintmax_t> fileSize(const std::string& path) override { return real_.fileSize(path); }
    std::string find(const std::string& folder, const std::string& name) override { return real_.find(folder, name); }
    std::vector<std::string> listPrograms(const std::string& folder) override { return real_.listPrograms(folder); }
    std::string currentDirectory() override { return real_.currentDirectory(); }

private:
    // content: the write puts data on the disk (where it lands: a link's target).
    bool writable(const std::string& path, bool content) const
    {
        // A write through a link lands at its target, so that is the place to check; removing or
        // renaming acts on the name itself.
        const std::string where = content ? files::writeTarget(path) : path;
        if (inside(where, options_.unwritableFolders)) return false;
        return !(content && inside(where, options_.diskFullFolders));
    }

    // Refers to Impl's own options, which live as long as this part does.
    const SimOptions& options_;
    posix::PosixFiles real_;
};

}  // namespace

SimPlatform::Impl::Impl(Script s, SimOptions o, std::ostream& out, std::istream* in)
    : trace(out, o.interactive), options(std::move(o)), script(std::move(s)), input(in)
{
    // Explicit seed words come first, then the clock if asked for, then the plain seed number.
    // clockSeed() can be used here because options and now are already initialised.
    if (!options.seedWords.empty()) {
        generator.seed(options.seedWords);
    } else {
        generator.seed(options.seedFromClock ? clockSeed() : options.seed);
    }
    if (options.replay) replay.assign(options.replay->begin(), options.replay->end());
    speechPart = std::make_unique<SimSpeech>(*this);
    soundPart = std::make_unique<SimSound>(*this);
    windowPart = std::make_unique<SimWindow>(*this);
    clockPart = std::make_unique<SimClock>(*this);
    randomPart = std::make_unique<SimRandom>(*this);
    systemPart = std::make_unique<SimSystem>(*this);
    filesPart = std::make_unique<SimFiles>(options);
}

// ----- time and delivery -----

void SimPlatform::Impl::readInteractiveLines()
{
    if (input == nullptr || inputEnded) return;
    // Goes on until a line yields an event, so a line that adds none is followed by another
    // `need`.
    while (script.events.empty()) {
        trace.event(now, "need");
        // Flushed before getline blocks, so that whoever feeds the input by pipe sees the request
        // and can answer it.
        trace.flush();
        std::string line;
        if (!std::getline(*input, line)) {
            // Remembered, so later key waits trace no further `need` and run on what is left of
            // the script.
            inputEnded = true;
            return;
        }
        parser.parseLine(line, ++inputLine, script);
        if (options.journal != nullptr) refuseForcedDraws(script);
    }
}

// Needs an entry still in the queue, since it describes the front one; the callers check that
// first.
std::string SimPlatform::Impl::replayFailure(const std::string& why) const
{
    const journal::Entry& next = replay.front();
    return "journal entry " + std::to_string(next.sequence) + " cannot be taken at its moment " +
           std::to_string(next.moment) + ": " + why;
}

void SimPlatform::Impl::checkReplayMoment() const
{
    // An entry for a later moment can still come, and one for this moment is about to be tried.
    // Only an earlier one is lost: an entry for moment 5 throws once moment 6 begins.
    if (replay.empty() || replay.front().moment >= moment) return;
    throw SimError(replayFailure("the program went on to moment " + std::to_string(moment) +
                                 (missedBecause.empty() ? "" : " (" + missedBecause + ")")));
}

bool SimPlatform::Impl::replayDue()
{
    // The moment alone is not enough. One wait may see a key both during speech and after it, so
    // the entry must also agree on whether speech runs; the reason for a mismatch is kept for a
    // later error message.
    if (replay.empty() || replay.front().moment != moment) return false;
    if (replay.front().speaking == speechRunning()) return true;
    missedBecause = replay.front().speaking ? "speech had ended there" : "speech still ran there";
    return false;
}

void SimPlatform::Impl::deliverReplayed()
{
    // Several entries may share a moment. Each is tested afresh, as the handler before it may have
    // started or cut off speech, or pumped events itself.
    while (replayDue()) {
        const journal::Entry entry = replay.front();
        // Removed before delivery, because the handler may pump or wait and come back here, and
        // would otherwise get the same entry again.
        replay.pop_front();
        ScriptEvent event;
        event.kind = entry.kind == journal::Kind::Close    ? ScriptEvent::kClose
                     : entry.kind == journal::Kind::Signal ? ScriptEvent::kSignal
                                                           : ScriptEvent::kKey;
        event.code = entry.value;
        deliver(event);
        // The rest waits for the next pump or wait, as the window holds it.
        if (held()) {
            missedBecause = "the program held its events after entry " + std::to_string(entry.sequence);
            return;
        }
    }
}

void SimPlatform::Impl::replayWait(double timeoutSeconds)
{
    // An input of this moment came at once, unless it came after the speech
    // that runs now: then the wait's own end comes first.
    const bool atOnce = replayDue();
    const Micros target = atOnce ? now : waitTarget(timeoutSeconds);
    // The broker gets its turn before the wait is declared hopeless. After a wake the program is
    // let go on without a delivery.
    if (target == kNever && waitForBroker()) return;
    if (target == kNever) {
        // With every entry taken, the replay ends as a script that ran out does.
        if (replay.empty()) {
            trace.event(now, "end script");
            trace.flush();
            throw ScriptEnded();
        }
        throw SimError(replayFailure("at moment " + std::to_string(moment) +
                                     " the program waits for nothing but a key" +
                                     (missedBecause.empty() ? "" : " (" + missedBecause + ")")));
    }
    if (target > kEndOfTime) {
        throw SimError("at " + formatTime(now) + " s the virtual clock would run past its end");
    }
    if (target > now) now = target;
    // The clock may just have passed the end of speech, which makes an entry due that was not
    // before: one taken in silence, with speech running until 4 s, is delivered here at 4 s.
    deliverReplayed();
}

void SimPlatform::Impl::deliver(const ScriptEvent& e)
{
    // Set before the handler runs, since a handler that waits or pumps measures the next event's
    // wait from this delivery.
    lastDelivery = now;
    if (e.kind == ScriptEvent::kSignal || e.kind == ScriptEvent::kSignalNow) {
        trace.event(now, "signal");
        // Set before the throw, so the state holds even if the program catches the exception and
        // goes on.
        terminated = true;
        throw Terminated{};
    }
    if (e.kind == ScriptEvent::kClose) {
        trace.event(now, "close");
        // A copy: the handler may replace the handlers while it runs.
        auto handler = handlers.closeRequest;
        if (handler) handler();
    } else {
        trace.event(now, "key", std::to_string(e.code));
        auto handler = handlers.keyDown;
        if (handler) handler(e.code);
    }
}

bool SimPlatform::Impl::deliverDueKeyNow()
{
    // The head is read afresh every time: a handler may have consumed lines.
    while (!script.events.empty()) {
        // A copy, because the event is taken off the queue before its handler runs and may itself
        // pump events.
        const ScriptEvent head = script.events.front();
        // Only the head is looked at, so script order is kept: a `key!` behind a plain `key` is
        // not delivered until that key has been pressed.
        if (!deliveredAtOnce(head) || dueOf(head) > now) return false;
        script.events.pop_front();
        deliver(head);
        if (held()) return true;
    }
    return false;
}

Micros SimPlatform::Impl::waitTarget(double timeoutSeconds) const
{
    Micros target = kNever;
    // Only plus infinity means no timeout. Zero and negative timeouts become one microsecond, so a
    // program that polls in a loop still moves the clock and reaches its next event.
    if (!std::isinf(timeoutSeconds) || timeoutSeconds < 0) {
        Micros step = 1;
        if (timeoutSeconds > 0) {
            // Rounded up, so a wait does not end early: 1.5 microseconds becomes 2.
            const double micros = std::ceil(timeoutSeconds * 1e6);
            // Compared as a double before the cast, since casting a value too large for Micros is
            // undefined.
            step = micros >= static_cast<double>(kLongestWait) ? kLongestWait
                                                               : std::max<Micros>(1, static_cast<Micros>(micros));
        }
        target = now + step;
    }
    // The end of speech cuts the wait short: at 10 s with a timeout of 5 s and speech until 12 s,
    // the target is 12 s and not 15 s.
    if (speechRunning()) target = std::min(target, queueEnd);
    // A looping sound has no end and so cannot end a wait.
    if (soundPlaying() && !soundLoops) target = std::min(target, onceSoundEnd());
    return target;
}

void SimPlatform::Impl::waitEvents(double timeoutSeconds, bool keyWait)
{
    // Counted before the check for termination and before any delivery, as in pumpEvents, so
    // moments match between recording and replay. Waits for no key are left out.
    if (keyWait) ++moment;
    if (terminated) throw Terminated{};
    if (options.replay) {
        checkReplayMoment();
        return replayWait(timeoutSeconds);
    }
    if (keyWait) readInteractiveLines();

    Micros target = waitTarget(timeoutSeconds);
    if (!script.events.empty()) {
        const ScriptEvent& head = script.events.front();
        // An event already overdue is due now, since the clock does not go back.
        const Micros due = std::max(now, dueOf(head));
        // A plain key or close shortens the wait only if it could be delivered in it, that is, in
        // a key wait with no speech running. During speech the target stays at the end of speech
        // or earlier.
        if (deliveredAtOnce(head) || (keyWait && !speechRunning())) target = std::min(target, due);
    }

    if (target == kNever && waitForBroker()) return;
    if (target == kNever) {
        if (script.events.empty()) {
            trace.event(now, "end script");
            trace.flush();
            throw ScriptEnded();
        }
        // Reached only in a wait for no key: in a key wait, the head or the running speech would
        // have given a finite target.
        const ScriptEvent& head = script.events.front();
        throw SimError("at " + formatTime(now) +
                       " s the program waits forever without waiting for a key, while script line " +
                       std::to_string(head.line) + " holds a " + (head.kind == ScriptEvent::kClose ? "close" : "key") +
                       " for a key wait");
    }
    if (target > kEndOfTime) {
        throw SimError("at " + formatTime(now) + " s the virtual clock would run past its end");
    }
    if (target > now) now = target;

    // A held program gets nothing more in this wait, so the plain key below stays in the script.
    if (deliverDueKeyNow()) return;
    if (keyWait && !script.events.empty()) {
        const ScriptEvent head = script.events.front();
        // All conditions are tested again, because a handler just run may have spoken, moved the
        // clock or used up script lines. At most one plain event is delivered in a wait.
        if (!deliveredAtOnce(head) && dueOf(head) <= now && !speechRunning()) {
            script.events.pop_front();
            deliver(head);
        }
    }
}

// Until the program has called SimPlatform::broker() there is no brokerPart, so the wait is judged
// by the virtual clock alone.
bool SimPlatform::Impl::waitForBroker()
{
    return brokerPart && brokerPart->waitForWake();
}

// ----- speech -----

Micros SimPlatform::Impl::speechDuration(const std::string& text) const
{
    // Each step of rate changes the speed by a tenth, within fixed bounds. At rate 0 a character
    // takes 60,000 microseconds, so ten take 0.6 s; at rate 5 the factor is about 1.61 and they
    // take about 0.37 s. At rate 10 the power, 2.59, is cut to 450/175, about 2.57.
    const double factor = std::clamp(std::pow(1.1, rate), 80.0 / 175.0, 450.0 / 175.0);
    return static_cast<Micros>(std::llround(static_cast<double>(characterCount(text)) * 60000.0 / factor));
}

void SimPlatform::Impl::speak(const std::string& text, int flags)
{
    if (flags & Speech::kPurge) {
        trace.event(now, "purge");
        // Speech still running is cut off now; speech that already ended keeps its earlier end.
        // With an empty text the purge is all that happens.
        queueEnd = std::min(queueEnd, now);
        if (text.empty()) return;
    }
    const Micros duration = speechDuration(text);
    // Kept for the braille line below, as blocking speech moves now to the end of the text while
    // the display shows the line when it begins.
    const Micros start = now;
    if (flags & Speech::kQueue) {
        // Spoken and waited for, by a caller that lets events in meanwhile.
        const bool waited = (flags & Speech::kWaitWithEvents) == Speech::kWaitWithEvents;
        trace.eventWithText(now, waited ? "speak0" : "speak1", "", text);
        // The text joins the end of the queue and the clock stands: at 1 s, with speech until 3 s,
        // ten characters at rate 0 end at 3.6 s.
        queueEnd = std::max(now, queueEnd) + duration;
    } else {
        trace.eventWithText(now, "speak0", "", text);
        // Blocking speech first waits out the queue, then its own length, by moving the clock. No
        // event is delivered meanwhile; one that fell due is taken at the next pump or wait.
        now = std::max(now, queueEnd) + duration;
        queueEnd = now;
    }
    // The display shows the line as the real one does (CombinedSpeech).
    if (options.braille) {
        if (const auto line = spokenLine(text))
            trace.eventWithText(start, "braille", "", writtenLine(*line, writtenForms));
    }
}

// Cuts off running speech and puts the settings back to their starting values, without a trace
// line for each.
void SimPlatform::Impl::recreateSpeech()
{
    trace.event(now, "newvoice");
    queueEnd = std::min(queueEnd, now);
    voice = 0;
    rate = 0;
    volume = 100;
}

// ----- sound -----

double SimPlatform::Impl::soundRate() const
{
    // At least 1, because onceSoundEnd divides by it.
    return static_cast<double>(soundFrequency > 0 ? soundFrequency : std::max(1, wav.sampleRate));
}

std::int64_t SimPlatform::Impl::soundPositionNow() const
{
    if (!soundIsPlaying) return soundPosition;
    // Counts whole frames only, rounded down: half a second at 44100 is 22050 frames.
    const auto advanced = static_cast<std::int64_t>(static_cast<double>(now - soundStart) * soundRate() / 1e6);
    std::int64_t pos = soundStartPosition + advanced;
    // A loop of 1000 frames that has reached 2500 stands at 500; an empty file stays at 0, which
    // avoids a remainder by zero.
    if (soundLoops) return wav.frames > 0 ? pos % wav.frames : 0;
    return std::min(pos, wav.frames);
}

Micros SimPlatform::Impl::onceSoundEnd() const
{
    const std::int64_t left = std::max<std::int64_t>(0, wav.frames - soundStartPosition);
    // Rounded up, so the sound is not called finished before its last frame: 22050 frames left at
    // 44100 end 500,000 microseconds after the start.
    return soundStart + static_cast<Micros>(std::ceil(static_cast<double>(left) * 1e6 / soundRate()));
}

bool SimPlatform::Impl::soundPlaying() const
{
    if (!soundLoaded || !soundIsPlaying) return false;
    return soundLoops || now < onceSoundEnd();
}

void SimPlatform::Impl::settleSound()
{
    // Nothing runs by itself when a sound ends, so the sound methods that read or change the
    // position call this first to bring the state up to date.
    if (soundLoaded && soundIsPlaying && !soundLoops && now >= onceSoundEnd()) {
        soundIsPlaying = false;
        soundPosition = 0;  // a sound that played to its end rewinds
    }
}

// ----- clock -----

std::string SimPlatform::Impl::date() const
{
    // Each midnight the clock has passed adds a day: a start on 12-31 at 23:59:59 reads 01-01 of
    // the next year two seconds later.
    const long long days = daysFromCivil(options.startYear, static_cast<unsigned>(options.startMonth),
                                         static_cast<unsigned>(options.startDay)) +
                           dayMicros() / kDay;
    long long y = 0;
    unsigned m = 0;
    unsigned d = 0;
    civilFromDays(days, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u-%02u-%04lld", m, d, y);
    return buf;
}

// ----- random -----

int SimPlatform::Impl::draw(int low, int high)
{
    // Bounds given in reverse order are accepted as the same range.
    if (low > high) std::swap(low, high);
    int value = 0;
    // Forced draws are used first, in script order, and leave the generator where it was, so its
    // own sequence does not shift.
    if (!script.draws.empty()) {
        const ScriptDraw d = script.draws.front();
        script.draws.pop_front();
        if (d.value < low || d.value > high) {
            throw SimError("script line " + std::to_string(d.line) + ": draw " + std::to_string(d.value) +
                           " is outside the draw's range " + std::to_string(low) + " to " + std::to_string(high));
        }
        value = d.value;
    } else {
        value = generator.draw(low, high);
    }
    trace.event(now, "draw", std::to_string(value));
    return value;
}

// ----- the platform -----

SimPlatform::SimPlatform(Script script, SimOptions options, std::ostream& trace, std::istream* interactiveInput)
    : impl_(std::make_unique<Impl>(std::move(script), std::move(options), trace, interactiveInput))
{
}

// Defined here, where Impl is complete, as the pointer to it needs that to delete it.
SimPlatform::~SimPlatform() = default;

Speech& SimPlatform::speech()
{
    return *impl_->speechPart;
}
Sound& SimPlatform::sound()
{
    return *impl_->soundPart;
}
Window& SimPlatform::window()
{
    return *impl_->windowPart;
}
Clock& SimPlatform::clock()
{
    return *impl_->clockPart;
}
Random& SimPlatform::random()
{
    return *impl_->randomPart;
}
System& SimPlatform::system()
{
    return *impl_->systemPart;
}
Files& SimPlatform::files()
{
    return *impl_->filesPart;
}
// Used only for the braille lines, and only for texts spoken after the call.
void SimPlatform::setWrittenForms(WrittenForms forms)
{
    impl_->writtenForms = std::move(forms);
}

// Makes the broker at the first call and hands out the same one later. The result is null where
// the build has no broker, so callers must check it.
Broker* SimPlatform::broker()
{
    Impl& s = *impl_;
    if (!s.brokerMade) {
        s.brokerPart = makeSimBroker();
        s.brokerMade = true;
    }
    return s.brokerPart ? &s.brokerPart->broker() : nullptr;
}

JournalSink* SimPlatform::journal()
{
    return impl_->options.journal;
}

// Meant for a program that returned normally: entries left over mean it ended earlier than the
// recorded run. Without a replay the queue is empty and this does nothing.
void SimPlatform::checkReplayTaken() const
{
    if (impl_->replay.empty()) return;
    throw SimError(impl_->replayFailure("the program ended at moment " + std::to_string(impl_->moment)));
}

void SimPlatform::traceEnd()
{
    impl_->trace.event(impl_->now, "end");
    impl_->trace.flush();
}

void SimPlatform::flushTrace()
{
    impl_->trace.flush();
}

Micros SimPlatform::now() const
{
    return impl_->now;
}

double SimPlatform::elapsedSeconds() const
{
    return static_cast<double>(impl_->now) / kSecond;
}

}  // namespace platform::sim
