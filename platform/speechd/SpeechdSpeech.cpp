#include "platform/speechd/SpeechdSpeech.h"

#include "platform/BrokenPipe.h"
#include "platform/EngineTables.h"

#include <fcntl.h>
#include <libspeechd.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace platform::speechd {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kStepsToFastest = 10;
constexpr int kStepsToSlowest = 8;
// While texts are out and nothing else is asked, the worker checks this
// often that the server is still there (a server that dies sends no event);
// with none out it does not look.
constexpr auto kLivenessPoll = std::chrono::milliseconds(250);
// A wait for a text looks this often whether the program has been told to
// end.
constexpr auto kWaitSlice = std::chrono::milliseconds(100);
constexpr auto kExitBound = std::chrono::milliseconds(1000);
// A text's end bound: what a slow voice takes, never what a usual one does,
// so that no honest line is cut short, plus a margin. A fixed bound would
// either cut a long sentence at a slow rate or hold a short line for as long
// as the longest. The slow voice speaks some 100 words a minute at the
// server's normal rate (espeak-ng speaks about 175) and a third of that at
// its slowest (espeak-ng slows to under half); it is never taken to be
// faster at a fast rate. Numbers are read out in words, so a digit weighs as
// much as a short word, and a stop as a pause. The margin covers a server
// busy with another client's words and a module slow to start.
constexpr double kSlowCharsPerSecond = 8.0;
constexpr double kSlowestShare = 1.0 / 3.0;
constexpr int kDigitWeight = 6;
constexpr int kStopWeight = 4;
constexpr const char* kClientName = "corvanworks";
constexpr const char* kLanguage = "en";

bool isEnglish(const std::string& language)
{
    if (language.size() < 2) return false;
    if (std::tolower(static_cast<unsigned char>(language[0])) != 'e') return false;
    if (std::tolower(static_cast<unsigned char>(language[1])) != 'n') return false;
    return language.size() == 2 || language[2] == '-' || language[2] == '_';
}

// The reply to LIST SYNTHESIS_VOICES: "249-name<TAB>language<TAB>variant"
// lines, then "249 OK ...".
std::vector<SpeechdSpeech::ListedVoice> parseVoiceList(const std::string& reply)
{
    std::vector<SpeechdSpeech::ListedVoice> voices;
    size_t pos = 0;
    while (pos < reply.size()) {
        size_t end = reply.find('\n', pos);
        if (end == std::string::npos) end = reply.size();
        std::string line = reply.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 4 || line.compare(0, 4, "249-") != 0) continue;
        std::vector<std::string> fields;
        size_t from = 4;
        for (;;) {
            size_t tab = line.find('\t', from);
            fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        fields.resize(3);
        if (!fields[0].empty()) voices.push_back({fields[0], fields[1], fields[2]});
    }
    return voices;
}

// A socket connected to the server's address, or -1.
int connectTo(const SPDConnectionAddress* address)
{
    int fd = -1;
    if (address == nullptr) return -1;
    if (address->method == SPD_METHOD_UNIX_SOCKET) {
        sockaddr_un un{};
        un.sun_family = AF_UNIX;
        if (address->unix_socket_name == nullptr || std::strlen(address->unix_socket_name) >= sizeof un.sun_path)
            return -1;
        std::strcpy(un.sun_path, address->unix_socket_name);
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&un), sizeof un) != 0) {
            close(fd);
            fd = -1;
        }
        return fd;
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address->inet_socket_port);
    const char* host = address->inet_socket_host != nullptr ? address->inet_socket_host : "127.0.0.1";
    if (getaddrinfo(host, port.c_str(), &hints, &found) != 0) return -1;
    for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0 && connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

