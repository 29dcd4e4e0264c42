#include "platform/web/WebPlatform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/posix/PosixClock.h"
#include "platform/posix/PosixRandom.h"
#include "platform/web/Bridge.h"
#include "platform/web/WebFiles.h"
#include "platform/web/WebSound.h"
#include "platform/web/WebSpeech.h"
#include "platform/web/WebWindow.h"

namespace platform::web {

namespace {

// The page's words where the desktop starts the game menu.
constexpr const char* kNewGameOffer = "press any key to play a new game";

class WebSystem : public System {
public:
    std::string documentsFolder() override { return stored_ ? WebPlatform::kDocumentsFolder : ""; }
    std::string programFolder() override { return WebPlatform::kProgramFolder; }
    // The only program is the menu, which the page stands in for.
    bool launch(const std::string& fileName) override { return fileName == "zindle"; }
    // A page has no drives to eject.
    void eject() override {}

    // Without the browser's storage there is no documents folder to keep.
    bool stored_ = false;
};

}  // namespace

// The files come first: the sound device reads through them.
struct WebPlatform::Parts {
    posix::PosixClock clock;
    posix::PosixRandom random{clock};
    WebSystem system;
    WebFiles files{kProgramFolder};
    WebSpeech speech;
    WebSound sound{files};
    WebWindow window;
};

WebPlatform::WebPlatform()
{
    // emscripten starts with a umask of 0777, which would write the files
    // with no permission to read them back after a reload.
    umask(022);
    const bool stored = vorra_files_mount(kDocumentsFolder) != 0;
    // The sounds are beside the program, as on the desktop.
    chdir(kProgramFolder);
    // The speech engine gets ready while the page waits for its first key.
    parts_ = std::make_unique<Parts>();
    parts_->system.stored_ = stored;
    vorra_page_ready();
}

WebPlatform::~WebPlatform() = default;

Speech& WebPlatform::speech() { return parts_->speech; }
Sound& WebPlatform::sound() { return parts_->sound; }
Window& WebPlatform::window() { return parts_->window; }
Clock& WebPlatform::clock() { return parts_->clock; }
Random& WebPlatform::random() { return parts_->random; }
System& WebPlatform::system() { return parts_->system; }
Files& WebPlatform::files() { return parts_->files; }
void WebPlatform::setWrittenForms(WrittenForms forms) { parts_->speech.setWrittenForms(std::move(forms)); }

void WebPlatform::offerNewGame()
{
    Window& window = parts_->window;
    bool pressed = false;
    window.setHandlers({[&pressed](int) { pressed = true; }, {}});
    Speech& speech = parts_->speech;
    speech.recreate();
    speech.speak(kNewGameOffer, Speech::kQueue);
    window.pumpEvents();
    while (!pressed) window.waitEvents(kForever, true);
    speech.speak("", Speech::kPurge);
    window.setHandlers({});
}

}  // namespace platform::web
