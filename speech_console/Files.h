#pragma once
// The programs' files, found without regard to the case of their names as
// they always were, and written in the text form they always had.

#include <initializer_list>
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

}  // namespace console::files
