/*
 * Keeps one MQTT session alive over a transport that only moves bytes. The program's calls and the
 * owner's events change the same state under one mutex: link_ follows the connection, state_ is
 * what the program sees, and outbox_, inbox_ and subscriptions_ outlive a lost connection. A
 * connection runs from attempt through onOpened (CONNECT) and onReceived (CONNACK) to Link::Up,
 * where the subscriptions and then the outbox are sent; lost takes it down and may set a retry.
 * Methods that alter the deadlines or send end with schedule, which asks the clock for the
 * earliest time onTimer is needed. Events for the program are only noted in wakePending_ and
 * reported by finishWake after the lock is released.
 */
#include "platform/mqtt5/MqttClient.h"

#include <algorithm>
#include <utility>

namespace platform::mqtt5 {

namespace {

// Refusals that say "later", not "no": tried again with the backoff.
bool refusalPasses(std::uint8_t code)
{
    // Any other code of 0x80 or above in a CONNACK ends in State::Refused, from which only a new
    // connect starts another attempt.
    return code == 0x88 || code == 0x89 || code == 0x97 || code == 0x9F;
}

bool validTopic(const std::string& topic)
{
    // The length is counted in bytes, because MQTT writes a string with a two-byte length before
    // it. The wildcards + and # belong to filters only, so a topic to publish to may not hold
    // them, while validFilter lets them through.
    return !topic.empty() && topic.size() <= 0xFFFF && topic.find_first_of("+#") == std::string::npos &&
           topic.find('\0') == std::string::npos;
}

bool validFilter(const std::string& filter)
{
    return !filter.empty() && filter.size() <= 0xFFFF && filter.find('\0') == std::string::npos;
}

}  // namespace

MqttClient::MqttClient(Transport& transport, Clock& clock, std::function<void()> wake)
    : transport_(transport), clock_(clock), wake_(std::move(wake))
{
}

void MqttClient::connect(const Server& server, const LastWill& will, const std::string& clientId)
{
    {
        // The inner block ends the lock before finishWake, which locks the same non-recursive
        // mutex again; calling it inside the block would deadlock.
        std::lock_guard lock(mutex_);
        if (link_ != Link::None) transport_.close();
        link_ = Link::None;
        server_ = server;
        will_ = will;
        clientId_ = clientId;
        closing_ = false;
        finished_ = false;
        goodbyeDeadline_.reset();
        backoff_ = kFirstBackoff;
        // Messages still queued are kept for the new connection. Their packet ids belonged to the
        // old one, and sendOutbox skips whatever has an id, so without this they would never be
        // sent again.
        for (auto& m : outbox_) m.packetId = 0;
        setState(State::Connecting);
        attempt();
        schedule();
    }
    finishWake();
}

Broker::State MqttClient::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

std::string MqttClient::lastError() const
{
    // The text is not cleared by a later success, so it can tell of an earlier trouble while the
    // state is Connected.
    std::lock_guard lock(mutex_);
    return lastError_;
}

bool MqttClient::finished() const
{
    std::lock_guard lock(mutex_);
    return finished_;
}

std::size_t MqttClient::unacknowledged() const
{
    // Counts the messages still waiting for their first send as well as those in flight, since
    // both stay in outbox_ until a PUBACK removes them.
    std::lock_guard lock(mutex_);
    return outbox_.size();
}

void MqttClient::subscribe(const std::string& filter)
{
    std::lock_guard lock(mutex_);
    if (!validFilter(filter)) {
        lastError_ = "a topic filter that MQTT does not allow was left out";
        return;
    }
    // A filter is held once, so a second subscribe to it sends nothing. While the link is not up
    // the filter is only recorded, and the CONNACK branch of handle sends it later.
    if (std::find(subscriptions_.begin(), subscriptions_.end(), filter) != subscriptions_.end()) return;
    subscriptions_.push_back(filter);
    if (link_ == Link::Up) sendSubscription(filter, true);
    schedule();
}

void MqttClient::unsubscribe(const std::string& filter)
{
    std::lock_guard lock(mutex_);
    const auto it = std::find(subscriptions_.begin(), subscriptions_.end(), filter);
    if (it == subscriptions_.end()) return;
    subscriptions_.erase(it);
    if (link_ == Link::Up) sendSubscription(filter, false);
    schedule();
}

void MqttClient::publish(const std::string& topic, const std::string& payload, bool retained,
                         std::uint32_t expirySeconds)
{
    std::lock_guard lock(mutex_);
    // From disconnect until the next connect new messages are dropped, so the goodbye waits on a
    // queue that can only shrink. Before a first connect closing_ is false and messages queue up.
    if (closing_) return;
    if (!validTopic(topic)) {
        lastError_ = "a message to a topic that MQTT does not allow was left out";
        return;
    }
    // This is the client's own limit, checked at once. The broker's limit is known only after its
    // CONNACK, so sendOutbox checks that one.
    if (publishSize(topic.size(), payload.size()) > kMaxPacketSize) {
        lastError_ = "a message too large to send was left out";
        return;
    }
    outbox_.push_back(Outgoing{topic, payload, retained, expirySeconds});
    if (link_ == Link::Up) sendOutbox();
    schedule();
}

std::vector<Broker::Message> MqttClient::takeMessages()
{
    std::lock_guard lock(mutex_);
    std::vector<Message> out;
    // Swapping hands over the whole inbox and leaves it empty, so each entry is returned once.
    out.swap(inbox_);
    return out;
}

void MqttClient::disconnect()
{
    {
        std::lock_guard lock(mutex_);
        // A repeated disconnect neither extends the goodbye's deadline nor sends another goodbye.
        // It marks the end only if no link remains.
        if (closing_ || state_ == State::Idle) {
            if (link_ == Link::None) finished_ = true;
            return;
        }
        closing_ = true;
        retryAt_.reset();
        // The program sees Idle at once, though the link may stay up for as long as kGoodbyeWait
        // while the PUBACKs come in. Use finished() to learn that the connection has really ended.
        setState(State::Idle);
        if (link_ == Link::Up && !outbox_.empty())
            goodbyeDeadline_ = clock_.now() + kGoodbyeWait;
        else
            finishGoodbye();
        schedule();
    }
    finishWake();
}

void MqttClient::onOpened()
{
    {
        std::lock_guard lock(mutex_);
        // An open that arrives after the attempt was given up, for example by its timeout, finds
        // another link_ and is ignored.
        if (link_ != Link::Opening) return;
        link_ = Link::AwaitingConnack;
        ConnectOptions options;
        options.clientId = clientId_;
        options.user = server_.user;
        options.password = server_.password;
        options.keepAliveSeconds = kKeepAlive;
        options.willTopic = will_.topic;
        options.willPayload = will_.payload;
        try {
            sendBytes(encodeConnect(options));
        } catch (const std::exception&) {
            // Words of our own: the exception's could hold a field.
            lost("the connection's settings are longer than MQTT allows", false);
            setState(State::Refused);
        }
        lastReceived_ = clock_.now();
        schedule();
    }
    finishWake();
}

void MqttClient::onReceived(const std::uint8_t* data, std::size_t size)
{
    {
        std::lock_guard lock(mutex_);
        if (link_ != Link::AwaitingConnack && link_ != Link::Up) return;
        decoder_.feed(data, size);
        Packet packet;
        // One delivery may hold several packets or only part of one. The decoder keeps the partial
        // rest until the next call.
        for (;;) {
            const Decoder::Status status = decoder_.next(packet);
            if (status == Decoder::Status::NeedMore) break;
            if (status == Decoder::Status::Error) {
                lost("the broker broke the protocol: " + decoder_.error(), true);
                break;
            }
            lastReceived_ = clock_.now();
            // Any whole packet proves that the broker is there, not just a PINGRESP, so the wait
            // for an answer ends here.
            pingSentAt_.reset();
            handle(packet);
            // handle may have ended the connection, through a refusal, a DISCONNECT or the last
            // PUBACK of a goodbye. Packets left from the same bytes must then not be handled.
            if (link_ != Link::AwaitingConnack && link_ != Link::Up) break;
        }
        schedule();
    }
    finishWake();
}

void MqttClient::onClosed(const std::string& reason)
{
    {
        std::lock_guard lock(mutex_);
        // The client sets link_ to None whenever it closes the transport itself, so a late report
        // of that close does not start a second retry.
        if (link_ == Link::None) return;
        std::string why;
        if (link_ == Link::Up)
            why = reason.empty() ? "the connection was lost" : "the connection was lost: " + reason;
        else
            why = reason.empty() ? "the broker could not be reached" : reason;
        lost(why, true);
        schedule();
    }
    finishWake();
}

void MqttClient::onBroken(const std::string& what)
{
    {
        std::lock_guard lock(mutex_);
        if (link_ == Link::None) return;
        lost("the broker broke the protocol: " + what, true);
        schedule();
    }
    finishWake();
}

void MqttClient::onTimer()
{
    {
        std::lock_guard lock(mutex_);
        // The request has been used up. Clearing it lets schedule ask again even if the next time
        // equals the old one.
        scheduled_.reset();
        const double now = clock_.now();
        // The goodbye comes first because finishGoodbye takes the link down and clears
        // connectDeadline_, which makes the checks below pass over the ended connection.
        if (goodbyeDeadline_ && now >= *goodbyeDeadline_) finishGoodbye();
        if (retryAt_ && now >= *retryAt_) {
            retryAt_.reset();
            attempt();
        }
        if (connectDeadline_ && now >= *connectDeadline_) lost("no answer from the broker", true);
        if (link_ == Link::Up && keepAlive_ > 0) {
            // With a keepalive of 60 s and the last send at 100 s, the ping goes at 130 s, and the
            // connection is given up at 190 s if no packet has come by then.
            if (pingSentAt_ && now - *pingSentAt_ >= keepAlive_) {
                lost("the connection was lost: no answer from the broker", true);
            } else if (!pingSentAt_ && now - lastSent_ >= keepAlive_ / 2) {
                sendBytes(encodePingreq());
                pingSentAt_ = now;
            }
        }
        schedule();
    }
    finishWake();
}

void MqttClient::attempt()
{
    // The link is marked before the transport is asked to open, and the decoder is emptied so that
    // half a packet from the last connection cannot be joined to the first bytes of this one.
    link_ = Link::Opening;
    decoder_.reset();
    pingSentAt_.reset();
    connectDeadline_ = clock_.now() + kConnectTimeout;
    transport_.open(server_.host, server_.port);
}

// The common end of a failed connection. With retry false it leaves state_ alone, and the caller
// must set it; the outbox is kept unless a goodbye was under way.
void MqttClient::lost(const std::string& why, bool retry)
{
    if (link_ != Link::None) transport_.close();
    link_ = Link::None;
    decoder_.reset();
    pingSentAt_.reset();
    connectDeadline_.reset();
    pendingSubscriptions_.clear();
    for (auto& m : outbox_) {
        // Only a message that had an id was sent on this connection. It goes out next time with
        // the DUP flag; one that never left stays unmarked.
        if (m.packetId != 0) m.sentBefore = true;
        m.packetId = 0;
    }
    lastError_ = why;
    // During a goodbye nothing is tried again: the remaining messages are dropped and the
    // disconnect counts as finished.
    if (closing_) {
        finished_ = true;
        goodbyeDeadline_.reset();
        outbox_.clear();
        wakePending_ = true;
        return;
    }
    if (!retry) return;
    // The wait is taken before it is doubled, so failures in a row wait 1, 2, 4, 8, 16 and then 30
    // s, as 32 is cut to the limit. An accepted CONNACK sets it back to 1.
    retryAt_ = clock_.now() + backoff_;
    backoff_ = std::min(backoff_ * 2, kLongestBackoff);
    setState(State::Retrying);
}

void MqttClient::handle(const Packet& packet)
{
    switch (packet.type) {
    case PacketType::Connack: {
        if (link_ != Link::AwaitingConnack) return lost("the broker broke the protocol: a second CONNACK", true);
        if (packet.reasonCode >= 0x80) {
            const std::string why = "the broker refused the connection: " + reasonText(packet.reasonCode);
            if (refusalPasses(packet.reasonCode)) return lost(why, true);
            lost(why, false);
            retryAt_.reset();
            return setState(State::Refused);
        }
        link_ = Link::Up;
        connectDeadline_.reset();
        // The broker's keepalive overrides the one asked for. If it is 0, onTimer and schedule
        // leave pings out altogether.
        keepAlive_ = packet.hasServerKeepAlive ? packet.serverKeepAlive : kKeepAlive;
        receiveMaximum_ = packet.receiveMaximum > 0 ? packet.receiveMaximum : 65535;
        brokerMaximumPacket_ = packet.maximumPacketSize;
        backoff_ = kFirstBackoff;
        setState(State::Connected);
        // Every accepted connection sends all the filters anew, ahead of the queued messages.
        for (const auto& filter : subscriptions_) sendSubscription(filter, true);
        sendOutbox();
        return;
    }
    case PacketType::Publish:
        if (link_ != Link::Up) return lost("the broker broke the protocol: a message before the CONNACK", true);
        // The acknowledgement goes out before the program has taken the message, which from then
        // on is held in inbox_. A repeated delivery is not filtered out here.
        if (packet.qos == 1) sendBytes(encodePuback(packet.packetId));
        inbox_.push_back(Message{packet.topic, packet.payload, packet.retain});
        wakePending_ = true;
        return;
    case PacketType::Puback: {
        const auto it = std::find_if(outbox_.begin(), outbox_.end(),
                                     [&](const Outgoing& m) { return m.packetId == packet.packetId; });
        if (it == outbox_.end()) return;
        // A refused message is erased like an accepted one and not sent again; the error must be
        // written first, as it reads the topic through the iterator.
        if (packet.reasonCode >= 0x80)
            lastError_ = "the broker refused a message to " + it->topic + ": " + reasonText(packet.reasonCode);
        outbox_.erase(it);
        // The queue's end is news for whoever waits for it to leave.
        if (outbox_.empty()) wakePending_ = true;
        if (closing_ && outbox_.empty()) return finishGoodbye();
        // The PUBACK has freed a place in flight, so the next waiting message can go.
        sendOutbox();
        return;
    }
    case PacketType::Suback: {
        const auto it = std::find_if(pendingSubscriptions_.begin(), pendingSubscriptions_.end(),
                                     [&](const auto& p) { return p.first == packet.packetId; });
        if (it == pendingSubscriptions_.end()) return;
        // A refused filter stays in subscriptions_ and is asked for again on the next connection.
        for (const std::uint8_t code : packet.reasonCodes) {
            if (code >= 0x80) {
                lastError_ = "the broker refused the subscription to " + it->second + ": " + reasonText(code);
                wakePending_ = true;
            }
        }
        pendingSubscriptions_.erase(it);
        return;
    }
    case PacketType::Disconnect:
        return lost("the broker ended the connection: " + reasonText(packet.reasonCode), true);
    default:
        // UNSUBACK and PINGRESP need nothing more.
        return;
    }
}

// Sends waiting messages from the front until the window is full. Messages in flight always stand
// before the unsent ones, since new ones join at the back, so the count is complete when the first
// unsent one is reached. With a broker maximum of 20, 20 go out and the 21st waits for a PUBACK; a
// maximum of 65535 is cut to kMaxInFlight.
void MqttClient::sendOutbox()
{
    std::size_t inFlight = 0;
    for (auto it = outbox_.begin(); it != outbox_.end();) {
        if (it->packetId != 0) {
            ++inFlight;
            ++it;
            continue;
        }
        if (inFlight >= std::min<std::size_t>(receiveMaximum_, kMaxInFlight)) break;
        // A broker maximum of 0 means it named no limit. An oversized message is removed rather
        // than left at the front, where it would hold up all those behind it.
        if (brokerMaximumPacket_ > 0 && publishSize(it->topic.size(), it->payload.size()) > brokerMaximumPacket_) {
            lastError_ = "a message larger than the broker takes was left out";
            it = outbox_.erase(it);
            continue;
        }
        it->packetId = nextPacketId();
        PublishOptions options;
        options.topic = it->topic;
        options.payload = it->payload;
        options.qos = 1;
        options.retain = it->retained;
        options.dup = it->sentBefore;
        options.packetId = it->packetId;
        options.expirySeconds = it->expirySeconds;
        sendBytes(encodePublish(options));
        ++inFlight;
        ++it;
    }
}

void MqttClient::sendSubscription(const std::string& filter, bool subscribe)
{
    const std::uint16_t id = nextPacketId();
    if (subscribe) {
        // The id is kept with its filter so that a refusing SUBACK can be reported by name. An
        // unsubscribe keeps none, as its answer is not examined.
        pendingSubscriptions_.emplace_back(id, filter);
        sendBytes(encodeSubscribe(id, {filter}));
    } else {
        sendBytes(encodeUnsubscribe(id, {filter}));
    }
}

void MqttClient::sendBytes(const Bytes& bytes)
{
    transport_.send(bytes);
    // Every packet sent counts as a sign of life, so a ping is needed only after half the
    // keepalive without sending.
    lastSent_ = clock_.now();
}

std::uint16_t MqttClient::nextPacketId()
{
    // Never 0, never one still waiting for its acknowledgement.
    for (;;) {
        // After 65535 the count goes on at 1, and ids still held by a message or a pending
        // subscription are stepped over.
        lastPacketId_ = static_cast<std::uint16_t>(lastPacketId_ == 0xFFFF ? 1 : lastPacketId_ + 1);
        const bool inUse = std::any_of(outbox_.begin(), outbox_.end(),
                                       [&](const Outgoing& m) { return m.packetId == lastPacketId_; }) ||
                           std::any_of(pendingSubscriptions_.begin(), pendingSubscriptions_.end(),
                                       [&](const auto& p) { return p.first == lastPacketId_; });
        if (!inUse) return lastPacketId_;
    }
}

void MqttClient::schedule()
{
    std::optional<double> next;
    const auto consider = [&](std::optional<double> t) {
        if (t && (!next || *t < *next)) next = t;
    };
    consider(retryAt_);
    consider(connectDeadline_);
    consider(goodbyeDeadline_);
    if (link_ == Link::Up && keepAlive_ > 0)
        consider(pingSentAt_ ? *pingSentAt_ + keepAlive_ : lastSent_ + keepAlive_ / 2);
    // An unchanged time is not requested twice. When no deadline is left, an earlier request may
    // still fire, which does no harm because onTimer checks each deadline against the clock.
    if (!next || next == scheduled_) return;
    scheduled_ = next;
    clock_.wakeAt(*next);
}

void MqttClient::setState(State s)
{
    // Setting the same state again wakes nobody, so repeated failed attempts that stay in Retrying
    // cause a single change.
    if (state_ == s) return;
    state_ = s;
    wakePending_ = true;
}

void MqttClient::finishGoodbye()
{
    // The DISCONNECT can be sent only on an accepted connection; an attempt still opening or
    // awaiting its CONNACK is simply closed.
    if (link_ == Link::Up) sendBytes(encodeDisconnect());
    if (link_ != Link::None) transport_.close();
    link_ = Link::None;
    connectDeadline_.reset();
    goodbyeDeadline_.reset();
    pingSentAt_.reset();
    outbox_.clear();
    finished_ = true;
    wakePending_ = true;
}

void MqttClient::finishWake()
{
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        // Reading and clearing the flag in one locked step turns several events into one wake. The
        // callback runs unlocked, so it may call back into the client, for instance takeMessages.
        std::swap(wake, wakePending_);
    }
    if (wake && wake_) wake_();
}

