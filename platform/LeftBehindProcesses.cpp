#include "platform/LeftBehindProcesses.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ChildList.h"

namespace platform {
namespace {

// Appends the pids a /proc/self/task/<tid>/children file lists; false when
// it cannot be read.
bool ReadChildren(const std::string& path, std::vector<pid_t>& children)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(descriptor, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(descriptor);
    for (const char* cursor = text.c_str(); *cursor != '\0';) {
        char* end = nullptr;
        const long pid = std::strtol(cursor, &end, 10);
        if (end == cursor)
            break;
        if (pid > 0)
            children.push_back(static_cast<pid_t>(pid));
        cursor = end;
    }
    return true;
}

// This process's children, as each of its threads holds them (a child is
// its starting thread's; one left behind is adopted by any thread): the
// cost grows with the scheduler's threads and children, never with the
// other processes of the machine.
std::vector<pid_t> OwnChildren()
{
    std::vector<pid_t> children;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return children;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] != '.')
            ReadChildren(std::string("/proc/self/task/") + entry->d_name + "/children", children);
    }
    closedir(tasks);
    return children;
}

// True for a child that no start recorded and that stays in this process's
// own group: what a library forked (popen, a database client's own server
// process), which that library waits for. A process left behind by a task
// never is: every task runs in a session of its own, whose processes cannot
// join this group.
bool IsLibraryChild(const ChildList& children, pid_t child, pid_t ownGroup)
{
    return !children.awaited.contains(child) && !children.unattended.contains(child) && getpgid(child) == ownGroup;
}

void SetAdopting(bool adopting)
{
    ChildList& children = Children();
    std::lock_guard<std::mutex> guard(children.lock);
    children.adopting = adopting;
}

// Each SIGCHLD may be the end of a process left behind. Those that come
// while the children are looked through wait and are taken together, so
// that the children are looked through at most ten times a second.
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
    std::unique_lock<std::shared_mutex> noStartNorReap(children.recording);
    std::lock_guard<std::mutex> guard(children.lock);
    const pid_t ownGroup = getpgrp();
    // A process that ended after the children were read left its own
    // children to this process then: they are read again.
    std::vector<pid_t> running;
    for (bool reaped = true; reaped;) {
        reaped = false;
        running.clear();
        for (const pid_t child : OwnChildren()) {
            if (children.awaited.contains(child) || IsLibraryChild(children, child, ownGroup))
                continue;
            const pid_t ended = waitpid(child, nullptr, WNOHANG);
            if (ended == child) {
                children.unattended.erase(child);
                reaped = true;
            } else if (ended == 0 && !children.unattended.contains(child)) {
                running.push_back(child);
            }
        }
    }
    for (const pid_t child : running)
        visit(child);
}

std::vector<LibraryChild> OpenLibraryChildren(const std::set<pid_t>& known)
{
    ChildList& children = Children();
    // No start runs meanwhile: a child being started is in this process's
    // group until its own start moves it.
    std::unique_lock<std::shared_mutex> noStartNorReap(children.recording);
    std::lock_guard<std::mutex> guard(children.lock);
    const pid_t ownGroup = getpgrp();
    std::vector<LibraryChild> found;
    for (const pid_t child : OwnChildren()) {
        if (known.contains(child) || !IsLibraryChild(children, child, ownGroup))
            continue;
        PassLibraryChildStep(LibraryChildStep::Opening, child);
        const int descriptor = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
        if (descriptor < 0)
            continue;
        // The library may have reaped the child that was read, and another
        // process taken its pid, before the pidfd was opened. So, after the
        // open: the pid still names a library child, and then the process
        // the pidfd holds is still an unreaped child of this process; it
        // held the pid throughout, and the check was of it.
        siginfo_t state {};
        if (!IsLibraryChild(children, child, ownGroup) ||
            waitid(P_PIDFD, static_cast<id_t>(descriptor), &state, WEXITED | WNOHANG | WNOWAIT | __WALL) != 0) {
            close(descriptor);
            continue;
        }
        found.push_back({child, descriptor});
    }
    return found;
}

bool AdoptLeftBehindProcesses()
{
    sigset_t childEnds;
    sigemptyset(&childEnds);
    sigaddset(&childEnds, SIGCHLD);
    // The children are read from /proc/self/task/<tid>/children, which not
    // every kernel offers: without it nothing is adopted.
    std::vector<pid_t> none;
    if (!ReadChildren("/proc/self/task/" + std::to_string(gettid()) + "/children", none))
        return false;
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
