#pragma once
// What the menu hands the speech console: its files, its texts, the sound it
// checks at start-up and the special keys it takes.

#include <cstddef>
#include <cstdint>

#include "speech_console/Program.h"

namespace menu {

// The title music, as the start-up check holds it: its size, and the result
// of reading it as a text of comma- or line-separated fields. It is made by
// sounds/make_sounds at build time, the same bytes on every build, and
// tests/sounds checks that these still match: change the recording, change
// them here.
constexpr std::uintmax_t kZindle1Size = 105884;  // 22050 Hz, 52920 samples, 2.40 s
constexpr long kZindle1Fields = 2228;
constexpr std::size_t kZindle1LastFieldLength = 535;

console::Program consoleProgram();

}  // namespace menu
