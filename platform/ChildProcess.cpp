#include "platform/ChildProcess.h"

#include "platform/ChildSpawn.h"
#include "platform/ManualResetEvent.h"
#include "platform/OwnFile.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// Creates the file new for the child's output, owner only.
int CreateOutputFile(const std::string& path)
{
    const CreatedFile created = CreateOwnFile(path, 0600);
    if (created.descriptor < 0)
        throw std::system_error(created.error, std::generic_category(),
                                "Cannot open " + path + (created.error == EEXIST ? ": " + created.reason : ""));
    return created.descriptor;
}

// Creates the files that take the child's output and error; one descriptor
// serves both when the paths are equal. Closed by the caller once the child
// holds them.
std::pair<int, int> OpenOutputFiles(const OutputFiles& files)
{
    const int output = CreateOutputFile(files.output);
    if (files.error == files.output)
        return {output, -1};
    try {
        return {output, CreateOutputFile(files.error)};
    } catch (...) {
        close(output);
        throw;
    }
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const EnvironmentAdditions& additions,
                           const OutputFiles* files, PlainTextProgram plainText)
{
    if (argv.empty()) {
        throw std::system_error(EINVAL, std::generic_category(), "No program to start");
    }
    // The descriptors the child takes: a capture pipe's write end, or the
    // output files; the parent's copies close once the child holds them.
    int pipeEnds[2] = {-1, -1};
    std::pair<int, int> childEnds {-1, -1};
    if (files != nullptr) {
        childEnds = OpenOutputFiles(*files);
    } else {
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
            throw std::system_error(errno, std::generic_category(), "Cannot create the output pipe");
        }
        childEnds.first = pipeEnds[1];
    }
    const auto closeChildEnds = [&childEnds] {
        for (int end : {childEnds.first, childEnds.second})
            if (end >= 0)
                close(end);
    };
    const std::vector<std::string> environment = BuildEnvironment(additions);
    ChildStart start {.argv = argv,
                      .environment = &environment,
                      .outputDescriptor = childEnds.first,
                      .errorDescriptor = childEnds.second,
                      .shellRunsPlainText = plainText == PlainTextProgram::RunByShell};
    try {
        pid_ = StartChild(start);
    } catch (...) {
        closeChildEnds();
        if (pipeEnds[0] >= 0)
            close(pipeEnds[0]);
        throw;
    }
    closeChildEnds();
    outputPipe_ = pipeEnds[0];
    // The child's end wakes the waits through this descriptor.
    pidDescriptor_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidDescriptor_ < 0) {
        const int error = errno;
        Kill();
        EndChildGroup(pid_);
        if (outputPipe_ >= 0) {
            close(outputPipe_);
        }
        throw std::system_error(error, std::generic_category(), "Cannot watch the child process");
    }
}

ChildProcess::~ChildProcess()
{
    Kill();
    // Whatever the child left running in its group goes with it.
    EndChildGroup(pid_);
    if (outputPipe_ >= 0) {
        close(outputPipe_);
    }
    if (pidDescriptor_ >= 0) {
        close(pidDescriptor_);
    }
}

void ChildProcess::ReadOutput()
{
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
        ReadOutput();
    }
}

bool ChildProcess::Reap(bool block)
{
    if (exitCode_ || pid_ < 0) {
        return true;
    }
    int status = 0;
    const pid_t result = ReapChild(pid_, &status, block);
    if (result < 0) {
        reapError_ = errno;
    }
    if (result != pid_) {
        return false;
    }
    stopped_ = ChildrenStopped();
    exitCode_ =
        WIFEXITED(status) ? static_cast<uint32_t>(WEXITSTATUS(status)) : static_cast<uint32_t>(128 + WTERMSIG(status));
    return true;
}

ChildProcess::WaitResult ChildProcess::Wait(std::optional<std::chrono::milliseconds> limit,
                                            const ManualResetEvent* other, int* errorCode)
{
    const auto fail = [errorCode](int error) {
        if (errorCode != nullptr) {
            *errorCode = error;
        }
        return WaitResult::Failed;
    };
    if (pid_ < 0) {
        return fail(ECHILD);
    }
    int otherDescriptor = -1;
    if (other != nullptr) {
        try {
            otherDescriptor = other->Descriptor();
        } catch (const std::system_error& error) {
            return fail(error.code().value());
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + limit.value_or(std::chrono::milliseconds(0));
    // One sleep until the child ends, writes, the other event is set or the
    // limit passes: nothing is polled in steps.
    while (true) {
        if (Reap(false)) {
            DrainAvailable();
            return WaitResult::Exited;
        }
        if (reapError_ != 0) {
            return fail(reapError_);
        }
        if (other != nullptr && other->IsSet()) {
            return WaitResult::OtherSignalled;
        }
        int timeoutMilliseconds = -1;
        if (limit) {
            const auto remaining = deadline - std::chrono::steady_clock::now();
            if (remaining <= std::chrono::steady_clock::duration::zero()) {
                return WaitResult::TimedOut;
            }
            timeoutMilliseconds = static_cast<int>(
                std::min<std::int64_t>(std::chrono::ceil<std::chrono::milliseconds>(remaining).count(), INT32_MAX));
        }
        pollfd descriptors[3] = {{pidDescriptor_, POLLIN, 0}, {outputPipe_, POLLIN, 0}, {otherDescriptor, POLLIN, 0}};
        // A negative descriptor is skipped by poll.
        if (poll(descriptors, 3, timeoutMilliseconds) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        if (outputPipe_ >= 0 && descriptors[1].revents != 0) {
            ReadOutput();
        }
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
    return StartDetachedChild(argv, BuildEnvironment(additions));
}

}  // namespace platform
