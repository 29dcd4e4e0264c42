// The end of the game: every player's money in their own voice, the winner,
// and the records of this computer.
#include "board_game/Game.h"
#include "board_game/Money.h"
#include "board_game/Records.h"

namespace game {

namespace {

constexpr std::size_t kRecordsFileLimit = 64 * 1024;

}  // namespace

void Game::standings()
{
    con_.transcriptCount = 0;
    for (state_.currentPlayer = 1; state_.currentPlayer <= state_.playerCount; ++state_.currentPlayer) {
        const Seat& s = player();
        useSeatVoice(state_.currentPlayer);
        queue(s.playerName + " Finishes with " + (s.cash == 0 ? " zero " : "") + formatMoney(s.cash) + " dollars");
        // The next player's voice must not cut this line off.
        drainSpeech();
    }
    state_.currentPlayer = state_.playerCount;
}

void Game::winnerHeading()
{
    con_.transcriptCount = 0;
    useSeatVoice(state_.winner);
    queue("THE WINNER IS");
}

void Game::winnerName()
{
    con_.transcriptCount = 0;
    queue(state_.seat(state_.winner).playerName);
}

void Game::endOfGame()
{
    // 1. and 2.
    const bool instantWin = state_.winner != 0;
    standings();
    if (instantWin) {
        speak("THE INSTANT WINNER IS");
    } else {
        state_.winner = 1;
        for (int seat = 2; seat <= state_.playerCount; ++seat) {
            if (state_.seat(seat).cash > state_.seat(state_.winner).cash) state_.winner = seat;
        }
        winnerHeading();
    }
    // 3. and 4. The records are written while the name is spoken.
    winnerName();
    updateRecordsFile();

    const auto repeatResult = [this] {
        standings();
        winnerHeading();
        winnerName();
    };
    // 5.
    for (;;) {
        con_.getkey();
        if (con_.lastKeyCode != "112") break;
        repeatResult();
    }
    // 6. and 7.
    for (;;) {
        con_.transcriptCount = 0;
        for (const std::string& text : recordTexts_) queue(text);
        con_.getkey();
        if (con_.lastKeyCode != "112") break;
        repeatResult();
    }
    if (!discardPath()) con_.say("sorry, but the saved game could not be removed");
    closingWordsAndExit();
}

void Game::updateRecordsFile()
{
    platform::Files& files = platform_.files();
    Records records;
    // 1. and 2. The data folder's file has the last word.
    for (const std::string& folder : {files.currentDirectory(), con_.dataFolder}) {
        const std::string path = files.find(folder, "vorrarecs.txt");
        if (path.empty()) continue;
        if (const auto data = files.readHead(path, kRecordsFileLimit)) readRecordsInto(records, *data);
    }
    // 3. to 5.
    Money total = 0;
    for (int seat = 1; seat <= state_.playerCount; ++seat) total += state_.seat(seat).cash;
    const Money gameAverage = total / state_.playerCount;
    const Seat& winner = state_.seat(state_.winner);
    updateRecords(records, winner.cash, winner.playerName, gameAverage, state_.playerCount,
                  platform_.clock().date());
    // 6.
    files.writeAtomic(dataPath("vorrarecs.txt"), formatRecords(records));

    recordTexts_[0] = "THIS GAMES AVERAGE  " + formatMoney(gameAverage) + " dollars";
    recordTexts_[1] = "High game was played " + records.bestAverageDate + " by" +
                      countText(records.bestAveragePlayers) + " players with an average of " +
                      formatMoney(records.bestAverage) + " dollars";
    recordTexts_[2] = records.bestScoreName + " Had the best game on " + records.bestScoreDate +
                      " With a score of " + formatMoney(records.bestScore) + " dollars";
}

}  // namespace game
