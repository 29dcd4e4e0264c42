#pragma once
// Where the shared routines go a program's own way: each program implements
// this (board_game/ConsoleProgram.cpp, game_menu/ConsoleProgram.cpp) and
// hands it to the console in its console::Program. The console calls it and
// knows nothing else of how either program goes.

namespace console {

class Console;
enum class AfterRoutine;

class ProgramRules {
public:
    virtual ~ProgramRules() = default;

    // --- Settings -----------------------------------------------------------
    // The settings file holds, after the voice and the rate, the sound
    // volume and every seat's speech volume; its voice line then stays empty
    // until somebody has sat down.
    virtual bool settingsHoldVolumes() const = 0;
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
