// The offer of a new game that a web page makes in the game menu's place, on
// the simulated platform: its words, and that only a key ends it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game_menu/NewGameOffer.h"
#include "platform/sim/Script.h"
#include "platform/sim/SimPlatform.h"

namespace {

using Lines = std::vector<std::string>;

Lines linesOf(const std::string& trace)
{
    Lines lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Case {
    menu::LastGame lastGame;
    const char* offer;
    // A close and a key come once the offer has been spoken (a second after it).
    const char* closeAt;
    const char* keyAt;
};

TEST(NewGameOffer, SaysItsOfferAndEndsSilentOnAKeyAlone)
{
    for (const Case& c :
         {Case{menu::LastGame::Ended, "press any key to play a new game", "1.920", "2.920"},
          Case{menu::LastGame::OpenInAnotherTab,
               "the game is open in another tab of this browser, once it has ended there press any key to play here",
               "5.940", "6.940"}}) {
        std::ostringstream trace;
        // Leaving the page while nothing is under way is no key: the offer
        // stays until one comes, and takes nothing after it.
        platform::sim::SimPlatform sim(platform::sim::parseScript("wait 1\nclose\nwait 1\nkey x\nkey! y\n"), {}, trace);
        menu::offerNewGame(sim, c.lastGame);
        const std::string offered = "0.000 speak1 " + std::string(c.offer);
        sim.window().pumpEvents();
        const std::string key = std::string(c.keyAt) + " ";
        EXPECT_EQ(linesOf(trace.str()), (Lines{"0.000 newvoice", offered, std::string(c.closeAt) + " close",
                                               key + "key 88", key + "purge", key + "key 89"}))
            << trace.str();
    }
}

}  // namespace
