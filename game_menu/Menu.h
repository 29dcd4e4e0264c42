#pragma once
// The talking game menu: lists the programs of its folder, announces them and
// starts the chosen one.

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace menu {

struct Entry {
    std::string spoken;    // lower case, without extension
    std::string fileName;  // as on disk
};

// The programs of folder, sorted by their spoken names: every executable
// regular file except hidden files, shared libraries and the menu itself.
std::vector<Entry> listPrograms(const std::string& folder);

// The whole menu, from its window to its end.
void run(platform::Platform& platform);

}  // namespace menu
