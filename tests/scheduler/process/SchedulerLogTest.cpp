/*
 * Checks what the scheduler's log puts into its file, the event log and the interactive echo, and
 * how it behaves when the file cannot be opened, written or committed. The fixture gives the log a
 * replaceable commit function, through which tests hold a commit back or let it fail while other
 * threads write, close or reopen. Without an echo the log is in service mode and reports to the
 * recorded events; once an echo is set, the texts go there instead. Most tests compare the bytes
 * in the file with the recorded events after the calls have returned.
 */
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "scheduler/process/SchedulerLog.h"
#include "tests/fixtures/PlantedFifo.h"
#include "tests/scheduler/SchedulerTestSupport.h"

namespace {

class SchedulerLogTest : public ::testing::Test {
protected:
    // The log gets a small function that looks up the commit member at each call, not a copy of
    // it. That is why a test can put another function into commit after the log has been built.
    SchedulerLogTest() : log(settings, runState, events, [this](int descriptor) { return commit(descriptor); })
    {
        settings.serviceName = "svc";
        settings.logFile = folder / "sched.log";
    }

    // Setting an echo is what makes the log interactive. From then on failures are no longer sent
    // to the event log.
    void Interactive()
    {
        log.SetEcho([this](const std::string& text) { echoed.push_back(text); });
    }

    // Gives just the first string of each event, which is the heading; the logged text or the
    // message is the second.
    std::vector<std::string> EventTexts() const
    {
        std::vector<std::string> texts;
        for (const RecordedEvent& event : events.events)
            texts.push_back(event.strings.at(0));
        return texts;
    }

    TempFolder folder;
    SchedulerSettings settings;
    RunState runState;
    RecordingEventLog events;
    // Declared above the log that calls it, so it is built earlier and destroyed later. By default
    // it really syncs the file's data to disk.
    std::function<int(int)> commit = [](int descriptor) { return fdatasync(descriptor); };
    SchedulerLog log;
    std::vector<std::string> echoed;
};

// The date in the form of the log's stamp, in local time: 8 characters and the closing zero, which
// fit the 16 of the buffer.
std::string Today()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%d/%m/%y", &local);
    return text;
}

}  // namespace

TEST_F(SchedulerLogTest, LinesAreStampedEndInCrLfAndAreOnDiskWhenTheCallReturns)
{
    // The file exists before the log is opened. Its line must still be there afterwards, so
    // opening appends and does not empty the file.
    folder.Write("sched.log", "earlier line\r\n");
    log.OpenLogFile();
    log.WriteLog("first", 1);
    // Read through a second handle while the log is still open, so a line that sat in a buffer of
    // the process would be missed.
    std::string content = ReadWholeFile(settings.logFile);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(content, match,
                                 std::regex("earlier line\r\n(\\d\\d/\\d\\d/\\d\\d) \\d\\d:\\d\\d:\\d\\d first\r\n")))
        << content;
    EXPECT_EQ(Today(), match[1].str());

    // Each line feed in the text becomes CR LF, and the line's own ending comes on top. The text
    // ends in a line feed itself, so an empty line follows "parts". There is one stamp, before the
    // first part.
    log.WriteLog("two\nparts\n", 9);
    content = ReadWholeFile(settings.logFile);
    EXPECT_TRUE(std::regex_search(content, std::regex(" \\d\\d:\\d\\d:\\d\\d two\r\nparts\r\n\r\n$"))) << content;
    EXPECT_TRUE(events.events.empty());
}

