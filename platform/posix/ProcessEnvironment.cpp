/*
 * Keeps the value each variable had before this process first set it, so that a started program
 * gets the old values while this process uses the new ones. Both functions hold one mutex over
 * that record.
 */
#include "platform/posix/ProcessEnvironment.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

extern char** environ;

namespace platform::posix {

namespace {

std::mutex environmentMutex;
// The variables set for this process alone, and their values before.
std::map<std::string, std::optional<std::string>>& ownVariables()
{
    static std::map<std::string, std::optional<std::string>> variables;
    return variables;
}

}  // namespace

void setForThisProcess(const std::string& name, const std::string& value)
{
    std::lock_guard lock(environmentMutex);
    auto& own = ownVariables();
    // Only the first call for a name records it: on a second, getenv would return the value set
    // here.
    if (!own.contains(name)) {
        const char* before = std::getenv(name.c_str());
        own[name] = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
    }
    setenv(name.c_str(), value.c_str(), 1);
}

std::vector<std::string> environmentForPrograms()
{
    std::lock_guard lock(environmentMutex);
    const auto& own = ownVariables();
    std::vector<std::string> result;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (own.contains(text.substr(0, text.find('=')))) continue;
        result.push_back(text);
    }
    // Names that had no value before are left out altogether, not passed as empty.
    for (const auto& [name, before] : own)
        if (before) result.push_back(name + "=" + *before);
    return result;
}

}  // namespace platform::posix
