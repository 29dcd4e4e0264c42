/*
 * Wraps another platform so that a room's game can run through a catch-up quickly and silently.
 * The speech, sound and window wrappers share one Impl, whose quiet() decides whether a call is
 * passed on or is dropped, held or skipped. Skipped waits add to a shared offset that the clock
 * wrapper adds to the real time, so the game sees time pass as if it had waited. Speech settings
 * made meanwhile are held until quiet() first finds the catch-up over. Random draws come from the
 * room's own seeded generator, not the wrapped platform's.
 */
#include "room/RoomPlatform.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "platform/SeededDraws.h"

namespace room {

using platform::Platform;

namespace {

constexpr double kMicrosPerSecond = 1e6;
constexpr double kSecondsPerDay = 86400.0;
// Longer timeouts run the clock on by this much (a thousand years) at most.
constexpr double kLongestSkipMicros = 1000.0 * 365 * kSecondsPerDay * kMicrosPerSecond;

// The date (mm-dd-yyyy) that many days later; a date it cannot read as it is.
std::string daysLater(const std::string& date, long days)
{
    unsigned month = 0;
    unsigned day = 0;
    int year = 0;
    char end = 0;
    // The trailing %c catches anything after the year: "02-28-2024" reads three fields and goes
    // on, "02-28-2024x" reads four and is returned unchanged.
    if (days <= 0 || std::sscanf(date.c_str(), "%2u-%2u-%4d%c", &month, &day, &year, &end) != 3) return date;
    const std::chrono::year_month_day given{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    // A date can read well and still not exist: 02-30-2024 stops here, where the conversion to
    // sys_days would roll it over into March.
    if (!given.ok()) return date;
    // Counting in sys_days carries over months, years and leap days: 02-28-2024 and 2 days give
    // 03-01-2024.
    const std::chrono::year_month_day later{std::chrono::sys_days{given} + std::chrono::days{days}};
    char text[16];
    std::snprintf(text, sizeof text, "%02u-%02u-%04d", static_cast<unsigned>(later.month()),
                  static_cast<unsigned>(later.day()), static_cast<int>(later.year()));
    return text;
}

}  // namespace

struct RoomPlatform::Impl {
    Impl(Platform& w, const std::vector<std::uint32_t>& seed, std::function<bool()> c);

    // Whether the catch-up holds now; the first call after it has ended hands
    // the wrapped speech what was set meanwhile, before anything else reaches it.
    bool quiet();
    void catchUpEnded();
    // A wait skipped: the clock runs on by its timeout, at least a microsecond
    // when finite, so that a caller's loop towards a deadline always gets there.
    void skip(double timeoutSeconds);
    double offsetSeconds() const { return static_cast<double>(offsetMicros) / kMicrosPerSecond; }

    // Held by reference, so the wrapped platform must outlive this one.
    Platform& wrapped;
    std::function<bool()> catchingUp;
    // What quiet() answered last; the change from true to false is how the end of a catch-up is
    // noticed.
    bool wasQuiet = false;
    // Time skipped so far, in whole microseconds. It is added to in skip() and never reduced, so
    // it cannot make monotonic() run backwards.
    std::int64_t offsetMicros = 0;
    platform::SeededDraws draws;

    // Speech set during a catch-up, for its end.
    bool recreateHeld = false;
    // Empty means not set during the catch-up, in which case the wrapped speech keeps its own
    // value.
    std::optional<int> voiceHeld;
    std::optional<int> rateHeld;
    std::optional<int> volumeHeld;

    struct RoomSpeech;
    struct RoomSound;
    struct RoomWindow;
    struct RoomClock;
    struct RoomDraws;
    // Each wrapper keeps a reference to this Impl, so the Impl must not move; RoomPlatform holds
    // it through a pointer.
    std::unique_ptr<RoomSpeech> speech;
    std::unique_ptr<RoomSound> sound;
    std::unique_ptr<RoomWindow> window;
    std::unique_ptr<RoomClock> clock;
    std::unique_ptr<RoomDraws> random;
};

struct RoomPlatform::Impl::RoomSpeech : platform::Speech {
    explicit RoomSpeech(Impl& r) : r_(r) {}
    platform::Speech& inner() const { return r_.wrapped.speech(); }

