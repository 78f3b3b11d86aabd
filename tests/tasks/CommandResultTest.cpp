#include "tasks/CommandResult.h"

#include "common/TextConversion.h"
#include "platform/ManualResetEvent.h"
#include "tests/fixtures/ProcessState.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using qxtest::EndsWithin;
using qxtest::IsRunning;
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A folder with scripts, removed at the end.
class ScriptFolder {
public:
    ScriptFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qx scripts XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScriptFolder() { std::filesystem::remove_all(path_); }

    // An executable file of the given text.
    std::string Script(const std::string& name, const std::string& text) const
    {
        const std::string file = path_ + "/" + name;
        std::ofstream(file) << text;
        chmod(file.c_str(), S_IRWXU);
        return file;
    }
    // The command line that runs a script with its output and error in
    // files beside it, as the script-file writer composes it.
    std::string CommandLine(const std::string& script) const
    {
        return "\"" + script + "\"  >\"" + script + ".aud\" 2>\"" + script + ".err\"";
    }

private:
    std::string path_;
};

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

// A script with its output and error redirected into files starts without
// a shell in between: the same outcome, files and exit status, and the
// script's parent is the scheduler.
TEST(RunCommand, RunsAScriptWithItsOutputInFilesAsTheOnlyExec)
{
    struct Case {
        const char* name;
        const char* text;
        int32_t status;
        uint32_t exitCode;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"ok.bat", "#!/bin/sh\necho $PPID\necho said >&2\n", 1, 0, L""},
        {"warning.bat", "#!/bin/sh\necho $PPID\necho said >&2\nexit 1\n", -1, 1,
         L"The command exited with return value 1"},
        {"failed.bat", "#!/bin/sh\necho $PPID\necho said >&2\nexit 3\n", -3, 3,
         L"The command exited with return value 3"},
        {"killed.bat", "#!/bin/sh\necho $PPID\necho said >&2\nkill -9 $$\n", -3, 137,
         L"The command exited with return value 137"},
        // Without an interpreter line the shell runs it, as it would have.
        {"plain.bat", "echo $PPID\necho said >&2\n", 1, 0, L""},
    };
    ScriptFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = folder.Script(c.name, c.text);
        CommandResult result = RunCommand(folder.CommandLine(script));
        EXPECT_EQ(result.Status, c.status);
        EXPECT_EQ(result.ExitCode, c.exitCode);
        EXPECT_EQ(result.Message, c.message);
        EXPECT_EQ(ReadFile(script + ".aud"), std::to_string(getpid()) + "\n");
        EXPECT_EQ(ReadFile(script + ".err"), "said\n");
    }
}

TEST(RunCommand, ReportsAScriptThatIsMissingOrWhoseFilesCannotBeOpened)
{
    ScriptFolder folder;
    const std::string missing = folder.Script("x", "") + "-missing.bat";
    CommandResult result = RunCommand(folder.CommandLine(missing));
    EXPECT_EQ(result.Status, -3);
    EXPECT_EQ(
        result.Message.rfind(L"Unhandled exception. Error message: Unable to create the new process No such file", 0),
        0u);

    const std::string script = folder.Script("ok.bat", "#!/bin/sh\ntouch \"$0.ran\"\n");
    result = RunCommand("\"" + script + "\" >\"/nonexistent/folder/a.aud\" 2>\"" + script + ".err\"");
    EXPECT_EQ(result.Status, -3);
    EXPECT_EQ(result.Message.rfind(L"Unhandled exception. Error message: Unable to create the new process ", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(script + ".ran"));
}

TEST(WaitForCommandResult, KillsTheWholeProcessGroupWhenTheLimitPasses)
{
    auto process = Quorix::CommandInterpreterProcess::Create("sleep 600 & echo $!; wait");
    pid_t shell = process->GetProcessHandle();
    auto started = std::chrono::steady_clock::now();
    CommandResult result = WaitForCommandResult(process, 300);
    EXPECT_LT(std::chrono::steady_clock::now() - started, qxtest::Patience());
    EXPECT_EQ(result.Status, -3);
    EXPECT_EQ(result.Message, L"The command \"sleep 600 & echo $!; wait\" has not exited");
    pid_t sleeper = std::stoi(result.Output);
    EXPECT_FALSE(IsRunning(shell));
    EXPECT_TRUE(EndsWithin(sleeper));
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

TEST(WaitForCommandResult, KillsTheGroupOfAScriptStartedWithoutAShell)
{
    ScriptFolder folder;
    const std::string script = folder.Script("sleeper.bat", "#!/bin/sh\nsleep 600 &\necho $!\nwait\n");
    auto process = Quorix::CommandInterpreterProcess::Create(folder.CommandLine(script));
    const pid_t pid = process->GetProcessHandle();
    CommandResult result = WaitForCommandResult(process, 300);
    EXPECT_EQ(result.Status, -3);
    EXPECT_EQ(result.Message, L"The command \"" + FromUtf8(folder.CommandLine(script)) + L"\" has not exited");
    EXPECT_FALSE(IsRunning(pid));
    EXPECT_TRUE(EndsWithin(std::stoi(ReadFile(script + ".aud"))));
}

TEST(CommandInterpreterProcess, StopsWaitingWhenTheOtherEventIsSet)
{
    auto process = Quorix::CommandInterpreterProcess::Create("sleep 30");
    platform::ManualResetEvent stop;
    EXPECT_EQ(process->WaitForExitOrHandle(50, stop, nullptr), 0u);
    // Set by another thread while this one sleeps in the wait.
    std::thread setter([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop.Set();
    });
    EXPECT_EQ(process->WaitForExitOrHandle(Quorix::InfiniteWait, stop, nullptr), 3u);
    setter.join();
    EXPECT_EQ(process->WaitForExitOrHandle(Quorix::InfiniteWait, stop, nullptr), 3u);
    stop.Reset();
    EXPECT_EQ(process->WaitForExitOrHandle(50, stop, nullptr), 0u);
    EXPECT_TRUE(process->Terminate(0));
    EXPECT_TRUE(process->HasExited());
    EXPECT_EQ(process->GetCommand(), "sleep 30");
}

}  // namespace
