/*
 * Starts a child on three pipes and keeps the parent's ends, with a fourth pipe that wakes the
 * thread blocked in ReadError. Output is read against a deadline, while error output is read
 * without one until its end or a stop request. Exit checks leave the child unreaped, so its
 * process id stays reserved until Reap kills the group and collects it. The destructor does both
 * if the owner has not.
 */
#include "platform/PipedChildProcess.h"

#include "platform/ChildSpawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

extern char** environ;

namespace platform {
namespace {

[[noreturn]] void ThrowSystemError(int code, const char* call)
{
    throw SystemCallError(code, call);
}

// Owns both ends until one is taken; the destructor closes whatever is left, also when an
// exception unwinds the constructor below.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int ends[2];
        // Close-on-exec keeps these ends out of other programs the process starts; a stray copy of
        // a write end would hold back the end of file.
        if (pipe2(ends, O_CLOEXEC) != 0)
            ThrowSystemError(errno, "pipe2");
        read = ends[0];
        write = ends[1];
    }
    ~Pipe()
    {
        if (read >= 0)
            close(read);
        if (write >= 0)
            close(write);
    }
    int TakeRead() { return std::exchange(read, -1); }
    int TakeWrite() { return std::exchange(write, -1); }
};

}  // namespace

std::vector<std::string> CurrentEnvironment()
{
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

PipedChildProcess::PipedChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    if (argv.empty())
        ThrowSystemError(EINVAL, "posix_spawn");
    Pipe input, output, error, wake;
    // A service: it answers whichever thread talks to it, so it does not end
    // with the thread that started it.
    const ChildStart start {.argv = argv,
                            .environment = &environment,
                            .inputDescriptor = input.read,
                            .outputDescriptor = output.write,
                            .errorDescriptor = error.write,
                            .endWithStartingThread = false};
    try {
        pid_ = StartChild(start);
    } catch (const std::system_error& failure) {
        pid_ = -1;
        ThrowSystemError(failure.code().value(), "posix_spawn");
    }
    // The child's own ends stay in the Pipe objects and close on return. If the parent kept the
    // write ends of output and error, its reads would never see the end of file.
    input_ = input.TakeWrite();
    output_ = output.TakeRead();
    error_ = error.TakeRead();
    wakeRead_ = wake.TakeRead();
    wakeWrite_ = wake.TakeWrite();
}

// Closes the descriptors ReadError polls, so a thread reading errors must have finished before
// this runs.
PipedChildProcess::~PipedChildProcess()
{
    if (!reaped_ && pid_ > 0) {
        KillGroup();
        Reap();
    }
    for (int* descriptor : {&input_, &output_, &error_, &wakeRead_, &wakeWrite_})
        CloseDescriptor(*descriptor);
}

void PipedChildProcess::CloseDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
}

std::optional<std::size_t> PipedChildProcess::ReadOutput(char* buffer, std::size_t size,
                                                         std::chrono::milliseconds timeout)
{
    // Fixed once, so interrupted polls do not lengthen the wait: with 100 ms allowed and a signal
    // after 30, the next poll gets about 70.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (output_ >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd descriptor {output_, POLLIN, 0};
        // A deadline already past becomes a poll of 0 ms, which still finds output that is
        // waiting.
        const int ready = poll(&descriptor, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return std::nullopt;
        const ssize_t count = read(output_, buffer, size);
        if (count < 0 && errno == EINTR)
            continue;
        return count > 0 ? static_cast<std::size_t>(count) : 0;
    }
    return 0;
}

void PipedChildProcess::CloseOutput()
{
    CloseDescriptor(output_);
}

void PipedChildProcess::CloseInput()
{
    CloseDescriptor(input_);
}

std::size_t PipedChildProcess::ReadError(char* buffer, std::size_t size)
{
    for (;;) {
        const bool stopping = stopRequested_.load();
        pollfd descriptors[2] = {{error_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        // Once stopping, only the error pipe is polled, and without waiting. The wake byte is
        // never read, so polling that pipe again would report it each time.
        const int ready = poll(descriptors, stopping ? 1 : 2, stopping ? 0 : -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return 0;
        if (descriptors[0].revents != 0) {
            const ssize_t count = read(error_, buffer, size);
            if (count < 0 && errno == EINTR)
                continue;
            return count > 0 ? static_cast<std::size_t>(count) : 0;
        }
        // Woken to stop: what is still in the pipe is read first.
        stopRequested_ = true;
    }
}

void PipedChildProcess::StopErrorReading()
{
    // The flag is set before the byte is written. A reader that loaded the old flag still finds
    // the byte in its poll, so the request is not lost.
    stopRequested_ = true;
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = write(wakeWrite_, &wake, 1);
}

bool PipedChildProcess::HasExited() const
{
    if (reaped_)
        return true;
    siginfo_t info {};
    // WNOWAIT leaves the ended child to be reaped later. With WNOHANG a running child leaves
    // si_pid at the zero set above, so the comparison gives false.
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        ThrowSystemError(errno, "waitid");
    return info.si_pid == pid_;
}

bool PipedChildProcess::WaitForExit(std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!HasExited()) {
        // Checked after HasExited, so a time-out of 0 still makes one test.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool PipedChildProcess::KillGroup()
{
    if (reaped_)
        return true;
    // A negative id addresses the whole group; the child alone is tried only when that fails.
    return kill(-pid_, SIGKILL) == 0 || kill(pid_, SIGKILL) == 0;
}

void PipedChildProcess::Reap()
{
    if (reaped_ || pid_ <= 0)
        return;
    // The child is still unreaped, so its group id cannot have been reused.
    kill(-pid_, SIGKILL);
    ReapChild(pid_, nullptr, true);
    // From here the system may give the process id to another process, so this flag keeps
    // HasExited, KillGroup and a second Reap from using it.
    reaped_ = true;
    EndChildGroup(pid_);
}

}  // namespace platform
