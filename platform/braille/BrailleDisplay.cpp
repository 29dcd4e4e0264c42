#include "platform/braille/BrailleDisplay.h"

#include "platform/BrokenPipe.h"

#include <brlapi.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::braille {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr auto kExitBound = std::chrono::milliseconds(1000);
constexpr char32_t kReplacement = 0xFFFD;
// Times the display is taken while its size keeps changing under it.
constexpr int kTakeTries = 4;

// Without this BrlAPI aborts the program when BRLTTY reports an error; the
// connection simply ends instead.
void BRLAPI_STDCALL ignoreException(brlapi_handle_t*, int, brlapi_packetType_t, const void*, size_t) {}

std::u32string decodeUtf8(const std::string& s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= s.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : char32_t(b & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cont >> 6) != 2) {
                ok = false;
                break;
            }
            c = (c << 6) | (cont & 0x3F);
        }
        if (!ok) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

}  // namespace

struct BrailleDisplay::Core {
    explicit Core(std::chrono::milliseconds interval) : retryInterval(interval)
    {
        if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
    }
    ~Core()
    {
        for (int fd : wake)
            if (fd >= 0) close(fd);
    }

    void poke() const
    {
        if (wake[1] < 0) return;
        const char byte = 0;
        [[maybe_unused]] ssize_t n = write(wake[1], &byte, 1);
    }
    // With mutex held: a line wants showing, so look for BRLTTY again if
    // the last attempt is long enough ago.
    void askToConnect();
    void run();  // the worker
    // Connected: shows the lines until BRLTTY goes or the object does
    // (false), or until BRLTTY's display comes up (true).
    bool serve(brlapi_handle_t* handle, size_t width);

    const std::chrono::milliseconds retryInterval;
    int wake[2] = {-1, -1};
    mutable std::mutex mutex;
    mutable std::condition_variable changed;  // an attempt has ended, the worker has
    std::condition_variable work;             // an attempt is asked for, or the end
    bool attempting = true;                   // the first attempt starts with the object
    bool connected = false;
    SteadyClock::time_point failedAt{};  // the last failed attempt or lost connection
    bool stop = false;
    bool finished = false;
    std::u32string text;
    bool fresh = false;  // text not yet written
};

void BrailleDisplay::Core::askToConnect()
{
    if (attempting || connected || stop) return;
    if (SteadyClock::now() - failedAt < retryInterval) return;
    attempting = true;
    work.notify_one();
}

