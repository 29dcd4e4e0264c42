/*
 * Keeps one MQTT 5 connection going on a thread of its own and collects its messages until they
 * are fetched. connect() prepares a client and starts the thread, which repeats attempt, network
 * loop and growing pause until a final refusal or disconnect(). The libmosquitto callbacks run
 * inside that loop and write their results to Shared under its mutex; the wake function then tells
 * the program to look at state() and takeMessages(). Both connect() and the destructor go through
 * disconnect(), which ends the thread before the client it uses is destroyed.
 */
#include "platform/mqtt/MosquittoBroker.h"

#include <arpa/inet.h>
#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace platform::mqtt {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kKeepAliveSeconds = 30;
constexpr auto kFirstDelay = std::chrono::seconds(1);
constexpr auto kLongestDelay = std::chrono::seconds(30);
// How long a goodbye waits for the broker to take what was published.
constexpr auto kGoodbyeWait = std::chrono::seconds(2);
// One turn of the network loop waits this long at most for the socket, so
// that libmosquitto keeps the connection alive (its own loop does the same).
constexpr int kLoopMilliseconds = 1000;
const char* const kSystemCertificates = "/etc/ssl/certs";

void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// What a failed attempt or a lost connection says to the player.
std::string failureWords(int rc, int error)
{
    switch (rc) {
    case MOSQ_ERR_EAI:
        return "the server name is not known";
    case MOSQ_ERR_TLS:
        return "the secure connection failed";
    case MOSQ_ERR_KEEPALIVE:
        return "the server stopped answering";
    case MOSQ_ERR_CONN_LOST:
    case MOSQ_ERR_NO_CONN:
        return "the connection was lost";
    case MOSQ_ERR_ERRNO:
        // error is the errno that connection() saved. It was cleared before the library call, so 0
        // means that no cause was given.
        switch (error) {
        case ECONNREFUSED:
            return "connection refused";
        case ETIMEDOUT:
            return "the server does not answer";
        case ENETUNREACH:
        case EHOSTUNREACH:
            return "the server cannot be reached";
        case ECONNRESET:
        case EPIPE:
        case 0:
            return "the connection was lost";
        default:
            return std::strerror(error);
        }
    default:
        return mosquitto_strerror(rc);
    }
}

// The broker's refusals that trying again cannot mend.
bool isFinalRefusal(int reason)
{
    // True parks run() in the Refused state until disconnect(); a reason not listed, such as a
    // busy server, is tried again after the delay.
    switch (reason) {
    case MQTT_RC_UNSUPPORTED_PROTOCOL_VERSION:
    case MQTT_RC_CLIENTID_NOT_VALID:
    case MQTT_RC_BAD_USERNAME_OR_PASSWORD:
    case MQTT_RC_NOT_AUTHORIZED:
    case MQTT_RC_BANNED:
    case MQTT_RC_BAD_AUTHENTICATION_METHOD:
        return true;
    default:
        return false;
    }
}

std::string refusalWords(int reason)
{
    switch (reason) {
    // mosquitto answers a bad name or password with "not authorized".
    case MQTT_RC_BAD_USERNAME_OR_PASSWORD:
    case MQTT_RC_NOT_AUTHORIZED:
        return "the user name or password is not accepted";
    case MQTT_RC_BANNED:
        return "the server has banned this user";
    case MQTT_RC_CLIENTID_NOT_VALID:
        return "the server does not accept this client's name";
    case MQTT_RC_UNSUPPORTED_PROTOCOL_VERSION:
        return "the server does not speak MQTT 5";
    default:
        return std::string("the server refused: ") + mosquitto_reason_string(reason);
    }
}

// One publish held by value, so that it can wait in early. With expirySeconds 0 no expiry is sent
// and the message does not expire.
struct Outgoing {
    std::string topic;
    std::string payload;
    bool retained = false;
    std::uint32_t expirySeconds = 0;
};

}  // namespace

