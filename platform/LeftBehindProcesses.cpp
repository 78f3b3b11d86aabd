#include "platform/LeftBehindProcesses.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ChildList.h"

namespace platform {
namespace {

// A process as /proc/<pid>/stat shows it.
struct ProcessStat {
    pid_t pid = 0;
    char state = 0;
    pid_t parent = 0;
    pid_t group = 0;
    pid_t session = 0;
};

// "pid (name) S ppid pgrp session ...", where the name may hold any
// character, a ")" among them; nothing once the process has gone.
std::optional<ProcessStat> ReadStat(pid_t pid)
{
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    char text[1024];
    const ssize_t length = read(descriptor, text, sizeof text - 1);
    close(descriptor);
    if (length <= 0)
        return std::nullopt;
    text[length] = '\0';
    const char* nameEnd = std::strrchr(text, ')');
    ProcessStat stat {.pid = pid};
    if (nameEnd == nullptr ||
        std::sscanf(nameEnd + 1, " %c %d %d %d", &stat.state, &stat.parent, &stat.group, &stat.session) != 4)
        return std::nullopt;
    return stat;
}

// The processes of the system that the filter keeps.
template <typename Filter> std::vector<ProcessStat> Processes(Filter keep)
{
    std::vector<ProcessStat> kept;
    DIR* folder = opendir("/proc");
    if (folder == nullptr)
        return kept;
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        if (const std::optional<ProcessStat> stat = ReadStat(static_cast<pid_t>(pid)); stat && keep(*stat))
            kept.push_back(*stat);
    }
    closedir(folder);
    return kept;
}

// A child the scheduler did not start itself: every child it starts leads a
// group of its own in the scheduler's session (the children of StartChild,
// the guard, the bridge server), or stays in the scheduler's own group (what
// a library forks). What a child leaves behind is in a session of its own,
// or in a group that another process leads.
bool IsLeftBehind(const ProcessStat& process, const ChildList& children, pid_t ownGroup, pid_t ownSession)
{
    if (children.groups.contains(process.pid) || process.group == ownGroup)
        return false;
    return process.session != ownSession || process.group != process.pid;
}

void SetAdopting(bool adopting)
{
    ChildList& children = Children();
    std::lock_guard<std::mutex> guard(children.lock);
    children.adopting = adopting;
}

// Each SIGCHLD may be the end of a process left behind. Those that come
// while the children are looked through wait and are taken together, so
// that the processes of the system are read at most ten times a second.
void ReapAsTheyEnd(int signals)
{
    for (;;) {
        signalfd_siginfo info;
        const ssize_t got = read(signals, &info, sizeof info);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != static_cast<ssize_t>(sizeof info))
            return;
        const auto lookedThrough = std::chrono::steady_clock::now();
        VisitLeftBehind([](pid_t) {});
        std::this_thread::sleep_until(lookedThrough + std::chrono::milliseconds(100));
    }
}

}  // namespace

void VisitLeftBehind(const std::function<void(pid_t)>& visit)
{
    ChildList& children = Children();
    {
        std::lock_guard<std::mutex> guard(children.lock);
        if (!children.adopting)
            return;
    }
    // Looked for without holding up the starts of children; each one found
    // is looked at again where no start runs.
    const pid_t self = getpid();
    const std::vector<ProcessStat> found = Processes([self](const ProcessStat& stat) { return stat.parent == self; });
    std::unique_lock<std::shared_mutex> noStart(children.starting);
    std::lock_guard<std::mutex> guard(children.lock);
    const pid_t ownGroup = getpgrp();
    const pid_t ownSession = getsid(0);
    for (const ProcessStat& seen : found) {
        const std::optional<ProcessStat> process = ReadStat(seen.pid);
        if (!process || process->parent != self)
            continue;
        const bool detached = children.detached.contains(process->pid);
        if (!detached && !IsLeftBehind(*process, children, ownGroup, ownSession))
            continue;
        if (process->state != 'Z') {
            if (!detached)
                visit(process->pid);
        } else if (waitpid(process->pid, nullptr, WNOHANG) == process->pid) {
            children.detached.erase(process->pid);
        }
    }
}

bool AnyRunsIn(const std::set<pid_t>& groups)
{
    return !groups.empty() && !Processes([&groups](const ProcessStat& stat) {
                                   return stat.state != 'Z' && groups.contains(stat.group);
                               }).empty();
}

bool AdoptLeftBehindProcesses()
{
    sigset_t childEnds;
    sigemptyset(&childEnds);
    sigaddset(&childEnds, SIGCHLD);
    // Blocked here, so in every thread started later (the reaper's too): a
    // SIGCHLD waits for the reaper instead of being dropped.
    pthread_sigmask(SIG_BLOCK, &childEnds, nullptr);
    const int signals = signalfd(-1, &childEnds, SFD_CLOEXEC);
    int error = 0;
    if (signals < 0 || prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0) {
        error = errno;
    } else {
        SetAdopting(true);
        // The reaper takes no signal: one meant for the scheduler (SIGTERM
        // before its control signals are blocked) must not end it there.
        sigset_t all, previous;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous);
        try {
            std::thread(ReapAsTheyEnd, signals).detach();
            pthread_sigmask(SIG_SETMASK, &previous, nullptr);
            return true;
        } catch (const std::system_error& failure) {
            pthread_sigmask(SIG_SETMASK, &previous, nullptr);
            error = failure.code().value();
            SetAdopting(false);
            prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0);
        }
    }
    if (signals >= 0)
        close(signals);
    pthread_sigmask(SIG_UNBLOCK, &childEnds, nullptr);
    errno = error;
    return false;
}

}  // namespace platform
