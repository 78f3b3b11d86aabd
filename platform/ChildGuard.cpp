#include "platform/ChildGuard.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "platform/ChildGuardRecord.h"
#include "platform/ChildSpawn.h"

namespace platform {
namespace {

std::atomic<int> guardDescriptor {-1};

// Everything the scheduler had open stays with the scheduler: the guard
// keeps only its end of the socket and /dev/null as standard streams, so
// that nobody waits on a pipe the guard still holds.
void KeepOnly(int descriptor)
{
    const int null = open("/dev/null", O_RDWR);
    for (int standard = 0; standard <= 2; ++standard)
        if (null >= 0)
            dup2(null, standard);
    std::vector<int> open;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(folder))
            if (entry->d_name[0] != '.')
                open.push_back(std::atoi(entry->d_name));
        closedir(folder);
    }
    for (int other : open)
        if (other > 2 && other != descriptor)
            close(other);
}

bool GroupExists(int group)
{
    return kill(-group, 0) == 0 || errno != ESRCH;
}

// The guard's life: keep the list of registered groups until the
// scheduler's end of the socket closes, then end what is left of them.
[[noreturn]] void Guard(int descriptor, std::chrono::milliseconds grace)
{
    KeepOnly(descriptor);
    // Out of the terminal's foreground group and deaf to control signals:
    // only the scheduler's end may end the guard.
    setpgid(0, 0);
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, nullptr);
    prctl(PR_SET_NAME, "QxlSched guard", 0, 0, 0);

    std::set<int> groups;
    for (;;) {
        ChildGuardRecord record {};
        const ssize_t count = recv(descriptor, &record, sizeof record, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        if (count != sizeof record)
            continue;
        if (record.kind == ChildGuardRecord::Started)
            groups.insert(record.group);
        else
            groups.erase(record.group);
    }
    for (int group : groups)
        kill(-group, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (!groups.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::erase_if(groups, [](int group) { return !GroupExists(group); });
    }
    for (int group : groups)
        kill(-group, SIGKILL);
    _exit(0);
}

}  // namespace

bool StartChildGuard(std::chrono::milliseconds grace)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    // No owner waits for the guard: it runs until the scheduler ends.
    const pid_t guard = StartRecordedChild(
        [&ends, grace] {
            const pid_t forked = fork();
            if (forked == 0)
                Guard(ends[0], grace);
            return forked;
        },
        false);
    if (guard < 0) {
        const int error = errno;
        close(ends[0]);
        close(ends[1]);
        errno = error;
        return false;
    }
    close(ends[0]);
    guardDescriptor = ends[1];
    return true;
}

int ChildGuardDescriptor()
{
    return guardDescriptor;
}

void ForgetChildGroup(int groupId)
{
    const int descriptor = guardDescriptor;
    if (descriptor < 0)
        return;
    const ChildGuardRecord record {ChildGuardRecord::Ended, groupId};
    while (send(descriptor, &record, sizeof record, MSG_NOSIGNAL) < 0 && errno == EINTR) { }
}

}  // namespace platform