namespace {

// Cells of the display; 0 while BRLTTY has no display up.
std::optional<size_t> displayWidth(brlapi_handle_t* handle)
{
    unsigned int columns = 0, rows = 0;
    if (brlapi__getDisplaySize(handle, &columns, &rows) < 0) return std::nullopt;
    return size_t(columns) * rows;
}

// Connects (BRLAPI_HOST and BRLAPI_AUTH, or the local defaults) and takes
// the display for this program's terminal or window, with the panning keys
// and the no-op command BRLTTY sends when its display comes up; the
// display's cells (0 while it is not up), nullopt without a connection.
// BRLTTY sizes a client's window when the client takes the display, and
// overruns it when the client then writes to a display that has come up
// since, so a size that changed around the taking means connecting afresh.
std::optional<size_t> connect(brlapi_handle_t* handle)
{
    const brlapi_keyCode_t keys[] = {BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINLT,
                                     BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINRT,
                                     BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_NOOP};
    for (int tries = 0; tries < kTakeTries; ++tries) {
        if (brlapi__openConnection(handle, nullptr, nullptr) < 0) return std::nullopt;
        brlapi__setExceptionHandler(handle, &ignoreException);
        const std::optional<size_t> before = displayWidth(handle);
        const bool taken = before && brlapi__enterTtyModeWithPath(handle, nullptr, 0, nullptr) >= 0 &&
                           brlapi__ignoreAllKeys(handle) >= 0 &&
                           brlapi__acceptKeys(handle, brlapi_rangeType_command, keys, 3) >= 0;
        const std::optional<size_t> after = taken ? displayWidth(handle) : std::nullopt;
        if (after && *after == *before) return after;
        brlapi__closeConnection(handle);
        if (!after) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

void BrailleDisplay::Core::run()
{
    // A write to a BRLTTY that has gone must fail, not end the program.
    blockBrokenPipe();
    std::vector<unsigned char> storage(brlapi_getHandleSize());
    auto* handle = reinterpret_cast<brlapi_handle_t*>(storage.data());

    std::unique_lock lock(mutex);
    for (;;) {
        // Only when asked (at the start, then by a line to show): no
        // timer runs while BRLTTY is away.
        work.wait(lock, [&] { return stop || attempting; });
        if (stop) break;
        lock.unlock();
        const std::optional<size_t> width = connect(handle);
        lock.lock();
        attempting = false;
        connected = width.has_value();
        if (!connected) failedAt = SteadyClock::now();
        changed.notify_all();
        if (!connected) continue;

        // The latest line, then each new one.
        if (!text.empty()) fresh = true;
        lock.unlock();
        const bool cameUp = serve(handle, *width);
        brlapi__closeConnection(handle);
        lock.lock();
        connected = false;
        // A display that has come up is taken afresh at once.
        if (cameUp)
            attempting = true;
        else
            failedAt = SteadyClock::now();
        changed.notify_all();
    }
    finished = true;
    changed.notify_all();
}

bool BrailleDisplay::Core::serve(brlapi_handle_t* handle, size_t width)
{
    // Each new line is shown from its start; the panning keys move by a
    // display's width.
    std::u32string shown;
    size_t offset = 0;
    const int fd = brlapi__getFileDescriptor(handle);
    for (;;) {
        bool redraw = false;
        {
            std::lock_guard lock(mutex);
            if (stop) return false;
            if (fresh) {
                shown = text;
                offset = 0;
                fresh = false;
                redraw = true;
            }
        }
        brlapi_keyCode_t code;
        int got;
        bool cameUp = false;
        while ((got = brlapi__readKey(handle, 0, &code)) > 0) {
            const brlapi_keyCode_t command = code & (BRLAPI_KEY_TYPE_MASK | BRLAPI_KEY_CODE_MASK);
            if (command == (BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_NOOP)) {
                cameUp = true;
            } else if (command == (BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINRT) && offset + width < shown.size()) {
                offset += width;
                redraw = true;
            } else if (command == (BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINLT) && offset > 0) {
                offset -= std::min(offset, width);
                redraw = true;
            }
        }
        if (got < 0) return false;  // BRLTTY has gone
        if (cameUp) return true;
        if (redraw && width > 0) {
            std::wstring window;
            for (size_t i = offset; i < shown.size() && i < offset + width; ++i)
                window.push_back(static_cast<wchar_t>(shown[i]));
            if (brlapi__writeWText(handle, BRLAPI_CURSOR_OFF, window.c_str()) < 0) return false;
        }
        pollfd fds[2] = {{wake[0], POLLIN, 0}, {fd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return false;
        if ((fds[0].revents & POLLIN) != 0) {
            char drain[64];
            while (read(wake[0], drain, sizeof drain) > 0) {
            }
        }
        if ((fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return false;
    }
}

BrailleDisplay::BrailleDisplay(std::chrono::milliseconds retryInterval) : core_(std::make_shared<Core>(retryInterval))
{
    worker_ = std::thread([core = core_] { core->run(); });
}

BrailleDisplay::~BrailleDisplay()
{
    std::unique_lock lock(core_->mutex);
    core_->stop = true;
    core_->poke();
    core_->work.notify_all();
    const bool done = core_->changed.wait_for(lock, kExitBound, [&] { return core_->finished; });
    lock.unlock();
    if (done)
        worker_.join();
    else
        worker_.detach();
}

std::u32string BrailleDisplay::cells(const std::string& line)
{
    std::u32string out;
    for (char32_t c : decodeUtf8(line)) {
        const bool blank = c == U' ' || c == U'\t' || c == U'\r' || c == U'\n';
        if (blank) {
            if (!out.empty() && out.back() != U' ') out.push_back(U' ');
        } else {
            out.push_back(c);
        }
    }
    if (!out.empty() && out.back() == U' ') out.pop_back();
    return out;
}

void BrailleDisplay::show(const std::string& line)
{
    std::lock_guard lock(core_->mutex);
    core_->text = cells(line);
    core_->fresh = true;
    core_->askToConnect();
    core_->poke();
}

bool BrailleDisplay::waitConnected(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(core_->mutex);
    core_->changed.wait_for(lock, timeout, [&] { return !core_->attempting; });
    return core_->connected;
}

}  // namespace platform::braille
