#pragma once
// One machine's side of a room on the broker: the lobby, creating and
// joining a room, the start, presence, and the log of the seats' answers
// that every machine of the room plays the same game from.
//
// The log (room/Log.h) takes an entry only as its seat's own machine sent
// it (the seat's user; the creator's for the computer), live or in that
// user's retained log; what does not fit is ignored, and said once.
//
// Every call returns at once: what has come is read by pump(), which the
// program calls when the window's wait wakes (the broker wakes it).

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "room/Log.h"
#include "room/Messages.h"
#include "speech_console/SharedInputs.h"

namespace room {

// A lobby entry expires on the broker after this long, and is published
// again while the room is open at half of it.
constexpr std::uint32_t kLobbyExpirySeconds = 3600;
constexpr double kLobbyRenewSeconds = 1800;

struct OpenRoom {
    std::string user;  // the creator's
    std::string roomId;
    LobbyEntry entry;
    double seenAt = 0;  // monotonic
};

struct JoinAsked {
    std::string user;
    JoinRequest request;
};

// The words said when something does not fit or the game ends here.
constexpr const char* kEntryIgnoredLine = "an entry that does not fit the game was ignored";
constexpr const char* kConnectionLostLine = "the connection to the server is lost, trying again";
constexpr const char* kConnectionBackLine = "the connection is back";
constexpr const char* kRoomSavedLine = "the room's creator saved the game, it goes on when the room is resumed";
constexpr const char* kOtherWayLine =
    "the game on this machine went another way than the room's game, so it ends here, both logs are kept in the "
    "data folder";

// Random words from the platform's generator, 16 bits a draw (a draw's
// range is an int's): the room id and the game's seed. The platform's
// generator, not one of the room's own, so that the same seed gives the same
// room on every platform and in the simulator; the id need only be unique
// (it is published in the lobby), and every machine of the room learns the
// seed from the start anyway.
std::uint32_t randomWord(platform::Random& random);
std::array<std::uint32_t, 4> randomWords(platform::Random& random);

class Session final : public console::SharedInputs {
public:
    // dataFolder: where the logs of a game that went another way are kept.
    Session(platform::Platform& platform, platform::Broker& broker, platform::Broker::Server server,
            std::string dataFolder);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::string& user() const { return server_.user; }
    const std::string& roomId() const { return roomId_; }
    const std::string& creator() const { return creator_; }
    bool creatorHere() const { return creator_ == server_.user; }

    // --- The connection ---------------------------------------------------
    // Connects (no will yet: the room is not known) and reads the lobby.
    void connect();
    platform::Broker::State state() const { return broker_.state(); }
    std::string lastError() const { return broker_.lastError(); }
    // Reads what has come; true when something the program may say has
    // changed (the lobby, a join, the start, presence, an entry).
    bool pump();

    // --- The lobby ----------------------------------------------------------
    // The open rooms and those in play, oldest first; entries gone from the
    // broker (emptied, or past their expiry) are left out.
    std::vector<OpenRoom> openRooms() const;

    // --- A room -------------------------------------------------------------
    // Creates a room with a new id and enters it (presence, the will, its
    // lobby entry): the id.
    std::string createRoom(const std::string& name, bool computerAllowed);
    // Enters another's room to read it (its start, whether it is in play);
    // nothing is published.
    void lookAtRoom(const std::string& creatorUser, const std::string& roomId);
    // Asks the creator for a seat or to listen, and is there (presence, the
    // will).
    void askToJoin(const JoinRequest& request);
    // Is there again (presence and the will) under a seat's or a
    // listener's name, as a player whose machine left.
    void comeBack(const std::string& name);
    // Goes back from a room that has not started: its lobby entry
    // (creator) or the join request is taken back.
    void leaveRoom();
    // Everything the room held when this machine entered it has come: a
    // presence of its own, sent live once connected, came back after the
    // room's retained messages (the broker sends those first), so a game
    // begun now catches up with all of it.
    bool roomHeard() const { return roomHeard_; }
    // The players who asked to join, in the order they asked (creator).
    const std::vector<JoinAsked>& joinsAsked() const { return joins_; }
    // Starts the game (creator): the start is published and the lobby entry
    // says the room is in play.
    void start(const StartMessage& start);
    // The room's start, once it has come.
    const std::optional<StartMessage>& started() const { return start_; }
    // The seat this machine's player holds in the start, 0 for none.
    int seatHere() const;
    bool listenerHere() const;
    // The game starts on this machine: the entries known by now are caught
    // up with in silence.
    void beginGame();

    // --- console::SharedInputs ------------------------------------------------
    bool answersHere(int seat) const override;
    void answered(int seat, const console::SharedKey& key, std::uint64_t stateDigest) override;
    std::optional<console::SharedKey> nextAnswer(int seat, std::uint64_t stateDigest) override;
    console::RoomNews news() override;
    bool catchingUp() const override;
    bool mayGiveToComputer(int seat) const override;
    void giveToComputer(int seat, std::uint64_t stateDigest) override;
    void endRoom(const std::string& words) override;

    // The log as this machine knows it, once the start has come.
    const RoomLog* log() const { return log_ ? &*log_ : nullptr; }
    std::size_t taken() const { return taken_; }

private:
    void handle(const platform::Broker::Message& message);
    void takeEntry(const std::string& from, const std::string& text);
    void takeLog(const std::string& from, const std::string& text, bool retained);
    // Tries again what came before its place in the log had come.
    void takeWaiting();
    void fits(Verdict verdict);
    void notFit();
    void enterRoom(const std::string& name);
    void publishLog();
    void publishLobby();
    void renewLobby();
    void writeReport(const Entry& theirs, std::uint64_t ours);
    std::string nameOf(const std::string& user) const;
    // The user of a player's seat ("" for the computer's, or none).
    std::string seatUser(int seat) const;
    std::size_t logSize() const { return log_ ? log_->size() : 0; }

    platform::Platform& platform_;
    platform::Broker& broker_;
    platform::Broker::Server server_;
    std::string dataFolder_;
    std::string clientId_;

    std::map<std::pair<std::string, std::string>, OpenRoom> lobby_;
    std::string roomId_;
    std::string creator_;
    std::string name_;
    bool computerAllowed_ = false;
    bool inPlay_ = false;
    double lobbyPublishedAt_ = 0;
    std::vector<JoinAsked> joins_;
    std::optional<StartMessage> start_;

    std::optional<RoomLog> log_;
    // Each user's retained log as it last came.
    std::map<std::string, std::string> logs_;
    // Live entries that came before their place (another machine's came
    // later), by who sent them; kept within a bound.
    std::vector<std::pair<std::string, std::string>> waiting_;
    std::size_t taken_ = 0;
    std::size_t catchUpTo_ = 0;
    bool gameBegun_ = false;
    bool caughtUpSaid_ = true;

    // Presence: who is here, by user (true: here).
    std::map<std::string, bool> presence_;
    bool entered_ = false;
    bool roomHeard_ = false;
    bool markSent_ = false;
    std::vector<std::string> lines_;
    bool notFitSaid_ = false;
    // The seats whose player's leaving the creator has heard the F4 offer of.
    std::vector<int> awayOffered_;
    bool roomEndedHere_ = false;
    std::optional<std::string> ended_;
    platform::Broker::State lastState_ = platform::Broker::State::Idle;
    bool lostSaid_ = false;
};

}  // namespace room
