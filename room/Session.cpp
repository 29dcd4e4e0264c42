#include "room/Session.h"

#include <algorithm>

#include "room/Log.h"
#include "room/Names.h"
#include "speech_console/Console.h"

namespace room {

using platform::Broker;

namespace {

// Live entries kept for a place the log has not reached.
constexpr std::size_t kMaxWaiting = 64;

std::string hexWord(std::uint32_t word)
{
    static const char* digits = "0123456789abcdef";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i, word >>= 4) text[static_cast<std::size_t>(i)] = digits[word & 0xF];
    return text;
}

}  // namespace

std::uint32_t randomWord(platform::Random& random)
{
    const auto high = static_cast<std::uint32_t>(random.draw(0, 0xFFFF));
    const auto low = static_cast<std::uint32_t>(random.draw(0, 0xFFFF));
    return (high << 16) | low;
}

std::array<std::uint32_t, 4> randomWords(platform::Random& random)
{
    std::array<std::uint32_t, 4> words{};
    for (auto& word : words) word = randomWord(random);
    return words;
}

Session::Session(platform::Platform& platform, Broker& broker, Broker::Server server, std::string dataFolder)
    : platform_(platform), broker_(broker), server_(std::move(server)), dataFolder_(std::move(dataFolder))
{
    // Two machines of one user (a player who came back before the broker
    // saw the first go) must not take each other's connection.
    clientId_ = "vorranet-" + server_.user + "-" + hexWord(randomWord(platform_.random()));
}

Session::~Session()
{
    // A goodbye publishes no will: the others hear that this player left
    // (unless the room ended here, which they have heard).
    if (!roomId_.empty() && !name_.empty() && !roomEndedHere_)
        broker_.publish(presenceTopic(server_.user, roomId_), encode(Presence{false, name_}), true);
    broker_.disconnect();
}

void Session::leaveRoom()
{
    if (roomId_.empty()) return;
    if (creatorHere() && !start_) {
        broker_.publish(lobbyTopic(server_.user, roomId_), "", true);
    } else if (!start_ && !name_.empty()) {
        broker_.publish(joinTopic(server_.user, roomId_), "", true);
    }
}

void Session::connect()
{
    broker_.connect(server_, Broker::LastWill{}, clientId_);
    broker_.subscribe(lobbySubscription());
    lastState_ = broker_.state();
}

bool Session::pump()
{
    bool changed = false;
    for (const Broker::Message& message : broker_.takeMessages()) {
        handle(message);
        changed = true;
    }
    const Broker::State now = broker_.state();
    if (now != lastState_) {
        if (!roomId_.empty() && now == Broker::State::Retrying && !lostSaid_) {
            lines_.push_back(kConnectionLostLine);
            lostSaid_ = true;
        } else if (now == Broker::State::Connected && lostSaid_) {
            lines_.push_back(kConnectionBackLine);
            lostSaid_ = false;
        }
        lastState_ = now;
        changed = true;
    }
    if (now != Broker::State::Connected) markSent_ = false;
    if (now == Broker::State::Connected && entered_ && !roomHeard_ && !markSent_) {
        // Once connected the subscription has gone out: a presence sent
        // live now comes back after everything the room retains.
        broker_.publish(presenceTopic(server_.user, roomId_), encode(Presence{true, name_}), false);
        markSent_ = true;
    }
    renewLobby();
    return changed;
}

