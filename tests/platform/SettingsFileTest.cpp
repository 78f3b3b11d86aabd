// Files of settings are read whole and never through a read that waits:
// what a link or another user puts at the name of the ini file or a key file
// (a FIFO, /proc/kmsg, a file larger than any settings file) is refused at
// once, saying why.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/SettingsFile.h"
#include "tests/fixtures/PlantedFifo.h"
#include "tests/fixtures/WaitFor.h"

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    SettingsFileTest()
    {
        char pattern[] = "/tmp/qx-settings-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    ~SettingsFileTest() override { std::filesystem::remove_all(folder_); }

    // A file of the size, holding text up to it (the rest a hole).
    std::string FileOfSize(const std::string& name, std::size_t size) const
    {
        const std::string path = folder_ + "/" + name;
        std::ofstream(path) << "[Service]\nName=debug\n";
        std::filesystem::resize_file(path, size);
        return path;
    }

    std::string folder_;
};

TEST_F(SettingsFileTest, ReadsAFileUpToTheLimitWholeAndRefusesALargerOne)
{
    const std::string largest = FileOfSize("largest.ini", platform::SettingsFileLimit);
    const platform::SettingsFile read = platform::ReadSettingsFile(largest);
    EXPECT_TRUE(read.opened);
    EXPECT_EQ(0, read.error) << read.reason;
    EXPECT_EQ(platform::SettingsFileLimit, read.content.size());
    EXPECT_EQ(0, read.content.find("[Service]\nName=debug\n"));

    const std::string larger = FileOfSize("larger.ini", platform::SettingsFileLimit + 1);
    const platform::SettingsFile refused = platform::ReadSettingsFile(larger);
    EXPECT_TRUE(refused.opened);
    EXPECT_EQ(EFBIG, refused.error);
    EXPECT_EQ("it holds more than 1048576 bytes, which no file of settings does", refused.reason);
    EXPECT_TRUE(refused.content.empty());
}

// /proc/kmsg is a regular file whose reads wait for the kernel's next
// message, without end: a link to it is refused at once.
TEST_F(SettingsFileTest, AFileWhoseReadWouldWaitIsRefusedAtOnce)
{
    const int kmsg = open("/proc/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (kmsg < 0)
        GTEST_SKIP() << "/proc/kmsg cannot be read here";
    close(kmsg);
    const std::string link = folder_ + "/QxlSched.keys";
    std::filesystem::create_symlink("/proc/kmsg", link);
    qxtest::ReturnsOrExits("The read", [&] {
        const platform::SettingsFile read = platform::ReadSettingsFile(link);
        EXPECT_TRUE(read.opened);
        EXPECT_EQ(EAGAIN, read.error);
        EXPECT_EQ("it cannot be read without waiting, as a file of settings always can", read.reason);
        EXPECT_TRUE(read.content.empty());
    });

    // What is no regular file is refused as by any open of the scheduler.
    const std::string fifo = folder_ + "/fifo.ini";
    qxtest::PlantFifo(fifo);
    qxtest::ReturnsWithin(fifo, [&] {
        const platform::SettingsFile read = platform::ReadSettingsFile(fifo);
        EXPECT_FALSE(read.opened);
        EXPECT_EQ(ENXIO, read.error);
        EXPECT_EQ("it is a FIFO", read.reason);
    });
}

// A read that fails after the first bytes refuses the file: no start of it
// passes for the whole, and the reason says why. Here the file is a
// connection whose other end went away with a byte it never read, which
// the next read after the sent bytes reports as a reset.
TEST(SettingsFromADescriptorTest, AReadThatFailsMidwayRefusesTheFileNamingWhy)
{
    int ends[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends));
    const std::string start = "[Service]\nName=debug\n";
    ASSERT_EQ(static_cast<ssize_t>(start.size()), write(ends[1], start.data(), start.size()));
    ASSERT_EQ(1, write(ends[0], "x", 1));
    close(ends[1]);
    platform::SettingsFile file;
    platform::ReadSettingsFrom(ends[0], file);
    close(ends[0]);
    EXPECT_EQ(ECONNRESET, file.error);
    EXPECT_EQ("Connection reset by peer", file.reason);
    EXPECT_TRUE(file.content.empty());
}

}  // namespace
