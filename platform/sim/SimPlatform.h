#pragma once
// The simulated platform: a virtual clock, scripted keys, random draws and a
// trace of everything the program says and does (script commands in
// Script.h, the trace format in Trace.h).
//
// Virtual time (whole microseconds) advances only
// - inside Window::waitEvents and waitForInput, to the earliest of: now +
//   timeout (rounded up to a whole microsecond, at least one), the end of
//   running queued speech, the end of a once-played sound, a due `key!`, and,
//   only in waitForInput (a key wait) and while no speech is running, the
//   next `key`/`close` (no sooner than its `wait` after the previous key's
//   delivery); what is due then is delivered: every due `key!` in order,
//   then (waitForInput, no speech running) at most one `key`/`close`;
// - inside a synchronous speak (flags 0): it first waits for what is queued,
//   then takes 0.06 s a character (UTF-8 code point) divided by
//   1.1^rate clamped to 80/175 .. 450/175.
// Queued speech (flags 1) runs from max(now, end of queue) for its duration; a
// purge (flags 2) or recreate() ends it now; speaking() is now < end of queue.
// A once-played sound lasts its remaining frames divided by its frequency.
// Window::pumpEvents delivers every due `key!` and never a `key`. A `signal`
// is delivered like a `key`, a `signal!` like a `key!` (both traced
// `signal`); from then on pumpEvents, waitEvents and System::launch throw
// Terminated.
//
// Files are the real ones (PosixFiles), locks included, but a write, append,
// remove, keep-aside, make-folder or new lock file inside an unwritable
// folder fails as in a read-only one (and canWrite says so), and a write or
// append inside a folder on a full disk fails as on a full disk (nothing is
// changed: the old file stays whole, no temporary file is left).
// A path is inside a folder when its absolute form, or the target of the
// link it names, lies below it.
//
// A wait (waitEvents or waitForInput, replayed or not) with no finite
// candidate, while the broker (broker()) has been asked to connect, blocks
// in real time until the broker wakes it (a message, a change of its
// state), the virtual clock standing, and returns, traced as nothing; the
// script's `key` lines are still pressed only in waitForInput. Without a
// broker nothing of this happens.
//
// When a wait has no finite candidate and the script has no key left, the
// trace gets `end script` and ScriptEnded is thrown (exit code 3); when it has
// none but a `key` is left for a key wait that never comes, SimError is
// thrown. Handlers may re-enter every call (settings routines run nested in the
// key-down handler).

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Journal.h"
#include "platform/Platform.h"
#include "platform/sim/Script.h"

namespace platform::sim {

struct SimOptions {
    std::string programFolder;    // System::programFolder()
    std::string documentsFolder;  // System::documentsFolder(); "" when none
    int voices = 3;
    int startSecondOfDay = 12 * 3600;  // --clock
    int startMonth = 1;                // --date
    int startDay = 1;
    int startYear = 2027;
    // Flush the trace after every line, and trace `need` before each line read
    // from the interactive input.
    bool interactive = false;
    // Seed of the generator until the first reseed(); by default the same as a
    // reseed() at the start time of day.
    std::uint32_t seed = 0;
    bool seedFromClock = true;
    // Absolute folders (--unwritable, --disk-full), sub-folders included.
    std::vector<std::string> unwritableFolders;
    std::vector<std::string> diskFullFolders;
    // --braille: a simulated braille display; every line it shows is traced
    // as `braille TEXT` after the text's speak event, in the written forms
    // the program gave (Platform::setWrittenForms).
    bool braille = false;
    // --seed: the draws come from these words alone (a reseed keeps to them).
    std::vector<std::uint32_t> seedWords;
    // --journal-out: the journal's sink (Platform::journal()), its header
    // already written. A forced draw is refused then (SimError): a journal
    // holds the inputs taken, and a seeded game needs none.
    JournalSink* journal = nullptr;
    // --replay: the entries of a journal, delivered in place of the
    // script's keys, each at the first pump or wait of its moment (counted
    // as the console counts them: pumps and waits for a key) where speech
    // runs or not as the entry says, without advancing the clock; an entry
    // that came after the speech that runs lets the wait run to its own end
    // first. An entry that cannot be delivered in its moment (the handlers
    // hold the events, speech runs or has ended against what it says, the
    // program waits forever or ends first) stops the sim with a SimError.
    std::optional<std::vector<journal::Entry>> replay;
};

class SimPlatform : public Platform {
public:
    // Plays `script`. With interactiveInput, further script lines are read
    // from it one at a time, only when the program waits for a key and no key
    // event is left (tracing `need` before each read); its end of file is the
    // end of the script.
    SimPlatform(Script script, SimOptions options, std::ostream& trace, std::istream* interactiveInput = nullptr);
    ~SimPlatform() override;

    Speech& speech() override;
    Sound& sound() override;
    Window& window() override;
    Clock& clock() override;
    Random& random() override;
    System& system() override;
    Files& files() override;
    void setWrittenForms(WrittenForms forms) override;
    JournalSink* journal() override;
    // A real broker connection (MosquittoBroker), made when first asked
    // for: the sim plays the people, not the network. See the waits above.
    Broker* broker() override;
    // Throws SimError when journal entries are left that the program never
    // took (it ended first).
    void checkReplayTaken() const;

    // Traces `end` (the program returned) and flushes the trace.
    void traceEnd();
    void flushTrace();
    // Elapsed virtual time.
    Micros now() const;
    double elapsedSeconds() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::sim
