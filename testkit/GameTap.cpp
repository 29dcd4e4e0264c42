/*
 * Wraps a platform so that a game run on it leaves a record of its inputs, its draws and the
 * digests of the states it keeps in play. The window and the random source go through taps held in
 * Impl, while the other services come straight from the wrapped platform. A key reaches the game
 * through the same recording handlers whether the wrapped window delivers it or a wait for input
 * feeds it, so both kinds land in one list. playRecorded lays such a tap over a simulated platform
 * and runs a whole game on it.
 */
#include "testkit/GameTap.h"

#include <ostream>
#include <utility>

#include "board_game/GameState.h"
#include "board_game/Game.h"
#include "board_game/SavedGame.h"
#include "testkit/TeeBuf.h"

namespace testkit {

struct GameTap::Impl {
    // The two taps only store the reference to this Impl here, so it does no harm that handlers
    // and game are built after them.
    explicit Impl(platform::Platform& w) : wrapped(w), window(*this), random(*this) {}

    // Hands the next fed key to the game; false when it is not to come from here.
    bool handFed()
    {
        // With 3 keys and a count of 2, the third wait goes to the wrapped window; with a count of
        // 5, the fourth wait throws.
        if (fed >= feedCount) return false;
        if (fed >= feedKeys.size()) throw FedKeysRanOut{};
        // Counted before the handler runs, so that a handler which itself waits for input gets the
        // next key and not this one again.
        const int key = feedKeys[fed++];
        if (key == kCloseRequest) {
            if (handlers.closeRequest) handlers.closeRequest();
        } else if (handlers.keyDown) {
            handlers.keyDown(key);
        }
        // A key with no handler set is used up too, and the wait ends without reaching the wrapped
        // window.
        return true;
    }

    struct TapWindow : platform::Window {
        explicit TapWindow(Impl& t) : t_(t) {}
        platform::Window& inner() const { return t_.wrapped.window(); }
        void show(const std::string& caption) override { inner().show(caption); }
        // Both the window's keys and the fed ones are recorded.
        void setHandlers(Handlers handlers) override
        {
            Handlers tapped = handlers;
            tapped.keyDown = [this, down = std::move(handlers.keyDown)](int key) {
                t_.game.keys.push_back(key);
                if (down) down(key);
            };
            tapped.closeRequest = [this, close = std::move(handlers.closeRequest)] {
                t_.game.keys.push_back(kCloseRequest);
                if (close) close();
            };
            // Kept before the move below empties tapped; handFed calls these, so fed keys are
            // recorded like the window's own.
            t_.handlers = tapped;
            inner().setHandlers(std::move(tapped));
        }
        void pumpEvents() override { inner().pumpEvents(); }
        void waitEvents(double timeoutSeconds) override { inner().waitEvents(timeoutSeconds); }
        void waitForInput(double timeoutSeconds) override
        {
            // Only this wait feeds keys; pumpEvents and waitEvents go to the wrapped window even
            // while fed keys remain.
            if (!t_.handFed()) inner().waitForInput(timeoutSeconds);
        }
        int messageBox(const std::string& text) override { return inner().messageBox(text); }
        void beep() override { inner().beep(); }

    private:
        Impl& t_;
    };

    struct TapRandom : platform::Random {
        explicit TapRandom(Impl& t) : t_(t) {}
        void reseed() override { t_.wrapped.random().reseed(); }
        void seed(const std::vector<std::uint32_t>& words) override { t_.wrapped.random().seed(words); }
        int draw(int low, int high) override
        {
            const int value = t_.wrapped.random().draw(low, high);
            t_.game.draws.push_back(value);
            return value;
        }

    private:
        Impl& t_;
    };

    platform::Platform& wrapped;
    TapWindow window;
    TapRandom random;
    platform::Window::Handlers handlers;
    TappedGame game;
    std::vector<int> feedKeys;
    std::size_t feedCount = 0;
    // Index of the next key to feed; it never passes feedCount or the number of feedKeys.
    std::size_t fed = 0;
};

GameTap::GameTap(platform::Platform& wrapped) : impl_(std::make_unique<Impl>(wrapped)) {}
GameTap::~GameTap() = default;

void GameTap::feed(std::vector<int> keys, std::size_t count)
{
    // Replaces whatever was left of an earlier feed, but what has been tapped so far stays.
    impl_->feedKeys = std::move(keys);
    impl_->feedCount = count;
    impl_->fed = 0;
}

std::size_t GameTap::fed() const
{
    return impl_->fed;
}
const TappedGame& GameTap::tapped() const
{
    return impl_->game;
}

platform::Speech& GameTap::speech()
{
    return impl_->wrapped.speech();
}
platform::Sound& GameTap::sound()
{
    return impl_->wrapped.sound();
}
platform::Window& GameTap::window()
{
    return impl_->window;
}
platform::Clock& GameTap::clock()
{
    return impl_->wrapped.clock();
}
platform::Random& GameTap::random()
{
    return impl_->random;
}
platform::System& GameTap::system()
{
    return impl_->wrapped.system();
}
platform::Files& GameTap::files()
{
    return impl_->wrapped.files();
}
void GameTap::setWrittenForms(platform::WrittenForms forms)
{
    impl_->wrapped.setWrittenForms(std::move(forms));
}

void GameTap::keepGameInPlay(const std::string& savedGame)
{
    // Text that does not decode adds no digest, yet is still passed on below.
    if (const auto state = game::decodeSavedGame(savedGame)) impl_->game.keptDigests.push_back(game::digest(*state));
    impl_->wrapped.keepGameInPlay(savedGame);
}

std::string GameTap::gameLeftInPlay()
{
    return impl_->wrapped.gameLeftInPlay();
}
platform::JournalSink* GameTap::journal()
{
    return impl_->wrapped.journal();
}
platform::Broker* GameTap::broker()
{
    return impl_->wrapped.broker();
}

RecordedGame playRecorded(AutoPlayer& player, platform::sim::SimOptions options)
{
    RecordedGame recorded;
    TeeBuf tee(*player.trace().rdbuf(), recorded.trace);
    std::ostream trace(&tee);
    options.interactive = true;
    platform::sim::SimPlatform sim({}, options, trace, &player.input());
    GameTap tap(sim);
    // A SimStop leaves returned false and keeps what was tapped up to then; any other exception
    // goes on to the caller.
    try {
        game::run(tap);
        recorded.returned = true;
    } catch (const platform::sim::SimStop&) {
    }
    // Copied, because the tap ends with this function.
    recorded.game = tap.tapped();
    return recorded;
}

}  // namespace testkit
