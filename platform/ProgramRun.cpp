/*
 * Builds the environment, starts the child, reaps it and then ends its group, turning a failed
 * start or wait into errno and an empty result.
 */
#include "platform/ProgramRun.h"

#include <sys/wait.h>

#include <cerrno>
#include <system_error>

#include "platform/ChildSpawn.h"

namespace platform {

std::optional<int> RunProgram(const std::vector<std::string>& argv, const EnvironmentAdditions& additions,
                              AtStop atStop)
{
    if (argv.empty()) {
        errno = EINVAL;
        return std::nullopt;
    }
    const std::vector<std::string> environment = BuildEnvironment(additions);
    pid_t child = 0;
    try {
        child = StartChild({.argv = argv,
                            .searchPath = true,
                            .environment = &environment,
                            .runsThroughStop = atStop == AtStop::RunsOn});
    } catch (const std::system_error& error) {
        errno = error.code().value();
        return std::nullopt;
    }
    int status = 0;
    const pid_t reaped = ReapChild(child, &status, true);
    // Saved because EndChildGroup, which runs even after a failed wait, may change errno.
    const int waitError = errno;
    EndChildGroup(child);
    if (reaped < 0) {
        errno = waitError;
        return std::nullopt;
    }
    // A child ended by SIGKILL (9) gives 137; a program that itself exits with 137 looks the same
    // to the caller.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace platform
