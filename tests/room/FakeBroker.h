#pragma once
// A broker of the tests' own, in memory: retained messages, subscriptions
// with MQTT's wildcards, the last will, a connection that breaks, and the
// rooms' access rule (a user writes only under vorra/1/<its user>/).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace roomtest {

using platform::Broker;

inline bool matches(const std::string& filter, const std::string& topic)
{
    std::size_t f = 0, t = 0;
    for (;;) {
        const std::size_t fe = filter.find('/', f), te = topic.find('/', t);
        const std::string fl = filter.substr(f, fe - f), tl = topic.substr(t, te - t);
        if (fl == "#") return true;
        if (fl != "+" && fl != tl) return false;
        if (fe == std::string::npos || te == std::string::npos) return fe == te;
        f = fe + 1;
        t = te + 1;
    }
}

class FakeBroker;

// The broker itself: retained messages, and who hears what. A user writes
// only under vorra/1/<its user>/, as the broker's access rule has it.
struct Hub {
    std::map<std::string, std::string> retained;
    std::vector<FakeBroker*> clients;
    // Called after each message is handed over, with its topic.
    std::function<void(const std::string& topic)> published;
    void publish(const std::string& user, const std::string& topic, const std::string& payload, bool retain);
};

class FakeBroker final : public Broker {
public:
    explicit FakeBroker(Hub& hub) : hub_(hub) { hub_.clients.push_back(this); }
    ~FakeBroker() override { std::erase(hub_.clients, this); }

    void connect(const Server& server, const LastWill& will, const std::string&) override
    {
        user_ = server.user;
        will_ = will;
        state_ = reachable ? State::Connected : State::Retrying;
        filters_.clear();
    }
    State state() const override { return state_; }
    std::string lastError() const override { return reachable ? "" : "connection refused"; }
    void subscribe(const std::string& filter) override
    {
        filters_.push_back(filter);
        for (const auto& [topic, payload] : hub_.retained)
            if (matches(filter, topic)) inbox_.push_back({topic, payload, true});
    }
    void unsubscribe(const std::string& filter) override { std::erase(filters_, filter); }
    void publish(const std::string& topic, const std::string& payload, bool retained, std::uint32_t) override
    {
        if (state_ == State::Connected) hub_.publish(user_, topic, payload, retained);
    }
    std::vector<Message> takeMessages() override { return std::exchange(inbox_, {}); }
    void disconnect() override { state_ = State::Idle; }

    // The connection breaks: the broker publishes the will.
    void lose()
    {
        state_ = State::Retrying;
        if (!will_.topic.empty()) hub_.publish(user_, will_.topic, will_.payload, true);
    }
    void comeBack() { state_ = State::Connected; }
    // A message as a broker that let anything through would hand it over.
    void inject(const Message& message) { inbox_.push_back(message); }
    void deliver(const Message& message)
    {
        if (state_ != State::Connected) return;
        for (const std::string& filter : filters_) {
            if (matches(filter, message.topic)) {
                inbox_.push_back(message);
                return;
            }
        }
    }

    bool reachable = true;

private:
    Hub& hub_;
    std::string user_;
    LastWill will_;
    State state_ = State::Idle;
    std::vector<std::string> filters_;
    std::vector<Message> inbox_;
};

inline void Hub::publish(const std::string& user, const std::string& topic, const std::string& payload, bool retain)
{
    if (topic.rfind("vorra/1/" + user + "/", 0) != 0) return;
    if (retain) {
        if (payload.empty()) {
            retained.erase(topic);
        } else {
            retained[topic] = payload;
        }
    }
    for (FakeBroker* client : clients) client->deliver({topic, payload, false});
    if (published) published(topic);
}

}  // namespace roomtest
