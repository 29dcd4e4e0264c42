#pragma once
// A file's bytes read or written whole, for setting up and checking what a
// test leaves in its scratch folder.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace testkit {

// nullopt when the file cannot be opened.
inline std::optional<std::string> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "" when the file cannot be opened.
inline std::string fileText(const std::filesystem::path& path)
{
    return readFile(path).value_or("");
}

inline void writeFile(const std::filesystem::path& path, const std::string& data)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

}  // namespace testkit
