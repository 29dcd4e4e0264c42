// For window_wake.sh: the real platform's broker, connected as alice to the
// test's broker on PORT (the password in VORRA_TEST_PASSWORD), subscribed to
// bob's room entries; then the window's waits for input, each without a
// timeout, until a message can be taken. Prints "waiting" once connected,
// then "taken PAYLOAD after N wakes" (how many times the wait returned).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/RealPlatform.h"

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const char* password = std::getenv("VORRA_TEST_PASSWORD");
    platform::RealPlatform real;
    platform::Broker* broker = real.broker();
    if (broker == nullptr || broker != real.broker()) return 3;
    broker->subscribe("vorra/1/bob/room/r/entry");
    broker->connect({"127.0.0.1", std::atoi(argv[1]), "alice", password != nullptr ? password : ""}, {},
                    "alice-window");
    while (broker->state() != platform::Broker::State::Connected) {
        if (broker->state() == platform::Broker::State::Refused) return 4;
        real.window().waitEvents(INFINITY);
    }
    std::printf("waiting\n");
    std::fflush(stdout);
    for (int wakes = 1;; ++wakes) {
        real.window().waitForInput(INFINITY);
        const auto messages = broker->takeMessages();
        if (!messages.empty()) {
            std::printf("taken %s after %d wakes\n", messages.front().payload.c_str(), wakes);
            return 0;
        }
    }
}
