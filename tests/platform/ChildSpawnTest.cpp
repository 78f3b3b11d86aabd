// Children never outlive the scheduler: each leads a process group of its
// own, dies with the thread that started it, is ended by a stop, and is
// ended by the guard when the scheduler is killed outright. What they leave
// running (a daemon in a session of its own, which no child's group holds)
// becomes the scheduler's: reaped as it ends and ended by a stop, while the
// children's own exit statuses stay their owners'.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ChildGuard.h"
#include "platform/ChildProcess.h"
#include "platform/ChildSpawn.h"
#include "platform/LeftBehindProcesses.h"
#include "tests/fixtures/ProcessState.h"

namespace {

using namespace std::chrono_literals;
using qxtest::EndsWithin;
using qxtest::IsRunning;
// The number a child wrote into the file, once it is there; 0 when none came.
pid_t WaitForPid(const std::string& file)
{
    pid_t pid = 0;
    EXPECT_TRUE(qxtest::WaitFor("a process id in " + file, [&] { return std::ifstream(file) >> pid && pid > 0; }));
    return pid;
}

std::string TempFile(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))).string();
}

// The owner of a child, as ChildProcess is: it reaps the child, which the
// signal ended, and lets it go.
std::thread Owner(pid_t child, int endedBy)
{
    return std::thread([child, endedBy] {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == endedBy);
        platform::EndChildGroup(child);
    });
}

TEST(StartChild, LeadsItsOwnGroupAndReportsAProgramThatCannotStart)
{
    const pid_t child = platform::StartChild({.argv = {"/bin/sh", "-c", "exit 3"}});
    EXPECT_EQ(getpgid(child), child);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    platform::EndChildGroup(child);

    try {
        platform::StartChild({.argv = {"/nonexistent/program"}});
        ADD_FAILURE() << "started";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOENT);
    }
    EXPECT_THROW(platform::StartChild({.argv = {"no-such-program-anywhere"}, .searchPath = true}), std::system_error);
}

// A script that another thread has only just written may be held open for
// writing for a moment by a child started meanwhile; its start waits that
// moment out instead of failing. One held open for good still fails.
TEST(StartChild, StartsAScriptOnceItIsNoLongerOpenForWriting)
{
    const std::string script = TempFile("qx_busy.sh");
    std::ofstream(script) << "#!/bin/sh\nexit 4\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    int writer = open(script.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    std::thread closer([writer] {
        std::this_thread::sleep_for(100ms);
        close(writer);
    });
    const pid_t child = platform::StartChild({.argv = {script}});
    closer.join();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 4);
    platform::EndChildGroup(child);

    writer = open(script.c_str(), O_WRONLY | O_CLOEXEC);
    try {
        platform::StartChild({.argv = {script}});
        ADD_FAILURE() << "started";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ETXTBSY);
    }
    close(writer);
    std::filesystem::remove(script);
}

