#pragma once
// A platform that hands every call to another one: a test derives from it
// and replaces only what it means to change (a broker of its own, a game
// kept in play).

#include <string>

#include "platform/Platform.h"

namespace testkit {

class ForwardingPlatform : public platform::Platform {
public:
    explicit ForwardingPlatform(platform::Platform& inner) : inner_(inner) {}
    platform::Speech& speech() override { return inner_.speech(); }
    platform::Sound& sound() override { return inner_.sound(); }
    platform::Window& window() override { return inner_.window(); }
    platform::Clock& clock() override { return inner_.clock(); }
    platform::Random& random() override { return inner_.random(); }
    platform::System& system() override { return inner_.system(); }
    platform::Files& files() override { return inner_.files(); }
    void setWrittenForms(platform::WrittenForms forms) override { inner_.setWrittenForms(std::move(forms)); }
    void keepGameInPlay(const std::string& savedGame) override { inner_.keepGameInPlay(savedGame); }
    std::string gameLeftInPlay() override { return inner_.gameLeftInPlay(); }
    platform::JournalSink* journal() override { return inner_.journal(); }
    platform::Broker* broker() override { return inner_.broker(); }

protected:
    platform::Platform& inner_;
};

}  // namespace testkit