void Session::handle(const Broker::Message& message)
{
    const auto topic = parseTopic(message.topic);
    if (!topic) return;
    if (topic->kind == TopicKind::Lobby) {
        const auto key = std::make_pair(topic->user, topic->roomId);
        const auto entry = message.payload.empty() ? std::nullopt : decodeLobby(message.payload);
        if (!entry) {
            lobby_.erase(key);
            return;
        }
        auto [it, added] = lobby_.try_emplace(key, OpenRoom{topic->user, topic->roomId, *entry, 0});
        it->second.entry = *entry;
        it->second.seenAt = platform_.clock().monotonic();
        (void)added;
        return;
    }
    if (topic->roomId != roomId_) return;
    const std::string& from = topic->user;
    switch (topic->kind) {
    case TopicKind::Join: {
        if (from != server_.user && !creatorHere()) return;
        const auto request = message.payload.empty() ? std::nullopt : decodeJoin(message.payload);
        auto it = std::find_if(joins_.begin(), joins_.end(), [&](const JoinAsked& j) { return j.user == from; });
        if (!request) {
            if (it != joins_.end()) joins_.erase(it);
        } else if (it == joins_.end()) {
            joins_.push_back({from, *request});
        } else {
            it->request = *request;
        }
        break;
    }
    case TopicKind::Start: {
        // Only the creator starts the room, once.
        if (from != creator_ || start_) return;
        const auto start = decodeStart(message.payload);
        if (!start || start->creator != creator_) return;
        start_ = *start;
        log_.emplace(*start_);
        takeWaiting();
        break;
    }
    case TopicKind::Entry:
        takeEntry(from, message.payload);
        break;
    case TopicKind::Log:
        takeLog(from, message.payload, message.retained);
        break;
    case TopicKind::Presence: {
        if (from == server_.user) {
            // The mark, sent after the subscription: it comes live, after
            // the room's retained messages.
            if (markSent_ && !message.retained) roomHeard_ = true;
            return;
        }
        const auto presence = decodePresence(message.payload);
        if (!presence) return;
        const auto it = presence_.find(from);
        const bool wasHere = it != presence_.end() && it->second;
        const bool known = it != presence_.end();
        presence_[from] = presence->here;
        if (presence->here) std::erase_if(awayOffered_, [&](int seat) { return seatUser(seat) == from; });
        // The creator saved the game: the room ends on every machine.
        if (presence->roomEnded && from == creator_ && start_) ended_ = kRoomSavedLine;
        // Said only of the players of a game under way here.
        if (!gameBegun_ || catchingUp()) break;
        const std::string name = nameOf(from).empty() ? presence->name : nameOf(from);
        if (wasHere && !presence->here) lines_.push_back(name + " has left the room");
        if (known && !wasHere && presence->here) lines_.push_back(name + " is back");
        break;
    }
    case TopicKind::Lobby:
        break;
    }
}

std::string Session::seatUser(int seat) const
{
    if (!start_ || seat < 1 || seat > static_cast<int>(start_->seats.size())) return "";
    const StartSeat& s = start_->seats[static_cast<std::size_t>(seat - 1)];
    return s.computer ? "" : s.user;
}

std::string Session::nameOf(const std::string& user) const
{
    if (start_) {
        for (const StartSeat& seat : start_->seats)
            if (!seat.computer && seat.user == user) return seat.name;
    }
    for (const JoinAsked& join : joins_)
        if (join.user == user) return join.request.name;
    return "";
}

void Session::notFit()
{
    if (notFitSaid_) return;
    notFitSaid_ = true;
    lines_.push_back(kEntryIgnoredLine);
}

void Session::fits(Verdict verdict)
{
    if (verdict != Verdict::Taken && verdict != Verdict::Duplicate) notFit();
}

void Session::takeEntry(const std::string& from, const std::string& text)
{
    if (!log_) {
        // Before the start nothing can be checked: kept for it.
        if (waiting_.size() < kMaxWaiting) waiting_.emplace_back(from, text);
        return;
    }
    const std::size_t before = log_->size();
    const Verdict verdict = log_->accept(text, from);
    if (verdict == Verdict::OutOfOrder && decodeEntry(text) &&
        decodeEntry(text)->seq > static_cast<long long>(before) + 1) {
        // Ahead of the log: another machine's entry before it has not come yet.
        if (waiting_.size() < kMaxWaiting) waiting_.emplace_back(from, text);
        return;
    }
    fits(verdict);
    if (log_->size() > before) takeWaiting();
}

void Session::takeLog(const std::string& from, const std::string& text, bool retained)
{
    if (text.empty()) return;
    logs_[from] = text;
    if (!log_) return;
    // A log that is no log of this room is said; one whose next entry is
    // another seat's is the usual case (that seat's owner's log gives it).
    const MergeResult one = log_->mergeRetained(text, from);
    if (one.stoppedBy && *one.stoppedBy != Verdict::WrongSeat && *one.stoppedBy != Verdict::OutOfOrder) notFit();
    takeWaiting();
    // A log kept before this machine came holds entries that were there
    // when the game started here: they are caught up with in silence.
    if (retained && gameBegun_) catchUpTo_ = std::max(catchUpTo_, log_->size());
}