bool isThisMachine(const std::string& host)
{
    std::string h;
    for (const char c : host) h += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (h == "localhost" || h == "localhost." || h == "ip6-localhost" || h == "::1" || h == "[::1]") return true;
    // The prefix alone is not enough: "127.0.0.1.example.org" also starts this way, but its
    // letters make the loop below return false, so it is treated as another machine.
    if (h.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (const char c : h) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3;
}

std::string webSocketUrl(const std::string& host, int port)
{
    if (host.empty() || host.size() > 253 || port <= 0 || port > 65535) return "";
    // Nothing a URL would read as more than a host: a user, a path, a port.
    for (const char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == ':' || c == '[' || c == ']';
        if (!ok) return "";
    }
    // An IPv6 address stands in brackets in a URL.
    const bool bracketed = host.front() == '[';
    // Brackets must come as a pair around something, so "[]" fails on its length and "a[b" on its
    // stray bracket.
    if (bracketed ? host.size() < 3 || host.back() != ']' : host.find_first_of("[]") != std::string::npos) return "";
    const bool v6 = host.find(':') != std::string::npos;
    const std::string name = v6 && !bracketed ? "[" + host + "]" : host;
    return std::string(isThisMachine(host) ? "ws://" : "wss://") + name + ":" + std::to_string(port) + "/mqtt";
}

}  // namespace platform::mqtt5
