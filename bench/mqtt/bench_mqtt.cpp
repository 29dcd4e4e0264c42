// bench_mqtt: the desktop's broker connection over loopback, against a
// mosquitto of its own (testkit/BrokerProcess).
//
//   publish to take   from publish() at one MosquittoBroker to
//                     takeMessages() after the wake at another, 500 times:
//                     median and worst (the budget of a key at one machine
//                     to the next line's first sound at another is 30 ms
//                     median, 60 ms worst; this is the network's share)
//   CPU while waiting the whole process over 3 s of the simulated
//                     platform's wait for input, blocked on the broker (no
//                     polling: under 1 % of a core)
//
// Exit status 1 when a budget is missed; 0 with a note when mosquitto is
// not installed.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/mqtt/MosquittoBroker.h"
#include "platform/sim/Script.h"
#include "platform/sim/SimPlatform.h"
#include "testkit/BrokerProcess.h"
#include "testkit/ScratchFolder.h"

namespace {

using platform::Broker;
using platform::mqtt::MosquittoBroker;
using SteadyClock = std::chrono::steady_clock;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A connection whose wake the caller waits for.
struct Woken {
    MosquittoBroker broker;
    std::mutex mutex;
    std::condition_variable woken;
    long wakes = 0;

    Woken()
    {
        broker.setWake([this] {
            std::lock_guard<std::mutex> lock(mutex);
            ++wakes;
            woken.notify_all();
        });
    }
    // Takes at each wake until a message comes; false after 5 s.
    bool take(std::vector<Broker::Message>& taken)
    {
        const auto until = SteadyClock::now() + std::chrono::seconds(5);
        for (;;) {
            long seen;
            {
                std::lock_guard<std::mutex> lock(mutex);
                seen = wakes;
            }
            taken = broker.takeMessages();
            if (!taken.empty()) return true;
            std::unique_lock<std::mutex> lock(mutex);
            if (!woken.wait_until(lock, until, [&] { return wakes != seen; })) return false;
        }
    }
    bool connected()
    {
        const auto until = SteadyClock::now() + std::chrono::seconds(5);
        std::unique_lock<std::mutex> lock(mutex);
        while (broker.state() != Broker::State::Connected)
            if (woken.wait_until(lock, until) == std::cv_status::timeout) return false;
        return true;
    }
};

}  // namespace

int main()
{
    if (!testkit::BrokerProcess::available()) {
        std::printf("mosquitto is not installed: nothing measured\n");
        return 0;
    }
    testkit::ScratchFolder folder("bench_mqtt");
    testkit::BrokerProcess server(folder.str(), {{"alice", "alice-bench"}, {"bob", "bob-bench"}});
    const std::string topic = "vorra/1/bob/room/bench/entry";
    int status = 0;

    {
        Woken alice, bob;
        alice.broker.subscribe(topic);
        alice.broker.connect({"127.0.0.1", server.port(), "alice", "alice-bench"}, {}, "alice-bench");
        bob.broker.connect({"127.0.0.1", server.port(), "bob", "bob-bench"}, {}, "bob-bench");
        if (!alice.connected() || !bob.connected()) {
            std::printf("FAIL: not connected: %s %s\n", alice.broker.lastError().c_str(),
                        bob.broker.lastError().c_str());
            return 1;
        }
        // The subscription is made once a first message comes through.
        std::vector<Broker::Message> taken;
        do bob.broker.publish(topic, "warm-up", false);
        while (!alice.take(taken));
        std::vector<double> ms;
        for (int i = 0; i < 500; ++i) {
            const std::string payload = std::to_string(i);
            const auto start = SteadyClock::now();
            bob.broker.publish(topic, payload, false);
            bool came = false;
            while (!came) {
                if (!alice.take(taken)) {
                    std::printf("FAIL: message %d did not come\n", i);
                    return 1;
                }
                for (const auto& m : taken) came = came || m.payload == payload;
            }
            ms.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
        }
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2], worst = ms.back();
        const bool ok = median < 30.0 && worst < 60.0;
        std::printf("publish to take over loopback, 500 messages: median %.2f ms, worst %.2f ms "
                    "(budget of the whole key to sound: 30 ms, 60 ms) %s\n",
                    median, worst, ok ? "ok" : "MISSED");
        if (!ok) status = 1;
    }

    {
        std::ostringstream trace;
        platform::sim::SimPlatform sim(platform::sim::parseScript(""), {}, trace);
        Broker* broker = sim.broker();
        broker->subscribe(topic);
        broker->connect({"127.0.0.1", server.port(), "alice", "alice-bench"}, {}, "alice-idle");
        while (broker->state() != Broker::State::Connected) sim.window().waitForInput(platform::kForever);
        Woken bob;
        bob.broker.connect({"127.0.0.1", server.port(), "bob", "bob-bench"}, {}, "bob-idle");
        if (!bob.connected()) return 1;
        // Anything the connections had to say first is taken.
        broker->takeMessages();
        const double seconds = 3.0;
        std::thread later([&] {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            bob.broker.publish(topic, "your turn", false);
        });
        const double cpuBefore = cpuSeconds();
        const auto start = SteadyClock::now();
        while (broker->takeMessages().empty()) sim.window().waitForInput(platform::kForever);
        const double wall = std::chrono::duration<double>(SteadyClock::now() - start).count();
        const double cpu = cpuSeconds() - cpuBefore;
        later.join();
        const double percent = 100.0 * cpu / wall;
        const bool ok = percent < 1.0;
        std::printf("CPU of the process waiting %.1f s on the broker (simulated platform's wait): %.2f %% of a core "
                    "(budget 1 %%) %s\n",
                    wall, percent, ok ? "ok" : "MISSED");
        if (!ok) status = 1;
    }
    return status;
}
