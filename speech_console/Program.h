#pragma once
// What a program hands the console at construction: its own files, texts and
// sounds, the special keys it takes, and the few ways it wants the shared
// routines to go. The console holds nothing of either program but this.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Keys.h"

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
    // Written once, when the data folder does not hold it yet.
    std::string readmeFile;
    std::string readme;
    // The log and its heading for a given date; "" when the program keeps none.
    std::string logFile;
    std::function<std::string(const std::string& date)> logHeading;
    // What the start-up warning says cannot be kept ("settings").
    std::string unkeptThings;

    // --- Settings -----------------------------------------------------------
    // The settings file holds the first seat's voice (nothing before anybody
    // has sat down), the rate, the sound volume and every seat's speech
    // volume; otherwise only the voice and the rate.
    bool settingsCarrySeats = false;
    // A settings file found means a returning player: yes/no questions
    // start on no.
    bool settingsFoundAnswersNo = false;
    // Control and F12 save the settings as they end.
    bool saveSettingsAtOnce = false;

    // --- Keys ---------------------------------------------------------------
    // The settings and help keys that run a routine (of Control, F2, F3,
    // F11 and F12).
    std::vector<platform::Key> specialKeys;
    // The special keys act from the start, before anything turns them on.
    bool specialKeysFromStart = false;
    // say and sayQueued forget the keys typed before them.
    bool speakingClearsKeys = false;
    // clearKeys forgets every press typed ahead, not only the key in hand.
    bool clearingDrainsKeys = false;
    // After Control the last prompt is spoken again; otherwise the key
    // state reads F1 and the waiting prompt repeats itself.
    bool rateRepeatsLastPrompt = false;
    // F12 chooses the current seat's voice, presenting every voice from the
    // first with the chime; otherwise it steps on from the voice in use over
    // the sound that is loaded.
    bool voicePerSeat = false;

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
};

}  // namespace console
