// bench_pace: how much of a game no key can shorten. One person (Ann) and
// the computer play whole games on the simulated platform, with the real
// sounds' lengths (the WAV files of the program folder) and the sim's speech
// (0.06 s a character at rate 0), the automatic player choosing as its seed
// says, each game played at four paces with the same draws:
//
//   listened   every key once the game has said everything (the player
//              hears every line, the wheel and every step)
//   brisk      Space as soon as each line of a turn, the wheel and the first
//              step of every move begin; every answer 0.3 s after the game
//              began to ask for it
//   hearing    as brisk, but each line, the wheel and the first step heard
//              for 0.3 s before Space
//   skipping   as hearing, but End instead of Space
//   at once    as brisk, the answers too at once: what is left is the time
//              no key could shorten
//
// It reports the total times and the share of play time no key could
// shorten (the time at once over the time of the pace), from the start of
// the program to its end (title, setup, every turn, the standings).
//   bench_pace [PROGRAM_DIR]
// Exit status 1 when a game does not play through, the paces play
// different games, or a goal is missed.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>
#include <vector>

#include "platform/Keys.h"
#include "platform/SeededDraws.h"
#include "platform/sim/SimPlatform.h"
#include "testkit/AutoGame.h"
#include "testkit/AutoPlayer.h"
#include "testkit/GameFolder.h"
#include "board_game/Game.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGames = 10;
constexpr double kReaction = 0.3;
// The goals: forced listening under 8 % of a game listened through, and a
// brisk game under 5 minutes.
constexpr double kForcedShareGoal = 8.0;
constexpr double kBriskMinutesGoal = 5.0;
constexpr unsigned kWatchdogSeconds = 60;

enum class Pace { Listened, Brisk, Hearing, Skipping, AtOnce };
constexpr Pace kPaces[] = {Pace::Listened, Pace::Brisk, Pace::Hearing, Pace::Skipping, Pace::AtOnce};
constexpr int kPaceCount = 5;

const char* nameOf(Pace pace)
{
    switch (pace) {
    case Pace::Listened:
        return "listened";
    case Pace::Brisk:
        return "brisk";
    case Pace::Hearing:
        return "hearing";
    case Pace::Skipping:
        return "skipping";
    case Pace::AtOnce:
        return "at once";
    }
    return "";
}

// How long the player lets a line, the wheel or a step go on before the
// cutting key, and a question before the answer.
double cutDelay(Pace pace)
{
    return pace == Pace::Hearing || pace == Pace::Skipping ? kReaction : 0;
}
double answerDelay(Pace pace)
{
    return pace == Pace::Listened ? -1 : pace == Pace::AtOnce ? 0 : kReaction;
}

// The simulated platform, with a player's hand on it: a cutting key a moment
// into every line spoken and waited for with events let in, into the wheel,
// into the first step sound of a run of steps and into a turn's pauses; and draws of its own, the
// same whatever the pace (the game reseeds from the clock, which the pace
// moves).
class PacedPlatform : public platform::Platform {
public:
    PacedPlatform(platform::sim::SimPlatform& sim, Pace pace, std::uint32_t seed)
        : sim_(sim), pace_(pace), speech_(*this), sound_(*this), window_(*this), random_(seed)
    {
    }

    platform::Speech& speech() override { return speech_; }
    platform::Sound& sound() override { return sound_; }
    platform::Window& window() override { return window_; }
    platform::Clock& clock() override { return sim_.clock(); }
    platform::Random& random() override { return random_; }
    platform::System& system() override { return sim_.system(); }
    platform::Files& files() override { return sim_.files(); }
    void setWrittenForms(platform::WrittenForms forms) override { sim_.setWrittenForms(std::move(forms)); }
    int cutsPressed() const { return cutsPressed_; }

private:
    enum class Cut { None, Line, Sound, Pause };