TEST_F(SchedulerLogTest, LevelFiltersTheFileButNotTheEcho)
{
    Interactive();
    settings.logLevel = 2;
    // Echoed at once, but never in the file: lines from before the opening are not kept for later.
    log.WriteLog("before open", 1);
    log.OpenLogFile();
    // With level 2 a line of level 2 goes to the file and one of level 3 does not. Both are
    // echoed.
    log.WriteLog("error line", 2);
    log.WriteLog("connection line", 3);
    std::string content = ReadWholeFile(settings.logFile);
    EXPECT_NE(std::string::npos, content.find("error line"));
    EXPECT_EQ(std::string::npos, content.find("connection line"));
    EXPECT_EQ(std::string::npos, content.find("before open"));
    EXPECT_EQ((std::vector<std::string> {"before open", "error line", "connection line"}), echoed);

    // An unreadable level in the ini file gives 0, and then not even a line of level 1 is written.
    // The echo still gets it as the fourth line.
    settings.logLevel = 0;  // "Log Level=abc"
    log.WriteLog("fatal line", 1);
    EXPECT_EQ(std::string::npos, ReadWholeFile(settings.logFile).find("fatal line"));

    runState.shutdown = true;
    log.WriteLog("after shutdown", 1);
    // Still four: after shutdown the echo is silent as well.
    EXPECT_EQ(4u, echoed.size());
}

TEST_F(SchedulerLogTest, FullDiskReportsTheLinesOneWriteAndTheCommitInServiceModeOnly)
{
    // A device on which opening works and every write fails for lack of space. It cannot be synced
    // either, so the commit fails too.
    settings.logFile = "/dev/full";
    log.OpenLogFile();
    log.WriteLog("lost line", 1);
    // A single event about writing shows that stamp, text and line end go out in one write;
    // separate writes would each have failed. The second event comes from the commit.
    EXPECT_EQ(
        (std::vector<std::string> {"No space left on device writing Log: (svc) ", "Failure committing Log: (svc) "}),
        EventTexts());
    for (const RecordedEvent& event : events.events) {
        EXPECT_EQ(EventType::Information, event.type);
        EXPECT_EQ(0, event.eventId);
        EXPECT_EQ("lost line", event.strings.at(1));
    }

    events.events.clear();
    Interactive();
    // The same failure in interactive mode leaves no event, and the echo shows the line alone.
    log.WriteLog("lost again", 1);
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ((std::vector<std::string> {"lost again"}), echoed);
}

TEST_F(SchedulerLogTest, LogThatCannotBeOpenedIsReportedTwiceAndTheSchedulerRunsOn)
{
    settings.logFile = folder / "missing/folder/sched.log";
    log.OpenLogFile();
    // The first event has the error number in its heading, 2 for a missing file or folder, and the
    // second names the path and the reason.
    ASSERT_EQ(2u, events.events.size());
    EXPECT_EQ(EventType::Error, events.events[0].type);
    EXPECT_EQ("logfile open failed", events.events[0].strings[1]);
    EXPECT_EQ(settings.logFile + ": No such file or directory", events.events[1].strings[1]);
    EXPECT_EQ("svc error: 2", events.events[0].strings[0]);
    log.WriteLog("goes nowhere", 1);
    // Still two: without an open file a line is dropped quietly, and the failure is not reported
    // again with each line.
    EXPECT_EQ(2u, events.events.size());
}

TEST_F(SchedulerLogTest, LogInPlaceOfALinkOrAnotherUsersFileIsRefused)
{
    // The link points to this file. If the log followed the link, its line would be added behind
    // "precious".
    const std::string victim = folder.Write("victim", "precious");
    const struct {
        const char* name;
        std::function<void(const std::string&)> plant;
        std::string reason;
        int error;
    } cases[] = {
        {"a link", [&](const std::string& path) { std::filesystem::create_symlink(victim, path); },
         "it is a symbolic link", ELOOP},
        {"another user's file",
         [](const std::string& path) {
             std::ofstream(path) << "theirs";
             // An assertion that fails here leaves just this small function, not the test. The
             // owner must differ from the user who runs the test, as ownership is what the case is
             // about.
             ASSERT_EQ(0, chown(path.c_str(), 65534, 65534));
         },
         "it is there already and belongs to another user (uid 65534)", EPERM},
        // Nobody reads it: an open that waited for a reader would hold the
        // scheduler's start for good.
        {"a FIFO", qxtest::PlantFifo, "it is a FIFO", ENXIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error == EPERM && geteuid() != 0)
            continue;  // handing a file to another user needs root
        // Each case must leave exactly two events, so those of the case before are removed. The
        // log file's name is made from the case's name and is new for each.
        events.events.clear();
        settings.logFile = folder / (std::string(c.name) + ".log");
        c.plant(settings.logFile);
        qxtest::ReturnsWithin(settings.logFile, [this] { log.OpenLogFile(); });
        // Written after the refusal to show that the log did not keep the planted file open. No
        // event may be added, so the count below is still two.
        log.WriteLog("a line with connection names", 1);
        ASSERT_EQ(2u, events.events.size());
        EXPECT_EQ("logfile open failed", events.events[0].strings[1]);
        EXPECT_EQ("svc error: " + std::to_string(c.error), events.events[0].strings[0]);
        EXPECT_EQ(settings.logFile + ": " + c.reason, events.events[1].strings[1]);
    }
    EXPECT_EQ("precious", ReadWholeFile(victim));
    EXPECT_EQ("theirs", ReadWholeFile(folder / "another user's file.log"));
}

