#pragma once
// The server a player's vorranet connects to, kept in vorranet.ini in the
// data folder: one "key=value" a line (host, port, user, password). It holds
// the password, so it is written readable by its owner alone, and nothing
// here ever prints or logs it.

#include <optional>
#include <string>

#include "platform/Platform.h"

namespace room {

constexpr const char* kServerSettingsFile = "vorranet.ini";
constexpr int kDefaultPort = 1883;
// A line longer than this is no setting; the file is read only this far.
constexpr std::size_t kServerSettingsBytes = 4096;

// The server of the text, or nullopt when it names none that can be used
// (no host or user, a port out of range, a user that cannot be a topic level:
// room::validUser).
std::optional<platform::Broker::Server> parseServerSettings(const std::string& text);
std::string serverSettingsText(const platform::Broker::Server& server);

// A host name or address as a player types it: no blanks or control
// characters, at most 253 bytes.
bool validHost(const std::string& host);

std::optional<platform::Broker::Server> readServerSettings(platform::Files& files, const std::string& path);
bool writeServerSettings(platform::Files& files, const std::string& path, const platform::Broker::Server& server);

}  // namespace room
