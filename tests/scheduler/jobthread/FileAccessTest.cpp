// Files of the job threads: opening a file another process still holds,
// creating work files, quoting for SQL, and renaming loaded files with
// their audit row.

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "repository/CQxlMetaCom.h"
#include "scheduler/jobthread/FileAccess.h"
#include "tests/fixtures/PlantedFifo.h"
#include "tests/scheduler/ScriptedSchedulerTest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr int Slot = 3;
constexpr std::int32_t TaskKey = 42;
constexpr uid_t Nobody = 65534;

// A file that another process holds, as Linux lets one: a lease, which
// makes an open that does not wait fail (EWOULDBLOCK) until its holder lets
// go of it. The holder is told of each such open by SIGIO, ignored here.
class HeldFile {
public:
    explicit HeldFile(const std::string& path) : previous_(std::signal(SIGIO, SIG_IGN))
    {
        std::ofstream(path) << "data";
        descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(0, fcntl(descriptor_, F_SETLEASE, F_WRLCK)) << std::strerror(errno);
    }
    ~HeldFile()
    {
        Release();
        std::signal(SIGIO, previous_);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    void Release()
    {
        if (descriptor_ < 0)
            return;
        fcntl(descriptor_, F_SETLEASE, F_UNLCK);
        close(descriptor_);
        descriptor_ = -1;
    }

private:
    void (*previous_)(int);
    int descriptor_ = -1;
};

// A virus scanner as Linux lets one be: a listener that the kernel asks
// before each open of the file (fanotify), which refuses the opens with
// EBUSY, as a share answers a sharing violation, until it lets go. Kernels
// before 6.14 cannot refuse with an error of the listener's choice: Holds()
// then says no.
class ScannedFile {
public:
    explicit ScannedFile(const std::string& path) : path_(path)
    {
        std::ofstream(path) << "data";
        listener_ = fanotify_init(FAN_CLASS_PRE_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
        if (listener_ < 0 || fanotify_mark(listener_, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, path.c_str()) != 0)
            return;
        thread_ = std::thread([this] { Answer(); });
    }
    ~ScannedFile()
    {
        if (thread_.joinable()) {
            const std::uint64_t one = 1;
            EXPECT_EQ(sizeof one, static_cast<std::size_t>(write(stop_, &one, sizeof one)));
            thread_.join();
        }
        if (listener_ >= 0)
            close(listener_);
        close(stop_);
    }
    ScannedFile(const ScannedFile&) = delete;
    ScannedFile& operator=(const ScannedFile&) = delete;

    // Whether an open of the file now fails with EBUSY.
    bool Holds() const
    {
        const int descriptor = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor >= 0)
            close(descriptor);
        return descriptor < 0 && errno == EBUSY;
    }
    void Release() { holding_ = false; }

private:
    // The kernel takes the error of a refusal in the answer's top byte.
    static constexpr std::uint32_t RefusedWith(int error)
    {
        return FAN_DENY | (static_cast<std::uint32_t>(error) << 24);
    }

    void Answer()
    {
        pollfd waits[] = {{listener_, POLLIN, 0}, {stop_, POLLIN, 0}};
        alignas(fanotify_event_metadata) char events[4096];
        while (poll(waits, 2, -1) > 0 && waits[1].revents == 0) {
            ssize_t length = read(listener_, events, sizeof events);
            for (auto* event = reinterpret_cast<fanotify_event_metadata*>(events); FAN_EVENT_OK(event, length);
                 event = FAN_EVENT_NEXT(event, length)) {
                fanotify_response answer {event->fd, holding_ ? RefusedWith(EBUSY) : FAN_ALLOW};
                if (write(listener_, &answer, sizeof answer) < 0) {
                    answer.response = FAN_ALLOW;
                    EXPECT_EQ(sizeof answer, static_cast<std::size_t>(write(listener_, &answer, sizeof answer)));
                }
                close(event->fd);
            }
        }
    }

    std::string path_;
    int listener_ = -1;
    int stop_ = eventfd(0, EFD_CLOEXEC);
    std::atomic<bool> holding_ {true};
    std::thread thread_;
};

void AsTheScheduler(const std::function<void()>& call)
{
    call();
}

// Runs the call with the file access of another user than root's, on a
// thread of its own (the file-system user is a thread's own); as it is for
// any other user.
void AsAnotherUser(const std::function<void()>& call)
{
    if (geteuid() != 0) {
        call();
        return;
    }
    std::thread([&call] {
        syscall(SYS_setfsgid, Nobody);
        syscall(SYS_setfsuid, Nobody);
        call();
    }).join();
}

class FileAccessTest : public ScriptedSchedulerTest {
protected:
    FileAccessTest()
    {
        scheduler.Slots()[Slot].sequence = 812;
        scheduler.Slots()[Slot].jobThreadNumber = 1;
        scheduler.Slots()[Slot].jobName = "Daily";
    }