// Only the standard streams reach the program; a descriptor of the
// scheduler's, close-on-exec or not, does not.
TEST(StartChild, GivesTheProgramNoneOfTheSchedulersOtherDescriptors)
{
    const std::string file = TempFile("qx_open");
    const int inherited = open(file.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(inherited, 3);
    const std::string check = "[ -e /proc/self/fd/" + std::to_string(inherited) + " ] && exit 1; exit 0";
    const pid_t child = platform::StartChild({.argv = {"/bin/sh", "-c", check}});
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    platform::EndChildGroup(child);
    close(inherited);
    std::filesystem::remove(file);
}

TEST(StartChild, DiesWithTheThreadThatStartedIt)
{
    pid_t child = 0;
    std::thread([&child] { child = platform::StartChild({.argv = {"/bin/sleep", "600"}}); }).join();
    EXPECT_TRUE(EndsWithin(child));
    waitpid(child, nullptr, 0);
    platform::EndChildGroup(child);
}

TEST(StartChild, LetGoEndsWhatTheChildLeftRunningInItsGroup)
{
    const std::string pidFile = TempFile("qx_leftover");
    const pid_t child =
        platform::StartChild({.argv = {"/bin/sh", "-c", "sleep 600 >/dev/null 2>&1 & echo $! >" + pidFile}});
    waitpid(child, nullptr, 0);
    const pid_t leftover = WaitForPid(pidFile);
    ASSERT_GT(leftover, 0);
    EXPECT_TRUE(IsRunning(leftover));
    platform::EndChildGroup(child);
    EXPECT_TRUE(EndsWithin(leftover));
    std::filesystem::remove(pidFile);
}

// Process-wide: after it, this test program starts no child.
TEST(StopAllChildren, EndsEveryGroupAskingFirstAndThenStartsNoMore)
{
    // One child ends when asked; one ignores the request and is killed.
    const std::string pidFile = TempFile("qx_deaf");
    const pid_t polite = platform::StartChild({.argv = {"/bin/sleep", "600"}});
    const pid_t deaf = platform::StartChild(
        {.argv = {"/bin/sh", "-c", "trap '' TERM; sleep 600 >/dev/null 2>&1 & echo $! >" + pidFile + "; wait"}});
    const pid_t deafSleeper = WaitForPid(pidFile);
    ASSERT_GT(deafSleeper, 0);
    std::thread politeOwner = Owner(polite, SIGTERM);
    std::thread deafOwner = Owner(deaf, SIGKILL);
    const auto started = std::chrono::steady_clock::now();
    platform::StopAllChildren(300ms);
    EXPECT_LT(std::chrono::steady_clock::now() - started, qxtest::Patience());
    politeOwner.join();
    deafOwner.join();
    EXPECT_TRUE(EndsWithin(deafSleeper));
    EXPECT_TRUE(platform::ChildrenStopped());
    try {
        platform::StartChild({.argv = {"/bin/true"}});
        ADD_FAILURE() << "started";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ECANCELED);
    }
    std::filesystem::remove(pidFile);
}

TEST(ChildGuard, EndsTheChildrenOfAProcessKilledOutright)
{
    const std::string pidFile = TempFile("qx_guarded");
    std::filesystem::remove(pidFile);
    const pid_t scheduler = fork();
    ASSERT_GE(scheduler, 0);
    if (scheduler == 0) {
        // The scheduler of this test: a guard, then a child that leaves a
        // grandchild running, then it waits to be killed.
        if (!platform::StartChildGuard(500ms))
            _exit(1);
        platform::StartChild({.argv = {"/bin/sh", "-c", "sleep 600 >/dev/null 2>&1 & echo $! >" + pidFile + "; wait"}});
        for (;;)
            pause();
    }
    const pid_t grandchild = WaitForPid(pidFile);
    ASSERT_GT(grandchild, 0);
    kill(scheduler, SIGKILL);
    waitpid(scheduler, nullptr, 0);
    EXPECT_TRUE(EndsWithin(grandchild));
    std::filesystem::remove(pidFile);
}