TEST_F(SchedulerLogTest, EventReportsGoToTheEventLogInServiceModeAndAreAlwaysLogged)
{
    log.OpenLogFile();
    log.ReportEventInfo("Starting scheduler svc", StartingSchedulerEventId);
    // The heading of an error report takes its number from errno, so errno is set directly before
    // the call; another call in between could change it.
    errno = 13;
    log.ReportEventError("ini open failed /x.ini", EventType::Information);
    ASSERT_EQ(2u, events.events.size());
    EXPECT_EQ((std::vector<std::string> {"svc Information:", "Starting scheduler svc"}), events.events[0].strings);
    EXPECT_EQ(StartingSchedulerEventId, events.events[0].eventId);
    EXPECT_EQ((std::vector<std::string> {"svc error: 13", "ini open failed /x.ini"}), events.events[1].strings);
    // The given type only sets the kind of the event. Its heading still says "error: 13", although
    // the event is information.
    EXPECT_EQ(EventType::Information, events.events[1].type);
    std::string content = ReadWholeFile(settings.logFile);
    EXPECT_NE(std::string::npos, content.find("Starting scheduler svc\r\n"));
    EXPECT_NE(std::string::npos, content.find("ini open failed /x.ini\r\n"));

    // Errors reach a file with level 1, information needs level 2.
    settings.logLevel = 1;
    log.ReportEventInfo("info at two", 0);
    log.ReportEventError("error at one", EventType::Error);
    content = ReadWholeFile(settings.logFile);
    EXPECT_EQ(std::string::npos, content.find("info at two"));
    EXPECT_NE(std::string::npos, content.find("error at one"));
}

TEST_F(SchedulerLogTest, InteractiveReportsSayTheEventSourceIsUnavailable)
{
    Interactive();
    log.ReportEventError("some failure", EventType::Error);
    EXPECT_TRUE(events.events.empty());
    // The event log is not used, and one line says so before the text itself. No log file was
    // opened here, so the echo does not depend on one.
    EXPECT_EQ((std::vector<std::string> {"Unable to register event Source", "some failure"}), echoed);
}

TEST_F(SchedulerLogTest, LinesFromManyThreadsNeverInterleave)
{
    log.OpenLogFile();
    constexpr int Threads = 4;
    constexpr int LinesEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < LinesEach; ++i)
                log.WriteLog("thread " + std::to_string(t) + " line " + std::to_string(i) + " " + std::string(200, 'x'),
                             5);
        });
    for (std::thread& thread : threads)
        thread.join();
    std::string content = ReadWholeFile(settings.logFile);
    // The pattern describes one complete line: stamp, thread, line number, exactly 200 x and the
    // line end. A line cut into by another thread would not match it.
    std::regex line("\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d thread \\d line \\d+ x{200}\r\n");
    auto begin = std::sregex_iterator(content.begin(), content.end(), line);
    size_t matched = 0;
    size_t length = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        ++matched;
        length += static_cast<size_t>(it->length());
    }
    EXPECT_EQ(static_cast<size_t>(Threads * LinesEach), matched);
    // The count alone would miss stray bytes between the lines. As the matches together are as
    // long as the file, there is nothing else in it; 4 threads with 50 lines each give 200
    // matches.
    EXPECT_EQ(content.size(), length);
}

