// Children never outlive the scheduler: each leads a process group of its
// own, dies with the thread that started it, is ended by a stop, and is
// ended by the guard when the scheduler is killed outright.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "platform/ChildGuard.h"
#include "platform/ChildSpawn.h"
#include "tests/fixtures/ProcessState.h"

namespace {

using namespace std::chrono_literals;
using qxtest::EndsWithin;
using qxtest::IsRunning;
// The number a child wrote into the file, once it is there.
pid_t WaitForPid(const std::string& file)
{
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
        std::ifstream in(file);
        pid_t pid = 0;
        if (in >> pid && pid > 0)
            return pid;
        std::this_thread::sleep_for(10ms);
    }
    return 0;
}

std::string TempFile(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))).string();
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
    std::thread([&child] { child = platform::StartChild({.argv = {"/bin/sleep", "30"}}); }).join();
    EXPECT_TRUE(EndsWithin(child, 5s));
    waitpid(child, nullptr, 0);
    platform::EndChildGroup(child);
}

TEST(StartChild, LetGoEndsWhatTheChildLeftRunningInItsGroup)
{
    const std::string pidFile = TempFile("qx_leftover");
    const pid_t child =
        platform::StartChild({.argv = {"/bin/sh", "-c", "sleep 30 >/dev/null 2>&1 & echo $! >" + pidFile}});
    waitpid(child, nullptr, 0);
    const pid_t leftover = WaitForPid(pidFile);
    ASSERT_GT(leftover, 0);
    EXPECT_TRUE(IsRunning(leftover));
    platform::EndChildGroup(child);
    EXPECT_TRUE(EndsWithin(leftover, 5s));
    std::filesystem::remove(pidFile);
}

// Process-wide: after it, this test program starts no child.
TEST(StopAllChildren, EndsEveryGroupAskingFirstAndThenStartsNoMore)
{
    // One child ends when asked; one ignores the request and is killed.
    const std::string pidFile = TempFile("qx_deaf");
    const pid_t polite = platform::StartChild({.argv = {"/bin/sleep", "30"}});
    const pid_t deaf = platform::StartChild(
        {.argv = {"/bin/sh", "-c", "trap '' TERM; sleep 30 >/dev/null 2>&1 & echo $! >" + pidFile + "; wait"}});
    const pid_t deafSleeper = WaitForPid(pidFile);
    ASSERT_GT(deafSleeper, 0);
    // Each owner reaps its child and lets it go, as ChildProcess does.
    std::thread politeOwner([polite] {
        int status = 0;
        waitpid(polite, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        platform::EndChildGroup(polite);
    });
    std::thread deafOwner([deaf] {
        int status = 0;
        waitpid(deaf, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        platform::EndChildGroup(deaf);
    });
    const auto started = std::chrono::steady_clock::now();
    platform::StopAllChildren(300ms);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    politeOwner.join();
    deafOwner.join();
    EXPECT_TRUE(EndsWithin(deafSleeper, 5s));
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
        platform::StartChild({.argv = {"/bin/sh", "-c", "sleep 30 >/dev/null 2>&1 & echo $! >" + pidFile + "; wait"}});
        for (;;)
            pause();
    }
    const pid_t grandchild = WaitForPid(pidFile);
    ASSERT_GT(grandchild, 0);
    kill(scheduler, SIGKILL);
    waitpid(scheduler, nullptr, 0);
    EXPECT_TRUE(EndsWithin(grandchild, 5s));
    std::filesystem::remove(pidFile);
}

}  // namespace
