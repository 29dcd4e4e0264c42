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
#include <vector>

namespace platform::braille {

namespace {

constexpr auto kExitBound = std::chrono::milliseconds(1000);
constexpr char32_t kReplacement = 0xFFFD;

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
            if ((cont >> 6) != 2) { ok = false; break; }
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
    Core()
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
    void run();  // the worker

    int wake[2] = {-1, -1};
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool settled = false;    // the connection has been made or has failed
    bool connected = false;
    bool stop = false;
    bool finished = false;
    std::u32string text;
    bool fresh = false;      // text not yet written
};

void BrailleDisplay::Core::run()
{
    // A write to a BRLTTY that has gone must fail, not end the program.
    blockBrokenPipe();
    std::vector<unsigned char> storage(brlapi_getHandleSize());
    auto* handle = reinterpret_cast<brlapi_handle_t*>(storage.data());

    // 1. Connect (BRLAPI_HOST and BRLAPI_AUTH, or the local defaults) and
    // take the display for this program's terminal or window.
    bool open = brlapi__openConnection(handle, nullptr, nullptr) >= 0;
    if (open) brlapi__setExceptionHandler(handle, &ignoreException);
    bool ok = open && brlapi__enterTtyModeWithPath(handle, nullptr, 0, nullptr) >= 0;
    unsigned int columns = 0, rows = 0;
    if (ok) ok = brlapi__getDisplaySize(handle, &columns, &rows) >= 0 && columns > 0;
    const size_t width = size_t(columns) * std::max(1u, rows);
    if (ok) {
        const brlapi_keyCode_t pan[] = {BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINLT,
                                        BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINRT};
        ok = brlapi__ignoreAllKeys(handle) >= 0
             && brlapi__acceptKeys(handle, brlapi_rangeType_command, pan, 2) >= 0;
    }
    {
        std::lock_guard lock(mutex);
        settled = true;
        connected = ok;
        changed.notify_all();
    }

    // 2. Show each new line from its start; the panning keys move by a
    // display's width.
    std::u32string shown;
    size_t offset = 0;
    const int fd = ok ? brlapi__getFileDescriptor(handle) : -1;
    while (ok) {
        bool redraw = false;
        {
            std::lock_guard lock(mutex);
            if (stop) break;
            if (fresh) {
                shown = text;
                offset = 0;
                fresh = false;
                redraw = true;
            }
        }
        brlapi_keyCode_t code;
        int got;
        while ((got = brlapi__readKey(handle, 0, &code)) > 0) {
            const brlapi_keyCode_t command = code & (BRLAPI_KEY_TYPE_MASK | BRLAPI_KEY_CODE_MASK);
            if (command == (BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINRT) && offset + width < shown.size()) {
                offset += width;
                redraw = true;
            } else if (command == (BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINLT) && offset > 0) {
                offset -= std::min(offset, width);
                redraw = true;
            }
        }
        if (got < 0) break;  // BRLTTY has gone
        if (redraw) {
            std::wstring window;
            for (size_t i = offset; i < shown.size() && i < offset + width; ++i)
                window.push_back(static_cast<wchar_t>(shown[i]));
            if (brlapi__writeWText(handle, BRLAPI_CURSOR_OFF, window.c_str()) < 0) break;
        }
        pollfd fds[2] = {{wake[0], POLLIN, 0}, {fd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
        if ((fds[0].revents & POLLIN) != 0) {
            char drain[64];
            while (read(wake[0], drain, sizeof drain) > 0) {}
        }
        if ((fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) break;
    }
    if (open) brlapi__closeConnection(handle);

    std::lock_guard lock(mutex);
    connected = false;
    finished = true;
    changed.notify_all();
}

BrailleDisplay::BrailleDisplay() : core_(std::make_shared<Core>())
{
    worker_ = std::thread([core = core_] { core->run(); });
}

BrailleDisplay::~BrailleDisplay()
{
    std::unique_lock lock(core_->mutex);
    core_->stop = true;
    core_->poke();
    const bool done = core_->changed.wait_for(lock, kExitBound, [&] { return core_->finished; });
    lock.unlock();
    if (done) worker_.join();
    else worker_.detach();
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
    if (core_->settled && !core_->connected) return;
    core_->text = cells(line);
    core_->fresh = true;
    core_->poke();
}

bool BrailleDisplay::waitConnected(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(core_->mutex);
    core_->changed.wait_for(lock, timeout, [&] { return core_->settled; });
    return core_->connected;
}

}  // namespace platform::braille