// Its address goes to mosquitto_new and to the thread, so it must stay in place until the thread
// is joined. mosq, host and port are set before the thread starts and kept until it has ended, so
// the thread reads them without the lock; what changes in between is guarded by mutex.
struct MosquittoBroker::Shared {
    mutable std::mutex mutex;
    // Signals stopping (to the thread's backoff) and acknowledgements (to
    // the goodbye).
    std::condition_variable changed;
    mosquitto* mosq = nullptr;
    std::thread thread;
    std::string host;
    int port = 0;
    // Stays true through retries and a refusal by the broker; disconnect() or a failure inside
    // connect() clears it.
    bool asked = false;
    bool stopping = false;
    bool everConnected = false;
    bool refused = false;
    // A refusal that trying again may mend, for the Retrying state's words.
    std::string connackWords;
    State state = State::Idle;
    std::string lastError;
    // Kept across lost connections and disconnect(), because the broker starts each connection
    // without subscriptions.
    std::vector<std::string> filters;
    // Subscriptions are made at once only on a connection that has had
    // them made again.
    bool subscribed = false;
    std::vector<Message> inbox;
    // Published before the first attempt; after a disconnect nothing is.
    std::vector<Outgoing> early;
    bool attempted = false;
    // Set by disconnect() and cleared by the next connect() that starts a thread; in between
    // publish() drops its message.
    bool ended = false;
    // Handed to libmosquitto and not yet acknowledged by the broker.
    std::set<int> unacknowledged;
    std::function<void()> wake;

    // Call this without the mutex. The function is copied under the lock and called outside it, so
    // it may itself call state() or takeMessages(). It can run on the network thread.
    void notify() const
    {
        std::function<void()> call;
        {
            std::lock_guard<std::mutex> lock(mutex);
            call = wake;
        }
        if (call) call();
    }

    // Under the lock.
    void send(const Outgoing& out)
    {
        mosquitto_property* properties = nullptr;
        if (out.expirySeconds > 0)
            mosquitto_property_add_int32(&properties, MQTT_PROP_MESSAGE_EXPIRY_INTERVAL, out.expirySeconds);
        int mid = 0;
        // While away libmosquitto keeps it (and says so with NO_CONN) and
        // sends it once back.
        const int rc = mosquitto_publish_v5(mosq, &mid, out.topic.c_str(), static_cast<int>(out.payload.size()),
                                            out.payload.data(), 1, out.retained, properties);
        mosquitto_property_free_all(&properties);
        // The lock has been held since before the publish, so onPublish cannot erase mid before it
        // is inserted. Otherwise a quick acknowledgement would leave the id here, and disconnect()
        // would wait its full time for it.
        if (rc == MOSQ_ERR_SUCCESS || rc == MOSQ_ERR_NO_CONN) unacknowledged.insert(mid);
    }

    void subscribeAll()
    {
        // Quality of service 1 means at least once, so a message can arrive twice. Options 0 also
        // lets this client's own publishes come back to it.
        for (const auto& filter : filters) mosquitto_subscribe_v5(mosq, nullptr, filter.c_str(), 1, 0, nullptr);
        subscribed = true;
    }

    void run();
    // One connection, from the attempt to its end; what ended it.
    std::pair<int, int> connection();
};

namespace {

MosquittoBroker::Shared* from(void* object)
{
    return static_cast<MosquittoBroker::Shared*>(object);
}

void onConnect(mosquitto*, void* object, int reason, int, const mosquitto_property*)
{
    auto* shared = from(object);
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (reason == MQTT_RC_SUCCESS) {
            // Here, before libmosquitto sends again what waited: a
            // publish made while away reaches a subscription of this
            // client's own.
            shared->subscribeAll();
            shared->everConnected = true;
            shared->state = Broker::State::Connected;
            shared->lastError.clear();
        } else {
            // The state is left alone here: run() sets Refused or Retrying from these two fields
            // once connection() has returned.
            shared->connackWords = refusalWords(reason);
            shared->refused = isFinalRefusal(reason);
        }
    }
    shared->notify();
}

void onMessage(mosquitto*, void* object, const mosquitto_message* message, const mosquitto_property*)
{
    auto* shared = from(object);
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        Broker::Message taken;
        taken.topic = message->topic != nullptr ? message->topic : "";
        // Copied by length, as a payload may hold zero bytes, and copied at all because
        // libmosquitto frees the message after the callback. An empty payload leaves the string
        // empty.
        if (message->payloadlen > 0)
            taken.payload.assign(static_cast<const char*>(message->payload), static_cast<size_t>(message->payloadlen));
        taken.retained = message->retain;
        shared->inbox.push_back(std::move(taken));
    }
    shared->notify();
}

void onPublish(mosquitto*, void* object, int mid, int, const mosquitto_property*)
{
    auto* shared = from(object);
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->unacknowledged.erase(mid);
    shared->changed.notify_all();
}

}  // namespace

