// A room's game: start-up from the room's start, the seats' own questions,
// and the end when the room cannot go on here.
#include <algorithm>

#include "board_game/Board.h"
#include "board_game/Game.h"
#include "board_game/SavedGame.h"

namespace game {

using platform::Speech;

namespace {

bool anyAnswer(Key)
{
    return true;
}

}  // namespace

int Game::spokenVoice(int seat) const
{
    // A voice this machine lacks is its last one.
    if (inRoom()) return std::clamp(seatVoice(seat), 0, std::max(con_.settings().lastVoice(), 0));
    return seatVoice(seat);
}

bool Game::computerPlays() const
{
    const int seat = state_.currentPlayer;
    return state_.computerToMove() || (seat >= 1 && seat <= kMaxSeats && givenToComputer_[static_cast<size_t>(seat)]);
}

std::vector<std::string> Game::whoseTurn() const
{
    const int seat = state_.currentPlayer;
    if (seat < 1 || seat > state_.playerCount) return {};
    return {turnOpening(state_)};
}

void Game::seatToComputer(int seat)
{
    if (inRoom() && seat >= 1 && seat <= kMaxSeats) givenToComputer_[static_cast<size_t>(seat)] = true;
}

void Game::roomStartUp()
{
    closeAndSoundsChecked();
    // The room's program has said the title: the data folder and this
    // machine's settings, no lock (this machine's own game stays free to
    // play) and no log (it is this machine's own game's).
    con_.chooseDataFolder();
    con_.writeReadmeOnce();
    settingsAndVoices();
    // Where a yes/no question starts is the meaning of an Enter: the same
    // on every machine, whatever settings file each one found.
    con_.startYesNoOn(Answer::Yes);
    roomRates_.fill(con_.settings().rate());
    con_.recreateVoice(con_.settings().voice(), con_.settings().rate(), con_.settings().seatVolume(1));
    con_.allowSpecialKeys(true);

    // Every machine draws the same from here on.
    platform_.random().seed(room_->seed);
    con_.shareInputs(roomInputs_);
    con_.shareAnswers(anyAnswer);

    state_ = nobodySeated(state_);
    if (!room_->savedGame.empty()) {
        // Every machine decodes the same text alike: a room's saved game
        // that cannot be read starts a new game everywhere.
        if (const auto game = decodeSavedGame(room_->savedGame)) {
            restoreRoomGame(*game);
            if (state_.finishedCount == state_.playerCount) endOfGame();
            return;
        }
    }
    roomSetup();
}

void Game::roomSetup()
{
    const std::vector<RoomSeat>& seats = room_->seats;
    state_.playerCount = static_cast<int>(std::min<std::size_t>(seats.size(), kMaxSeats));
    for (int seat = 1; seat <= state_.playerCount; ++seat) {
        if (seats[static_cast<size_t>(seat - 1)].computer) state_.computerSeat = seat;
    }
    state_ = seatsCleared(state_);
    con_.loadVoiceChime();

    // Every seat in order, with its own questions, heard in its voice.
    for (state_.currentPlayer = 1; state_.currentPlayer <= state_.playerCount; ++state_.currentPlayer) {
        const int seat = state_.currentPlayer;
        const RoomSeat& from = seats[static_cast<size_t>(seat - 1)];
        Seat& s = player();
        s.playerName = from.name;
        s.playerVoice = from.voice;
        s.playerRate = console::kDefaultRate;
        s.cash = kStartCash;
        roomVoices_[static_cast<size_t>(seat)] = from.voice;
        prepareVoice(spokenVoice(seat), con_.settings().seatVolume(seat));
        const bool computer = seat == state_.computerSeat;
        if (computer) con_.allowCutting(true);
        askCarInsurance();
        askCollege();
        if (computer) con_.allowCutting(false);
    }

    gameUnderWay();
}

void Game::restoreRoomGame(const GameState& game)
{
    con_.everyoneSeated();
    con_.say(" getting saved game ");
    // The voices stay as saved: each machine speaks one it lacks in its last.
    state_ = game;
    for (int seat = 1; seat <= kMaxSeats; ++seat) {
        roomVoices_[static_cast<size_t>(seat)] = state_.seat(seat).playerVoice;
    }
    con_.startRecording();
    con_.logSpokenLines(true);
    con_.startYesNoOn(Answer::Yes);
}

void Game::roomEnded(const std::string& words)
{
    try {
        con_.shareAnswers(nullptr);
        con_.speakClosingWords(words);
        closingWordsAndExit();
    } catch (const ProgramEnd&) {
    } catch (const platform::Terminated&) {
        onTerminated();
    }
}

void playInRoom(platform::Platform& platform, const RoomStart& start, console::SharedInputs& inputs)
{
    Game(platform, start, inputs).run();
}

std::uint64_t rulesDigest()
{
    // FNV-1a over the board's rows and the revision of the rules.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    const auto add = [&hash](std::string_view bytes) {
        for (const unsigned char c : bytes) {
            hash ^= c;
            hash *= 0x100000001b3ULL;
        }
    };
    const auto addNumber = [&add](long long n) { add(std::to_string(n) + "\n"); };
    addNumber(kRulesRevision);
    addNumber(kStartCash);
    for (int number = 1; number <= 158; ++number) {
        const Space& space = boardSpace(number);
        add(space.code);
        add("\t");
        addNumber(space.amount);
        add(space.text);
        add("\n");
    }
    return hash;
}

}  // namespace game
