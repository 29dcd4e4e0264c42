#pragma once
// What the game hands the speech console: its files, its texts, the sounds
// it checks at start-up and the special keys it takes.

#include <cstdint>

#include "speech_console/Program.h"

namespace game {

// The recordings the start-up check holds to their sizes. They are made by
// sounds/make_sounds at build time, the same bytes on every build, and
// tests/sounds checks that these still match: change a recording, change
// its size here.
constexpr std::uintmax_t kVorraspinSize = 54066;  // 11025 Hz, 27011 samples, 2.45 s
constexpr std::uintmax_t kVorrastepSize = 4454;   // 11025 Hz, 2205 samples, 0.20 s
constexpr std::uintmax_t kVorrattlSize = 203564;  // 11025 Hz, 101760 samples, 9.23 s

console::Program consoleProgram();

}  // namespace game
