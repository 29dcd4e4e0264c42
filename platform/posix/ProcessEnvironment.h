#pragma once
// Environment variables that this process sets for the libraries it loads
// and for nobody else: the programs it starts get the environment as it
// would be without them.

#include <string>
#include <vector>

namespace platform::posix {

// Sets `name` for this process. Call it while no other thread reads the
// environment: at start-up, before the threads that load libraries start.
void setForThisProcess(const std::string& name, const std::string& value);

// The environment of a program this process starts, "NAME=value" strings:
// the current one, with what setForThisProcess changed as it was before.
std::vector<std::string> environmentForPrograms();

}  // namespace platform::posix