std::pair<int, int> MosquittoBroker::Shared::connection()
{
    // Cleared first and read straight after the call, before locking or anything else can change
    // it.
    errno = 0;
    int rc = mosquitto_connect_async(mosq, host.c_str(), port, kKeepAliveSeconds);
    int error = errno;
    {
        // Only now does libmosquitto keep a retained flag (it drops it
        // before its first connect).
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the same lock that empties early, so a publish() on another thread lands
        // either in early before this or in send() after it, and the order is kept. This happens
        // even when the attempt has just failed.
        attempted = true;
        for (const auto& out : early) send(out);
        early.clear();
    }
    if (rc != MOSQ_ERR_SUCCESS) return {rc, error};
    // The zero time point means that no goodbye has begun; the first turn that sees stopping sets
    // the limit two seconds ahead.
    SteadyClock::time_point goodbyeUntil{};
    for (;;) {
        errno = 0;
        // Called without the lock, since onConnect, onMessage and onPublish run inside it and take
        // the lock themselves.
        rc = mosquitto_loop(mosq, kLoopMilliseconds, 1);
        error = errno;
        std::unique_lock<std::mutex> lock(mutex);
        if (rc != MOSQ_ERR_SUCCESS) return {rc, error};
        if (stopping) {
            // The goodbye is on its way: a connection that does not close
            // after it (or was never up) is left.
            if (goodbyeUntil == SteadyClock::time_point{}) goodbyeUntil = SteadyClock::now() + kGoodbyeWait;
            if (state != State::Connected || SteadyClock::now() >= goodbyeUntil) return {rc, error};
        }
    }
}

void MosquittoBroker::Shared::run()
{
    auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(kFirstDelay);
    for (;;) {
        const auto [rc, error] = connection();
        std::unique_lock<std::mutex> lock(mutex);
        // From here subscribe() and unsubscribe() only change filters; the next successful
        // connection sends the whole list.
        subscribed = false;
        if (stopping) return;
        const bool wasUp = state == State::Connected;
        // A connection that was up starts the delays over. Failures in a row wait 1, 2, 4, 8, 16
        // and then 30 seconds, as 32 is cut to the longest.
        if (wasUp) delay = kFirstDelay;
        if (refused) {
            state = State::Refused;
            lastError = connackWords;
        } else {
            state = State::Retrying;
            // The broker's own words say more than the code the loop ended with, so they win. They
            // are cleared below, or a later network failure would be told as the old refusal.
            lastError = !connackWords.empty() ? connackWords : failureWords(rc, error);
        }
        connackWords.clear();
        // notify() takes the mutex itself. If stopping is set meanwhile, the waits below still see
        // it, as they test it before sleeping.
        lock.unlock();
        notify();
        lock.lock();
        if (refused) {
            changed.wait(lock, [&] { return stopping; });
            return;
        }
        changed.wait_for(lock, delay, [&] { return stopping; });
        if (stopping) return;
        delay = std::min(delay * 2, std::chrono::duration_cast<std::chrono::milliseconds>(kLongestDelay));
    }
}

MosquittoBroker::MosquittoBroker() : shared_(std::make_unique<Shared>())
{
    initLibrary();
}

MosquittoBroker::~MosquittoBroker()
{
    disconnect();
}

