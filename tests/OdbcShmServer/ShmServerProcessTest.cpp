// Starting and ending bridge server processes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include <string>

#include "OdbcBridgeCommonLib/ChannelMemory.h"
#include "OdbcClientLib/ShmServerProcess.h"
#include "tests/fixtures/ProcessState.h"

using namespace Quorix;
using namespace std::chrono_literals;

namespace {

bool EndsWith(const std::string& text, const std::string& tail)
{
    // The size check comes first because the unsigned subtraction would wrap around for a text
    // shorter than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ShmServerProcess, ArchitectureOneSelectsThe64BitServerAndEveryOtherValueThe32BitOne)
{
    EXPECT_TRUE(EndsWith(ShmServerPath(1), "/QxOdbcShmServer64"));
    for (std::int32_t architecture : {0, 2, -1})
        EXPECT_TRUE(EndsWith(ShmServerPath(architecture), "/QxOdbcShmServer32")) << architecture;
    EXPECT_TRUE(ProcessFactory().ServerExists(0));
}

TEST(ShmServerProcess, DestroyingTheProcessEndsARunningServer)
{
    const std::string name = ChannelMemory::NewName();
    // The channel has to exist before the process starts, as the server opens it by name.
    ChannelMemory management = ChannelMemory::Create(name, kManagementChannelSize);
    auto server = std::make_unique<Process>(0, std::u16string(name.begin(), name.end()));
    const pid_t pid = server->Pid();
    // Kept beyond server.reset(), so the handle can still be asked after the Process object is
    // gone.
    const auto handles = server->GetWaitHandles();
    ASSERT_EQ(handles.size(), 1u);
    EXPECT_EQ(server->GetWaitHandles()[0], handles[0]) << "the same handle every time";
    EXPECT_FALSE(qxtest::EndsWithin(pid, 200ms)) << "a server with a channel keeps running";
    EXPECT_FALSE(handles[0]->HasEnded());

    server.reset();
    EXPECT_TRUE(qxtest::EndsWithin(pid));
    EXPECT_TRUE(handles[0]->HasEnded()) << "a channel that still watches it sees the end";
}

TEST(ShmServerProcess, ServerRefusesAChannelItCannotTrust)
{
    // An object of a channel's name that is readable by others is not opened.
    const std::string name = ChannelMemory::NewName();
    ChannelMemory management = ChannelMemory::Create(name, kManagementChannelSize);
    const std::string path = "/dev/shm" + name;
    // Mode 0644 lets group and others read the object. It is set before the server starts, so the
    // server meets it on its first open.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    Process server(0, std::u16string(name.begin(), name.end()));
    EXPECT_TRUE(server.GetWaitHandles()[0]->HasEnded() || qxtest::EndsWithin(server.Pid()));
    // Open applies the same rule in this process, although the channel is its own.
    EXPECT_THROW(ChannelMemory::Open(name, kManagementChannelSize), ChannelError);
}

}  // namespace

namespace {

TEST(ShmServerProcess, ServerStartedByHandWithoutItsClientRefusesToRun)
{
    // The shell opens descriptor 3 on /dev/null, so the server finds it open but with no client
    // behind it.
    const std::string command = "'" + ShmServerPath(0) + "' " + ChannelMemory::NewName() + " 3</dev/null 2>/dev/null";
    const int status = std::system(command.c_str());
    // The exit code means something only after a normal exit. The 2 also differs from the shell's
    // 127 for a program it can't find.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
