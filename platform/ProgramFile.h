#pragma once
// Where the running program lives, and the machine's name.

#include <optional>
#include <string>

namespace platform {

// Full path of the running program; nothing, with errno set, when the
// system cannot tell.
std::optional<std::string> ProgramPath();

// The current directory; empty when it cannot be determined.
std::string CurrentDirectory();

// The machine's host name; nothing when the system gives none.
std::optional<std::string> ComputerName();

}  // namespace platform
