#pragma once
// The speech console's pauses and sound numbers, each standing here once
// with its reason, as board_game/Rules.h has the game's. What the settings
// start with stands in speech_console/ConsoleState.h.

namespace console {

// --- Pauses (seconds) -------------------------------------------------------

// A voice chosen or the rate set: a breath before the prompt the setting
// interrupted is said again, so that it stands apart from the setting's
// last word.
constexpr double kAfterSettingPause = 0.2;
// Where the rate setting says the waiting prompt again itself (the game's),
// at the new rate, it waits longer first.
constexpr double kBeforeLastPromptPause = 0.4;
// A reading (the instructions, the special keys) has been queued: a breath
// before the wait that any key ends, so that the reading is under way when
// that wait first asks whether speech still runs.
constexpr double kBeforeReadingWaitPause = 0.1;
// Between the damaged sounds' message and the address spelled out after it.
constexpr double kBeforeSpelledAddressPause = 0.2;

// --- Speech -----------------------------------------------------------------

// A key's echo is said this many rate steps faster than the speech, so that
// it is short.
constexpr int kEchoRateSteps = 5;
// A speech volume runs from silent to full (the engine's 0 to 100); one
// press of an arrow key moves it this much.
constexpr int kSilentSeatVolume = 0;
constexpr int kFullSeatVolume = 100;
constexpr int kSeatVolumeStep = 5;

// --- Sounds -----------------------------------------------------------------

// The sound volume is an attenuation in hundredths of a decibel, from full
// loudness down to 50 dB below, in the settings file as at the keys; one
// press of an arrow key moves it by one decibel.
constexpr int kFullSoundVolume = 0;
constexpr int kQuietestSoundVolume = -5000;
constexpr int kSoundVolumeStep = 100;
// The voice chime plays at its recording's own rate, whatever rate the step
// and spin sounds stand at.
constexpr int kVoiceChimeFrequency = 22050;

}  // namespace console
