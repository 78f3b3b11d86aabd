/*
 * Asks the system for facts about the process and its host, each through a fixed stack buffer
 * whose text is copied into a string.
 */
#include "platform/ProgramFile.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace platform {

std::optional<std::string> ProgramPath()
{
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length < 0)
        return std::nullopt;
    // readlink cuts a long target silently, so a completely filled buffer counts as too long, not
    // as a path.
    if (static_cast<size_t>(length) == sizeof buffer) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    return std::string(buffer, static_cast<size_t>(length));
}

std::string CurrentDirectory()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::optional<std::string> ComputerName()
{
    char buffer[HOST_NAME_MAX + 1] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == '\0')
        return std::nullopt;
    return std::string(buffer);
}

}  // namespace platform
