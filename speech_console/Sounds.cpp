/*
 * Loads and plays recordings through the platform's sound object, and checks the program's listed
 * recordings against their expected sizes and fields. play, playLooped and the voice chime share
 * loadAtSoundVolume, which loads first and then sets position, volume and frequency on what was
 * loaded. Playback looks in the program folder, the check in the current directory.
 */
#include "speech_console/Console.h"
#include "speech_console/Contact.h"
#include "speech_console/Files.h"
#include "speech_console/Pacing.h"
#include "speech_console/SoundFiles.h"
#include "speech_console/Text.h"

namespace console {

namespace {

// The file exists in the current directory and has this size.
bool hasSize(platform::Files& disk, const std::string& name, std::uintmax_t bytes)
{
    const std::string path = disk.find(".", name);
    return !path.empty() && disk.fileSize(path) == bytes;
}

}  // namespace

bool Console::loadSound(const std::string& name)
{
    std::string file = name;
    // The length test must come first: for a name under 4 bytes, size() - 4 would wrap round and
    // substr would throw.
    if (text::lower(file).size() < 4 || text::lower(file).substr(file.size() - 4) != ".wav") file += ".wav";
    const std::string folder = platform_.system().programFolder();
    std::string path = platform_.files().find(folder, file);
    // Not found: the plain path is still tried, so that load gives the result.
    if (path.empty()) path = folder + "/" + file;
    return platform_.sound().load(path);
}

void Console::loadAtSoundVolume(const std::string& name, int frequency)
{
    platform::Sound& sound = platform_.sound();
    loadSound(name);
    sound.setPosition(0);
    sound.setVolume(settings_.soundVolume());
    sound.setFrequency(frequency);
}

void Console::loadVoiceChime()
{
    loadAtSoundVolume(program_.voiceChime, kVoiceChimeFrequency);
}

void Console::play(const std::string& name)
{
    platform::Sound& sound = platform_.sound();
    clearKeys();
    loadAtSoundVolume(name, sounds_.frequency());
    sound.play(false);
    // Keys are handled meanwhile but do not cut the sound short.
    pumpUntil([&] { return !sound.playing(); }, EndsOn::AnyEvent);
    sound.stop();
    sound.release();
}

void Console::playLooped(const std::string& name)
{
    clearKeys();
    // Unlike play, nothing here waits, stops or releases: that is left to the caller.
    loadAtSoundVolume(name, sounds_.frequency());
    platform_.sound().play(true);
}

bool Console::soundsWhole()
{
    platform::Files& disk = platform_.files();
    for (const CheckedSound& checked : program_.checkedSounds) {
        if (!hasSize(disk, checked.file, checked.bytes)) return false;
        // Cheapest test first: the contents are read only when the size fits and a field count is
        // set.
        if (checked.fields == 0) continue;
        const auto data = disk.readHead(disk.find(".", checked.file), checked.bytes);
        if (!data) return false;
        const sound_files::FieldCount count = sound_files::countFields(*data);
        if (count.fields != checked.fields || count.lastFieldLength != checked.lastFieldLength) return false;
    }
    return true;
}

void Console::sayDamagedSounds()
{
    say(std::string("sorry, but one or more of the sound files seem to be corrupt.") + contact::kSpokenAddress);
    pauseFor(kBeforeSpelledAddressPause);
    say(contact::kSpelledAddress);
    if (program_.pauseAfterDamagedSounds > 0) pauseFor(program_.pauseAfterDamagedSounds);
}

}  // namespace console