    std::vector<std::string> LinesWith(const std::string& fragment) const
    {
        std::vector<std::string> found;
        for (const std::string& line : LogLines())
            if (line.find(fragment) != std::string::npos)
                found.push_back(line);
        return found;
    }

    std::string TakenByAFolder() const
    {
        std::filesystem::create_directory(folder / "taken.txt");
        return folder / "taken.txt";
    }

    // The folder lets others in; its files need not.
    void LetOthersIn() const
    {
        std::filesystem::permissions(folder.Path(),
                                     std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                         std::filesystem::perms::others_exec);
    }

    // Opens the file that another process holds, with the error it gives,
    // as `user` (the scheduler's own unless given): a wait of no time gives
    // up with that error; a longer one opens the file once `release` has
    // freed it after the third wait, and reads it.
    void ExpectWaitedForThenRead(const std::string& path, int error, const std::function<void()>& release,
                                 void (*user)(const std::function<void()>&) = AsTheScheduler)
    {
        SCOPED_TRACE(path);
        clock.waits.clear();
        clock.afterWait = [&](int waits) {
            if (waits == 3)
                release();
        };
        std::string text(4, '\0');
        user([&] {
            std::FILE* file = nullptr;
            EXPECT_FALSE(scheduler.OpenFileWaitingForLock(file, path, "r+", TaskKey, Slot, 0, false));
            EXPECT_EQ(errno, error);
            EXPECT_EQ(file, nullptr);
            ASSERT_TRUE(scheduler.OpenFileWaitingForLock(file, path, "r+", TaskKey, Slot, 600, false));
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(std::fread(text.data(), 1, text.size(), file), text.size());
            std::fclose(file);
        });
        clock.afterWait = nullptr;
        EXPECT_EQ(text, "data");
        EXPECT_EQ(clock.waits, (std::vector<std::int64_t> {1000, 1000, 1000}));
        EXPECT_THAT(LinesWith(path + " still locked"), ElementsAre(HasSubstr("Giving up")));
        // One line at the first attempt of each wait.
        EXPECT_THAT(LinesWith(path + " locked"),
                    ElementsAre(HasSubstr("Trying to access again in 1 second."),
                                "812/1 Task 42 File " + path +
                                    " locked by another process (virus scanner etc.). Trying to access again in 1 "
                                    "second."));
    }

