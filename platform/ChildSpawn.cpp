#include "platform/ChildSpawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "platform/ChildGuard.h"
#include "platform/ChildGuardRecord.h"

extern char** environ;

namespace platform {
namespace {

// The groups of the children that run, and whether the scheduler stops.
struct ChildList {
    std::mutex lock;
    std::set<pid_t> groups;
    bool stopped = false;
};

ChildList& Children()
{
    static ChildList* list = new ChildList();  // outlives every thread
    return *list;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// As execvp would find it; the search runs before the fork, where it may
// allocate.
std::string FindProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/bin:/usr/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string folder = folders.substr(start, end - start);
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    throw std::system_error(ENOENT, std::generic_category(), "Cannot start " + name);
}

// Between fork and exec only async-signal-safe calls: the scheduler has
// other threads, whose locks the child's copy may hold.
[[noreturn]] void BecomeChild(pid_t parent, const char* program, char* const* argv, char* const* envp,
                              const ChildStart& start, int errorReport)
{
    setpgid(0, 0);
    if (start.endWithStartingThread) {
        prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
        if (getppid() != parent)
            _exit(127);  // the scheduler ended before the signal was bound
    }
    const int guard = ChildGuardDescriptor();
    if (guard >= 0) {
        const ChildGuardRecord record {ChildGuardRecord::Started, getpid()};
        send(guard, &record, sizeof record, MSG_NOSIGNAL);
    }
    struct sigaction defaults { };
    defaults.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number)
        if (number != SIGKILL && number != SIGSTOP)
            sigaction(number, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    if (start.inputDescriptor >= 0) {
        dup2(start.inputDescriptor, 0);
    } else {
        const int input = open("/dev/null", O_RDONLY);
        if (input >= 0 && input != 0) {
            dup2(input, 0);
            close(input);
        }
    }
    if (start.outputDescriptor >= 0)
        dup2(start.outputDescriptor, 1);
    if (start.errorDescriptor >= 0)
        dup2(start.errorDescriptor, 2);
    else if (start.outputDescriptor >= 0)
        dup2(start.outputDescriptor, 2);
    execve(program, argv, envp);
    const int error = errno;
    while (write(errorReport, &error, sizeof error) < 0 && errno == EINTR) { }
    _exit(127);
}

}  // namespace

pid_t StartChild(const ChildStart& start)
{
    if (start.argv.empty())
        throw std::system_error(EINVAL, std::generic_category(), "No program to start");
    const std::string program = start.searchPath ? FindProgram(start.argv[0]) : start.argv[0];
    std::vector<std::string> arguments = start.argv;
    std::vector<char*> argv = Pointers(arguments);
    std::vector<std::string> environment;
    std::vector<char*> envp;
    if (start.environment != nullptr) {
        environment = *start.environment;
        envp = Pointers(environment);
    }
    int errorReport[2];
    if (pipe2(errorReport, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "Cannot start " + start.argv[0]);

    ChildList& children = Children();
    pid_t child;
    {
        std::lock_guard<std::mutex> guard(children.lock);
        if (children.stopped) {
            close(errorReport[0]);
            close(errorReport[1]);
            throw std::system_error(ECANCELED, std::generic_category(), "The scheduler is stopping");
        }
        const pid_t parent = getpid();
        child = fork();
        if (child == 0)
            BecomeChild(parent, program.c_str(), argv.data(), start.environment ? envp.data() : environ, start,
                        errorReport[1]);
        if (child > 0)
            children.groups.insert(child);
    }
    const int forkError = errno;
    close(errorReport[1]);
    if (child < 0) {
        close(errorReport[0]);
        throw std::system_error(forkError, std::generic_category(), "Cannot start " + start.argv[0]);
    }
    int execError = 0;
    ssize_t count;
    while ((count = read(errorReport[0], &execError, sizeof execError)) < 0 && errno == EINTR) { }
    close(errorReport[0]);
    if (count > 0) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) { }
        EndChildGroup(child);
        throw std::system_error(execError, std::generic_category(), "Cannot start " + start.argv[0]);
    }
    return child;
}

void EndChildGroup(pid_t group)
{
    if (group <= 0)
        return;
    ChildList& children = Children();
    {
        std::lock_guard<std::mutex> guard(children.lock);
        if (children.groups.erase(group) == 0)
            return;
        kill(-group, SIGKILL);
    }
    ForgetChildGroup(group);
}

void StopAllChildren(std::chrono::milliseconds grace)
{
    ChildList& children = Children();
    {
        std::lock_guard<std::mutex> guard(children.lock);
        children.stopped = true;
        for (pid_t group : children.groups)
            kill(-group, SIGTERM);
    }
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(children.lock);
            if (children.groups.empty())
                return;
            if (std::chrono::steady_clock::now() >= deadline) {
                for (pid_t group : children.groups)
                    kill(-group, SIGKILL);
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool ChildrenStopped()
{
    ChildList& children = Children();
    std::lock_guard<std::mutex> guard(children.lock);
    return children.stopped;
}

int StartDetachedChild(std::vector<std::string> arguments, std::vector<std::string> environment)
{
    if (arguments.empty()) {
        return EINVAL;
    }
    // Everything the children use is built before the fork: the scheduler
    // has other threads, so between fork and exec only async-signal-safe
    // calls are made.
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
