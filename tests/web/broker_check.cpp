// A page of the web build's broker alone (tests/web/web_broker_e2e.py), on
// the site's page side (vorra-page.js): it connects to the broker its
// address names, publishes a retained greeting, waits in the page's wait
// with no timeout (so only the broker's news ends it) for a native client's
// answer, and writes each step into the page's log.

#include <emscripten.h>

#include <string>

#include "platform/web/Bridge.h"
#include "platform/web/WebBroker.h"

// clang-format off
EM_JS(char*, check_parameter, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
    return allocateUTF8(value);
});
EM_JS(void, check_report, (const char* line), { Module.vorra.line(UTF8ToString(line)); });
// clang-format on

namespace {

std::string parameter(const char* name)
{
    char* raw = check_parameter(name);
    std::string value = raw;
    free(raw);
    return value;
}

void report(const std::string& line)
{
    check_report(line.c_str());
}

}  // namespace

int main()
{
    using platform::Broker;
    platform::web::WebBroker broker;
    Broker::Server server;
    server.host = parameter("host");
    server.port = std::stoi(parameter("port"));
    server.user = parameter("user");
    server.password = parameter("password");
    broker.subscribe("vorra/1/native/chat");
    broker.connect(server, {"vorra/1/web/presence", "gone"}, "web-check");
    bool greeted = false;
    for (;;) {
        const Broker::State state = broker.state();
        if (state == Broker::State::Refused) {
            report("refused: " + broker.lastError());
            return 1;
        }
        if (state == Broker::State::Connected && !greeted) {
            report("connected");
            broker.publish("vorra/1/web/presence", "here", true);
            broker.publish("vorra/1/web/chat", "hello from the page", true);
            greeted = true;
        }
        for (const auto& m : broker.takeMessages()) {
            report("got: " + m.topic + " " + m.payload);
            if (m.topic == "vorra/1/native/chat") {
                broker.disconnect();
                report(broker.state() == Broker::State::Idle ? "done" : "not idle");
                return 0;
            }
        }
        // No timeout: only the broker's news ends this wait.
        vorra_window_wait(__builtin_inf());
    }
}
