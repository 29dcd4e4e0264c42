#pragma once
// File operations that need more than the standard library offers.

#include <string>

namespace platform::files {

// A regular file that the user may execute.
bool isExecutableFile(const std::string& path);

// Writes data to a temporary file in the same folder, flushes it to disk and
// renames it over path, so the old copy stays whole until the new one is.
bool writeFileAtomic(const std::string& path, const std::string& data);

std::string currentDirectory();
bool changeDirectory(const std::string& path);

}  // namespace platform::files
