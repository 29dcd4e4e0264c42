#pragma once
// What the start-up checks expect of the sound recordings: the
// size in bytes of each tested file, and for the menu's title music the result
// of reading it as a text file of comma- or line-separated fields.
//
// The recordings are made by sounds/make_sounds at build time, the same bytes
// on every build; these constants match them, and tests/sounds checks that
// they still do. Change a recording, change its constants here.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console::sound_files {

// Sizes are std::uintmax_t, the type of std::filesystem::file_size.

// checkGameSounds (board game): vorraspin, vorrastep, vorrattl, in that order.
constexpr std::uintmax_t kVorraspinSize = 54066;   // 11025 Hz, 27011 samples, 2.45 s
constexpr std::uintmax_t kVorrastepSize = 4454;    // 11025 Hz, 2205 samples, 0.20 s
constexpr std::uintmax_t kVorrattlSize = 203564;   // 11025 Hz, 101760 samples, 9.23 s

// checkMenuSound (menu): zindle1.wav.
constexpr std::uintmax_t kZindle1Size = 105884;    // 22050 Hz, 52920 samples, 2.40 s
constexpr long kZindle1Fields = 2228;
constexpr std::size_t kZindle1LastFieldLength = 535;

struct FieldCount {
    long fields;                  // separators + 1
    std::size_t lastFieldLength;  // bytes after the last separator
};

// Reads bytes from start to end as a text of fields separated by ',', '\n'
// or '\r', a "\r\n" counting as one separator. An empty text is one empty
// field.
FieldCount countFields(std::string_view bytes);

}  // namespace console::sound_files
