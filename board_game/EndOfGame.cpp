// The end of the game: every player's money in their own voice, the winner,
// and the records of this computer.
#include "board_game/Game.h"
#include "board_game/Records.h"

namespace game {

namespace {

constexpr std::size_t kRecordsFileLimit = 64 * 1024;

}  // namespace

void Game::standings()
{
    con_.clearTranscript();
    for (state_.currentPlayer = 1; state_.currentPlayer <= state_.playerCount; ++state_.currentPlayer) {
        const Seat& s = player();
        useSeatVoice(state_.currentPlayer);
        queue(finishesWith(s));
        // The next player's voice must not cut this line off.
        drainSpeech();
    }
    state_.currentPlayer = state_.playerCount;
}

void Game::winnerHeading()
{
    con_.clearTranscript();
    useSeatVoice(state_.winner);
    queue("THE WINNER IS");
}

void Game::winnerName()
{
    con_.clearTranscript();
    queue(state_.seat(state_.winner).playerName);
}

void Game::endOfGame()
{
    // The result is heard on each machine at its own pace.
    con_.shareAnswers(nullptr);
    const bool instantWin = state_.winner != 0;
    standings();
    if (instantWin) {
        speak("THE INSTANT WINNER IS");
    } else {
        state_ = winnerChosen(state_);
        winnerHeading();
    }
    // The records are written while the name is spoken; what went
    // wrong with their file is said after it, once.
    winnerName();
    const RecordsHeard heard = updateRecordsFile();
    for (const std::string& trouble : heard.trouble) speak(trouble);

    const auto repeatResult = [this] {
        standings();
        winnerHeading();
        winnerName();
    };
    // F1 says the result again; any other key goes on. Each wait has its
    // cue once the words are said.
    for (;;) {
        if (!awaitKey(TypedAhead::Forgotten, WaitCue::Plays).promptAgain) break;
        repeatResult();
    }
    // The records, again as often as F1 asks for them.
    for (;;) {
        con_.clearTranscript();
        for (const std::string& text : heard.records) queue(text);
        if (!awaitKey(TypedAhead::Forgotten, WaitCue::Plays).promptAgain) break;
        repeatResult();
    }
    discardOrSayWhatStays();
    closingWordsAndExit();
}

Game::RecordsHeard Game::updateRecordsFile()
{
    platform::Files& files = platform_.files();
    Records records;
    // The data folder's file has the last word. One there that
    // cannot be read (not a file, too few lines, a text for a number) is
    // damaged: it is kept aside, never written over. The current
    // directory's copy is never written, so it needs no such care.
    const auto readFrom = [&](const std::string& folder) {
        const std::string path = files.find(folder, "vorrarecs.txt");
        if (path.empty()) return true;
        const auto data = files.readHead(path, kRecordsFileLimit);
        return data && readRecordsInto(records, *data);
    };
    readFrom(files.currentDirectory());
    std::vector<std::string> trouble;
    bool writable = true;
    if (!readFrom(con_.dataFolder())) {
        const std::string aside = files.keepAside(files.find(con_.dataFolder(), "vorrarecs.txt"), ".bad");
        writable = !aside.empty();
        if (writable) {
            trouble.push_back("sorry, but the records file could not be read, it is kept as " +
                              aside.substr(aside.rfind('/') + 1));
        }
    }
    const Money average = gameAverage(state_);
    const Seat& winner = state_.seat(state_.winner);
    updateRecords(records, winner.cash, winner.playerName, average, state_.playerCount, platform_.clock().date());
    // Records that cannot be kept are said so, never lost in silence.
    if (!writable || !files.writeAtomic(dataPath("vorrarecs.txt"), formatRecords(records))) {
        trouble.push_back("sorry, but the records could not be saved");
    }
    return {recordLines(records, average), trouble};
}

}  // namespace game
