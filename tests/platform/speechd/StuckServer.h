#pragma once
// A speech server of the test's own that speaks SSIP, speech-dispatcher's
// text protocol, over a local socket, as far as libspeechd and the program
// need: it answers the greeting, lists a few English voices and takes every
// setting, and it takes texts, but it is broken the way a hung output module
// leaves speech-dispatcher: it never reports that a text has been spoken
// (kNeverEnds), or it never even answers a text (kTakesNoText). kEnds
// reports each text's end a while after the last one's, as an honest server
// would. It counts its connections and keeps the texts it was given.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/speechd/LocalListener.h"

namespace speechdtest {

using testprocess::LocalListener;

class StuckServer {
public:
    enum class Mode { kNeverEnds, kTakesNoText, kEnds };
    static constexpr int kClientId = 7;
    static constexpr int kVoices = 3;

    StuckServer(std::string path, Mode mode, std::chrono::milliseconds speaking = std::chrono::milliseconds(0))
        : path_(std::move(path)), mode_(mode), speaking_(speaking), listener_(path_, [this](int fd) {
              ++connections_;
              clients_.emplace_back([this, fd] { serve(fd); });
          })
    {
    }
    ~StuckServer()
    {
        listener_.stop();
        for (auto& t : clients_) t.join();
    }
    StuckServer(const StuckServer&) = delete;
    StuckServer& operator=(const StuckServer&) = delete;

    std::string address() const { return "unix_socket:" + path_; }
    int connections() const { return connections_.load(); }
    // Connections that the client has closed.
    int closed() const { return closed_.load(); }
    std::vector<std::string> texts() const
    {
        std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    // One connection: a line at a time until the client goes or the test
    // ends.
    void serve(int fd)
    {
        std::string pending;
        bool inText = false;
        std::string text;
        int nextId = 1;
        using Clock = std::chrono::steady_clock;
        std::vector<std::pair<Clock::time_point, int>> ends;  // kEnds: when each text is reported
        for (;;) {
            int timeout = -1;
            if (!ends.empty()) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(ends.front().first - Clock::now());
                timeout = int(std::max<long long>(0, left.count()));
            }
            pollfd fds[2] = {{fd, POLLIN, 0}, {listener_.stopped(), POLLIN, 0}};
            const int n = poll(fds, 2, timeout);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 || fds[1].revents != 0) break;
            if (n == 0) {
                const int id = ends.front().second;
                ends.erase(ends.begin());
                send(fd, "702-" + std::to_string(id) + "\r\n702-" + std::to_string(kClientId) + "\r\n702 END\r\n");
                continue;
            }
            char chunk[4096];
            const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
            if (got <= 0) {
                ++closed_;
                break;
            }
            pending.append(chunk, size_t(got));
            for (size_t end = pending.find("\r\n"); end != std::string::npos; end = pending.find("\r\n")) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 2);
                if (inText) {
                    if (line != ".") {
                        text += (text.empty() ? "" : "\n") + (line.rfind("..", 0) == 0 ? line.substr(1) : line);
                        continue;
                    }
                    inText = false;
                    {
                        std::lock_guard lock(mutex_);
                        texts_.push_back(text);
                    }
                    text.clear();
                    if (mode_ == Mode::kTakesNoText) continue;
                    const int id = nextId++;
                    send(fd, "225-" + std::to_string(id) + "\r\n225 OK MESSAGE QUEUED\r\n");
                    if (mode_ == Mode::kEnds) {
                        const auto from = ends.empty() ? Clock::now() : ends.back().first;
                        ends.emplace_back(from + speaking_, id);
                    }
                    continue;
                }
                // A purge: what was still to be reported is not.
                if (line.rfind("CANCEL", 0) == 0) ends.clear();
                reply(fd, line, inText);
            }
        }
        close(fd);
    }

    void reply(int fd, const std::string& line, bool& inText)
    {
        std::string upper;
        for (char c : line) upper += char(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "SPEAK") {
            inText = true;
            send(fd, "230 OK RECEIVING DATA\r\n");
        } else if (upper == "HISTORY GET CLIENT_ID") {
            send(fd, "245-" + std::to_string(kClientId) + "\r\n245 OK CLIENT ID SENT\r\n");
        } else if (upper == "GET RATE") {
            send(fd, "251-0\r\n251 OK GET RETURNED\r\n");
        } else if (upper == "LIST SYNTHESIS_VOICES") {
            std::string list;
            for (int i = 1; i <= kVoices; ++i) list += "249-stuck voice " + std::to_string(i) + "\ten-US\tnone\r\n";
            send(fd, list + "249 OK VOICE LIST SENT\r\n");
        } else if (upper == "QUIT") {
            send(fd, "231 HAPPY HACKING\r\n");
        } else if (upper.rfind("CANCEL", 0) == 0) {
            send(fd, "210 OK CANCELED\r\n");
        } else {
            send(fd, "208 OK\r\n");
        }
    }

    static void send(int fd, const std::string& data) { ::send(fd, data.data(), data.size(), MSG_NOSIGNAL); }

    std::string path_;
    Mode mode_;
    std::chrono::milliseconds speaking_;
    std::atomic<int> connections_{0};
    std::atomic<int> closed_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<std::thread> clients_;
    LocalListener listener_;  // last: it goes first, before what its threads use
};

}  // namespace speechdtest
