#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/OwnFile.h"
#include "tests/fixtures/PlantedFifo.h"

namespace {

constexpr uid_t NobodyUid = 65534;

class OwnFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qx-ownfile-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Write(const std::string& name, const std::string& content)
    {
        const std::string path = folder_ + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void Put(int descriptor, const std::string& text)
    {
        ASSERT_EQ(static_cast<ssize_t>(text.size()), write(descriptor, text.data(), text.size()));
        close(descriptor);
    }

    static mode_t ModeOf(const std::string& path)
    {
        struct stat status { };
        EXPECT_EQ(0, lstat(path.c_str(), &status));
        return status.st_mode & 07777;
    }

    std::string folder_;
};

}  // namespace

TEST_F(OwnFileTest, CreatesWithTheExactModeWhateverTheUmask)
{
    const mode_t old = umask(0077);
    for (mode_t mode : {0700, 0600, 0640}) {
        const std::string path = folder_ + "/file" + std::to_string(mode);
        platform::CreatedFile created = platform::CreateOwnFile(path, mode);
        ASSERT_GE(created.descriptor, 0) << created.reason;
        EXPECT_NE(0, fcntl(created.descriptor, F_GETFD) & FD_CLOEXEC);
        Put(created.descriptor, "x");
        EXPECT_EQ(mode, ModeOf(path)) << std::oct << mode;
    }
    umask(old);
}

TEST_F(OwnFileTest, ReplacesALeftoverOfItsOwnButNeverWritesThroughALink)
{
    const std::string leftover = Write("leftover.bat", "old script");
    platform::CreatedFile created = platform::CreateOwnFile(leftover, 0600);
    ASSERT_GE(created.descriptor, 0) << created.reason;
    Put(created.descriptor, "new");
    EXPECT_EQ("new", Read(leftover));

    // A link of our own (as root: the same owner as the victim) is removed
    // as a link; what it names keeps its bytes.
    const std::string victim = Write("victim", "precious");
    const std::string link = folder_ + "/link.aud";
    std::filesystem::create_symlink(victim, link);
    created = platform::CreateOwnFile(link, 0600);
    ASSERT_GE(created.descriptor, 0) << created.reason;
    Put(created.descriptor, "work");
    EXPECT_EQ("precious", Read(victim));
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ("work", Read(link));
}

TEST_F(OwnFileTest, RefusesANameAnotherUserHolds)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "handing a file to another user needs root";
    const std::string victim = Write("victim", "precious");
    struct Case {
        std::string what;
        std::string path;
    };
    const std::string planted = Write("planted.bat", "#!/bin/sh\necho planted\n");
    const std::string link = folder_ + "/planted.err";
    std::filesystem::create_symlink(victim, link);
    for (const Case& c : {Case {"file", planted}, Case {"link", link}}) {
        ASSERT_EQ(0, lchown(c.path.c_str(), NobodyUid, NobodyUid)) << c.what;
        platform::CreatedFile created = platform::CreateOwnFile(c.path, 0700);
        EXPECT_EQ(-1, created.descriptor) << c.what;
        EXPECT_EQ(EEXIST, created.error) << c.what;
        EXPECT_EQ("it is there already and belongs to another user (uid 65534)", created.reason) << c.what;
    }
    EXPECT_EQ("#!/bin/sh\necho planted\n", Read(planted));
    EXPECT_EQ("precious", Read(victim));
}

TEST_F(OwnFileTest, AppendsOnlyToARegularFileOfItsOwn)
{
    const std::string path = folder_ + "/sched.log";
    platform::CreatedFile created = platform::OpenOwnFileForAppend(path, 0640);
    ASSERT_GE(created.descriptor, 0) << created.reason;
    Put(created.descriptor, "one\n");
    EXPECT_EQ(0640u, ModeOf(path));
    created = platform::OpenOwnFileForAppend(path, 0600);
    ASSERT_GE(created.descriptor, 0) << created.reason;
    Put(created.descriptor, "two\n");
    EXPECT_EQ("one\ntwo\n", Read(path));

    const std::string victim = Write("victim", "precious");
    const std::string link = folder_ + "/link.log";
    std::filesystem::create_symlink(victim, link);
    created = platform::OpenOwnFileForAppend(link, 0640);
    EXPECT_EQ(-1, created.descriptor);
    EXPECT_EQ(ELOOP, created.error);
    EXPECT_EQ("precious", Read(victim));

    if (geteuid() == 0) {
        const std::string foreign = Write("foreign.log", "theirs");
        ASSERT_EQ(0, chown(foreign.c_str(), NobodyUid, NobodyUid));
        created = platform::OpenOwnFileForAppend(foreign, 0640);
        EXPECT_EQ(-1, created.descriptor);
        EXPECT_EQ(EPERM, created.error);
        EXPECT_EQ("it is there already and belongs to another user (uid 65534)", created.reason);
        EXPECT_EQ("theirs", Read(foreign));
    }
}

