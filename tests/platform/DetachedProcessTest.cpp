// A program started to run on by itself: in a session of its own, with its
// environment additions and none of the scheduler's descriptors, adopted by
// the system rather than left as the scheduler's child; and the errno of a
// start that failed.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/ChildProcess.h"
#include "tests/fixtures/WaitFor.h"

namespace {

class DetachedProcessTest : public testing::Test {
protected:
    DetachedProcessTest()
    {
        char pattern[] = "/tmp/qx-detached-XXXXXX";
        folder = mkdtemp(pattern);
    }
    ~DetachedProcessTest() override { std::filesystem::remove_all(folder); }

    // The file's content once it has appeared whole (renamed into place).
    std::string WaitForFile(const std::string& path) const
    {
        EXPECT_TRUE(qxtest::WaitFor(path, [&] { return std::filesystem::exists(path); }));
        std::ifstream file(path);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }

    std::string folder;
};

TEST_F(DetachedProcessTest, ProgramRunsOnByItself)
{
    // A descriptor of ours that a child would inherit.
    const int open = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(open, 0);
    const std::string report = folder + "/report";
    const std::string script = "set -- $(cat /proc/$$/stat); session=$6; "
                               "[ -e /proc/$$/fd/" +
        std::to_string(open) + " ] && leaked=yes || leaked=no; " + "echo \"$session $leaked $QX_VALUE\" > " + report +
        ".tmp && mv " + report + ".tmp " + report;
    EXPECT_EQ(platform::StartDetachedProcess({"/bin/sh", "-c", script}, {{"QX_VALUE", "for the child"}}), 0);
    std::istringstream words(WaitForFile(report));
    pid_t session = 0;
    std::string leaked, value;
    words >> session >> leaked;
    std::getline(words >> std::ws, value);
    EXPECT_NE(session, getsid(0));
    EXPECT_EQ(leaked, "no");
    EXPECT_EQ(value, "for the child");
    ::close(open);
    // Nothing is left for us to reap.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(DetachedProcessTest, FailedStartGivesItsErrno)
{
    EXPECT_EQ(platform::StartDetachedProcess({folder + "/missing"}, {}), ENOENT);
    const std::string plain = folder + "/plain";
    std::ofstream(plain) << "#!/bin/sh\n";
    chmod(plain.c_str(), 0644);
    EXPECT_EQ(platform::StartDetachedProcess({plain}, {}), EACCES);
    EXPECT_EQ(platform::StartDetachedProcess({}, {}), EINVAL);
}

}  // namespace