    void recreate() override
    {
        if (!r_.quiet()) return inner().recreate();
        // A new speech object starts at voice 0, rate 0 and volume 100.
        r_.recreateHeld = true;
        // Values set before the recreate would have gone with the old speech object. So
        // setRate(3), recreate(), setVoice(2) ends as a recreate and voice 2, with no rate handed
        // on.
        r_.voiceHeld.reset();
        r_.rateHeld.reset();
        r_.volumeHeld.reset();
    }
    int voiceCount() const override { return inner().voiceCount(); }
    void setVoice(int index) override
    {
        if (!r_.quiet()) return inner().setVoice(index);
        r_.voiceHeld = index;
    }
    void setRate(int rate) override
    {
        if (!r_.quiet()) return inner().setRate(rate);
        r_.rateHeld = rate;
    }
    int rate() const override
    {
        if (!r_.quiet()) return inner().rate();
        // Answers as if the held calls had already been made: the held rate, else 0 after a held
        // recreate, else the real rate.
        if (r_.rateHeld) return *r_.rateHeld;
        return r_.recreateHeld ? 0 : inner().rate();
    }
    void setVolume(int volume) override
    {
        if (!r_.quiet()) return inner().setVolume(volume);
        r_.volumeHeld = volume;
    }
    void speak(const std::string& text, int flags) override
    {
        // Text spoken during a catch-up is dropped for good, not said at its end.
        if (!r_.quiet()) inner().speak(text, flags);
    }
    // Reports silence during a catch-up, so a caller waiting for speech to finish goes straight
    // on.
    bool speaking() const override { return !r_.quiet() && inner().speaking(); }

private:
    Impl& r_;
};

struct RoomPlatform::Impl::RoomSound : platform::Sound {
    explicit RoomSound(Impl& r) : r_(r) {}
    platform::Sound& inner() const { return r_.wrapped.sound(); }

    // Loading goes through, so that a sound missing says so as it would.
    bool load(const std::string& path) override
    {
        // Called for its effect, with the answer ignored: if the catch-up has just ended, the held
        // speech settings are handed over before this call goes through. The other sound calls
        // that ignore the answer do it for the same reason.
        r_.quiet();
        return inner().load(path);
    }
    void release() override
    {
        r_.quiet();
        inner().release();
    }
    void setPosition(long sample) override
    {
        r_.quiet();
        inner().setPosition(sample);
    }
    void setVolume(int hundredthsOfDecibel) override
    {
        r_.quiet();
        inner().setVolume(hundredthsOfDecibel);
    }
    int frequency() const override
    {
        r_.quiet();
        return inner().frequency();
    }
    void setFrequency(int samplesPerSecond) override
    {
        r_.quiet();
        inner().setFrequency(samplesPerSecond);
    }
    void play(bool loop) override
    {
        // A sound started during a catch-up is not played later, even a looping one, while its
        // position, volume and frequency do reach the wrapped sound.
        if (!r_.quiet()) inner().play(loop);
    }
    bool playing() const override { return !r_.quiet() && inner().playing(); }
    void stop() override
    {
        r_.quiet();
        inner().stop();
    }

private:
    Impl& r_;
};

struct RoomPlatform::Impl::RoomWindow : platform::Window {
    explicit RoomWindow(Impl& r) : r_(r) {}
    platform::Window& inner() const { return r_.wrapped.window(); }

    void show(const std::string& caption) override
    {
        r_.quiet();
        inner().show(caption);
    }
    void setHandlers(Handlers handlers) override { inner().setHandlers(std::move(handlers)); }
    void pumpEvents() override
    {
        if (!r_.quiet()) inner().pumpEvents();
    }
    void waitEvents(double timeoutSeconds) override
    {
        // Returns at once during a catch-up, with the clock moved on instead. No events are
        // handled by such a wait.
        if (r_.quiet()) return r_.skip(timeoutSeconds);
        inner().waitEvents(timeoutSeconds);
    }
    void waitForInput(double timeoutSeconds) override
    {
        if (r_.quiet()) return r_.skip(timeoutSeconds);
        inner().waitForInput(timeoutSeconds);
    }
    int messageBox(const std::string& text) override
    {
        // The box is shown even during a catch-up, since its answer has to come from the wrapped
        // window.
        r_.quiet();
        return inner().messageBox(text);
    }
    void beep() override
    {
        if (!r_.quiet()) inner().beep();
    }

private:
    Impl& r_;
};

struct RoomPlatform::Impl::RoomClock : platform::Clock {
    explicit RoomClock(Impl& r) : r_(r) {}
    platform::Clock& inner() const { return r_.wrapped.clock(); }

