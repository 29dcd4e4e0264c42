#pragma once
// The web platform: the page's application region for keys, Web Audio for
// sounds, the espeak-ng voices in the page's speech workers, the browser's
// storage for the data folder. The web program creates one once the page has
// its first key, and keeps it to the end.

#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform::web {

class WebPlatform : public Platform {
public:
    // Where the sounds lie (the program's folder and current directory) and
    // the documents folder, kept in the browser's storage.
    static constexpr const char* kProgramFolder = "/vorra";
    static constexpr const char* kDocumentsFolder = "/data";

    // Waits for the page's first key, its audio and its speech engine, and
    // loads the stored files. programs: what the page holds besides the
    // program that runs, which System::launch starts (PagePrograms).
    explicit WebPlatform(std::vector<std::string> programs);
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    Speech& speech() override;
    Sound& sound() override;
    Window& window() override;
    Clock& clock() override;
    Random& random() override;
    System& system() override;
    Files& files() override;
    void setWrittenForms(WrittenForms forms) override;
    // The page's MQTT 5 client over WebSocket (WebBroker).
    Broker* broker() override;

    // A page can be reloaded, closed or crash with a game in play: the game
    // at its last turn's end is kept in the browser's storage, beside the
    // saved game (vorraweb.sav, in its format), until it is saved or ends.
    void keepGameInPlay(const std::string& savedGame) override;
    std::string gameLeftInPlay() override;

    // The program that System::launch started, to run now that the one
    // that started it has returned; "" when none was started.
    std::string takeStarted();
    // The last lock asked for was refused because another tab holds it.
    bool refusedByAnotherTab() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace platform::web
