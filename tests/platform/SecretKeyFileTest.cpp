#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/SecretKeyFile.h"
#include "tests/fixtures/PlantedFifo.h"

namespace {

class SecretKeyFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qx-keyfile-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        folder_ = pattern;
        path_ = folder_ + "/keys";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void Write(const std::string& content, mode_t mode)
    {
        std::ofstream(path_, std::ios::binary) << content;
        ASSERT_EQ(0, chmod(path_.c_str(), mode));
    }

    std::string folder_;
    std::string path_;
};

}  // namespace

TEST_F(SecretKeyFileTest, ReadsNameValueLinesOfAnOwnerOnlyFile)
{
    Write("# keys\r\nRC4 Key=abc=def\r\n\nGrid Row Order=2031\nno equals sign\nRC4 Key=later\n", 0600);
    platform::SecretKeyFile file = platform::ReadSecretKeyFile(path_);
    ASSERT_EQ("", file.error);
    EXPECT_EQ((std::map<std::string, std::string> {{"RC4 Key", "later"}, {"Grid Row Order", "2031"}}), file.values);
}

TEST_F(SecretKeyFileTest, RefusesAFileOthersMayReadAndAMissingOne)
{
    for (mode_t mode : {0640, 0604, 0610}) {
        Write("RC4 Key=x\n", mode);
        platform::SecretKeyFile file = platform::ReadSecretKeyFile(path_);
        EXPECT_NE(std::string::npos, file.error.find("readable by its owner only")) << std::oct << mode;
        EXPECT_TRUE(file.values.empty());
    }
    platform::SecretKeyFile missing = platform::ReadSecretKeyFile(folder_ + "/none");
    EXPECT_NE(std::string::npos, missing.error.find("Cannot open key file " + folder_ + "/none"));
}

// A FIFO planted at the key file's name holds no start: it is refused at
// once, named, as a folder there is.
TEST_F(SecretKeyFileTest, RefusesAFifoOrAFolderAtOnceNamingIt)
{
    qxtest::PlantFifo(path_);
    qxtest::ReturnsWithin(path_, [&] {
        EXPECT_EQ("Cannot open key file " + path_ + ": it is a FIFO", platform::ReadSecretKeyFile(path_).error);
    });
    std::filesystem::remove(path_);
    std::filesystem::create_directory(path_);
    EXPECT_EQ("Cannot open key file " + path_ + ": it is a directory", platform::ReadSecretKeyFile(path_).error);
}

TEST_F(SecretKeyFileTest, RefusesAFileOfAnotherUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "handing a file to another user needs root";
    Write("RC4 Key=planted\n", 0600);
    ASSERT_EQ(0, chown(path_.c_str(), 65534, 65534));
    platform::SecretKeyFile file = platform::ReadSecretKeyFile(path_);
    EXPECT_EQ("Key file " + path_ + " belongs to another user (uid 65534); it must belong to the scheduler's user",
              file.error);
    EXPECT_TRUE(file.values.empty());
}