namespace {

// Four threads log one line each while the first one's commit is held back:
// the other three lines are written meanwhile and must wait for a second
// commit, which covers all of them. Each commit sees the file as it was when
// it began; each thread notes whether, when its call returned, a finished
// commit had seen its line.
class GroupCommitTest : public SchedulerLogTest {
protected:
    static constexpr int Threads = 4;

    static std::string Line(int thread) { return "line of thread " + std::to_string(thread); }

    // The first commit is a real one. The given result is what the second commit returns, without
    // a sync: 0 stands for success and -1 for failure.
    void Run(int secondCommitResult)
    {
        commit = [this, secondCommitResult](int descriptor) {
            std::unique_lock<std::mutex> guard(mutex);
            // The number of commits that began earlier, so 0 is the first, which is held. The file
            // is read before the wait, so lines written while the commit is held are not in its
            // copy.
            const std::size_t number = seen.size();
            seen.push_back(ReadWholeFile(settings.logFile));
            changed.notify_all();
            // Waiting gives the mutex free, so the main thread can see that the commit has begun
            // and can release it later.
            changed.wait(guard, [this, number] { return number > 0 || released; });
            guard.unlock();
            const int result = number == 1 ? secondCommitResult : fdatasync(descriptor);
            guard.lock();
            // Counted after the result is known. The threads use this number as the count of
            // usable copies in seen, which relies on the commits ending in the order they began.
            ++finished;
            return result;
        };
        log.OpenLogFile();
        std::vector<std::thread> threads;
        auto write = [this](int thread) {
            log.WriteLog(Line(thread), 5);
            // Reached only when WriteLog has returned. The thread then looks for its own line in
            // the copies of the finished commits; if there is none, the call came back too early.
            std::lock_guard<std::mutex> guard(mutex);
            bool covered = false;
            for (int i = 0; i < finished; ++i)
                covered = covered || seen[static_cast<std::size_t>(i)].find(Line(thread)) != std::string::npos;
            coveredOnReturn[thread] = covered;
            ++returned;
        };
        threads.emplace_back(write, 0);
        {
            std::unique_lock<std::mutex> guard(mutex);
            // The other threads may not start before the first commit has taken its copy.
            // Otherwise their lines could be in it, and there would be nothing left for a second
            // commit.
            changed.wait(guard, [this] { return !seen.empty(); });
        }
        for (int t = 1; t < Threads; ++t)
            threads.emplace_back(write, t);
        auto linesInFile = [this] {
            const std::string content = ReadWholeFile(settings.logFile);
            return std::count(content.begin(), content.end(), '\n');
        };
        // The lines must arrive in the file while the first commit is still held. A log that kept
        // its writers out during a commit would never get to four lines.
        EXPECT_TRUE(qxtest::WaitFor("a line of each thread in the file", [&] { return linesInFile() >= Threads; }));
        // Time for a call that does not wait to return.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        {
            std::lock_guard<std::mutex> guard(mutex);
            // Taken under the mutex and before the release, so a thread that returns because of
            // the release is not counted.
            returnedWhileHeld = returned;
            released = true;
            changed.notify_all();
        }
        for (std::thread& thread : threads)
            thread.join();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> seen;
    int finished = 0;
    int returned = 0;
    // Starts at -1, so a run that never got to the reading cannot pass for one in which no call
    // had returned.
    int returnedWhileHeld = -1;
    bool released = false;
    bool coveredOnReturn[Threads] = {};
};

}  // namespace

