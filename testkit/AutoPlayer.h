#pragma once
// A player for vorra on the simulated platform, in the same process: it
// listens to the trace and answers through the sim's interactive input, one
// script line each time the sim asks for one. Its own choices (insurance,
// college, offers, gambles, whom to sue) come from its seed, the game's from
// the sim's generator, so a seed and a start clock make one game.
//
//   AutoPlayer player({.names = {"Ann", "Bob", "Cy"}, .seed = 7});
//   platform::sim::SimPlatform sim({}, options, player.trace(), &player.input());
//   game::run(sim);

#include <cstdint>
#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace testkit {

struct AutoPlayerOptions {
    std::vector<std::string> names;  // the people, in seat order (two letters or more)
    bool computer = true;            // the computer takes the last seat
    std::uint32_t seed = 1;
    // After this many turns the input ends (the sim stops at the next key
    // wait); 0 plays to the end.
    int turnLimit = 0;
    // Guards against a game that never ends: after this many lines asked for,
    // or trace lines seen, the player gives up.
    int answerLimit = 20000;
    long traceLineLimit = 2'000'000;
    // Now and then (this many in a hundred of the moments the player decides
    // afresh), a key nobody expects instead of the answer: any key code, the
    // settings and help keys, Escape, or a close request. The player then
    // answers whatever the game says next. The escape menu is always
    // answered on purpose.
    int strayKeyPercent = 0;
    // At this many in a hundred turn-end waits: Escape and S, saving the game
    // (the program ends; the next start resumes it).
    int savePercent = 0;
    // At this many in a hundred turn-end waits: first a digit or W (where a
    // player stands, the standings), heard to its end, then Space.
    int statusPercent = 0;
    // Negative: each key is given when the game waits for it, once nothing
    // is spoken (a player who listens to everything). Otherwise each key
    // comes this many seconds after the game began to ask for it (the last
    // line spoken before the wait), or at once when that is past: a brisk
    // player, answering while a question is spoken.
    double answerAfterSeconds = -1;
    // Every text spoken, as the trace writes it (escaped).
    std::function<void(const std::string&)> onSpoken = nullptr;
};

class AutoPlayer {
public:
    explicit AutoPlayer(AutoPlayerOptions options);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    std::ostream& trace();
    std::istream& input();

    // Turns begun: the opening announcement of a turn.
    int turns() const { return turns_; }
    int answers() const { return answers_; }
    bool launchedMenu() const { return launchedMenu_; }
    // True when a guard stopped the game (not the turn limit).
    bool gaveUp() const { return gaveUp_; }
    int strayKeys() const { return strayKeys_; }
    // The last trace lines, oldest first.
    std::vector<std::string> traceTail() const;

private:
    class TraceBuf;
    class InputBuf;

    void onTraceLine(const std::string& line);
    void onSpoken(const std::string& text);
    // The next script line, or false to end the input.
    bool nextLine(std::string& line);
    void decide();
    std::string yesOrNo(const std::string& question);
    bool chance(int percent);
    int otherSeat();
    int seatCount() const;
    std::string strayKey();
    bool atTurnEnd() const;

    AutoPlayerOptions options_;
    std::unique_ptr<TraceBuf> traceBuf_;
    std::unique_ptr<InputBuf> inputBuf_;
    std::ostream trace_;
    std::istream input_;
    std::mt19937 random_;

    std::deque<std::string> pending_;
    std::string lastText_;
    std::string textBefore_;
    bool lastQueued_ = false;
    int currentSeat_ = 0;
    int turns_ = 0;
    int answers_ = 0;
    long traceLines_ = 0;
    bool launchedMenu_ = false;
    bool gaveUp_ = false;
    int strayKeys_ = 0;
    // The seats heard of (names asked for, turns announced).
    int seatsSeen_ = 0;
    // Only the settlement has been spoken since the move: the turn-end wait.
    bool afterSettlement_ = false;
    // Inside the rate or volume routine, which end only on Enter.
    bool inSettings_ = false;
    bool wantSave_ = false;
    // Trace times: the last script key delivered, the last line spoken that
    // is no yes/no choice, and the latest event.
    double lastKeyAt_ = 0;
    double askedAt_ = 0;
    double now_ = 0;

    static constexpr std::size_t kTailLines = 40;
    std::vector<std::string> tail_;
    std::size_t tailNext_ = 0;
};

}  // namespace testkit