    bool cuts() const { return pace_ != Pace::Listened; }
    double delay() const { return cutDelay(pace_); }
    int cutKey() const { return platform::codeOf(pace_ == Pace::Skipping ? platform::Key::End : platform::Key::Space); }
    double now() const { return sim_.elapsedSeconds(); }
    void schedule(Cut what)
    {
        if (!cuts()) return;
        cut_ = what;
        cutAt_ = now() + delay();
    }
    bool stillGoing() const
    {
        const bool silent = !sim_.speech().speaking() && !sim_.sound().playing();
        return (cut_ == Cut::Line && sim_.speech().speaking()) || (cut_ == Cut::Sound && sim_.sound().playing()) ||
               (cut_ == Cut::Pause && silent);
    }
    // Presses the cutting key once it is due, while what it cuts still goes
    // on (a line shorter than the delay is heard whole).
    void pressIfDue()
    {
        if (cut_ == Cut::None || now() + 1e-9 < cutAt_) return;
        const bool going = stillGoing();
        const Cut what = cut_;
        cut_ = Cut::None;
        if (!going || !handlers_.keyDown) return;
        if (what == Cut::Pause) pausePressed_ = true;
        ++cutsPressed_;
        handlers_.keyDown(cutKey());
    }

    class Speech : public platform::Speech {
    public:
        explicit Speech(PacedPlatform& p) : p_(p) {}
        void recreate() override { p_.sim_.speech().recreate(); }
        int voiceCount() const override { return p_.sim_.speech().voiceCount(); }
        void setVoice(int index) override { p_.sim_.speech().setVoice(index); }
        void setRate(int rate) override { p_.sim_.speech().setRate(rate); }
        int rate() const override { return p_.sim_.speech().rate(); }
        void setVolume(int volume) override { p_.sim_.speech().setVolume(volume); }
        void speak(const std::string& text, int flags) override
        {
            // From a turn's opening line to its settlement the pauses (before
            // the steps, after a pay-off) are the turn's.
            if (text.find(" at space ") != std::string::npos) p_.inTurn_ = true;
            if (text.rfind("YOU NOW HAVE ", 0) == 0) p_.inTurn_ = false;
            p_.sim_.speech().speak(text, flags);
            p_.pausePressed_ = false;
            if (flags == kWaitWithEvents) p_.schedule(Cut::Line);
        }
        bool speaking() const override { return p_.sim_.speech().speaking(); }

    private:
        PacedPlatform& p_;
    };

    class Sound : public platform::Sound {
    public:
        explicit Sound(PacedPlatform& p) : p_(p) {}
        bool load(const std::string& path) override
        {
            name_ = fs::path(path).stem().string();
            return p_.sim_.sound().load(path);
        }
        void release() override { p_.sim_.sound().release(); }
        void setPosition(long sample) override { p_.sim_.sound().setPosition(sample); }
        void setVolume(int v) override { p_.sim_.sound().setVolume(v); }
        int frequency() const override { return p_.sim_.sound().frequency(); }
        void setFrequency(int f) override { p_.sim_.sound().setFrequency(f); }
        void play(bool loop) override
        {
            p_.sim_.sound().play(loop);
            p_.pausePressed_ = false;
            // The first step of a run: the steps after it are cut with it.
            const bool step = name_ == "vorrastep" && !p_.stepsCut_;
            if (!loop && (name_ == "vorraspin" || step)) p_.schedule(Cut::Sound);
            if (name_ == "vorraspin") p_.stepsCut_ = false;
            if (step) p_.stepsCut_ = true;
        }
        bool playing() const override { return p_.sim_.sound().playing(); }
        void stop() override { p_.sim_.sound().stop(); }

    private:
        PacedPlatform& p_;
        std::string name_;
    };

    class Window : public platform::Window {
    public:
        explicit Window(PacedPlatform& p) : p_(p) {}
        void show(const std::string& caption) override { p_.sim_.window().show(caption); }
        void setHandlers(Handlers handlers) override
        {
            p_.handlers_ = handlers;
            p_.sim_.window().setHandlers(std::move(handlers));
        }
        void pumpEvents() override { p_.sim_.window().pumpEvents(); }
        void waitEvents(double timeoutSeconds) override { wait(timeoutSeconds, false); }
        void waitForInput(double timeoutSeconds) override { wait(timeoutSeconds, true); }
        int messageBox(const std::string& text) override { return p_.sim_.window().messageBox(text); }
        void beep() override { p_.sim_.window().beep(); }

