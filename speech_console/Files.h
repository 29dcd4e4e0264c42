#pragma once
// The programs' files, found without regard to the case of their names as
// they always were, and written in the text form they always had.

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace console::files {

// The most of a settings file that is read: more is not a settings file.
constexpr std::size_t kSettingsBytes = 4096;

// The path to write name to in folder: the existing file's own name when
// there is one, else the name in lower case.
std::string pathFor(platform::Files& files, const std::string& folder, const std::string& name);
// Joins lines, each ended by CR LF.
std::string crlfLines(const std::initializer_list<std::string>& lines);
// The lines of a text: ended by CR LF, LF or CR alone; a leading UTF-8
// byte-order mark dropped.
std::vector<std::string> splitLines(const std::string& text);
// The value of a settings file's line i when it holds a number from low to
// high. An empty line reads as 0 where 0 is a setting of its own; for a
// volume it would silence a player, so there (emptyIsZero false) it counts
// as unusable.
std::optional<int> settingValue(const std::vector<std::string>& lines, std::size_t i, long long low, long long high,
                                bool emptyIsZero = true);

}  // namespace console::files