TEST_F(GroupCommitTest, OneCommitCoversTheLinesWrittenWhileAnotherRanAndEachCallWaitsForItsOwn)
{
    Run(0);
    EXPECT_EQ(0, returnedWhileHeld) << "a call returned before any commit covered its line";
    // Checked with an assertion that ends the test, because the lines below read the second copy.
    ASSERT_EQ(2u, seen.size()) << "the three waiting lines share one commit";
    EXPECT_NE(std::string::npos, seen[0].find(Line(0)));
    for (int t = 1; t < Threads; ++t) {
        EXPECT_EQ(std::string::npos, seen[0].find(Line(t)));
        EXPECT_NE(std::string::npos, seen[1].find(Line(t)));
    }
    for (int t = 0; t < Threads; ++t)
        EXPECT_TRUE(coveredOnReturn[t]) << Line(t);
    EXPECT_TRUE(events.events.empty());
}

TEST_F(GroupCommitTest, AFailedCommitIsReportedForEveryLineItCovered)
{
    Run(-1);
    // Thread 0 is missing from the expected list, as its line was covered by the first commit,
    // which succeeded. The other three share the failed commit and each report their own line.
    // They do so in no fixed order, hence the sorting.
    std::vector<std::string> reported;
    for (const RecordedEvent& event : events.events) {
        EXPECT_EQ("Failure committing Log: (svc) ", event.strings.at(0));
        reported.push_back(event.strings.at(1));
    }
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ((std::vector<std::string> {Line(1), Line(2), Line(3)}), reported);
}

namespace {

// Holds the log's first commit until released (later ones run at once), and
// notes whether that commit's descriptor was still open when it ran.
class HeldCommit {
public:
    explicit HeldCommit(std::function<int(int)>& commit)
    {
        // Replaces the function the log calls and keeps a pointer to this object in it. The object
        // must therefore live until the last commit has ended, and the tests join their threads
        // before it goes.
        commit = [this](int descriptor) {
            std::unique_lock<std::mutex> guard(mutex_);
            if (held_)
                return fdatasync(descriptor);
            held_ = true;
            changed_.notify_all();
            changed_.wait(guard, [this] { return released_; });
            // Runs after the release. If the log had closed the file meanwhile, the sync would
            // fail on the closed descriptor. The result is kept in the flag, and the log is told
            // 0, so no event about a failed commit is added.
            descriptorValid_ = fdatasync(descriptor) == 0;
            return 0;
        };
    }

    void WaitUntilHeld()
    {
        std::unique_lock<std::mutex> guard(mutex_);
        changed_.wait(guard, [this] { return held_; });
    }

