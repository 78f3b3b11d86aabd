#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qx-atomic-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }
    mode_t Mode(const std::string& path)
    {
        struct stat status { };
        stat(path.c_str(), &status);
        return status.st_mode & 07777;
    }
    size_t Entries() { return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), {})); }

    std::string folder_;
};

}  // namespace

TEST_F(AtomicFileTest, CreatesAndReplacesOwnerOnlyLeavingNoOtherFile)
{
    const std::string path = folder_ + "/settings.ini";
    ASSERT_EQ("", platform::ReplaceFileAtomically(path, "first\n"));
    EXPECT_EQ("first\n", Read(path));
    EXPECT_EQ(0600u, Mode(path));

    chmod(path.c_str(), 0644);
    ASSERT_EQ("", platform::ReplaceFileAtomically(path, "second\r\n"));
    EXPECT_EQ("second\r\n", Read(path));
    EXPECT_EQ(0600u, Mode(path));
    EXPECT_EQ(1u, Entries());
}

TEST_F(AtomicFileTest, ALinkKeepsPointingAtItsTargetWhichGetsTheContent)
{
    fs::create_directory(folder_ + "/real");
    const std::string target = folder_ + "/real/settings.ini";
    std::ofstream(target) << "old";
    fs::create_symlink(target, folder_ + "/link.ini");
    ASSERT_EQ("", platform::ReplaceFileAtomically(folder_ + "/link.ini", "new"));
    EXPECT_TRUE(fs::is_symlink(folder_ + "/link.ini"));
    EXPECT_EQ("new", Read(target));
}

TEST_F(AtomicFileTest, AFailedReplaceLeavesWhatWasThereAndNoTemporaryFile)
{
    const std::string path = folder_ + "/settings.ini";
    fs::create_directory(path);
    std::ofstream(path + "/kept") << "old";
    const std::string error = platform::ReplaceFileAtomically(path, "new");
    EXPECT_EQ(0u, error.find("Cannot replace " + path + ": ")) << error;
    EXPECT_EQ("old", Read(path + "/kept"));
    EXPECT_EQ(1u, Entries());
}

TEST_F(AtomicFileTest, AMissingFolderIsAnError)
{
    const std::string error = platform::ReplaceFileAtomically(folder_ + "/none/settings.ini", "x");
    EXPECT_NE(std::string::npos, error.find("No such file or directory")) << error;
}