    private:
        void waitOn(double timeoutSeconds, bool keyWait)
        {
            if (keyWait) {
                p_.sim_.window().waitForInput(timeoutSeconds);
            } else {
                p_.sim_.window().waitEvents(timeoutSeconds);
            }
        }
        void wait(double timeoutSeconds, bool keyWait)
        {
            // A key wait is a question or the turn's end: the player answers
            // it, the cutting key is no answer.
            // A pause of a turn, with nothing said or played: the key ends it
            // (before the steps, all of them).
            // One key a pause: a pause that goes on after it (where the key
            // cuts nothing) is waited out.
            if (!keyWait && p_.cut_ == Cut::None && p_.inTurn_ && timeoutSeconds < platform::kForever &&
                !p_.pausePressed_ && !p_.sim_.speech().speaking() && !p_.sim_.sound().playing()) {
                p_.schedule(Cut::Pause);
            }
            if (keyWait) p_.pausePressed_ = false;
            if (keyWait || p_.cut_ == Cut::None) return waitOn(timeoutSeconds, keyWait);
            p_.pressIfDue();
            if (p_.cut_ == Cut::None) return;
            waitOn(std::min(timeoutSeconds, std::max(1e-6, p_.cutAt_ - p_.now())), keyWait);
            p_.pressIfDue();
        }

        PacedPlatform& p_;
    };

    class Random : public platform::Random {
    public:
        explicit Random(std::uint32_t seed) { draws_.seed(seed); }
        void reseed() override {}
        void seed(const std::vector<std::uint32_t>& words) override { draws_.seed(words); }
        int draw(int low, int high) override { return draws_.draw(low, high); }

    private:
        platform::SeededDraws draws_;
    };

    platform::sim::SimPlatform& sim_;
    Pace pace_;
    Speech speech_;
    Sound sound_;
    Window window_;
    Random random_;
    platform::Window::Handlers handlers_;
    Cut cut_ = Cut::None;
    double cutAt_ = 0;
    // A run of steps has had its cutting key.
    bool stepsCut_ = false;
    bool inTurn_ = false;
    // The pause under way has had its key: set until something is said or
    // played, or a key is waited for.
    bool pausePressed_ = false;
    int cutsPressed_ = 0;
};

struct GameRun {
    double seconds = 0;
    int turns = 0;
    int answers = 0;
    int cuts = 0;
    std::vector<std::string> spoken;
    std::vector<std::string> trace;
    std::string failure;
};

// Hands the trace on to the player, and keeps its lines.
class KeptTrace : public std::streambuf {
public:
    KeptTrace(std::ostream& to, std::vector<std::string>& lines) : to_(to), lines_(lines) {}

protected:
    int_type overflow(int_type c) override
    {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        to_.put(static_cast<char>(c));
        if (c == '\n') {
            lines_.push_back(line_);
            line_.clear();
        } else {
            line_ += static_cast<char>(c);
        }
        return c;
    }
    int sync() override
    {
        to_.flush();
        return 0;
    }

private:
    std::ostream& to_;
    std::vector<std::string>& lines_;
    std::string line_;
};

GameRun playGame(const fs::path& programDir, int index, Pace pace)
{
    testkit::GameFolder folder(programDir, "bench_pace");
    testkit::InFolder here(folder.root());
    GameRun run;
    testkit::AutoPlayer player({.names = {"Ann"},
                                .computer = true,
                                .seed = static_cast<std::uint32_t>(index + 1),
                                .answerAfterSeconds = answerDelay(pace),
                                .onSpoken = [&](const std::string& text) { run.spoken.push_back(text); }});
    platform::sim::SimOptions options;
    options.programFolder = folder.root().string();
    options.documentsFolder = folder.documents().string();
    options.interactive = true;
    KeptTrace kept(player.trace(), run.trace);
    std::ostream trace(&kept);
    platform::sim::SimPlatform sim({}, options, trace, &player.input());
    PacedPlatform paced(sim, pace, static_cast<std::uint32_t>(1000 + index));
    // A game that neither ends nor waits takes the program down.
    alarm(kWatchdogSeconds);
    try {
        game::run(paced);
    } catch (const platform::sim::SimStop& e) {
        run.failure = e.message();
    }
    alarm(0);
    trace.flush();
    run.seconds = sim.elapsedSeconds();
    run.turns = player.turns();
    run.answers = player.answers();
    run.cuts = paced.cutsPressed();
    if (run.failure.empty() && !player.launchedMenu()) run.failure = "the game ended without starting the menu";
    if (player.gaveUp()) run.failure = "the player gave up";
    return run;
}