// Another user may plant a FIFO, a socket or a folder at a name in a shared
// folder. No open waits on it (a FIFO would hold the open until someone
// opened its other end), and none takes it for a file.
TEST_F(OwnFileTest, NoOpenWaitsOnAFifoOrTakesWhatIsNoFile)
{
    const std::string fifo = folder_ + "/planted";
    qxtest::PlantFifo(fifo);
    const std::string socketPath = folder_ + "/socket";
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(0, bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address));
    const std::string directory = folder_ + "/folder";
    ASSERT_EQ(0, mkdir(directory.c_str(), 0700));
    struct Case {
        std::string path;
        int error;
        std::string reason;
    };
    for (const Case& c : {Case {fifo, ENXIO, "it is a FIFO"}, Case {socketPath, ENXIO, "it is a socket"},
                          Case {directory, EISDIR, "it is a directory"}}) {
        SCOPED_TRACE(c.reason);
        qxtest::ReturnsWithin(fifo, [&c] {
            const platform::CreatedFile appended = platform::OpenOwnFileForAppend(c.path, 0640);
            EXPECT_EQ(-1, appended.descriptor);
            EXPECT_EQ(c.error, appended.error);
            EXPECT_EQ(c.reason, appended.reason);
            for (const char* mode : {"r", "r+"}) {
                std::string reason;
                EXPECT_EQ(nullptr, platform::OpenExistingFile(c.path, mode, &reason)) << mode;
                EXPECT_EQ(c.error, errno) << mode;
                EXPECT_EQ(c.reason, reason) << mode;
            }
        });
    }
    close(listening);

    // With its other end open the FIFO would not hold an open: it is
    // refused all the same.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_EQ("it is a FIFO", platform::OpenOwnFileForAppend(fifo, 0640).reason);
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    std::string reason;
    EXPECT_EQ(nullptr, platform::OpenExistingFile(fifo, "r", &reason));
    EXPECT_EQ("it is a FIFO", reason);
    close(writer);
    close(reader);

    // A file is read and written as ever, its descriptor still without
    // waits; a device that only root can make, such as /dev/null, still
    // takes a log, which blocks again.
    const std::string file = Write("result.aud", "1\nfine\n");
    std::FILE* opened = platform::OpenExistingFile(file, "r+");
    ASSERT_NE(nullptr, opened);
    EXPECT_NE(0, fcntl(fileno(opened), F_GETFL) & O_NONBLOCK);
    EXPECT_NE(0, fcntl(fileno(opened), F_GETFD) & FD_CLOEXEC);
    char text[8] = {};
    EXPECT_EQ(7u, std::fread(text, 1, 7, opened));
    EXPECT_STREQ("1\nfine\n", text);
    std::fclose(opened);
    const platform::CreatedFile null = platform::OpenOwnFileForAppend("/dev/null", 0640);
    ASSERT_GE(null.descriptor, 0) << null.reason;
    EXPECT_EQ(0, fcntl(null.descriptor, F_GETFL) & O_NONBLOCK);
    close(null.descriptor);
    EXPECT_EQ(nullptr, platform::OpenExistingFile("/dev/null", "r", &reason));
    EXPECT_EQ("it is a character device", reason);
}

TEST_F(OwnFileTest, AFolderOthersMayWriteIsUnsafeUnlessSticky)
{
    struct Case {
        mode_t mode;
        bool unsafe;
    };
    const std::string folder = folder_ + "/work";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    for (const Case& c : {Case {0700, false}, Case {0755, false}, Case {0770, true}, Case {0777, true},
                          Case {0703, true}, Case {01777, false}, Case {01770, false}}) {
        ASSERT_EQ(0, chmod(folder.c_str(), c.mode));
        const std::string reason = platform::UnsafeFolderReason(folder);
        EXPECT_EQ(c.unsafe, !reason.empty()) << std::oct << c.mode << " " << reason;
    }
    ASSERT_EQ(0, chmod(folder.c_str(), 0777));
    EXPECT_EQ("other users may write to it (mode 0777) and it has no sticky bit", platform::UnsafeFolderReason(folder));
    EXPECT_EQ("", platform::UnsafeFolderReason(folder_ + "/missing"));
    if (geteuid() == 0) {
        ASSERT_EQ(0, chmod(folder.c_str(), 0755));
        ASSERT_EQ(0, chown(folder.c_str(), NobodyUid, NobodyUid));
        EXPECT_EQ("it belongs to another user (uid 65534)", platform::UnsafeFolderReason(folder));
    }
}

TEST_F(OwnFileTest, MakesMissingFoldersPrivate)
{
    const std::string folder = folder_ + "/state/Quorix/Work";
    EXPECT_EQ("", platform::CreatePrivateFolder(folder + "/"));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(0700u, ModeOf(folder));
    EXPECT_EQ(0700u, ModeOf(folder_ + "/state"));
    EXPECT_EQ("", platform::CreatePrivateFolder(folder));
    const std::string file = Write("file", "");
    EXPECT_NE("", platform::CreatePrivateFolder(file + "/below"));
}
