// A whole game of vorra-sim, from the title to the menu: three players and
// the computer, set up by ear and played to the end by a driver that
// answers what it hears through --interactive. Every chance is forced
// from a fixed sequence, so the game is the same on every run.
#include <deque>
#include <regex>

#include "testkit/PipedChild.h"
#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;

namespace {

// A player at the keyboard for every human seat: it answers the last
// question it heard, and forces one draw before every key, from a fixed
// sequence of numbers that lie in every range the game draws from here.
class Driver {
public:
    // The next script line, when the sim asks for one. The sim reads one
    // line each time: first a draw, then the keys that answer what was
    // heard last ("key space" ends a turn's wait, the title, and the two
    // waits of the end of the game).
    std::string nextLine()
    {
        if (due_.empty()) {
            due_.push_back("draw " + std::to_string(nextDraw()));
            std::istringstream keys(answer());
            for (std::string key; std::getline(keys, key);) due_.push_back(key);
        }
        const std::string line = due_.front() + "\n";
        due_.pop_front();
        return line;
    }

    void heard(const std::string& text)
    {
        static const std::regex openingLine(R"((.*) player  (\d+) at space  (\d+))");
        std::smatch m;
        if (std::regex_match(text, m, openingLine)) mover_ = std::stoi(m[2]);
        // Echoes, the yes/no choice and the blanks of a drained queue are
        // no questions.
        if (text.size() <= 1 || text == " yes " || text == " no ") return;
        last_ = text;
    }

private:
    std::string answer()
    {
        const auto has = [this](const char* s) { return last_.find(s) != std::string::npos; };
        if (has("Would you like to read")) return "key n";
        if (has("press a number for the number of players")) return "key 3";
        if (has("correct for the number of players") || has("May I, the computer play?")) return "key y";
        if (has("Enter name of player number"))
            return "type " + kNames[static_cast<size_t>(last_.back() - '1')] + "\nkey enter";
        if (has("correct for player number") || has("do you wish to use this voice?")) return "key y";
        if (has("Do you want car INSURANCE?")) return "key y";
        // Ann and Cy go to college, Bob into business.
        if (has("Do you want to go to College?")) return last_.rfind("Bob", 0) == 0 ? "key n" : "key y";
        if (has("Enter the name of the computer player")) return "key enter";
        if (has("o k for the name of the computer player") || has("the computer player use this voice?")) {
            return "key y";
        }
        if (has("Pay off PROMISSORY note") || last_.rfind("IF YOU WANT", 0) == 0) return "key y";
        if (has("YOU MAY PLAY THE MARKET") || last_.rfind("LUCKY DAY", 0) == 0) return "key y";
        if (has("press your first number")) return "key 3";
        if (has("press your second number")) return "key 8";
        // Ann sues, the others send back; the next seat is the one chosen.
        if (has("SUE for MONEY?")) return mover_ == 1 ? "key y" : "key n";
        if (has("press the number of the person")) return "key " + std::to_string(mover_ % 4 + 1);
        // Cy gambles and keeps to it; the others decline.
        if (has("TRY TO BECOME THE WINNER INSTANTLY?)")) return mover_ == 3 ? "key y" : "key n";
        if (has("Would you like to change your mind?")) return "key n";
        if (has("press YOUR LUCKY NUMBER")) return "key 5";
        return "key space";
    }
    int nextDraw()
    {
        seed_ = seed_ * 1103515245u + 12345u;
        return 1 + static_cast<int>((seed_ >> 16) % 9);
    }

