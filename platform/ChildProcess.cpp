#include "platform/ChildProcess.h"

#include "platform/ManualResetEvent.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {
namespace {

std::vector<std::string> BuildEnvironment(const EnvironmentAdditions& additions)
{
    std::vector<std::string> block;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& [addName, value] : additions) {
            replaced = replaced || addName == name;
        }
        if (!replaced) {
            block.push_back(std::move(text));
        }
    }
    for (const auto& [name, value] : additions) {
        block.push_back(name + "=" + value);
    }
    return block;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Owns the spawn attribute objects for the duration of one start.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

void AddOutputFiles(posix_spawn_file_actions_t& actions, const OutputFiles& files)
{
    constexpr int flags = O_WRONLY | O_CREAT | O_TRUNC;
    posix_spawn_file_actions_addopen(&actions, 1, files.output.c_str(), flags, 0666);
    if (files.error == files.output) {
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, files.error.c_str(), flags, 0666);
    }
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const EnvironmentAdditions& additions,
                           const OutputFiles* files)
{
    if (argv.empty()) {
        throw std::system_error(EINVAL, std::generic_category(), "No program to start");
    }
    int pipeEnds[2] = {-1, -1};
    if (files == nullptr && pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "Cannot create the output pipe");
    }
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    if (files != nullptr) {
        AddOutputFiles(setup.actions, *files);
    } else {
        posix_spawn_file_actions_adddup2(&setup.actions, pipeEnds[1], 1);
        posix_spawn_file_actions_adddup2(&setup.actions, pipeEnds[1], 2);
    }

    // The child leads its own group, so that killing the group reaches
    // everything it started, and it starts with default signal handling
    // and an empty mask whatever the scheduler's threads block.
    sigset_t empty;
    sigemptyset(&empty);
    sigset_t defaults;
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setsigmask(&setup.attributes, &empty);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = BuildEnvironment(additions);
    auto argumentPointers = Pointers(arguments);
    auto environmentPointers = Pointers(environment);
    int result = posix_spawn(&pid_, argv[0].c_str(), &setup.actions, &setup.attributes, argumentPointers.data(),
                             environmentPointers.data());
    if (pipeEnds[1] >= 0) {
        close(pipeEnds[1]);
    }
    if (result != 0) {
        if (pipeEnds[0] >= 0) {
            close(pipeEnds[0]);
        }
        pid_ = -1;
        throw std::system_error(result, std::generic_category(), "Cannot start " + argv[0]);
    }
    outputPipe_ = pipeEnds[0];
}

ChildProcess::~ChildProcess()
{
    Kill();
    if (outputPipe_ >= 0) {
        close(outputPipe_);
    }
}

void ChildProcess::Drain(int timeoutMilliseconds)
{
    if (outputPipe_ < 0) {
        if (timeoutMilliseconds > 0) {
            usleep(static_cast<useconds_t>(timeoutMilliseconds) * 1000);
        }
        return;
    }
    pollfd descriptor {outputPipe_, POLLIN, 0};
    if (poll(&descriptor, 1, timeoutMilliseconds) <= 0) {
        return;
    }
    char buffer[4096];
    ssize_t count = read(outputPipe_, buffer, sizeof buffer);
    if (count > 0) {
        output_.append(buffer, static_cast<size_t>(count));
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        // Every writer has gone (the child and whatever inherited its output).
        close(outputPipe_);
        outputPipe_ = -1;
    }
}

void ChildProcess::DrainAvailable()
{
    // Collect what the child wrote before it ended, without waiting for
    // anything it may have left running with the pipe open.
    while (outputPipe_ >= 0) {
        pollfd descriptor {outputPipe_, POLLIN, 0};
        if (poll(&descriptor, 1, 0) <= 0) {
            return;
        }
        Drain(0);
    }
}

bool ChildProcess::Reap(bool block)
{
    if (exitCode_ || pid_ < 0) {
        return true;
    }
    int status = 0;
    pid_t result;
    do {
        result = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result != pid_) {
        return false;
    }
    exitCode_ =
        WIFEXITED(status) ? static_cast<uint32_t>(WEXITSTATUS(status)) : static_cast<uint32_t>(128 + WTERMSIG(status));
    return true;
}

ChildProcess::WaitResult ChildProcess::Wait(std::optional<std::chrono::milliseconds> limit,
                                            const ManualResetEvent* other, int* errorCode)
{
    constexpr int stepMilliseconds = 10;
    const auto deadline = std::chrono::steady_clock::now() + limit.value_or(std::chrono::milliseconds(0));
    while (true) {
        if (pid_ < 0) {
            if (errorCode != nullptr) {
                *errorCode = ECHILD;
            }
            return WaitResult::Failed;
        }
        if (Reap(false)) {
            DrainAvailable();
            return WaitResult::Exited;
        }
        if (other != nullptr && other->IsSet()) {
            return WaitResult::OtherSignalled;
        }
        if (limit && std::chrono::steady_clock::now() >= deadline) {
            return WaitResult::TimedOut;
        }
        Drain(stepMilliseconds);
    }
}

bool ChildProcess::HasExited()
{
    return Reap(false);
}

bool ChildProcess::Kill()
{
    if (pid_ < 0 || Reap(false)) {
        return true;
    }
    bool killed = kill(-pid_, SIGKILL) == 0 || kill(pid_, SIGKILL) == 0;
    Reap(true);
    return killed;
}

}  // namespace platform

namespace platform {

int StartDetachedProcess(const std::vector<std::string>& argv, const EnvironmentAdditions& additions)
{
    if (argv.empty()) {
        return EINVAL;
    }
    // Everything the children use is built before the fork: the scheduler
    // has other threads, so between fork and exec only async-signal-safe
    // calls are made.
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = BuildEnvironment(additions);
    auto argumentPointers = Pointers(arguments);
    auto environmentPointers = Pointers(environment);
    sigset_t empty;
    sigemptyset(&empty);
    struct sigaction defaultAction { };
    defaultAction.sa_handler = SIG_DFL;

    // The program's failed exec reports its errno through this pipe; a
    // successful one closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return errno;
    }
    const pid_t middle = fork();
    if (middle == 0) {
        setsid();
        const pid_t program = fork();
        if (program == 0) {
            sigprocmask(SIG_SETMASK, &empty, nullptr);
            for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
                sigaction(signalNumber, &defaultAction, nullptr);
            }
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
            }
            close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
            execve(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
        } else if (program > 0) {
            // The middle process ends at once, so the program is adopted
            // by the system and reaped there.
            _exit(0);
        }
        // The exec (in the program) or the fork (in the middle) failed.
        const int error = errno;
        [[maybe_unused]] const ssize_t written = write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    if (middle < 0) {
        const int error = errno;
        close(report[0]);
        return error;
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) { }
    int error = 0;
    ssize_t count;
    do {
        count = read(report[0], &error, sizeof error);
    } while (count < 0 && errno == EINTR);
    close(report[0]);
    return count == static_cast<ssize_t>(sizeof error) ? error : 0;
}

}  // namespace platform
