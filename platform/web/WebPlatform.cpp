#include "platform/web/WebPlatform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/posix/PosixClock.h"
#include "platform/posix/PosixRandom.h"
#include "platform/web/Bridge.h"
#include "platform/web/WebBroker.h"
#include "platform/web/PagePrograms.h"
#include "platform/web/WebFiles.h"
#include "platform/web/WebSound.h"
#include "platform/web/WebSpeech.h"
#include "platform/web/WebWindow.h"

namespace platform::web {

namespace {

// The game left in play, beside the saved game; a saved game's size bounds it.
constexpr const char* kGameInPlayFile = "vorraweb.sav";
constexpr std::size_t kGameInPlayLimit = 1 << 20;
constexpr const char* kDataFolderName = "corvanworks";

class WebSystem : public System {
public:
    explicit WebSystem(PagePrograms& programs) : programs_(programs) {}

    // Kept in the browser's storage; where the browser keeps nothing, the
    // game hears so from Files::canWrite, as of a folder it cannot write.
    std::string documentsFolder() override { return WebPlatform::kDocumentsFolder; }
    std::string programFolder() override { return WebPlatform::kProgramFolder; }
    // One of the page's own programs, run once the one that starts it has
    // returned.
    bool launch(const std::string& fileName) override { return programs_.start(fileName); }
    // A page has no drives to eject.
    void eject() override {}

private:
    PagePrograms& programs_;
};

}  // namespace

// The files come first: the sound device reads through them.
struct WebPlatform::Parts {
    explicit Parts(std::vector<std::string> names) : programs(std::move(names)) {}

    PagePrograms programs;
    posix::PosixClock clock;
    posix::PosixRandom random{clock};
    WebSystem system{programs};
    WebFiles files{kProgramFolder, kDocumentsFolder, programs.names()};
    WebSpeech speech;
    WebSound sound{files};
    WebWindow window;
    WebBroker broker;
};

WebPlatform::WebPlatform(std::vector<std::string> programs)
{
    // emscripten starts with a umask of 0777, which would write the files
    // with no permission to read them back after a reload.
    umask(022);
    vorra_files_mount(kDocumentsFolder);
    // The sounds are beside the program, as on the desktop.
    chdir(kProgramFolder);
    // The speech engine gets ready while the page waits for its first key.
    parts_ = std::make_unique<Parts>(std::move(programs));
    vorra_page_ready();
}

WebPlatform::~WebPlatform() = default;

Speech& WebPlatform::speech()
{
    return parts_->speech;
}
Sound& WebPlatform::sound()
{
    return parts_->sound;
}
Window& WebPlatform::window()
{
    return parts_->window;
}
Clock& WebPlatform::clock()
{
    return parts_->clock;
}
Random& WebPlatform::random()
{
    return parts_->random;
}
System& WebPlatform::system()
{
    return parts_->system;
}
Files& WebPlatform::files()
{
    return parts_->files;
}
Broker* WebPlatform::broker()
{
    return &parts_->broker;
}
void WebPlatform::setWrittenForms(WrittenForms forms)
{
    parts_->speech.setWrittenForms(std::move(forms));
}

void WebPlatform::keepGameInPlay(const std::string& savedGame)
{
    Files& files = parts_->files;
    const std::string folder = files.find(kDocumentsFolder, kDataFolderName);
    if (folder.empty()) return;
    const std::string found = files.find(folder, kGameInPlayFile);
    const std::string path = found.empty() ? folder + "/" + kGameInPlayFile : found;
    // Written whole, and to the storage without holding up the game: a tab
    // closed meanwhile keeps the turn before.
    if (savedGame.empty()) {
        if (!found.empty()) parts_->files.removeLater(path);
    } else {
        parts_->files.writeLater(path, savedGame);
    }
}

std::string WebPlatform::gameLeftInPlay()
{
    Files& files = parts_->files;
    const std::string folder = files.find(kDocumentsFolder, kDataFolderName);
    const std::string path = folder.empty() ? "" : files.find(folder, kGameInPlayFile);
    if (path.empty()) return "";
    return files.readHead(path, kGameInPlayLimit).value_or("");
}

std::string WebPlatform::takeStarted()
{
    return parts_->programs.takeStarted();
}

bool WebPlatform::refusedByAnotherTab() const
{
    return parts_->files.refusedByAnotherTab();
}

}  // namespace platform::web