// The voice list of the user's default module, asked over a plain socket
// of its own before libspeechd connects; nullopt when no server answers by
// the deadline. libspeechd would wait for ever on a server that accepts and
// never answers (and crash when it closes later), and its own list call
// takes seconds over espeak-ng's thousands of voices; one raw reply takes a
// fraction of that.
std::optional<std::string> listVoices(const SPDConnectionAddress* address, SteadyClock::time_point deadline)
{
    const int fd = connectTo(address);
    if (fd < 0) return std::nullopt;
    const std::string request =
        std::string("SET SELF CLIENT_NAME user:") + kClientName + ":main\r\nLIST SYNTHESIS_VOICES\r\nQUIT\r\n";
    std::string reply;
    bool done = send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size());
    bool complete = false;
    char chunk[65536];
    while (done && !complete) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) != 1) break;
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        reply.append(chunk, size_t(n));
        // The list ends with its status line ("249 OK ..." or an error).
        for (size_t pos = reply.find('\n'); pos != std::string::npos; pos = reply.find('\n', pos + 1)) {
            const size_t start = reply.rfind('\n', pos - 1);
            const size_t from = start == std::string::npos ? 0 : start + 1;
            if (pos - from > 3 && reply[from + 3] == ' ' && reply.compare(from, 3, "208") != 0) complete = true;
        }
    }
    close(fd);
    if (!complete) return std::nullopt;
    return reply;
}

}  // namespace

struct SpeechdSpeech::Core {
    // A text taken from the program and not yet finished.
    struct Text {
        std::string text;
        std::chrono::milliseconds bound{};
        std::optional<SteadyClock::time_point> handedOver;  // when the server took it
    };
    struct Job {
        enum Kind { kSay, kCancel } kind = kSay;
        uint64_t serial = 0;
        uint64_t epoch = 0;
        std::string text;
        int voice = 0;
        int rate = 0;
        int volume = 100;
    };
    // kConnecting: an attempt is under way (the first starts with the
    // object); kDown: no server since the last attempt, or it has gone.
    enum class Stage { kConnecting, kReady, kDown };

    Core(std::function<void()> ended, Options opts) : speechEnded(std::move(ended)), options(opts) {}

    const std::function<void()> speechEnded;
    const Options options;
    const SteadyClock::time_point started = SteadyClock::now();

    mutable std::mutex mutex;
    std::condition_variable changed;  // attempts done, texts finished, worker ended
    std::condition_variable work;     // jobs and attempts for the worker
    std::condition_variable watch;    // a deadline has changed, or the end

    Stage stage = Stage::kConnecting;
    SteadyClock::time_point attemptDeadline = started + options.startBound;
    SteadyClock::time_point failedAt{};  // the last failed attempt or lost server
    bool startAwaited = false;           // the first attempt has been waited for
    std::vector<std::string> voices;     // the names offered, fixed once listed
    int listed = 0;                      // voices offered; 0 until a server has answered
    int baseRate = 0;                    // the user's own rate on the server's scale
    bool alive = false;

    std::deque<Job> jobs;
    uint64_t nextSerial = 1;
    uint64_t epoch = 0;                                // a purge starts a new one
    std::map<uint64_t, Text> live;                     // texts taken and not yet finished, by serial
    std::map<size_t, uint64_t> serialOf;               // the server's message id of a live text
    std::set<size_t> early;                            // message ids that ended before say returned
    SteadyClock::time_point lastEnd{};                 // when a text last ended
    std::optional<SteadyClock::time_point> busySince;  // the worker is inside a request
    // The connection's socket, duplicated: shutting it down ends a request
    // that waits for ever (libspeechd's calls have no timeout of their own).
    int socket = -1;
    bool givenUp = false;                 // found not to answer: never used again
    std::vector<std::string> unfinished;  // what it held then, for another engine

    int voice = 0;
    int rate = 0;
    int volume = 100;

    bool stop = false;
    bool finished = false;

    // With mutex held.
    void awaitStart(std::unique_lock<std::mutex>& lock);
    // Use of the server while there is none: a new attempt when the last
    // one is at least the retry interval ago. True when one was started.
    bool askToConnect();
    void awaitAttempt(std::unique_lock<std::mutex>& lock);
    void purge();
    void lose();  // the server has gone: every text counts as finished
    void setBusy(bool busy);
    // When the server is to be given up unless it answers first.
    std::optional<SteadyClock::time_point> deadline() const;
    void giveUp();
    bool idleAfterEnd(uint64_t serial);

    void ended(size_t messageId);  // from libspeechd's event thread
    void announceIdle() const;
    void run(const std::shared_ptr<Core>& self);  // the worker
    void keepTime();                              // the watcher
    // One connection, with mutex held: its texts until the server goes or
    // the object does.
    void serve(std::unique_lock<std::mutex>& lock, SPDConnection* connection);

    static std::mutex& registryMutex();
    static std::map<size_t, std::weak_ptr<Core>>& registry();
    static void onEvent(size_t messageId, size_t clientId, SPDNotificationType type);
};