class LeftBehindProcessesTest : public testing::Test {
protected:
    LeftBehindProcessesTest()
    {
        char pattern[] = "/tmp/qx-left-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    // A failed test leaves nothing running: the detached program is told to
    // end, and the daemon that would never end is killed.
    ~LeftBehindProcessesTest() override
    {
        std::ofstream(File("go")).flush();
        for (pid_t pid : Pids("daemons")) {
            std::ifstream command("/proc/" + std::to_string(pid) + "/cmdline");
            std::string text((std::istreambuf_iterator<char>(command)), std::istreambuf_iterator<char>());
            if (text ==
                std::string("sleep\0"
                            "100001\0",
                            13))
                kill(pid, SIGKILL);
        }
        std::filesystem::remove_all(folder_);
    }

    std::string File(const std::string& name) const { return folder_ + "/" + name; }

    // The pids written into the file, one a line, once it holds count.
    std::vector<pid_t> Pids(const std::string& name, std::size_t count = 0) const
    {
        std::vector<pid_t> pids;
        EXPECT_TRUE(qxtest::WaitFor(std::to_string(count) + " process ids in " + name, [&] {
            pids.clear();
            std::ifstream in(File(name));
            for (pid_t pid = 0; in >> pid;)
                pids.push_back(pid);
            return pids.size() >= count;
        }));
        return pids;
    }

    // True once no process has the pid: ended and reaped.
    static bool Gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

    static ::testing::AssertionResult Reaped(pid_t pid)
    {
        return qxtest::WaitFor("process " + std::to_string(pid) + " to be reaped", [pid] { return Gone(pid); });
    }

    static bool NothingToReap() { return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD; }

    std::string folder_;
};

// Daemons that end while the scheduler runs are reaped as they end, and
// never take a child's exit status from its owner, however their ends and
// the children's ends cross.
TEST_F(LeftBehindProcessesTest, TheyAreReapedAsTheyEndAndTheChildrensStatusesStayTheirOwners)
{
    ASSERT_TRUE(platform::AdoptLeftBehindProcesses());
    constexpr int Children = 20;
    for (int n = 0; n < Children; ++n) {
        const std::string script = "setsid sleep 0.0" + std::to_string(n % 5) + " & echo $! >> " + File("daemons") +
            "; exit " + std::to_string(n % 7);
        const pid_t child = platform::StartChild({.argv = {"/bin/sh", "-c", script}});
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0)) << std::strerror(errno);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == n % 7);
        platform::EndChildGroup(child);
    }
    const std::vector<pid_t> daemons = Pids("daemons", Children);
    EXPECT_EQ(static_cast<std::size_t>(Children), daemons.size());
    for (pid_t daemon : daemons)
        EXPECT_TRUE(Reaped(daemon));
    EXPECT_TRUE(NothingToReap());
}

// A script that ignores SIGTERM starts a daemon with setsid, which ignores
// it too and has left the script's process group and session.
TEST_F(LeftBehindProcessesTest, AStopEndsADaemonThatLeftTheScriptsSessionAndReapsIt)
{
    ASSERT_TRUE(platform::AdoptLeftBehindProcesses());
    const pid_t script =
        platform::StartChild({.argv = {"/bin/sh", "-c",
                                       "trap '' TERM; setsid sh -c \"trap '' TERM; exec sleep 100001\" & echo $! > " +
                                           File("daemons") + "; wait"}});
    const std::vector<pid_t> daemon = Pids("daemons", 1);
    ASSERT_EQ(1u, daemon.size());
    std::thread owner = Owner(script, SIGKILL);
    const auto started = std::chrono::steady_clock::now();
    platform::StopAllChildren(300ms);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(Gone(daemon[0])) << "the daemon outlived the stop";
    owner.join();
    EXPECT_TRUE(NothingToReap());
    // The script's grace, then the daemon's from when it was left behind.
    EXPECT_GE(took, 600ms);
    EXPECT_LT(took, qxtest::Patience());
}

// A program started to run on by itself (the Teradata job manager) becomes
// this process's child too: a stop leaves it running, and it is reaped when
// it ends.
TEST_F(LeftBehindProcessesTest, ADetachedProgramRunsOnThroughAStopAndIsReapedWhenItEnds)
{
    ASSERT_TRUE(platform::AdoptLeftBehindProcesses());
    const std::string go = File("go");
    ASSERT_EQ(
        0,
        platform::StartDetachedProcess(
            {"/bin/sh", "-c", "echo $$ > " + File("daemons") + "; while [ ! -e " + go + " ]; do sleep 0.01; done"},
            {}));
    const std::vector<pid_t> program = Pids("daemons", 1);
    ASSERT_EQ(1u, program.size());
    platform::StopAllChildren(100ms);
    EXPECT_TRUE(qxtest::IsRunning(program[0]));
    std::ofstream(go).flush();
    EXPECT_TRUE(Reaped(program[0]));
    EXPECT_TRUE(NothingToReap());
}

}  // namespace
