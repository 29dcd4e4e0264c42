#pragma once
// Files found without regard to the case of their names, as the programs'
// files always were.

#include <optional>
#include <string>

namespace console::files {

// The path of the entry of folder whose name equals name in lower case, or
// "" when there is none.
std::string find(const std::string& folder, const std::string& name);
// The path to write name to in folder: the existing file's own name when
// there is one, else the name in lower case.
std::string pathFor(const std::string& folder, const std::string& name);
std::optional<std::string> read(const std::string& path);
// Joins lines, each ended by CR LF.
std::string crlfLines(const std::initializer_list<std::string>& lines);

}  // namespace console::files