// libspeechd's callbacks carry no pointer of ours: the client id finds the
// speech object.
std::mutex& SpeechdSpeech::Core::registryMutex()
{
    static std::mutex m;
    return m;
}

std::map<size_t, std::weak_ptr<SpeechdSpeech::Core>>& SpeechdSpeech::Core::registry()
{
    static std::map<size_t, std::weak_ptr<Core>> cores;
    return cores;
}

void SpeechdSpeech::Core::onEvent(size_t messageId, size_t clientId, SPDNotificationType type)
{
    if (type != SPD_EVENT_END && type != SPD_EVENT_CANCEL) return;
    std::shared_ptr<Core> core;
    {
        std::lock_guard lock(registryMutex());
        auto it = registry().find(clientId);
        if (it != registry().end()) core = it->second.lock();
    }
    if (core) core->ended(messageId);
}

void SpeechdSpeech::Core::awaitStart(std::unique_lock<std::mutex>& lock)
{
    if (startAwaited) return;
    changed.wait_until(lock, started + options.startBound, [&] { return stage != Stage::kConnecting; });
    startAwaited = true;
}

bool SpeechdSpeech::Core::askToConnect()
{
    if (stage != Stage::kDown || stop || givenUp) return false;
    const auto now = SteadyClock::now();
    if (now - failedAt < options.retryInterval) return false;
    stage = Stage::kConnecting;
    attemptDeadline = now + options.startBound;
    work.notify_all();
    return true;
}

void SpeechdSpeech::Core::awaitAttempt(std::unique_lock<std::mutex>& lock)
{
    changed.wait_until(lock, attemptDeadline, [&] { return stage != Stage::kConnecting; });
}

void SpeechdSpeech::Core::purge()
{
    std::erase_if(jobs, [](const Job& j) { return j.kind == Job::kSay; });
    live.clear();
    serialOf.clear();
    unfinished.clear();
    ++epoch;
    if (alive) {
        Job cancel;
        cancel.kind = Job::kCancel;
        jobs.push_front(std::move(cancel));
        work.notify_one();
    }
    changed.notify_all();
    watch.notify_one();
}

void SpeechdSpeech::Core::lose()
{
    alive = false;
    jobs.clear();
    live.clear();
    serialOf.clear();
    changed.notify_all();
    work.notify_all();
    watch.notify_one();
}

void SpeechdSpeech::Core::setBusy(bool busy)
{
    if (busy)
        busySince = SteadyClock::now();
    else
        busySince.reset();
    watch.notify_one();
}

std::optional<SteadyClock::time_point> SpeechdSpeech::Core::deadline() const
{
    if (givenUp) return std::nullopt;
    std::optional<SteadyClock::time_point> due;
    if (busySince) due = *busySince + options.stallBound;
    // Texts are spoken in order: the first one out may take its time from
    // when it could start, after the one before it.
    if (alive && !live.empty()) {
        const Text& first = live.begin()->second;
        if (first.handedOver) {
            const auto end = std::max(*first.handedOver, lastEnd) + first.bound;
            if (!due || end < *due) due = end;
        }
    }
    return due;
}

void SpeechdSpeech::Core::giveUp()
{
    givenUp = true;
    for (const auto& [serial, text] : live) unfinished.push_back(text.text);
    // A worker inside a request that is never answered comes free: with the
    // socket shut, libspeechd's reading thread ends and the request fails.
    if (busySince && socket >= 0) shutdown(socket, SHUT_RDWR);
    lose();
}

void SpeechdSpeech::Core::keepTime()
{
    std::unique_lock lock(mutex);
    while (!stop) {
        const auto due = deadline();
        if (!due) {
            watch.wait(lock);
        } else if (SteadyClock::now() < *due) {
            watch.wait_until(lock, *due);
        } else {
            giveUp();
            lock.unlock();
            announceIdle();
            lock.lock();
        }
    }
}

bool SpeechdSpeech::Core::idleAfterEnd(uint64_t serial)
{
    live.erase(serial);
    lastEnd = SteadyClock::now();
    changed.notify_all();
    watch.notify_one();
    return live.empty();
}

void SpeechdSpeech::Core::announceIdle() const
{
    if (speechEnded) speechEnded();
}