    const std::string held = folder / "held.dat";
};

TEST_F(FileAccessTest, MissingFileFailsAtOnceWithoutLogLine)
{
    std::FILE* file = nullptr;
    EXPECT_FALSE(scheduler.OpenFileWaitingForLock(file, folder / "none.dat", "rt", TaskKey, Slot, 600, false));
    EXPECT_EQ(file, nullptr);
    EXPECT_TRUE(clock.waits.empty());
    EXPECT_TRUE(LinesWith("locked").empty());

    // A negative maximum does not even try.
    EXPECT_TRUE(scheduler.OpenFileWaitingForLock(file, folder / "none.dat", "rt", TaskKey, Slot, -1, false));
    EXPECT_EQ(file, nullptr);
}

// Another process holds the file for a while: a lease (EWOULDBLOCK), or on
// a network share a lock conflict (EACCES) or a sharing violation (EBUSY).
// A wait that ends first leaves that error; a longer one tries once a second
// and reads the file once it is free.
TEST_F(FileAccessTest, AFileHeldByALeaseOrALockIsWaitedForAndReadOnceFree)
{
    HeldFile lease(held);
    ExpectWaitedForThenRead(held, EWOULDBLOCK, [&] { lease.Release(); });

    // Root passes any permission: the file belongs to the other user who
    // opens it, and who frees it again.
    const std::string locked = folder / "locked.dat";
    std::ofstream(locked) << "data";
    if (geteuid() == 0) {
        ASSERT_EQ(0, chown(locked.c_str(), Nobody, Nobody));
    }
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    LetOthersIn();
    ExpectWaitedForThenRead(
        locked, EACCES,
        [&] {
            std::filesystem::permissions(locked,
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        },
        AsAnotherUser);
}

TEST_F(FileAccessTest, AFileAVirusScannerHoldsIsWaitedForAndReadOnceFree)
{
    ScannedFile scanned(held);
    if (!scanned.Holds())
        GTEST_SKIP() << "this kernel lets no listener refuse an open with EBUSY";
    ExpectWaitedForThenRead(held, EBUSY, [&] { scanned.Release(); });
}

TEST_F(FileAccessTest, CheckOnlyClosesTheFileAgain)
{
    const std::string path = folder.Write("free.dat", "data");
    std::FILE* file = nullptr;
    EXPECT_TRUE(scheduler.OpenFileWaitingForLock(file, path, "rt", TaskKey, Slot, 600, true));
    EXPECT_EQ(file, nullptr);
    EXPECT_TRUE(LinesWith("locked").empty());
}

TEST_F(FileAccessTest, GivesUpAfterTheMaximumWait)
{
    const std::string path = held;
    HeldFile holder(path);
    std::FILE* file = nullptr;
    EXPECT_FALSE(scheduler.OpenFileWaitingForLock(file, path, "r+", TaskKey, Slot, 3, false));
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_EQ(file, nullptr);
    // Attempts 0 to 3, a second apart.
    EXPECT_EQ(clock.waits.size(), 3u);
    EXPECT_THAT(LinesWith("locked"),
                ElementsAre(HasSubstr("Trying to access again in 1 second."),
                            "812/1 Task 42 Batch file " + path +
                                " still locked by another process (virus scanner etc.). Giving up after maximum "
                                "wait time of 3 seconds."));
}

// The wait ends as soon as the job threads are stopping.
TEST_F(FileAccessTest, AStopEndsTheWait)
{
    const std::string path = held;
    HeldFile holder(path);
    clock.afterWait = [&](int) { runState.jobsStopping.Set(); };
    std::FILE* file = nullptr;
    EXPECT_FALSE(scheduler.OpenFileWaitingForLock(file, path, "r+", TaskKey, Slot, 600, false));
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_EQ(clock.waits.size(), 1u);
}

// What no wait can clear where a child's result file is expected is refused
// at once, naming the file and the reason: a FIFO, a device or a folder
// (which another user may plant in a shared work folder; no open waits for
// a FIFO's writer), whatever error its open gave, a link loop, a path
// through a file or a name too long.
TEST_F(FileAccessTest, WhatNoWaitClearsIsRefusedAtOnceNamingIt)
{
    struct Case {
        std::string name;
        void (*plant)(const std::string&);
        bool asAnotherUser;
        int error;
        const char* reason;
    };
    LetOthersIn();
    for (const Case& c :
         {Case {"planted.aud", qxtest::PlantFifo, false, ENXIO, "it is a FIFO"},
          Case {"private.aud", [](const std::string& path) { ASSERT_EQ(0, mkfifo(path.c_str(), 0)); }, true, ENXIO,
                "it is a FIFO"},
          Case {"device.aud", [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); },
                false, ENXIO, "it is a character device"},
          Case {"qxl_7_42_812.log", [](const std::string& path) { std::filesystem::create_directory(path); }, false,
                EISDIR, "it is a directory"},
          Case {"loop.aud", [](const std::string& path) { std::filesystem::create_symlink(path, path); }, false, ELOOP,
                "Too many levels of symbolic links"},
          Case {"notes.txt/result.aud",
                [](const std::string& path) { std::ofstream(std::filesystem::path(path).parent_path()) << "notes"; },
                false, ENOTDIR, "Not a directory"},
          Case {std::string(300, 'n'), [](const std::string&) {}, false, ENAMETOOLONG, "File name too long"}}) {
        SCOPED_TRACE(c.name);
        clock.waits.clear();
        const std::string path = folder / c.name;
        c.plant(path);
        std::FILE* file = nullptr;
        qxtest::ReturnsWithin(path, [&] {
            const auto open = [&] {
                EXPECT_FALSE(scheduler.OpenFileWaitingForLock(file, path, "rt", TaskKey, Slot, 600, false));
                EXPECT_EQ(errno, c.error);
            };
            c.asAnotherUser ? AsAnotherUser(open) : open();
        });
        EXPECT_EQ(file, nullptr);
        EXPECT_TRUE(clock.waits.empty());
        EXPECT_THAT(LinesWith(path), ElementsAre("812/1 Task 42 File " + path + " cannot be opened: " + c.reason));
    }
}

TEST_F(FileAccessTest, CreateFileEmptiesAnExistingFile)
{
    const std::string path = folder.Write("work.txt", "old content");
    std::string message;
    std::FILE* file = CreateFileWithMessage(path, message);
    ASSERT_NE(file, nullptr);
    std::fputs("new", file);
    std::fclose(file);
    EXPECT_EQ(ReadWholeFile(path), "new");
    EXPECT_EQ(message, "");
}

TEST_F(FileAccessTest, CreateFileFailureNamesTheReason)
{
    struct Case {
        std::string path;
        std::string reason;
    };
    std::vector<Case> cases = {
        {folder / "missing/work.txt", " No such file or directory."},
        {TakenByAFolder(), Format(" Error number %d", EISDIR)},
    };
    if (geteuid() != 0) {
        std::filesystem::create_directory(folder / "readonly");
        std::filesystem::permissions(folder / "readonly",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        cases.push_back({folder / "readonly/work.txt", " Permission denied."});
    }
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(CreateFileWithMessage(c.path, message), nullptr) << c.path;
        EXPECT_EQ(message, "An attempt to create the windows file " + c.path + " has failed." + c.reason);
    }
}

TEST(QuoteSqlStringTest, DoublesEverySingleQuote)
{
    EXPECT_EQ(QuoteSqlString("O'Brien"), "O''Brien");
    EXPECT_EQ(QuoteSqlString("''"), "''''");
    EXPECT_EQ(QuoteSqlString("plain"), "plain");
}

class RenameLoadedFilesTest : public FileAccessTest {
protected:
    RenameLoadedFilesTest() { UseRepository(2, "dbo."); }

