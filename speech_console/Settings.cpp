#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "speech_console/Console.h"
#include "speech_console/Files.h"
#include "speech_console/Pacing.h"
#include "speech_console/Text.h"

namespace console {

using platform::Speech;

namespace {

// How the arrow keys step one volume. A step that reaches the top says
// "maximum"; the speech volume says "minimum" on reaching the bottom, the
// sound volume only on passing it, as they always have.
struct VolumeSteps {
    int step;
    int low;
    int high;
    bool minimumOnReachingLow;
};

constexpr VolumeSteps kSeatVolumeSteps{kSeatVolumeStep, kSilentSeatVolume, kFullSeatVolume, true};
constexpr VolumeSteps kSoundVolumeSteps{kSoundVolumeStep, kQuietestSoundVolume, kFullSoundVolume, false};

// One press of Up (or Down) on volume, kept in its range; the word that says
// what the press did.
std::string stepVolume(int& volume, bool up, const VolumeSteps& steps)
{
    if (up) {
        volume += steps.step;
        const char* word = volume >= steps.high ? " volume maximum " : " volume higher ";
        volume = std::min(volume, steps.high);
        return word;
    }
    volume -= steps.step;
    const bool minimum = steps.minimumOnReachingLow ? volume <= steps.low : volume < steps.low;
    const char* word = minimum ? " volume minimum " : " volume lower ";
    volume = std::max(volume, steps.low);
    return word;
}

}  // namespace

bool Console::startVoices()
{
    platform::Speech& speech = platform_.speech();
    speech.recreate();
    const int count = speech.voiceCount();
    if (count == 0) {
        keys_.setLast(platform::keyOf(
            platform_.window().messageBox("Sorry but I couldn't find any voices to use\rPlease contact Tav Corvan")));
        return false;
    }
    settings_.setLastVoice(count - 1);
    return true;
}

void Console::countVoicesAgain()
{
    // A speech server started since start-up adds its voices after the
    // others; none is ever taken away.
    settings_.setLastVoice(std::max(settings_.lastVoice(), platform_.speech().voiceCount() - 1));
}

void Console::readSettings()
{
    platform::Files& disk = platform_.files();
    const int voices = platform_.speech().voiceCount();
    for (const std::string& folder : {disk.currentDirectory(), dataFolder_}) {
        if (folder.empty()) continue;
        const std::string path = disk.find(folder, program_.settingsFile);
        if (path.empty()) continue;
        // Only a regular file, and only its head: a folder, a FIFO or a
        // device of that name is no settings file.
        const auto data = disk.readHead(path, files::kSettingsBytes);
        if (!data) continue;
        rules().settingsFound(*this);

        // Each usable value replaces what was there; a voice that is not
        // installed (any more) is voice 0.
        const std::vector<std::string> lines = files::splitLines(*data);
        long long voice = 0;
        if (!lines.empty() && text::parseNumber(lines[0], voice)) {
            settings_.setVoice(voice >= 0 && voice < voices ? static_cast<int>(voice) : kDefaultVoice);
        }
        // The rate has no bound but the engine's.
        const auto rate =
            files::settingValue(lines, 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (rate) settings_.setRate(*rate);
        rules().readSettingsAfterRate(lines, *this);
    }
}

bool Console::writeSettings()
{
    const std::string data = rules().settingsText(*this);
    // Before the data folder is known there is nowhere to write to.
    if (dataFolder_.empty()) return true;
    platform::Files& disk = platform_.files();
    const auto readers =
        program_.settingsOwnerOnly ? platform::Files::Readers::OwnerOnly : platform::Files::Readers::Usual;
    return disk.writeAtomic(files::pathFor(disk, dataFolder_, program_.settingsFile), data, readers);
}

void Console::saveSettings()
{
    if (writeSettings() || settingsFailureSaid_) return;
    // Once a run: a full or read-only disk stays so.
    settingsFailureSaid_ = true;
    say("sorry, but the settings could not be saved");
}

AfterRoutine Console::changeVoice()
{
    return rules().changeVoice(*this);
}

AfterRoutine Console::adjustRate()
{
    platform::Speech& speech = platform_.speech();
    // Only where the game allows it.
    if (!gates_.specialKeys()) return AfterRoutine::Nothing;
    stopSpeech();
    for (bool announce = true;;) {
        // Say how it works and where the rate stands.
        if (announce) {
            clearKeys();
            speech.setRate(settings_.rate());
            speech.speak("to adjust the speech rate, use the arrow keys and then press enter", Speech::kQueue);
            speech.speak(std::to_string(settings_.rate()), Speech::kQueue);
        }
        keys_.clearLast();
        pumpUntil([this] { return keys_.last() != Key::None; }, EndsOn::KeyPress);
        if (keys_.last() == Key::Up || keys_.last() == Key::Down) {
            // A rate read from a file may stand at the end of an int: there
            // it goes no further.
            const int rate = settings_.rate();
            if (keys_.last() == Key::Up && rate < std::numeric_limits<int>::max()) settings_.setRate(rate + 1);
            if (keys_.last() == Key::Down && rate > std::numeric_limits<int>::min()) settings_.setRate(rate - 1);
            speech.setRate(settings_.rate());
            speech.speak("", Speech::kPurge);
            speech.speak(std::to_string(settings_.rate()), Speech::kQueue);
            announce = false;
            continue;
        }
        if (keys_.last() == Key::Enter) break;
        announce = true;
    }
    // Back to what was waiting.
    clearKeys();
    if (game_) game_->setSeatRate(currentPlayer(), settings_.rate());
    return rules().rateSet(*this);
}

AfterRoutine Console::adjustVolumes()
{
    platform::Speech& speech = platform_.speech();
    platform::Sound& sound = platform_.sound();
    // Only where the game allows it.
    if (!gates_.specialKeys()) return AfterRoutine::Nothing;
    clearKeys();
    stopSpeech();
    // Not while players are still sitting down.
    if (!gates_.everyoneSeated()) {
        say(program_.volumesNotYet);
        return AfterRoutine::SayPromptAgain;
    }
    // The step sound is the sample for the sound volume.
    loadAtSoundVolume(program_.volumeSample, sounds_.frequency());

    // Every player's speech volume, heard in their own voice.
    for (int seat = 1; seat <= playerCount(); ++seat) {
        recreateVoice(seatVoice(seat), settings_.rate(), settings_.seatVolume(seat));
        bool prompt = true;
        for (;;) {
            if (prompt) {
                sayQueued(program_.seatVolumePrompt(playerName(seat), seat));
            }
            // After a step, the next key may already have been pressed: it
            // counts, as every key typed fast does.
            if (prompt) {
                clearKeys();
                waitForKey();
            } else {
                nextKey();
            }
            if (keys_.last() == Key::Up || keys_.last() == Key::Down) {
                int volume = settings_.seatVolume(seat);
                const std::string word = stepVolume(volume, keys_.last() == Key::Up, kSeatVolumeSteps);
                settings_.setSeatVolume(seat, volume);
                speech.setVolume(volume);
                sayWith(word, Speech::kQueue, PendingKeys::Kept);
                prompt = false;
                continue;
            }
            if (keys_.last() == Key::Enter) break;
            if (!taken().promptAgain) echoKey();
            prompt = true;
        }
    }

    // Back to the current player's voice.
    const int seat = currentPlayer();
    recreateVoice(seatVoice(seat), settings_.rate(), settings_.seatVolume(seat));

    // The sound volume, with the step sound as the sample.
    clearKeys();
    bool prompt = true;
    for (;;) {
        if (prompt) {
            clearKeys();
            sayQueued(program_.soundVolumePrompt);
            waitForKey();
        } else {
            // A key pressed while the sample played, or typed ahead, counts.
            if (keys_.last() == Key::None) pumpUntil([this] { return keys_.last() != Key::None; }, EndsOn::KeyPress);
            stopSpeech();
        }
        if (keys_.last() == Key::Up || keys_.last() == Key::Down) {
            int volume = settings_.soundVolume();
            const std::string word = stepVolume(volume, keys_.last() == Key::Up, kSoundVolumeSteps);
            settings_.setSoundVolume(volume);
            sayWith(word, Speech::kQueue, PendingKeys::Kept);
            dropKey();
            sound.setPosition(0);
            sound.setVolume(settings_.soundVolume());
            sound.play(false);
            pumpUntil([&] { return !sound.playing() || keys_.last() != Key::None; }, EndsOn::AnyEvent);
            prompt = false;
            continue;
        }
        if (keys_.last() == Key::Enter) break;
        if (!taken().promptAgain) echoKey();
        prompt = true;
    }

    clearKeys();
    sound.release();
    return AfterRoutine::SayPromptAgain;
}

}  // namespace console