    // Wraps at midnight: 86390 seconds with 20 skipped gives 10.
    double timeOfDay() const override { return std::fmod(inner().timeOfDay() + r_.offsetSeconds(), kSecondsPerDay); }
    // The day the time of day has run on into.
    std::string date() const override
    {
        // Counts the midnights passed through skipping: 86390 seconds with 20 skipped is just over
        // one day, so the date moves on by 1.
        const double days = std::floor((inner().timeOfDay() + r_.offsetSeconds()) / kSecondsPerDay);
        return daysLater(inner().date(), static_cast<long>(days));
    }
    double monotonic() const override { return inner().monotonic() + r_.offsetSeconds(); }

private:
    Impl& r_;
};

struct RoomPlatform::Impl::RoomDraws : platform::Random {
    explicit RoomDraws(Impl& r) : r_(r) {}
    // The room's draws keep to its seed.
    void reseed() override {}
    void seed(const std::vector<std::uint32_t>& words) override { r_.draws.seed(words); }
    int draw(int low, int high) override { return r_.draws.draw(low, high); }

private:
    Impl& r_;
};

RoomPlatform::Impl::Impl(Platform& w, const std::vector<std::uint32_t>& seed, std::function<bool()> c)
    : wrapped(w), catchingUp(std::move(c)), speech(std::make_unique<RoomSpeech>(*this)),
      sound(std::make_unique<RoomSound>(*this)), window(std::make_unique<RoomWindow>(*this)),
      clock(std::make_unique<RoomClock>(*this)), random(std::make_unique<RoomDraws>(*this))
{
    draws.seed(seed);
}

bool RoomPlatform::Impl::quiet()
{
    // An empty function means there is never a catch-up, and every call is passed on. Otherwise it
    // is asked afresh each time.
    const bool now = catchingUp && catchingUp();
    if (wasQuiet && !now) {
        // Cleared before the handover, so that a call to quiet() from within it could not start it
        // a second time.
        wasQuiet = false;
        catchUpEnded();
    }
    wasQuiet = now;
    return now;
}

void RoomPlatform::Impl::catchUpEnded()
{
    platform::Speech& s = wrapped.speech();
    // The recreate must come first, because it would reset a voice, rate or volume set before it.
    if (recreateHeld) s.recreate();
    if (voiceHeld) s.setVoice(*voiceHeld);
    if (rateHeld) s.setRate(*rateHeld);
    if (volumeHeld) s.setVolume(*volumeHeld);
    recreateHeld = false;
    voiceHeld.reset();
    rateHeld.reset();
    volumeHeld.reset();
}

void RoomPlatform::Impl::skip(double timeoutSeconds)
{
    // A wait without end has no timeout to add. Written as a negation, the test also turns away
    // NaN, which compares false with everything.
    if (!(timeoutSeconds < platform::kForever)) return;
    // Rounds up, so that a caller is not left just short of its deadline: 0.0000015 seconds
    // becomes 2 microseconds, while 0 or a negative timeout becomes 0 and is raised to 1 below.
    // The cap keeps the value within the range of the cast to 64 bits.
    const double micros = std::min(kLongestSkipMicros, std::ceil(std::max(0.0, timeoutSeconds) * kMicrosPerSecond));
    offsetMicros += std::max<std::int64_t>(1, static_cast<std::int64_t>(micros));
}

RoomPlatform::RoomPlatform(Platform& wrapped, const std::vector<std::uint32_t>& seed, std::function<bool()> catchingUp)
    : impl_(std::make_unique<Impl>(wrapped, seed, std::move(catchingUp)))
{
}

RoomPlatform::~RoomPlatform() = default;

platform::Speech& RoomPlatform::speech()
{
    return *impl_->speech;
}
platform::Sound& RoomPlatform::sound()
{
    return *impl_->sound;
}
platform::Window& RoomPlatform::window()
{
    return *impl_->window;
}
platform::Clock& RoomPlatform::clock()
{
    return *impl_->clock;
}
platform::Random& RoomPlatform::random()
{
    return *impl_->random;
}
platform::System& RoomPlatform::system()
{
    return impl_->wrapped.system();
}
platform::Files& RoomPlatform::files()
{
    return impl_->wrapped.files();
}
void RoomPlatform::setWrittenForms(platform::WrittenForms forms)
{
    impl_->wrapped.setWrittenForms(std::move(forms));
}
// A room's game is resumed from the room's log, never from a page.
void RoomPlatform::keepGameInPlay(const std::string&) {}
std::string RoomPlatform::gameLeftInPlay()
{
    return impl_->wrapped.gameLeftInPlay();
}
platform::JournalSink* RoomPlatform::journal()
{
    return impl_->wrapped.journal();
}
platform::Broker* RoomPlatform::broker()
{
    return impl_->wrapped.broker();
}
// Draws from the wrapped platform's generator, leaving the room's seeded sequence where it was.
platform::Random& RoomPlatform::localRandom()
{
    return impl_->wrapped.random();
}
// The same offset the clock adds; taking it from monotonic() gives back the wrapped clock's time.
double RoomPlatform::skippedSeconds() const
{
    return impl_->offsetSeconds();
}

}  // namespace room
