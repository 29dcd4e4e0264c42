// The simulated platform built for the browser's engine, for the checks
// that play the game under node: a build with no broker library, whose sim
// has no broker (Platform::broker() is none), as SimBroker.h allows.
#include "platform/sim/SimBroker.h"

namespace platform::sim {

std::unique_ptr<SimBroker> makeSimBroker()
{
    return nullptr;
}

}  // namespace platform::sim
