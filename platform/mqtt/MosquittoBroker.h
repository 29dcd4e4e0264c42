#pragma once
// The desktop's broker connection (platform::Broker) through libmosquitto:
// MQTT 5, clean start, keepalive 30 s, QoS 1, the will retained. Its network
// runs on a thread of its own, which connects, reads and writes, and
// connects again with a backoff of 1 s doubling to 30 s after a loss or a
// failed attempt (never after the broker's refusal). libmosquitto keeps
// every QoS 1 publish until the broker has acknowledged it, across
// reconnects, so what is published while away leaves once back, in order.
// A message that was in flight when the connection broke is sent again and
// may come twice (QoS 1): readers tell by content (the room's sequence).
//
// The thread is its own rather than libmosquitto's loop_start: that loop
// says nothing of a failed reconnect (no lastError, no state change), ends
// for good on a TLS or name lookup failure, and its backoff grows as a
// square rather than doubling.
//
// The wake (setWake) is called on the network thread when a message comes
// or the state changes, so that the window's wait can return to take it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform::mqtt {

class MosquittoBroker : public Broker {
public:
    MosquittoBroker();
    ~MosquittoBroker() override;
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    void connect(const Server& server, const LastWill& will, const std::string& clientId) override;
    State state() const override;
    std::string lastError() const override;
    void subscribe(const std::string& filter) override;
    void unsubscribe(const std::string& filter) override;
    void publish(const std::string& topic, const std::string& payload, bool retained,
                 std::uint32_t expirySeconds = 0) override;
    std::vector<Message> takeMessages() override;
    void disconnect() override;

    // Called on the network thread (never under the broker's lock) when a
    // message comes or the state changes. Set it before connect.
    void setWake(std::function<void()> wake);
    // Whether connect has been asked for and no disconnect since: a wait
    // may then block until the wake.
    bool connectAsked() const;

    // Whether a host is this machine (localhost, 127.0.0.0/8, ::1), where
    // plain text is used; everywhere else TLS.
    static bool isLocalHost(const std::string& host);

    struct Shared;

private:
    std::unique_ptr<Shared> shared_;
};

}  // namespace platform::mqtt
