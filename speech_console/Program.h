#pragma once
// What a program hands the console at construction: its own files, texts and
// sounds, the special keys it takes, and its rules, where the shared
// routines go its own way. The console holds nothing of either program but
// this.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Keys.h"
#include "speech_console/ProgramRules.h"

namespace console {

// A recording the start-up check holds to its size, found in the current
// directory. With fields set, its bytes read as a text of comma- or
// line-separated fields must also give that count and last field length.
struct CheckedSound {
    std::string file;
    std::uintmax_t bytes = 0;
    long fields = 0;  // 0: the size alone is checked
    std::size_t lastFieldLength = 0;
};

struct Program {
    // --- Files in the data folder -------------------------------------------
    std::string settingsFile;
    // The settings file holds a secret (a password): it is written readable
    // by its owner alone.
    bool settingsOwnerOnly = false;
    // Written once, when the data folder does not hold it yet.
    std::string readmeFile;
    std::string readme;
    // The log and its heading for a given date; "" when the program keeps none.
    std::string logFile;
    std::function<std::string(const std::string& date)> logHeading;
    // What the start-up warning says cannot be kept ("settings").
    std::string unkeptThings;

    // How the shared routines go for this program; never null.
    std::shared_ptr<const ProgramRules> rules;

    // --- Keys ---------------------------------------------------------------
    // The settings and help keys that run a routine (of Control, F2, F3,
    // F11 and F12).
    std::vector<platform::Key> specialKeys;

    // --- Texts read aloud by F2 and F3 --------------------------------------
    std::string instructions;
    std::string specialKeyHelp;
    // A line said after that list, for keys of the program's own; "" for none.
    std::string specialKeyAfterword;

    // --- Sounds -------------------------------------------------------------
    std::vector<CheckedSound> checkedSounds;
    // The pause after the message about damaged sounds.
    double pauseAfterDamagedSounds = 0;
    // Loops while a voice gets ready.
    std::string voiceChime;
    // F11 plays it as the sample of the sound volume.
    std::string volumeSample;
    // What F11 says while players are still sitting down.
    std::string volumesNotYet;
    // F11's prompts: a seat's speech volume (the seat's name and number
    // given), then the sound volume.
    std::function<std::string(const std::string& name, int seat)> seatVolumePrompt;
    std::string soundVolumePrompt;
};

}  // namespace console
