#pragma once
// An MQTT broker of the test's own (mosquitto), the one of the C++ tests and
// benchmarks (tests/lib/broker.sh is the one of the scripts): its config,
// password and access files in a folder of the test's, listening on free
// loopback ports, TCP and WebSocket, with the access rule of the rooms (a
// user writes only vorra/1/<user>/#, everyone reads vorra/1/#) and its
// persistence kept in that folder, so that it can be stopped, killed and
// started again on the same ports with what it had saved.

#include <sys/types.h>

#include <string>
#include <vector>

namespace testkit {

class BrokerProcess {
public:
    struct User {
        std::string name;
        std::string password;
    };

    // Whether mosquitto and mosquitto_passwd are installed; a test without
    // them is skipped.
    static bool available();

    // Writes the files into folder (which must exist and stay for as long
    // as the broker) and starts the broker; throws when it is not listening
    // within a few seconds.
    BrokerProcess(const std::string& folder, const std::vector<User>& users);
    ~BrokerProcess();
    BrokerProcess(const BrokerProcess&) = delete;
    BrokerProcess& operator=(const BrokerProcess&) = delete;

    int port() const { return port_; }
    int webSocketPort() const { return webSocketPort_; }
    const std::string& folder() const { return folder_; }
    // The broker's own log (mosquitto.log in the folder), for a failing
    // test's message.
    std::string log() const;

    // Ends it with SIGTERM (it saves what it holds) and waits for its end.
    void stop();
    // Ends it with SIGKILL: only what it saved already is kept. It saves
    // after each change, but only when its loop next turns, so a test that
    // means a retained message to survive waits with waitSaved first.
    void kill();
    // Nudges its loop until its persistence file holds these bytes (a
    // retained message's payload); false after 5 s.
    bool waitSaved(const std::string& bytes) const;
    // Starts it again, on the same ports, with the persistence file kept;
    // returns once it listens.
    void start();
    bool running() const { return pid_ > 0; }

private:
    void writeConfig() const;
    void launch();

    std::string folder_;
    int port_ = 0;
    int webSocketPort_ = 0;
    pid_t pid_ = -1;
};

}  // namespace testkit
