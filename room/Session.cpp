#include "room/Session.h"

#include <algorithm>

#include "room/Log.h"
#include "room/Names.h"
#include "room/Sha256.h"

namespace room {

using platform::Broker;

namespace {

// Four random words from the platform's generator, 16 bits a draw: the
// same seed gives the same room on every platform (and in the simulator).
std::array<std::uint32_t, 4> randomWords(platform::Random& random)
{
    std::array<std::uint32_t, 4> words{};
    for (auto& word : words) {
        const auto high = static_cast<std::uint32_t>(random.draw(0, 0xFFFF));
        const auto low = static_cast<std::uint32_t>(random.draw(0, 0xFFFF));
        word = (high << 16) | low;
    }
    return words;
}

std::string hexWord(std::uint32_t word)
{
    static const char* digits = "0123456789abcdef";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i, word >>= 4) text[static_cast<std::size_t>(i)] = digits[word & 0xF];
    return text;
}

}  // namespace

Session::Session(platform::Platform& platform, Broker& broker, Broker::Server server, std::string dataFolder)
    : platform_(platform), broker_(broker), server_(std::move(server)), dataFolder_(std::move(dataFolder))
{
    // Two machines of one user (a player who came back before the broker
    // saw the first go) must not take each other's connection.
    clientId_ = "vorranet-" + server_.user + "-" + hexWord(randomWords(platform_.random())[0]);
}

Session::~Session()
{
    broker_.disconnect();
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
        startHash_ = sha256Hex(message.payload);
        extendLog();
        break;
    }
    case TopicKind::Entry: {
        const auto entry = decodeEntry(message.payload);
        if (!entry) {
            notFit();
            return;
        }
        takeEntry(from, *entry, message.retained);
        break;
    }
    case TopicKind::Log:
        takeLog(from, message.payload, message.retained);
        break;
    case TopicKind::Presence: {
        if (from == server_.user) return;
        const auto presence = decodePresence(message.payload);
        if (!presence) return;
        const auto it = presence_.find(from);
        const bool wasHere = it != presence_.end() && it->second;
        const bool known = it != presence_.end();
        presence_[from] = presence->here;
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

std::string Session::ownerOf(int seat) const
{
    if (!start_ || seat < 1 || seat > static_cast<int>(start_->seats.size())) return "";
    const StartSeat& s = start_->seats[static_cast<std::size_t>(seat - 1)];
    return s.computer ? start_->creator : s.user;
}

std::string Session::prevHashFor(long long seq) const
{
    if (seq == 1) return startHash_;
    return hashes_[static_cast<std::size_t>(seq - 2)];
}

void Session::notFit()
{
    if (notFitSaid_) return;
    notFitSaid_ = true;
    lines_.push_back(kEntryIgnoredLine);
}

void Session::takeEntry(const std::string& from, const Entry& entry, bool retained)
{
    (void)retained;
    // Another user's answer for a seat that is not theirs: refused by the
    // broker's rule for a topic of theirs, never believed here.
    if (start_ && ownerOf(entry.seat) != from) return notFit();
    const auto known = static_cast<long long>(log_.size());
    if (entry.seq <= known) {
        // Heard again (live and in a log): the same, or not at all.
        if (!(log_[static_cast<std::size_t>(entry.seq - 1)] == entry)) notFit();
        return;
    }
    auto& candidates = waiting_[entry.seq];
    const auto same = [&](const auto& c) { return c.first == from && c.second == entry; };
    if (std::none_of(candidates.begin(), candidates.end(), same)) candidates.emplace_back(from, entry);
    extendLog();
}

void Session::takeLog(const std::string& from, const std::string& text, bool retained)
{
    const auto entries = decodeLog(text);
    if (!entries) return notFit();
    // A log published before this machine came holds entries that were
    // there when the game started here.
    for (const Entry& entry : *entries) {
        // Only the owner of a seat is believed for it; the others' copies
        // of it are what they heard.
        if (start_ && ownerOf(entry.seat) != from) continue;
        if (!start_) {
            // Before the start the seats are not known: kept for later.
            waiting_[entry.seq].emplace_back(from, entry);
            continue;
        }
        takeEntry(from, entry, retained);
    }
    if (retained && !gameBegun_) return;
    if (retained && gameBegun_) catchUpTo_ = std::max(catchUpTo_, log_.size());
}

void Session::extendLog()
{
    if (!start_) return;
    for (;;) {
        const auto next = static_cast<long long>(log_.size()) + 1;
        const auto it = waiting_.find(next);
        if (it == waiting_.end()) break;
        std::optional<Entry> fits;
        for (const auto& [from, entry] : it->second) {
            if (ownerOf(entry.seat) != from || entry.prev != prevHashFor(next)) {
                notFit();
                continue;
            }
            fits = entry;
            break;
        }
        waiting_.erase(it);
        if (!fits) break;
        log_.push_back(*fits);
        hashes_.push_back(sha256Hex(encode(*fits)));
    }
    // What came too early for its place stays; anything at a place already
    // taken is gone.
    for (auto it = waiting_.begin(); it != waiting_.end() && it->first <= static_cast<long long>(log_.size());)
        it = waiting_.erase(it);
}

void Session::enterRoom(const std::string& name)
{
    name_ = name;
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
    startHash_ = sha256Hex(text);
    inPlay_ = true;
    publishLobby();
    extendLog();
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
    catchUpTo_ = log_.size();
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
    return !server_.user.empty() && ownerOf(seat) == server_.user && taken_ >= log_.size();
}

void Session::publishLog()
{
    broker_.publish(logTopic(server_.user, roomId_), encodeLog(log_), true);
}

void Session::answered(int seat, const console::SharedKey& key, std::uint64_t stateDigest)
{
    pump();
    Entry entry;
    entry.seq = static_cast<long long>(log_.size()) + 1;
    entry.prev = prevHashFor(entry.seq);
    entry.seat = seat;
    entry.vk = static_cast<int>(key.key);
    entry.character = validKeyCharacter(key.character) ? key.character : "";
    entry.digest = digestHex(stateDigest);
    const std::string text = encode(entry);
    log_.push_back(entry);
    hashes_.push_back(sha256Hex(text));
    taken_ = log_.size();
    broker_.publish(entryTopic(server_.user, roomId_), text, false);
    publishLog();
}

std::optional<console::SharedKey> Session::nextAnswer(int seat, std::uint64_t stateDigest)
{
    pump();
    if (ended_ || taken_ >= log_.size()) return std::nullopt;
    const Entry& entry = log_[taken_];
    if (entry.seat != seat || entry.digest != digestHex(stateDigest)) {
        writeReport(entry, stateDigest);
        ended_ = kOtherWayLine;
        return std::nullopt;
    }
    ++taken_;
    publishLog();
    return console::SharedKey{static_cast<platform::Key>(entry.vk), entry.character};
}

void Session::writeReport(const Entry& theirs, std::uint64_t ours)
{
    if (dataFolder_.empty()) return;
    platform::Files& files = platform_.files();
    std::vector<Entry> here(log_.begin(), log_.begin() + static_cast<std::ptrdiff_t>(taken_));
    const std::string base = dataFolder_ + "/vorranet-" + roomId_;
    files.writeAtomic(base + "-room.log", encodeLog(log_));
    files.writeAtomic(base + "-here.log", encodeLog(here) + "# here at entry " + std::to_string(theirs.seq) +
                                              ": seat " + std::to_string(theirs.seat) + ", digest " +
                                              digestHex(ours) + "\n");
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
    return gameBegun_ && taken_ < catchUpTo_;
}

}  // namespace room