void Session::takeWaiting()
{
    if (!log_) return;
    for (bool more = true; more;) {
        more = false;
        std::vector<RetainedLog> logs;
        for (const auto& [user, text] : logs_) logs.push_back({text, user});
        if (!logs.empty() && log_->mergeRetained(logs).taken > 0) more = true;
        std::vector<std::pair<std::string, std::string>> still;
        for (const auto& [from, text] : waiting_) {
            const std::size_t before = log_->size();
            const Verdict verdict = log_->accept(text, from);
            if (log_->size() > before) more = true;
            const auto entry = decodeEntry(text);
            if (verdict == Verdict::OutOfOrder && entry && entry->seq > static_cast<long long>(log_->size()) + 1) {
                still.emplace_back(from, text);
            } else {
                fits(verdict);
            }
        }
        waiting_.swap(still);
    }
}

void Session::enterRoom(const std::string& name)
{
    name_ = name;
    entered_ = true;
    roomHeard_ = false;
    markSent_ = false;
    const std::string presence = presenceTopic(server_.user, roomId_);
    // The will can only be given at a connect: the connection of the lobby
    // is made again with it.
    broker_.disconnect();
    broker_.connect(server_, Broker::LastWill{presence, encode(Presence{false, name_})}, clientId_);
    broker_.subscribe(lobbySubscription());
    broker_.subscribe(roomSubscription(roomId_));
    broker_.publish(presence, encode(Presence{true, name_}), true);
}

std::string Session::createRoom(const std::string& name, bool computerAllowed)
{
    platform_.random().reseed();
    roomId_ = newRoomId(randomWords(platform_.random()));
    creator_ = server_.user;
    computerAllowed_ = computerAllowed;
    enterRoom(name);
    publishLobby();
    return roomId_;
}

void Session::lookAtRoom(const std::string& creatorUser, const std::string& roomId)
{
    if (!validUser(creatorUser) || !validRoomId(roomId)) return;
    roomId_ = roomId;
    creator_ = creatorUser;
    broker_.subscribe(roomSubscription(roomId_));
}

void Session::askToJoin(const JoinRequest& request)
{
    enterRoom(request.name);
    broker_.publish(joinTopic(server_.user, roomId_), encode(request), true);
}

void Session::comeBack(const std::string& name)
{
    enterRoom(name);
}

void Session::publishLobby()
{
    LobbyEntry entry;
    entry.creatorName = name_;
    entry.inPlay = inPlay_;
    entry.computerAllowed = computerAllowed_;
    entry.seatsTaken = start_ ? static_cast<int>(start_->seats.size()) : 1 + static_cast<int>(joins_.size());
    broker_.publish(lobbyTopic(server_.user, roomId_), encode(entry), true, kLobbyExpirySeconds);
    lobbyPublishedAt_ = platform_.clock().monotonic();
}

void Session::renewLobby()
{
    if (!creatorHere() || roomId_.empty()) return;
    if (platform_.clock().monotonic() - lobbyPublishedAt_ >= kLobbyRenewSeconds) publishLobby();
}

void Session::start(const StartMessage& start)
{
    const std::string text = encode(start);
    broker_.publish(startTopic(server_.user, roomId_), text, true);
    start_ = start;
    log_.emplace(start);
    inPlay_ = true;
    publishLobby();
    takeWaiting();
}

int Session::seatHere() const
{
    if (!start_) return 0;
    for (std::size_t i = 0; i < start_->seats.size(); ++i)
        if (!start_->seats[i].computer && start_->seats[i].user == server_.user) return static_cast<int>(i) + 1;
    return 0;
}

bool Session::listenerHere() const
{
    return start_ &&
           std::find(start_->listeners.begin(), start_->listeners.end(), server_.user) != start_->listeners.end();
}

void Session::beginGame()
{
    pump();
    gameBegun_ = true;
    catchUpTo_ = logSize();
    caughtUpSaid_ = catchUpTo_ == 0;
}

std::vector<OpenRoom> Session::openRooms() const
{
    const double now = platform_.clock().monotonic();
    std::vector<OpenRoom> rooms;
    for (const auto& [key, room] : lobby_)
        if (now - room.seenAt < kLobbyExpirySeconds) rooms.push_back(room);
    std::stable_sort(rooms.begin(), rooms.end(),
                     [](const OpenRoom& a, const OpenRoom& b) { return a.seenAt < b.seenAt; });
    return rooms;
}

bool Session::answersHere(int seat) const
{
    // An answer the room has already (this player's, before their machine
    // left) is taken from the log, not asked again.
    return log_ && log_->ownerOf(seat) == server_.user && taken_ >= log_->size();
}