void SpeechdSpeech::Core::ended(size_t messageId)
{
    bool idle = false;
    {
        std::lock_guard lock(mutex);
        auto it = serialOf.find(messageId);
        if (it != serialOf.end()) {
            uint64_t serial = it->second;
            serialOf.erase(it);
            idle = idleAfterEnd(serial);
        } else {
            early.insert(messageId);
        }
    }
    if (idle) announceIdle();
}

void SpeechdSpeech::Core::run(const std::shared_ptr<Core>& self)
{
    // A request to a server that has gone must fail, not end the program
    // (libspeechd's own thread inherits this).
    blockBrokenPipe();

    std::unique_lock lock(mutex);
    for (;;) {
        // Connect when asked (at the start, then by use while there is
        // no server: nothing runs on a timer), never starting a server:
        // without one the user has no voice of their own to choose.
        work.wait(lock, [&] { return stop || stage == Stage::kConnecting; });
        if (stop) break;
        const SteadyClock::time_point deadline = attemptDeadline;
        lock.unlock();
        char* error = nullptr;
        SPDConnectionAddress* address = spd_get_default_address(&error);
        std::free(error);
        error = nullptr;
        const std::optional<std::string> list = listVoices(address, deadline);
        // A server that has listed its voices and then leaves a request of
        // the greeting unanswered is given up, as in use.
        lock.lock();
        if (list) setBusy(true);
        lock.unlock();
        SPDConnection* connection =
            list ? spd_open2(kClientName, "main", nullptr, SPD_MODE_THREADED, address, 0, &error) : nullptr;
        std::free(error);
        if (address != nullptr) SPDConnectionAddress__free(address);

        size_t clientId = 0;
        bool settingUp = connection != nullptr;
        if (settingUp) {
            lock.lock();
            socket = fcntl(connection->socket, F_DUPFD_CLOEXEC, 0);
            // Given up while it greeted: it is asked nothing more.
            settingUp = !givenUp;
            lock.unlock();
        }
        if (settingUp) {
            clientId = size_t(spd_get_client_id(connection));
            {
                std::lock_guard registered(registryMutex());
                registry()[clientId] = self;
            }
            connection->callback_end = &onEvent;
            connection->callback_cancel = &onEvent;
            spd_set_notification_on(connection, SPD_END);
            spd_set_notification_on(connection, SPD_CANCEL);
            spd_set_language(connection, kLanguage);
        }
        const int base = settingUp ? spd_get_voice_rate(connection) : 0;

        lock.lock();
        setBusy(false);
        if (connection != nullptr && !stop && !givenUp) {
            // The voices of the user's default module, listed once: the
            // program numbers them for the whole run.
            if (listed == 0) {
                voices = chooseVoices(parseVoiceList(*list));
                listed = std::max(1, int(voices.size()));
            }
            early.clear();
            stage = Stage::kReady;
            alive = true;
            baseRate = std::clamp(base, -100, 100);
            changed.notify_all();
            serve(lock, connection);
        }
        const bool cancel = alive;
        alive = false;
        lock.unlock();

        // Our texts end with the program, or with the server.
        if (connection != nullptr) {
            if (cancel) spd_cancel(connection);
            spd_close(connection);
            std::lock_guard unregister(registryMutex());
            registry().erase(clientId);
        }
        lock.lock();
        if (socket >= 0) close(socket);
        socket = -1;
        stage = Stage::kDown;
        failedAt = SteadyClock::now();
        changed.notify_all();
    }
    finished = true;
    changed.notify_all();
}

