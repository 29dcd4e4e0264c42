#include "platform/web/WebBroker.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/websocket.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/mqtt5/MqttClient.h"
#include "platform/web/Bridge.h"

namespace platform::web {

// One WebSocket at a time, and one timer; the MqttClient calls these with
// its lock held, and every event of them comes later from the event loop.
class WebSocketLink : public mqtt5::Transport, public mqtt5::Clock {
public:
    void attach(mqtt5::MqttClient& client) { client_ = &client; }
    ~WebSocketLink() override
    {
        dropSocket();
        if (timer_ != 0) emscripten_clear_timeout(timer_);
        if (failure_ != 0) emscripten_clear_timeout(failure_);
    }

    void open(const std::string& host, int port) override
    {
        dropSocket();
        const std::string url = mqtt5::webSocketUrl(host, port);
        if (url.empty() || emscripten_websocket_is_supported() == EM_FALSE) return failLater();
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = url.c_str();
        attributes.protocols = "mqtt";
        attributes.createOnMainThread = EM_TRUE;
        socket_ = emscripten_websocket_new(&attributes);
        if (socket_ <= 0) {
            socket_ = 0;
            return failLater();
        }
        emscripten_websocket_set_onopen_callback(socket_, this, &WebSocketLink::opened);
        emscripten_websocket_set_onmessage_callback(socket_, this, &WebSocketLink::received);
        emscripten_websocket_set_onclose_callback(socket_, this, &WebSocketLink::closed);
    }
    void send(const mqtt5::Bytes& bytes) override
    {
        if (socket_ == 0) return;
        // A socket that is not open takes nothing; its close is told.
        emscripten_websocket_send_binary(socket_, const_cast<std::uint8_t*>(bytes.data()),
                                         static_cast<std::uint32_t>(bytes.size()));
    }
    void close() override { dropSocket(); }

    double now() override { return emscripten_get_now() / 1000.0; }
    void wakeAt(double when) override
    {
        if (timer_ != 0) emscripten_clear_timeout(timer_);
        const double ms = std::max(0.0, std::ceil((when - now()) * 1000.0));
        timer_ = emscripten_set_timeout(&WebSocketLink::timerFired, ms, this);
    }

private:
    void dropSocket()
    {
        if (socket_ == 0) return;
        // Its handlers go with it: nothing more of this socket is told.
        emscripten_websocket_close(socket_, 1000, "");
        emscripten_websocket_delete(socket_);
        socket_ = 0;
    }
    // An address that cannot be opened is told as a failed attempt, from
    // the event loop as every other event.
    void failLater()
    {
        if (failure_ != 0) emscripten_clear_timeout(failure_);
        failure_ = emscripten_set_timeout(&WebSocketLink::failed, 0, this);
    }

    static EM_BOOL opened(int, const EmscriptenWebSocketOpenEvent* event, void* self)
    {
        auto* link = static_cast<WebSocketLink*>(self);
        if (event->socket == link->socket_) link->client_->onOpened();
        return EM_TRUE;
    }
    static EM_BOOL received(int, const EmscriptenWebSocketMessageEvent* event, void* self)
    {
        auto* link = static_cast<WebSocketLink*>(self);
        if (event->socket != link->socket_) return EM_TRUE;
        // MQTT comes in binary frames only.
        if (event->isText)
            link->client_->onBroken("a text frame");
        else
            link->client_->onReceived(event->data, event->numBytes);
        return EM_TRUE;
    }
    static EM_BOOL closed(int, const EmscriptenWebSocketCloseEvent* event, void* self)
    {
        auto* link = static_cast<WebSocketLink*>(self);
        if (event->socket != link->socket_) return EM_TRUE;
        emscripten_websocket_delete(link->socket_);
        link->socket_ = 0;
        // 1006: the browser tells a page no more of why.
        const std::string why = event->code == 1006 ? "" : "closed with code " + std::to_string(event->code);
        link->client_->onClosed(why);
        return EM_TRUE;
    }
    static void timerFired(void* self)
    {
        auto* link = static_cast<WebSocketLink*>(self);
        link->timer_ = 0;
        link->client_->onTimer();
    }
    static void failed(void* self)
    {
        auto* link = static_cast<WebSocketLink*>(self);
        link->failure_ = 0;
        link->client_->onClosed("the server's address is not valid");
    }

    mqtt5::MqttClient* client_ = nullptr;
    EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
    long timer_ = 0;
    long failure_ = 0;
};

WebBrokerLink::WebBrokerLink() : link(std::make_unique<WebSocketLink>()) {}

WebBrokerLink::~WebBrokerLink() = default;

WebBroker::WebBroker() : MqttClient(*link, *link, [] { vorra_window_wake(); })
{
    link->attach(*this);
}

WebBroker::~WebBroker() = default;

void WebBroker::disconnect()
{
    MqttClient::disconnect();
    // The page's events run while this sleeps (Asyncify): the queue's
    // acknowledgements, then the goodbye, within the client's own bound.
    const double end = emscripten_get_now() + (mqtt5::MqttClient::kGoodbyeWait + 0.5) * 1000.0;
    while (!finished() && emscripten_get_now() < end) emscripten_sleep(20);
}

}  // namespace platform::web
