#pragma once
// Where the shared routines go a program's own way: each program implements
// this (board_game/ConsoleProgram.cpp, game_menu/ConsoleProgram.cpp) and
// hands it to the console in its console::Program. The console calls it and
// knows nothing else of how either program goes.

#include <string>
#include <vector>

namespace console {

class Console;
enum class AfterRoutine;

class ProgramRules {
public:
    virtual ~ProgramRules() = default;

    // --- Settings -----------------------------------------------------------
    // The settings file's text, as the program keeps it: the voice and the
    // rate on its first two lines, and whatever else it keeps after them.
    virtual std::string settingsText(Console& con) const = 0;
    // What the program keeps in the settings file after the voice and the
    // rate, read from the file's lines into the console; a line that is
    // not usable leaves its setting as it was.
    virtual void readSettingsAfterRate(const std::vector<std::string>& lines, Console& con) const = 0;
    // A settings file was found at start-up.
    virtual void settingsFound(Console& con) const = 0;
    // F12: the routine that changes the voice, with what it leaves to the
    // prompt it interrupted.
    virtual AfterRoutine changeVoice(Console& con) const = 0;
    // Control's routine once the rate is set and the keys cleared: what it
    // leaves to the prompt it interrupted.
    virtual AfterRoutine rateSet(Console& con) const = 0;

    // --- Keys ---------------------------------------------------------------
    // The special keys act from the start, before anything allows them.
    virtual bool specialKeysFromStart() const = 0;
    // say and sayQueued forget the keys typed before them.
    virtual bool speakingForgetsKeys() const = 0;
    // clearKeys forgets every press typed ahead, not only the key in hand.
    virtual bool clearingForgetsTypeAhead() const = 0;
};

}  // namespace console
