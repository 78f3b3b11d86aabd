#include "tasks/CommandResult.h"

#include "platform/ManualResetEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

// True while the process exists and is not a zombie waiting to be reaped.
bool IsRunning(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) {
        return false;
    }
    size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

bool StopsRunningSoon(pid_t pid)
{
    for (int attempt = 0; attempt < 200 && IsRunning(pid); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !IsRunning(pid);
}

TEST(RunCommand, ClassifiesExitCodes)
{
    struct Case {
        const char* command;
        int32_t status;
        uint32_t exitCode;
        const wchar_t* message;
        bool failed;
    };
    const Case cases[] = {
        {"  exit 0  ", 1, 0, L"", false},
        {"exit 1", -1, 1, L"The command exited with return value 1", false},
        {"exit 2", -3, 2, L"The command exited with return value 2", true},
        {"exit 255", -3, 255, L"The command exited with return value 255", true},
        {"kill -9 $$", -3, 137, L"The command exited with return value 137", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CommandResult result = RunCommand(c.command);
        EXPECT_EQ(result.Status, c.status);
        EXPECT_EQ(result.ExitCode, c.exitCode);
        EXPECT_EQ(result.Message, c.message);
        EXPECT_EQ(result.HasFailed(), c.failed);
    }
}

TEST(RunCommand, TakesTheTextUpToItsFirstNul)
{
    EXPECT_EQ(RunCommand(std::string("exit 0\0exit 3", 13)).Status, 1);
}

TEST(RunCommand, RefusesABlankCommandWithoutStartingAnything)
{
    CommandResult result = RunCommand(" \t ");
    EXPECT_EQ(result.Status, -3);
    EXPECT_TRUE(result.HasFailed());
    EXPECT_EQ(result.Message.rfind(L"Unhandled exception. Error message: Invalid command line ", 0), 0u);
}

TEST(RunCommand, ReportsACommandTheSystemCannotStart)
{
    // A single argument longer than the kernel accepts.
    CommandResult result = RunCommand("echo " + std::string(300000, 'x'));
    EXPECT_EQ(result.Status, -3);
    EXPECT_EQ(result.Message.rfind(L"Unhandled exception. Error message: Unable to create the new process ", 0), 0u);
    EXPECT_GT(result.Message.size(),
              std::wstring(L"Unhandled exception. Error message: Unable to create the new process ").size());
}

TEST(RunCommand, CapturesStandardOutputAndError)
{
    CommandResult result = RunCommand("echo out; echo err >&2; read line; echo \"[$line]\"");
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Output, "out\nerr\n[]\n");
}

TEST(RunCommand, GivesVariablesToTheChildAloneAndOverridesInheritedOnes)
{
    setenv("QXL_TEST_INHERITED", "scheduler", 1);
    CommandResult result = RunCommand("printf '%s|%s' \"$QXL_TEST_SECRET\" \"$QXL_TEST_INHERITED\"",
                                      {{"QXL_TEST_SECRET", "s3cr3t 'x'"}, {"QXL_TEST_INHERITED", "child"}});
    EXPECT_EQ(result.Output, "s3cr3t 'x'|child");
    EXPECT_EQ(std::getenv("QXL_TEST_SECRET"), nullptr);
    EXPECT_STREQ(std::getenv("QXL_TEST_INHERITED"), "scheduler");
    unsetenv("QXL_TEST_INHERITED");
}

TEST(WaitForCommandResult, KillsTheWholeProcessGroupWhenTheLimitPasses)
{
    auto process = Quorix::CommandInterpreterProcess::Create("sleep 30 & echo $!; wait");
    pid_t shell = process->GetProcessHandle();
    auto started = std::chrono::steady_clock::now();
    CommandResult result = WaitForCommandResult(process, 300);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(result.Status, -3);
    EXPECT_EQ(result.Message, L"The command \"sleep 30 & echo $!; wait\" has not exited");
    pid_t sleeper = std::stoi(result.Output);
    EXPECT_FALSE(IsRunning(shell));
    EXPECT_TRUE(StopsRunningSoon(sleeper));
}

TEST(CommandInterpreterProcess, KillsItsChildWhenTheOwnerLetsGo)
{
    auto process = Quorix::CommandInterpreterProcess::Create("sleep 30");
    pid_t pid = process->GetProcessHandle();
    uint32_t exitCode = 7;
    EXPECT_EQ(process->WaitForExit(50, nullptr), 0u);
    EXPECT_FALSE(process->HasExited());
    EXPECT_FALSE(process->GetExitCode(&exitCode));
    EXPECT_EQ(exitCode, 7u);
    process.reset();
    EXPECT_FALSE(IsRunning(pid));
}

TEST(CommandInterpreterProcess, StopsWaitingWhenTheOtherEventIsSet)
{
    auto process = Quorix::CommandInterpreterProcess::Create("sleep 30");
    platform::ManualResetEvent stop;
    EXPECT_EQ(process->WaitForExitOrHandle(50, stop, nullptr), 0u);
    stop.Set();
    EXPECT_EQ(process->WaitForExitOrHandle(Quorix::InfiniteWait, stop, nullptr), 3u);
    EXPECT_TRUE(process->Terminate(0));
    EXPECT_TRUE(process->HasExited());
    EXPECT_EQ(process->GetCommand(), "sleep 30");
}

}  // namespace
