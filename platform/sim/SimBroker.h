#pragma once
// The simulated platform's broker connection: a real one (the sim plays
// people, not the network), and the sim's real-time wait on it. Apart from
// the rest of the sim, so that a build with no broker library (a check of
// the game built for the browser's engine) links the sim without one.

#include <memory>

#include "platform/Platform.h"

namespace platform::sim {

class SimBroker {
public:
    virtual ~SimBroker() = default;
    virtual Broker& broker() = 0;
    // Once the program has asked it to connect: blocks in real time until
    // a message comes or its state changes, and true; false at once before.
    virtual bool waitForWake() = 0;
};

// The broker of the sim programs; none where the build has no broker.
std::unique_ptr<SimBroker> makeSimBroker();

}  // namespace platform::sim