void Session::publishLog()
{
    if (log_) broker_.publish(logTopic(server_.user, roomId_), log_->encode(), true);
}

void Session::answered(int seat, const console::SharedKey& key, std::uint64_t stateDigest)
{
    pump();
    if (!log_ || !answersHere(seat)) return;
    const std::string character = validKeyCharacter(key.character) ? key.character : "";
    if (!log_->append(seat, static_cast<int>(key.key), character, stateDigest)) return;
    taken_ = log_->size();
    broker_.publish(entryTopic(server_.user, roomId_), log_->encodedEntries().back(), false);
    publishLog();
}

std::optional<console::SharedKey> Session::nextAnswer(int seat, std::uint64_t stateDigest)
{
    pump();
    // The creator hears, once a leaving, that the seat of a player who left
    // may go to the computer.
    if (mayGiveToComputer(seat) && std::find(awayOffered_.begin(), awayOffered_.end(), seat) == awayOffered_.end()) {
        awayOffered_.push_back(seat);
        lines_.push_back("press the f 4 key to let the computer play for " + nameOf(seatUser(seat)));
    }
    if (ended_ || !log_ || taken_ >= log_->size()) return std::nullopt;
    const Entry& entry = log_->entries()[taken_];
    if (entry.seat != seat || entry.digest != digestHex(stateDigest)) {
        writeReport(entry, stateDigest);
        ended_ = kOtherWayLine;
        return std::nullopt;
    }
    ++taken_;
    publishLog();
    if (entry.vk == kGivenToComputer) {
        lines_.push_back("the computer plays for " + nameOf(seatUser(seat)));
        return console::SharedKey{console::Console::kGiveSeatKey, "", true};
    }
    return console::SharedKey{static_cast<platform::Key>(entry.vk), entry.character};
}

bool Session::mayGiveToComputer(int seat) const
{
    if (!creatorHere() || !log_ || catchingUp() || !log_->mayBeGiven(seat)) return false;
    const auto here = presence_.find(seatUser(seat));
    return here != presence_.end() && !here->second;
}

void Session::giveToComputer(int seat, std::uint64_t stateDigest)
{
    pump();
    // Only at the seat's own wait, the log taken to its end: nothing of the
    // seat's player's can come after it.
    if (!mayGiveToComputer(seat) || taken_ < log_->size()) return;
    if (!log_->append(seat, kGivenToComputer, "", stateDigest)) return;
    broker_.publish(entryTopic(server_.user, roomId_), log_->encodedEntries().back(), false);
    publishLog();
}

void Session::endRoom(const std::string& words)
{
    (void)words;
    if (!creatorHere() || roomId_.empty()) return;
    // The lobby forgets the room; the others hear that it ended.
    broker_.publish(lobbyTopic(server_.user, roomId_), "", true);
    broker_.publish(presenceTopic(server_.user, roomId_), encode(Presence{false, name_, true}), true);
    roomEndedHere_ = true;
}

void Session::writeReport(const Entry& theirs, std::uint64_t ours)
{
    if (dataFolder_.empty()) return;
    // The room's log as it came, and where this machine's game stood at
    // the entry that went another way.
    platform::Files& files = platform_.files();
    const std::string base = dataFolder_ + "/vorranet-" + roomId_;
    files.writeAtomic(base + "-room.log", log_->encode());
    std::string here = "vorranet-here 1\n";
    for (std::size_t i = 0; i < taken_; ++i) here += log_->encodedEntries()[i] + "\n";
    here += "entry " + std::to_string(theirs.seq) + ": the room's seat " + std::to_string(theirs.seat) + " digest " +
            theirs.digest + ", here digest " + digestHex(ours) + "\n";
    files.writeAtomic(base + "-here.log", here);
}

console::RoomNews Session::news()
{
    pump();
    console::RoomNews news;
    news.lines.swap(lines_);
    news.paused = broker_.state() != Broker::State::Connected;
    news.ended = ended_;
    if (gameBegun_ && !caughtUpSaid_ && !catchingUp()) {
        caughtUpSaid_ = true;
        news.caughtUp = true;
    }
    return news;
}

bool Session::catchingUp() const
{
    // A game that ended here while catching up is heard saying why.
    return gameBegun_ && !ended_ && taken_ < catchUpTo_;
}

}  // namespace room
