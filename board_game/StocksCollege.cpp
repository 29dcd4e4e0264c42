// The college question, presents, the stock spaces and the stock market.
#include "board_game/Game.h"
#include "board_game/Money.h"

namespace game {

void Game::askCollege()
{
    const bool college = askUntilAnswered(player().playerName + " Do you want to go to College?") == Answer::Yes;
    player().position = college ? kStart : kBusinessStart;
}

void Game::collectPresents()
{
    const int n = spin();
    const Money sum = n <= 3 ? 0 : n <= 7 ? kPresentsLow : kPresentsHigh;
    if (sum == 0) {
        speak(std::string("YOU COLLECT ") + " nothing ");
    } else {
        speak("YOU COLLECT " + formatMoney(sum) + " dollars");
        speak(" FROM EACH PLAYER");
    }
    // Everybody pays at once, even into debt, retired or not.
    for (int seat = 1; seat <= state_.playerCount; ++seat) {
        state_.seat(seat).cash -= sum;
        player().cash += sum;
    }
}

void Game::stockSpace()
{
    if (!player().ownsStock) {
        state_.spaceAmount = 0;
        speak("But " + player().playerName + " You Dont");
    } else {
        speak("And " + player().playerName + " You Do");
    }
}

void Game::stockMarket()
{
    Seat& p = player();
    const int spun = spin();
    if (spun <= 3) {
        speak(p.playerName + " YOU LOST 600,000 dollars");
        p.cash -= kMarketLoss;
    } else if (spun <= 7) {
        speak(p.playerName + " YOU BROKE EVEN");
    } else {
        p.cash += kMarketWin;
        speak(p.playerName + " YOU WON! 1,200,000 dollars");
    }
}

}  // namespace game
