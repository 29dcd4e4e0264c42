#pragma once
// The page's broker: the MQTT 5 session (platform/mqtt5/MqttClient) over
// the browser's WebSocket (binary frames, subprotocol "mqtt"; ws:// to this
// machine, wss:// to any other, so that the browser's TLS and certificates
// guard it). Its events and timers run from the page's event loop, also
// while the program sleeps in a wait; whatever comes ends that wait.

#include <memory>

#include "platform/mqtt5/MqttClient.h"

namespace platform::web {

class WebSocketLink;

// The socket and the timer, made before the session that uses them.
struct WebBrokerLink {
    WebBrokerLink();
    ~WebBrokerLink();
    std::unique_ptr<WebSocketLink> link;
};

class WebBroker : private WebBrokerLink, public mqtt5::MqttClient {
public:
    WebBroker();
    ~WebBroker() override;
    WebBroker(const WebBroker&) = delete;
    WebBroker& operator=(const WebBroker&) = delete;

    // Sleeps (the page's events run meanwhile) until the goodbye is out,
    // within the session's bound.
    void disconnect() override;
};

}  // namespace platform::web
