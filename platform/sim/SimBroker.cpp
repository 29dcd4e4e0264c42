/*
 * Lets a simulated session sleep until the real MQTT broker calls its wake, which sets a flag
 * under a mutex and notifies the waiter.
 */
#include "platform/sim/SimBroker.h"

#include <condition_variable>
#include <mutex>

#include "platform/mqtt/MosquittoBroker.h"

namespace platform::sim {

namespace {

class MosquittoSimBroker : public SimBroker {
public:
    MosquittoSimBroker()
    {
        broker_.setWake([this] {
            std::lock_guard<std::mutex> lock(mutex_);
            woken_ = true;
            wake_.notify_all();
        });
    }
    ~MosquittoSimBroker() override { broker_.setWake(nullptr); }

    Broker& broker() override { return broker_; }
    bool waitForWake() override
    {
        // If no connection was asked for, this returns at once instead of blocking.
        if (!broker_.connectAsked()) return false;
        std::unique_lock<std::mutex> lock(mutex_);
        // The flag catches a wake that came before the wait.
        wake_.wait(lock, [this] { return woken_; });
        // Several wakes before this point count as one.
        woken_ = false;
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = false;
    // Last, so that it goes first: its thread calls the wake.
    mqtt::MosquittoBroker broker_;
};

}  // namespace

std::unique_ptr<SimBroker> makeSimBroker()
{
    return std::make_unique<MosquittoSimBroker>();
}

}  // namespace platform::sim