void SpeechdSpeech::Core::serve(std::unique_lock<std::mutex>& lock, SPDConnection* connection)
{
    // The texts, in order; settings are sent only when they change.
    int sentVoice = -1, sentRate = INT_MIN, sentVolume = INT_MIN;
    while (alive && !stop) {
        // Only while texts are out does the worker look at the server
        // unasked; idle, it sleeps until it is asked for something.
        const auto asked = [&] { return stop || !alive || !jobs.empty(); };
        if (live.empty())
            work.wait(lock, asked);
        else
            work.wait_for(lock, kLivenessPoll, asked);
        if (stop || !alive) break;
        if (jobs.empty()) {
            if (live.empty()) continue;
            setBusy(true);
            lock.unlock();
            // A request with a plain status reply: libspeechd's calls that
            // return text crash on a connection the server has closed.
            const bool answered = spd_set_notification_on(connection, SPD_END) == 0;
            lock.lock();
            setBusy(false);
            if (!answered) {
                lose();
                lock.unlock();
                announceIdle();
                lock.lock();
            }
            continue;
        }
        Job job = std::move(jobs.front());
        jobs.pop_front();
        const std::string voiceName = job.voice >= 0 && job.voice < int(voices.size()) ? voices[size_t(job.voice)] : "";
        const int rateBase = baseRate;
        setBusy(true);
        lock.unlock();

        bool ok = true;
        int messageId = 0;
        if (job.kind == Job::kCancel) {
            ok = spd_cancel(connection) == 0;
        } else {
            if (job.voice != sentVoice && !voiceName.empty()) spd_set_synthesis_voice(connection, voiceName.c_str());
            sentVoice = job.voice;
            const int r = serverRate(job.rate, rateBase);
            if (r != sentRate) spd_set_voice_rate(connection, r);
            sentRate = r;
            const int v = serverVolume(job.volume);
            if (v != sentVolume) spd_set_volume(connection, v);
            sentVolume = v;
            messageId = spd_say(connection, SPD_MESSAGE, job.text.c_str());
            ok = messageId > 0;
        }

        lock.lock();
        setBusy(false);
        bool idle = false;
        if (!ok) {
            lose();
            idle = true;
        } else if (job.kind == Job::kSay && job.epoch == epoch && live.count(job.serial) != 0) {
            const size_t id = size_t(messageId);
            live[job.serial].handedOver = SteadyClock::now();
            if (early.erase(id) != 0)
                idle = idleAfterEnd(job.serial);
            else
                serialOf[id] = job.serial;
            // Ids only grow: an early end below this one belongs to no text.
            early.erase(early.begin(), early.lower_bound(id));
        }
        if (idle) {
            lock.unlock();
            announceIdle();
            lock.lock();
        }
    }
}

SpeechdSpeech::SpeechdSpeech(std::function<void()> speechEnded) : SpeechdSpeech(std::move(speechEnded), Options{}) {}

SpeechdSpeech::SpeechdSpeech(std::function<void()> speechEnded, Options options)
    : core_(std::make_shared<Core>(std::move(speechEnded), options))
{
    worker_ = std::thread([core = core_] { core->run(core); });
    watcher_ = std::thread([core = core_] { core->keepTime(); });
}

SpeechdSpeech::~SpeechdSpeech()
{
    std::unique_lock lock(core_->mutex);
    core_->stop = true;
    core_->work.notify_all();
    core_->changed.notify_all();
    core_->watch.notify_all();
    const bool done = core_->changed.wait_for(lock, kExitBound, [&] { return core_->finished; });
    lock.unlock();
    watcher_.join();
    if (done)
        worker_.join();
    else
        worker_.detach();
}

void SpeechdSpeech::recreate()
{
    std::lock_guard lock(core_->mutex);
    core_->purge();
    core_->voice = 0;
    core_->rate = 0;
    core_->volume = 100;
}

int SpeechdSpeech::voiceCount() const
{
    Core& core = *core_;
    std::unique_lock lock(core.mutex);
    core.awaitStart(lock);
    // A server started since the last attempt lists its voices now.
    if (core.askToConnect() || core.stage == Core::Stage::kConnecting) core.awaitAttempt(lock);
    return core.listed;
}

void SpeechdSpeech::setVoice(int index)
{
    std::unique_lock lock(core_->mutex);
    core_->awaitStart(lock);
    core_->voice = core_->listed > 0 ? std::clamp(index, 0, core_->listed - 1) : 0;
}

void SpeechdSpeech::setRate(int rate)
{
    std::lock_guard lock(core_->mutex);
    core_->rate = rate;
}

int SpeechdSpeech::rate() const
{
    std::lock_guard lock(core_->mutex);
    return core_->rate;
}

void SpeechdSpeech::setVolume(int volume)
{
    std::lock_guard lock(core_->mutex);
    core_->volume = std::clamp(volume, 0, 100);
}

