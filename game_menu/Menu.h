#pragma once
// The talking game menu: lists the programs of its folder, announces them and
// starts the chosen one.

#include <string>
#include <vector>

#include "platform/Keys.h"
#include "platform/Platform.h"

namespace menu {

using platform::Key;

struct Entry {
    std::string name;      // lower case, without extension: what a letter finds
    std::string spoken;    // what announces it: the name, unless that is the exit entry's
    std::string fileName;  // as on disk
};

// The programs of folder (the platform's program files) except the menu
// itself, sorted by their whole lower-case names, byte by byte.
std::vector<Entry> listPrograms(platform::Files& files, const std::string& folder);

// The whole menu, from its window to its end.
void run(platform::Platform& platform);

}  // namespace menu
