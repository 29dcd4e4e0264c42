// The college question, the spins of the presents and of the stock market.
#include "board_game/Game.h"

namespace game {

void Game::askCollege()
{
    const bool yes = askUntilAnswered(player().playerName + " Do you want to go to College?") == Answer::Yes;
    state_ = college(state_, yes);
}

void Game::collectPresents()
{
    const int spun = spin();
    tell(presents(state_, spun));
}

void Game::stockMarket()
{
    const int spun = spin();
    tell(game::stockMarket(state_, spun));
}

}  // namespace game