    void Release()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    // Reads the flag without the mutex, so call it after the writing thread has been joined.
    bool DescriptorValid() const { return descriptorValid_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false, released_ = false, descriptorValid_ = false;
};

}  // namespace

TEST_F(SchedulerLogTest, ClosingWaitsForTheCommitInFlight)
{
    HeldCommit held(commit);
    log.OpenLogFile();
    std::thread writer([this] { log.WriteLog("last line", 1); });
    // Only now is a commit surely running. Closing earlier could come before the line was written,
    // and the test would show nothing.
    held.WaitUntilHeld();
    std::thread closer([this] { log.CloseLogFile(); });
    // Gives the closing thread time to get to the file. A close that did not wait would be done by
    // then, and the held sync would find its descriptor closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    held.Release();
    writer.join();
    closer.join();
    EXPECT_TRUE(held.DescriptorValid());
}

// Log rotation while another thread's line is being committed: the old
// file's descriptor stays open until that commit has ended, and no line goes
// to the new file before it.
TEST_F(SchedulerLogTest, ReopeningWaitsForTheCommitInFlight)
{
    HeldCommit held(commit);
    log.OpenLogFile();
    std::thread writer([this] { log.WriteLog("line in flight", 1); });
    held.WaitUntilHeld();
    const std::string rotated = folder / "sched.log.1";
    // Renaming moves just the name. The open descriptor still leads to the same file, so the line
    // in flight ends up in sched.log.1.
    std::filesystem::rename(settings.logFile, rotated);
    std::thread reopener([this] { log.ReopenLogFile(); });
    // The reopen makes the new file, then waits for the commit. One that did
    // not wait would at once close the old descriptor and say in the new
    // file that it was reopened.
    EXPECT_TRUE(qxtest::WaitFor("the new log file", [&] { return std::filesystem::exists(settings.logFile); }));
    // A while for a wrong line to show.
    qxtest::WaitFor(
        "a line in the new file", [&] { return !ReadWholeFile(settings.logFile).empty(); },
        std::chrono::milliseconds(500));
    EXPECT_EQ("", ReadWholeFile(settings.logFile)) << "a line went to the new file during the commit";
    held.Release();
    writer.join();
    reopener.join();
    EXPECT_TRUE(held.DescriptorValid()) << "the old descriptor was closed under the commit";
    EXPECT_NE(ReadWholeFile(rotated).find(" line in flight\r\n"), std::string::npos);
    EXPECT_NE(ReadWholeFile(settings.logFile).find(" Log file reopened\r\n"), std::string::npos);
}

// Log rotation moves the file away and asks for a reopen: the lines go on in
// a new file under the setting's name, and nothing is lost on the way, also
// when the new file cannot be opened.
TEST_F(SchedulerLogTest, ReopeningContinuesInTheNamedFileOrKeepsTheOldOne)
{
    const std::string rotated = folder / "sched.log.1";
    log.OpenLogFile();
    log.WriteLog("before rotation", 1);
    std::filesystem::rename(settings.logFile, rotated);
    // Goes to the moved file, because the log still holds its descriptor and takes no notice of
    // the name.
    log.WriteLog("moved, not yet reopened", 1);
    log.ReopenLogFile();
    log.WriteLog("after reopening", 1);
    EXPECT_TRUE(
        std::regex_search(ReadWholeFile(rotated), std::regex(" before rotation\r\n.* moved, not yet reopened\r\n$")));
    // The whole file must match, so the notice about the reopening is the first line of the new
    // file and nothing from before the rotation was copied into it.
    EXPECT_TRUE(std::regex_match(ReadWholeFile(settings.logFile),
                                 std::regex("\\S+ \\S+ Log file reopened\r\n\\S+ \\S+ after reopening\r\n")))
        << ReadWholeFile(settings.logFile);

    // A file that cannot be opened is reported; the lines stay where they
    // were. A FIFO planted at the name after the rotation is refused without
    // waiting for a reader: the reopen runs where the stop signal is taken.
    const std::string logged = settings.logFile;
    // Planted before the loop under a name of its own, so the log's working file is left alone.
    qxtest::PlantFifo(folder / "planted.log");
    const struct {
        std::string path;
        std::string reason;
    } failures[] = {{folder / "missing/folder/sched.log", "No such file or directory"},
                    {folder / "planted.log", "it is a FIFO"}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.reason);
        events.events.clear();
        settings.logFile = failure.path;
        qxtest::ReturnsWithin(failure.path, [this] { log.ReopenLogFile(); });
        // A failed reopen reports in the same way as a failed first opening: the general message
        // first, then the path with the reason.
        ASSERT_EQ(2u, events.events.size());
        EXPECT_EQ(failure.path + ": " + failure.reason, events.events[1].strings[1]);
        // The setting now names a file that cannot be opened, so the line can only be found in the
        // old file if its descriptor was kept.
        log.WriteLog("still logged: " + failure.reason, 1);
        EXPECT_NE(ReadWholeFile(logged).find(" still logged: " + failure.reason + "\r\n"), std::string::npos);
    }
    settings.logFile = logged;

    // A closed log stays closed.
    log.CloseLogFile();
    // The file is removed first, so that finding it afterwards could only mean that the reopen had
    // made a new one. The setting was put back before, so the name itself could be opened.
    std::filesystem::remove(settings.logFile);
    log.ReopenLogFile();
    EXPECT_FALSE(std::filesystem::exists(settings.logFile));
}