bool MosquittoBroker::isLocalHost(const std::string& host)
{
    if (host == "localhost" || host == "::1") return true;
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

void MosquittoBroker::connect(const Server& server, const LastWill& will, const std::string& clientId)
{
    // Leaves no client and no running thread behind; assigning to s.thread while it was still
    // joinable would end the program.
    disconnect();
    Shared& s = *shared_;
    // Used before a thread exists. s.mosq stays null, so a later disconnect() returns at once.
    auto fail = [&](const std::string& words) {
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.asked = false;
            s.state = State::Refused;
            s.lastError = words;
        }
        s.notify();
    };
    // true asks for a clean start, which libmosquitto requires when the id is null and it makes
    // one up. The last argument comes back to the callbacks as object.
    mosquitto* mosq = mosquitto_new(clientId.empty() ? nullptr : clientId.c_str(), true, &s);
    if (mosq == nullptr) return fail("the connection could not be made");
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    // run() drives the loop instead of libmosquitto's own thread, so the library must be told that
    // other threads call it too.
    mosquitto_threaded_set(mosq, true);
    mosquitto_connect_v5_callback_set(mosq, onConnect);
    mosquitto_message_v5_callback_set(mosq, onMessage);
    mosquitto_publish_v5_callback_set(mosq, onPublish);
    bool ready =
        mosquitto_username_pw_set(mosq, server.user.empty() ? nullptr : server.user.c_str(),
                                  server.password.empty() ? nullptr : server.password.c_str()) == MOSQ_ERR_SUCCESS;
    // The will travels in the connect request, so it must be set before the thread starts. It is
    // sent retained, with quality of service 1.
    if (ready && !will.topic.empty())
        ready = mosquitto_will_set_v5(mosq, will.topic.c_str(), static_cast<int>(will.payload.size()),
                                      will.payload.data(), 1, true, nullptr) == MOSQ_ERR_SUCCESS;
    if (!ready) {
        mosquitto_destroy(mosq);
        return fail("the connection could not be made");
    }
    // Never plain text over a network.
    if (!isLocalHost(server.host) &&
        mosquitto_tls_set(mosq, nullptr, kSystemCertificates, nullptr, nullptr, nullptr) != MOSQ_ERR_SUCCESS) {
        mosquitto_destroy(mosq);
        return fail("the system's certificates cannot be read");
    }
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.mosq = mosq;
        s.host = server.host;
        s.port = server.port;
        s.asked = true;
        s.ended = false;
        s.stopping = false;
        s.refused = false;
        s.everConnected = false;
        s.connackWords.clear();
        s.state = State::Connecting;
        s.lastError.clear();
        s.attempted = false;
        s.thread = std::thread([&s] { s.run(); });
    }
    s.notify();
}

Broker::State MosquittoBroker::state() const
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->state;
}

std::string MosquittoBroker::lastError() const
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->lastError;
}

bool MosquittoBroker::connectAsked() const
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->asked;
}

void MosquittoBroker::setWake(std::function<void()> wake)
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->wake = std::move(wake);
}

void MosquittoBroker::subscribe(const std::string& filter)
{
    Shared& s = *shared_;
    std::lock_guard<std::mutex> lock(s.mutex);
    // Each filter is held once, so a single unsubscribe() removes it however often it was asked
    // for.
    if (std::find(s.filters.begin(), s.filters.end(), filter) != s.filters.end()) return;
    s.filters.push_back(filter);
    if (s.subscribed) mosquitto_subscribe_v5(s.mosq, nullptr, filter.c_str(), 1, 0, nullptr);
}

void MosquittoBroker::unsubscribe(const std::string& filter)
{
    Shared& s = *shared_;
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto found = std::find(s.filters.begin(), s.filters.end(), filter);
    if (found == s.filters.end()) return;
    s.filters.erase(found);
    if (s.subscribed) mosquitto_unsubscribe_v5(s.mosq, nullptr, filter.c_str(), nullptr);
}

void MosquittoBroker::publish(const std::string& topic, const std::string& payload, bool retained,
                              std::uint32_t expirySeconds)
{
    Shared& s = *shared_;
    std::lock_guard<std::mutex> lock(s.mutex);
    Outgoing out{topic, payload, retained, expirySeconds};
    // Once an attempt has been made the message goes to libmosquitto, even while retrying; before
    // that it waits in early.
    if (s.mosq != nullptr && s.attempted)
        s.send(out);
    else if (!s.ended)
        s.early.push_back(std::move(out));
}

std::vector<Broker::Message> MosquittoBroker::takeMessages()
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    std::vector<Message> taken;
    taken.swap(shared_->inbox);
    return taken;
}

void MosquittoBroker::disconnect()
{
    Shared& s = *shared_;
    mosquitto* mosq = nullptr;
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        if (s.mosq == nullptr) return;
        // The wait releases the mutex, which lets onPublish empty the set. Without a connection no
        // acknowledgement can come, so there is no wait.
        s.changed.wait_for(lock, kGoodbyeWait, [&] { return s.unacknowledged.empty() || s.state != State::Connected; });
        s.stopping = true;
        s.asked = false;
        s.ended = true;
        mosq = s.mosq;
    }
    s.changed.notify_all();
    // Reason 0, a normal end: the broker does not publish the will.
    mosquitto_disconnect_v5(mosq, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
    // Joined without the lock, which run() needs on its way out. Callbacks run on that thread, so
    // after this none can still be using the client.
    s.thread.join();
    mosquitto_destroy(mosq);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.mosq = nullptr;
        s.thread = std::thread();
        s.state = State::Idle;
        s.subscribed = false;
        // These ids belonged to the destroyed client; kept, they would hold up the next goodbye.
        s.unacknowledged.clear();
    }
    s.notify();
}

}  // namespace platform::mqtt
