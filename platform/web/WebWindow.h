#pragma once
// The window of the web version: the page's application region, which takes
// the keys; leaving the page while a game runs is a close request.

#include <memory>
#include <string>

#include "platform/Platform.h"

namespace platform::web {

class WebWindow : public Window {
public:
    WebWindow();
    void show(const std::string& caption) override;
    void setHandlers(Handlers handlers) override;
    void pumpEvents() override;
    void waitEvents(double timeoutSeconds) override;
    // The same wait: every wake-up ends it, and the caller waits again.
    void waitForInput(double timeoutSeconds) override { waitEvents(timeoutSeconds); }
    int messageBox(const std::string& text) override;
    void beep() override;

private:
    std::shared_ptr<const Handlers> handlers_;
};

}  // namespace platform::web
