#include "platform/web/WebWindow.h"

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/web/Bridge.h"
#include "platform/web/WebKeys.h"

namespace platform::web {

namespace {

// The game's message texts break lines with a carriage return.
std::string withLineFeeds(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

// The virtual-key code of a key event from the page ("code\tkey\tnumlock").
int keyOf(std::string_view event)
{
    const size_t tab1 = event.find('\t');
    const size_t tab2 = tab1 == std::string_view::npos ? tab1 : event.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) return 0;
    const std::string_view code = event.substr(0, tab1);
    const std::string_view key = event.substr(tab1 + 1, tab2 - tab1 - 1);
    const bool numLock = event.substr(tab2 + 1) == "1";
    const int standInKey = standIn(code);
    return standInKey != 0 ? standInKey : virtualKey(code, key, numLock);
}

}  // namespace

WebWindow::WebWindow() : handlers_(std::make_shared<Handlers>()) {}

void WebWindow::show(const std::string& caption)
{
    vorra_window_show(caption.c_str());
}

void WebWindow::setHandlers(Handlers handlers)
{
    vorra_window_guard(handlers.closeRequest ? 1 : 0);
    handlers_ = std::make_shared<const Handlers>(std::move(handlers));
}

void WebWindow::pumpEvents()
{
    // Each event leaves the page's queue before its handler runs, so a
    // handler that pumps or waits again goes on with the events after it.
    while (char* raw = vorra_window_next()) {
        const std::string event = raw;
        std::free(raw);
        // Our own reference keeps the handlers alive while they run.
        std::shared_ptr<const Handlers> handlers = handlers_;
        if (event == "c") {
            if (handlers->closeRequest) handlers->closeRequest();
        } else if (!event.empty() && event[0] == 'k') {
            const int code = keyOf(std::string_view(event).substr(1));
            if (code != 0 && handlers->keyDown) handlers->keyDown(code);
        }
        if (handlers->holdEvents && handlers->holdEvents()) return;
    }
}

void WebWindow::waitEvents(double timeoutSeconds)
{
    double ms = timeoutSeconds > 0.0 ? timeoutSeconds * 1000.0 : 0.0;  // also for NaN
    // Rounded up, so that a wait never ends early and comes back for
    // another of no length.
    if (std::isfinite(ms)) ms = std::ceil(ms);
    vorra_window_wait(ms);
    pumpEvents();
}

int WebWindow::messageBox(const std::string& text)
{
    vorra_window_message(withLineFeeds(text).c_str());
    return 1;
}

void WebWindow::beep()
{
    vorra_window_beep();
}

}  // namespace platform::web
