/*
 * Keeps one pending program name: a later known name replaces it, an unknown one leaves it, taking
 * empties it.
 */
#include "platform/web/PagePrograms.h"

#include <algorithm>

namespace platform::web {

bool PagePrograms::start(const std::string& name)
{
    if (std::find(names_.begin(), names_.end(), name) == names_.end()) return false;
    started_ = name;
    return true;
}

std::string PagePrograms::takeStarted()
{
    return std::exchange(started_, "");
}

}  // namespace platform::web