// Where the time of a game went: each stretch between two trace lines, by
// what began it (the event word, and a spoken text's first words).
void reportWhereTimeWent(const GameRun& run, double total)
{
    std::vector<std::pair<double, std::string>> spent;
    for (size_t i = 0; i + 1 < run.trace.size(); ++i) {
        const double from = std::atof(run.trace[i].c_str());
        const double to = std::atof(run.trace[i + 1].c_str());
        if (to <= from) continue;
        std::string what = run.trace[i].substr(run.trace[i].find(' ') + 1);
        if (what.rfind("speak", 0) == 0) {
            what = what.substr(0, 7) + what.substr(7, 24);
        } else {
            what = what.substr(0, what.find(' ', what.find(' ') + 1));
        }
        auto at = std::find_if(spent.begin(), spent.end(), [&](const auto& e) { return e.second == what; });
        if (at == spent.end()) {
            spent.push_back({to - from, what});
        } else {
            at->first += to - from;
        }
    }
    std::sort(spent.begin(), spent.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < spent.size() && i < 12; ++i) {
        std::printf("    %6.1f s %4.1f %%  after %s\n", spent[i].first, 100 * spent[i].first / total,
                    spent[i].second.c_str());
    }
}

// The same game at another pace says the same.
bool sameGame(const GameRun& a, const GameRun& b)
{
    return a.spoken == b.spoken;
}

double mean(const std::vector<double>& v)
{
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path programDir = fs::absolute(argc > 1 ? argv[1] : PROGRAM_DIR);
    if (const std::string missing = testkit::missingGameSound(programDir); !missing.empty()) {
        std::printf("no %s in %s: nothing to measure FAILED\n", missing.c_str(), programDir.c_str());
        return 1;
    }
    testkit::endHungSessions("bench_pace");
    bool failed = false;
    constexpr int kAtOnce = kPaceCount - 1;
    std::vector<double> seconds[kPaceCount];
    std::vector<double> shares[kPaceCount];
    std::vector<double> turns;
    std::printf("one person (Ann) and the computer, %d games, the same draws at every pace\n", kGames);
    std::printf("%5s %6s", "game", "turns");
    for (Pace pace : kPaces) std::printf(" %10s", nameOf(pace));
    std::printf("\n");
    GameRun first[kPaceCount];
    for (int i = 0; i < kGames; ++i) {
        GameRun runs[kPaceCount];
        for (int p = 0; p < kPaceCount; ++p) {
            runs[p] = playGame(programDir, i, kPaces[p]);
            if (!runs[p].failure.empty()) {
                std::printf("game %d, %s: %s FAILED\n", i, nameOf(kPaces[p]), runs[p].failure.c_str());
                failed = true;
            }
            if (p > 0 && !sameGame(runs[0], runs[p])) {
                std::printf("game %d: %s played another game than listened FAILED\n", i, nameOf(kPaces[p]));
                failed = true;
            }
        }
        std::printf("%5d %6d", i, runs[0].turns);
        for (int p = 0; p < kPaceCount; ++p) {
            seconds[p].push_back(runs[p].seconds);
            shares[p].push_back(100.0 * runs[kAtOnce].seconds / runs[p].seconds);
            std::printf(" %9.1fs", runs[p].seconds);
        }
        std::printf("\n");
        turns.push_back(runs[0].turns);
        if (i == 0) std::copy(std::begin(runs), std::end(runs), std::begin(first));
    }
    std::printf("mean: %.0f turns a game\n", mean(turns));
    std::printf("what no key could shorten in game 0 (at once), by what the time followed:\n");
    reportWhereTimeWent(first[kAtOnce], first[kAtOnce].seconds);
    std::printf("game 0 brisk: %d cutting keys, %d answers\n", first[1].cuts, first[1].answers);
    for (int p = 0; p < kPaceCount; ++p) {
        std::printf("  %-9s %6.1f min a game, no key could shorten %5.1f %% of it\n", nameOf(kPaces[p]),
                    mean(seconds[p]) / 60, mean(shares[p]));
    }
    const double forcedShare = mean(shares[0]);
    const double briskMinutes = mean(seconds[1]) / 60;
    const bool shareOk = forcedShare < kForcedShareGoal;
    const bool briskOk = briskMinutes < kBriskMinutesGoal;
    std::printf("forced listening in a game listened through: %.1f %% (goal under %.0f %%) %s\n", forcedShare,
                kForcedShareGoal, shareOk ? "ok" : "OVER THE GOAL");
    std::printf("a brisk game: %.1f min (goal under %.0f min) %s\n", briskMinutes, kBriskMinutesGoal,
                briskOk ? "ok" : "OVER THE GOAL");
    return failed || !shareOk || !briskOk ? 1 : 0;
}