void SpeechdSpeech::speak(const std::string& given, int flags)
{
    // A blank readies a voice on the embedded engine; the server has nothing
    // to ready, and a module may never report the end of a text it skips.
    const std::string text = spokenLine(given) ? given : std::string();
    const bool purgeFirst = (flags & kPurge) != 0;
    const bool wait = (flags & kQueue) == 0;
    Core& core = *core_;
    std::unique_lock lock(core.mutex);
    core.awaitStart(lock);
    if (purgeFirst) core.purge();
    if (text.empty() && (purgeFirst || !wait)) return;
    if (!core.alive) {
        // A server given up hands the text back with what it never
        // finished (it may have been given up since the caller asked);
        // otherwise this text is lost, and a server that has come back
        // takes the next.
        if (core.givenUp && !text.empty())
            core.unfinished.push_back(text);
        else if (!text.empty())
            core.askToConnect();
        return;
    }

    uint64_t last = core.nextSerial - 1;
    if (!text.empty()) {
        last = core.nextSerial++;
        core.live[last] = {text, endBound(text, serverRate(core.rate, core.baseRate), core.options.endMargin), {}};
        core.jobs.push_back({Core::Job::kSay, last, core.epoch, text, core.voice, core.rate, core.volume});
        core.work.notify_one();
    }
    if (!wait) return;
    // Until this text and every one before it has been spoken (or purged),
    // the server given up, or the program told to end (which the signal
    // does not wake this wait for).
    const auto& terminated = core.options.terminated;
    while (core.alive && !core.stop && !core.live.empty() && core.live.begin()->first <= last) {
        if (terminated && terminated()) return;
        core.changed.wait_for(lock, kWaitSlice);
    }
}

bool SpeechdSpeech::speaking() const
{
    std::lock_guard lock(core_->mutex);
    return !core_->live.empty();
}

bool SpeechdSpeech::available() const
{
    std::unique_lock lock(core_->mutex);
    core_->awaitStart(lock);
    // Asked before a text: a server that has come back takes the next one.
    if (!core_->alive) core_->askToConnect();
    return core_->alive && core_->listed > 0;
}

bool SpeechdSpeech::givenUp() const
{
    std::lock_guard lock(core_->mutex);
    return core_->givenUp;
}

std::vector<std::string> SpeechdSpeech::takeUnfinished()
{
    std::lock_guard lock(core_->mutex);
    return std::exchange(core_->unfinished, {});
}

std::string SpeechdSpeech::voiceName(int index) const
{
    std::lock_guard lock(core_->mutex);
    if (index < 0 || index >= int(core_->voices.size())) return {};
    return core_->voices[size_t(index)];
}

int SpeechdSpeech::serverRate(int rate, int base)
{
    // The server's scale runs from its slowest (-100) through normal (0) to
    // its fastest (100), evenly in speed on each side, as its modules map it.
    const double factor = std::pow(kRateStep, std::clamp(rate, -100, 100));
    const double value = factor >= 1.0 ? 100.0 * (factor - 1.0) / (std::pow(kRateStep, kStepsToFastest) - 1.0)
                                       : -100.0 * (1.0 - factor) / (1.0 - std::pow(kRateStep, -kStepsToSlowest));
    const double shifted = std::clamp(double(base) + value, -100.0, 100.0);
    return int(std::lround(shifted));
}

int SpeechdSpeech::serverVolume(int volume)
{
    return std::clamp(volume, 0, 100) * 2 - 100;
}

std::chrono::milliseconds SpeechdSpeech::endBound(const std::string& text, int serverRate,
                                                  std::chrono::milliseconds margin)
{
    long weight = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // within a UTF-8 character
        if (std::isdigit(c))
            weight += kDigitWeight;
        else if (std::strchr(".,;:!?", c) != nullptr && c != '\0')
            weight += kStopWeight;
        else
            weight += 1;
    }
    const double slower = double(std::clamp(-serverRate, 0, 100)) / 100.0;
    const double perSecond = kSlowCharsPerSecond * (1.0 - (1.0 - kSlowestShare) * slower);
    return margin + std::chrono::milliseconds(std::lround(1000.0 * double(weight) / perSecond));
}

std::vector<std::string> SpeechdSpeech::chooseVoices(const std::vector<ListedVoice>& listed)
{
    std::vector<std::string> plain, variants;
    for (const auto& v : listed) {
        if (!isEnglish(v.language)) continue;
        const bool isPlain = v.variant.empty() || v.variant == "none";
        (isPlain ? plain : variants).push_back(v.name);
    }
    plain.insert(plain.end(), variants.begin(), variants.end());
    if (plain.size() > size_t(kMaxVoices)) plain.resize(size_t(kMaxVoices));
    return plain;
}

}  // namespace platform::speechd
