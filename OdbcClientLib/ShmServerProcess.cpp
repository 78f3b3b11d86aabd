/*
 * Finds the bridge server program, starts it as a child process and makes its end observable. The
 * Process constructor builds a lifetime pipe, spawns the server with the read end as descriptor 3
 * and the channel name as its argument, and opens a process descriptor that the wait handle polls.
 * Since a throwing constructor gets no destructor call, each failure path there releases what was
 * acquired so far. The wait handle is shared with the channels and can outlive the Process that
 * made it.
 */
#include "OdbcClientLib/ShmServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <stdexcept>

#include "platform/ChildSpawn.h"

extern char** environ;

namespace Quorix {

namespace {

std::runtime_error SystemError(const std::string& text, int error)
{
    return std::runtime_error(text + std::to_string(static_cast<unsigned>(error)));
}

// A process descriptor: readable once the process has ended.
class PidFdWaitHandle : public IShmWaitHandle {
public:
    PidFdWaitHandle(int fd, pid_t pid) : fd_(fd), pid_(pid) { }
    ~PidFdWaitHandle() override { close(fd_); }

    bool HasEnded() const override
    {
        pollfd watch {fd_, POLLIN, 0};
        // The zero timeout makes this a look and not a wait. Any nonzero result counts as ended, a
        // failed poll's -1 included.
        return poll(&watch, 1, 0) != 0;
    }
    std::uint64_t Value() const override { return static_cast<std::uint64_t>(pid_); }

private:
    int fd_;
    pid_t pid_;
};

std::string Ascii(const std::u16string& text)
{
    std::string ascii;
    for (char16_t c : text)
        ascii.push_back(static_cast<char>(c));
    return ascii;
}

void KillAndReap(pid_t pid)
{
    // An ended child keeps its pid until it is reaped, so the signal has to come before the reap;
    // afterwards the number may belong to another process.
    kill(pid, SIGKILL);
    platform::ReapChild(pid, nullptr, true);
}

}  // namespace

std::string ShmServerPath(std::int32_t architecture)
{
    char path[PATH_MAX];
    // readlink adds no terminator, which is why the string below is built from the returned
    // length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n < 0)
        throw SystemError("GetModuleFileNameW failed: ", errno);
    std::string program(path, static_cast<std::size_t>(n));
    // The slash itself stays: with architecture 1, a client running as /opt/app/tool gets
    // /opt/app/QxOdbcShmServer64.
    const std::size_t slash = program.rfind('/');
    if (slash != std::string::npos)
        program.erase(slash + 1);
    return program + (architecture == 1 ? "QxOdbcShmServer64" : "QxOdbcShmServer32");
}

Process::Process(std::int32_t architecture, const std::u16string& managementChannelName)
{
    const std::string path = ShmServerPath(architecture);
    const std::string channel = Ascii(managementChannelName);

    int lifetime[2];
    // Close-on-exec keeps the write end out of the server and of other programs the client starts.
    // A stray copy would hold the pipe open after the client is gone.
    if (pipe2(lifetime, O_CLOEXEC) != 0)
        throw SystemError("CreateProcess failed: ", errno);
    if (lifetime[0] == 3) {  // dup2 onto itself would keep close-on-exec
        const int moved = fcntl(lifetime[0], F_DUPFD_CLOEXEC, 4);
        close(lifetime[0]);
        lifetime[0] = moved;
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The read end becomes descriptor 3 of the server (dup2 clears close-on-exec).
    posix_spawn_file_actions_adddup2(&actions, lifetime[0], 3);
    // A process group of its own keeps terminal signals meant for the client
    // away; an empty mask and default handlers undo what the client set.
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    // The mask, the default handlers and the group set above take effect only through these flags.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    char* argv[] = {const_cast<char*>("QxOdbcShmServer"), const_cast<char*>(channel.c_str()), nullptr};
    // Recorded as the scheduler's own child, which this object reaps.
    int spawnError = 0;
    pid_ = platform::StartRecordedChild(
        [&] {
            pid_t pid = -1;
            // posix_spawn returns its error number instead of setting errno, so it is kept for the
            // message below.
            spawnError = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
            return spawnError == 0 ? pid : -1;
        },
        true);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(lifetime[0]);
    if (spawnError != 0) {
        close(lifetime[1]);
        throw SystemError("CreateProcess failed: ", spawnError);
    }
    lifetimeFd_ = lifetime[1];

    const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidFd < 0) {
        // Started but not watchable: end it rather than leave it running.
        const int error = errno;
        close(lifetimeFd_);
        KillAndReap(pid_);
        throw SystemError("Unable to watch the bridge server process: ", error);
    }
    fcntl(pidFd, F_SETFD, FD_CLOEXEC);
    watch_ = std::make_shared<PidFdWaitHandle>(pidFd, pid_);
}

Process::~Process()
{
    close(lifetimeFd_);
    KillAndReap(pid_);
}

bool ProcessFactory::ServerExists(std::int32_t architecture)
{
    struct stat status { };
    return stat(ShmServerPath(architecture).c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

std::unique_ptr<IShmServer> ProcessFactory::StartServer(std::int32_t architecture,
                                                        const std::u16string& managementChannelName)
{
    return std::make_unique<Process>(architecture, managementChannelName);
}

}  // namespace Quorix