    static void UseRepository(std::int32_t databaseType, const std::string& schema)
    {
        InitialiseGlobalStatics("QxRepo", "qxuser", "secret", "QxMeta", schema, databaseType, 1);
    }

    void Rename(const std::string& sourceDirectory, const std::string& sourceName, const std::string& targetDirectory,
                const std::string& pattern, int triggerFlag = 0)
    {
        CQxlMetaCom metaCom;
        scheduler.RenameLoadedFiles(Slot, TaskKey, metaCom, "load_x", 31, 7, sourceDirectory, sourceName,
                                    targetDirectory, pattern, triggerFlag);
    }

    static std::string Audit(const std::string& letter, const std::string& text)
    {
        return "{call dbo.QxWrkAudit(\t N'" + letter + "',N'Daily',N'load_x', 812 ,N'" + text + "',N'',N'', 31 , 7 )}";
    }

    static std::string Today()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local {};
        localtime_r(&now, &local);
        char text[16];
        std::strftime(text, sizeof text, "%Y%m%d", &local);
        return text;
    }
};

TEST_F(RenameLoadedFilesTest, DataFileMovesToItsArchiveNameWithDateAndSequence)
{
    const std::string source = folder.Write("in/sales.csv", "rows");
    std::filesystem::create_directory(folder / "archive");
    const std::string day = Today();
    Rename(" " + folder / "in" + " ", "sales.csv", "  " + folder / "archive/", "sales_$YYYYMMDD$_$SEQUENCE$.csv");

    const std::string target = folder / ("archive/sales_" + day + "_812.csv");
    EXPECT_FALSE(std::filesystem::exists(source));
    EXPECT_EQ(ReadWholeFile(target), "rows");
    EXPECT_THAT(StatementsWith("QxWrkAudit"), ElementsAre(Audit("I", "File " + source + " renamed to " + target)));
    EXPECT_TRUE(Logged("812/1 Task 42 Performing file rename"));
    EXPECT_TRUE(Logged("812/1  Acquiring file sequence"));
}

TEST_F(RenameLoadedFilesTest, EmptyTargetRenamesTheTriggerFileOntoItself)
{
    const std::string source = folder.Write("go.trg", "");
    Rename(folder.Path(), "go.trg", "", "", 1);
    EXPECT_TRUE(std::filesystem::exists(source));
    EXPECT_THAT(StatementsWith("QxWrkAudit"), ElementsAre(Audit("I", "File " + source + " renamed to " + source)));
    EXPECT_TRUE(Logged("812/1 Task 42 Performing trigger file rename"));
}

TEST_F(RenameLoadedFilesTest, FailedRenameIsAWarningRow)
{
    Rename(folder.Path(), "gone.csv", folder / "archive", "");
    EXPECT_THAT(StatementsWith("QxWrkAudit"),
                ElementsAre(Audit("W",
                                  "Failed attempt to rename File " + folder / "gone.csv" + " to " +
                                      folder / "archive/gone.csv" + ": No such file or directory")));
}

TEST_F(RenameLoadedFilesTest, FailedAuditRowIsLogged)
{
    folder.Write("sales.csv", "rows");
    odbc.On("QxWrkAudit").Fails("08S01", "link failure");
    Rename(folder.Path(), "sales.csv", "", "old_$SEQUENCE$.csv");
    const std::string text = "File " + folder / "sales.csv" + " renamed to " + folder / "old_812.csv";
    EXPECT_TRUE(Logged(text));
    EXPECT_TRUE(Logged("812/1 QxWrkAudit write error29."));
}

TEST_F(RenameLoadedFilesTest, OracleFileSequenceFailureFallsBackToOne)
{
    UseRepository(5, "QX.");
    folder.Write("sales.csv", "rows");
    odbc.On("qx_file_seq.nextval").Fails("42000", "sequence missing");
    Rename(folder.Path(), "sales.csv", "", "old_$SEQUENCE$.csv");
    EXPECT_TRUE(std::filesystem::exists(folder / "old_1.csv"));
    EXPECT_THAT(LinesWith("812/1 qx_file_seq.nextval acquire failed"), testing::SizeIs(1));
}

}  // namespace
