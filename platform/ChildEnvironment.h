#pragma once
// The environment a child starts with: the scheduler's own, with the pairs
// its owner adds (so values meant for one child never enter the scheduler's
// environment).

#include <string>
#include <utility>
#include <vector>

namespace platform {

using EnvironmentAdditions = std::vector<std::pair<std::string, std::string>>;

// "NAME=value" entries of the scheduler's environment, an addition in place
// of a variable of the same name, the other additions after them.
std::vector<std::string> BuildEnvironment(const EnvironmentAdditions& additions);

}  // namespace platform