    const std::vector<std::string> kNames = {"Ann", "Bob", "Cy"};
    std::string last_;
    int mover_ = 0;
    unsigned seed_ = 2027;
    std::deque<std::string> due_;
};

class WholeGame : public VorraTurns {};

TEST_F(WholeGame, FourSeatsWithTheComputerFromSetupToTheMenu)
{
    menuProgram();
    // Script lines in, trace lines out.
    testkit::PipedChild sim(
        {VORRA_SIM, "--interactive", "--dir", dir.path().string(), "--documents", documents().string()});
    Driver driver;
    SimResult r;
    int needs = 0;
    std::string line;
    while (sim.readLine(line)) {
        const size_t space = line.find(' ');
        TraceLine t{std::atof(line.substr(0, space).c_str()), space == std::string::npos ? "" : line.substr(space + 1)};
        r.lines.push_back(t);
        if (t.event.rfind("speak", 0) == 0) driver.heard(t.event.substr(7));
        if (t.event == "need") {
            // A game that does not end is a fault, not a long game.
            ASSERT_LT(++needs, 3000) << r.text();
            sim.send(driver.nextLine());
        }
    }
    ASSERT_EQ(sim.wait(), 0) << r.text();
    ASSERT_FALSE(r.lines.empty());
    const Lines events = r.events();
    EXPECT_TRUE(containsRun(events, {"launch zindle", "end"})) << r.text();

    const Lines all = spoken(r);
    // Setup: three people and the computer in the last seat.
    for (const char* question : {" is,  3, correct for the number of players?", " is Ann, correct for player number  1",
                                 " is Bob, correct for player number  2", " is Cy, correct for player number  3",
                                 "Press Any Key to Start the Game"}) {
        EXPECT_EQ(countOf(all, question), 1) << question;
    }

    // Every settlement leaves the mover's money at zero or more.
    static const std::regex settled(R"(YOU NOW HAVE (.*) dollars )");
    int settlements = 0;
    for (const std::string& text : all) {
        std::smatch m;
        if (!std::regex_match(text, m, settled)) continue;
        ++settlements;
        EXPECT_EQ(m[1].str().find('-'), std::string::npos) << text;
    }
    EXPECT_GT(settlements, 40);
    EXPECT_LE(countOf(all, "2,400,000 dollars BONUS FIRST TO FINISH"), 1);

    // The standings: every seat once, in order, then the winner: the
    // instant winner, or the richest with the lowest seat on a tie.
    static const std::regex standing(R"((.*) Finishes with ( zero )?([-0-9,]*) dollars)");
    std::vector<std::pair<std::string, game::Money>> finals;
    auto at = all.begin();
    for (; at != all.end(); ++at) {
        std::smatch m;
        if (!std::regex_match(*at, m, standing)) continue;
        std::string digits = m[3].str();
        std::erase(digits, ',');
        finals.emplace_back(m[1].str(), digits.empty() ? 0 : std::stoll(digits));
        if (finals.size() == 4) break;
    }
    ASSERT_EQ(finals.size(), 4u) << r.text();
    EXPECT_EQ(finals[0].first, "Ann");
    EXPECT_EQ(finals[1].first, "Bob");
    EXPECT_EQ(finals[2].first, "Cy");
    const bool instant = countOf(all, "INSTANT WINNER") == 1;
    ASSERT_NE(at, all.end());
    ASSERT_GE(all.end() - at, 4);
    EXPECT_EQ(*(at + 2), instant ? "THE INSTANT WINNER IS" : "THE WINNER IS");
    const std::string winner = *(at + 3);
    size_t best = 0;
    for (size_t i = 1; i < finals.size(); ++i) {
        if (finals[i].second > finals[best].second) best = i;
    }
    if (instant) {
        EXPECT_EQ(winner, "Cy");
    } else {
        EXPECT_EQ(winner, finals[best].first);
    }
    game::Money total = 0;
    game::Money winnerCash = 0;
    for (const auto& [name, cash] : finals) {
        total += cash;
        if (name == winner) winnerCash = cash;
    }
    EXPECT_EQ(dataFile("vorrarecs.txt"), " " + std::to_string(total / 4) + "\r\n 4\r\n01-01-2027\r\n " +
                                             std::to_string(winnerCash) + "\r\n01-01-2027\r\n" + winner + "\r\n");
    EXPECT_EQ(dataFile("vorra.sav"), game::kNoSavedGameMarker);
    EXPECT_EQ(all.back(), "Thank you for playing P C vorra By Tav Corvan");
}

}  // namespace
