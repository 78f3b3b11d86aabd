#include "platform/ShellCommand.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

std::optional<int> RunShellCommand(const std::string& commandLine)
{
    std::string shell = "/bin/sh";
    std::string option = "-c";
    std::string command = commandLine;
    char* arguments[] = {shell.data(), option.data(), command.data(), nullptr};
    pid_t child = 0;
    int error = posix_spawn(&child, shell.c_str(), nullptr, nullptr, arguments, environ);
    if (error != 0) {
        errno = error;
        return std::nullopt;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace platform
