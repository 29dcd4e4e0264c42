/*
 * Turns a broker's address and login into key=value text and back, and moves that text through the
 * platform's Files. Reading passes a bounded head of the file to the parser, which gives a server
 * only if host, port and user all hold up. Writing formats the fields without checking them.
 */
#include "room/ServerSettings.h"

#include <charconv>
#include <string_view>

#include "platform/TextLines.h"
#include "room/Names.h"

namespace room {

bool validHost(const std::string& host)
{
    if (host.empty() || host.size() > 253) return false;
    for (const char c : host) {
        // Where char is signed, a UTF-8 byte would be negative and fail the blank test; unsigned,
        // it passes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7f) return false;
    }
    return true;
}

std::optional<platform::Broker::Server> parseServerSettings(const std::string& text)
{
    platform::Broker::Server server;
    server.port = kDefaultPort;
    for (const std::string_view line : platform::text::splitLines(text)) {
        // Only the first '=' splits, so "password=a=b" gives "a=b". Nothing is trimmed: "host " is
        // an unknown key and is skipped.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, eq);
        const std::string_view value = line.substr(eq + 1);
        if (key == "host") {
            server.host = value;
        } else if (key == "port") {
            int port = 0;
            // The whole value must be digits in range: "1883x" stops early and, like "" or "0",
            // rejects the entire text.
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (error != std::errc() || end != value.data() + value.size() || port < 1 || port > 65535)
                return std::nullopt;
            server.port = port;
        } else if (key == "user") {
            server.user = value;
        } else if (key == "password") {
            server.password = value;
        }
    }
    if (!validHost(server.host) || !validUser(server.user)) return std::nullopt;
    return server;
}

std::string serverSettingsText(const platform::Broker::Server& server)
{
    return "host=" + server.host + "\n" + "port=" + std::to_string(server.port) + "\n" + "user=" + server.user + "\n" +
           "password=" + server.password + "\n";
}

std::optional<platform::Broker::Server> readServerSettings(platform::Files& files, const std::string& path)
{
    const auto text = files.readHead(path, kServerSettingsBytes);
    // The caller cannot tell an unread file from unusable settings.
    if (!text) return std::nullopt;
    return parseServerSettings(*text);
}

bool writeServerSettings(platform::Files& files, const std::string& path, const platform::Broker::Server& server)
{
    return files.writeAtomic(path, serverSettingsText(server), platform::Files::Readers::OwnerOnly);
}

}  // namespace room
