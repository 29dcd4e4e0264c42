#pragma once
// What vorranet hands the console: its settings file (the voice, the rate
// and the server, written readable by its owner alone), its readme and its
// help texts.

#include <memory>
#include <optional>

#include "platform/Platform.h"
#include "speech_console/Program.h"

namespace room {

// The server as the settings file holds it, shared by the flow and the
// console's rules, which read and write it with the voice and the rate.
struct ServerSlot {
    std::optional<platform::Broker::Server> server;
};

console::Program netProgram(std::shared_ptr<ServerSlot> slot);

}  // namespace room
