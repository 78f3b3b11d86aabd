/*
 * Checks the scheduler's log writer against real files in a temporary folder and against a
 * recorded event log. The fixture builds one log over settings, run state and event recorder that
 * the tests go on changing, so each test sets up its case first and then calls the log. Without an
 * echo the log acts as in service mode and sends its reports to the event log; once an echo is set
 * it acts as in interactive mode and the echo gets the text instead. Results are read back from
 * the file straight after the call, with the log still open.
 */
#include <ctime>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "scheduler/service/SchedulerLog.h"
#include "tests/scheduler/SchedulerTestSupport.h"

namespace {

class SchedulerLogTest : public ::testing::Test {
protected:
    // The log is built before the settings are filled in, which works because it reads them at
    // each call. Tests rely on the same thing when they change the level or the file name later.
    SchedulerLogTest() : log(settings, runState, events)
    {
        settings.serviceName = "svc";
        settings.logFile = folder / "sched.log";
    }

    // Setting an echo is the whole switch to interactive mode: from then on lines are collected in
    // echoed and the event log receives nothing.
    void Interactive()
    {
        log.SetEcho([this](const std::string& text) { echoed.push_back(text); });
    }

    // Takes the first string of each event, the one that names the service; at(0) throws if an
    // event was recorded without strings.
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
    // Declared after the settings, run state and event recorder it works on, so it is built after
    // them and destroyed before them.
    SchedulerLog log;
    std::vector<std::string> echoed;
};

// The local date in the form of the log stamp, day first: 5 March 2024 gives "05/03/24".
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
    // A line already in the file shows that opening appends rather than truncates.
    folder.Write("sched.log", "earlier line\r\n");
    log.OpenLogFile();
    log.WriteLog("first", 1);
    std::string content = ReadWholeFile(settings.logFile);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(content, match,
                                 std::regex("earlier line\r\n(\\d\\d/\\d\\d/\\d\\d) \\d\\d:\\d\\d:\\d\\d first\r\n")))
        << content;
    EXPECT_EQ(Today(), match[1].str());

    // Each newline becomes CR LF and the line's own ending is still added, so a text that ends in
    // a newline leaves an empty line behind it.
    log.WriteLog("two\nparts\n", 9);
    content = ReadWholeFile(settings.logFile);
    EXPECT_TRUE(std::regex_search(content, std::regex(" \\d\\d:\\d\\d:\\d\\d two\r\nparts\r\n\r\n$"))) << content;
    EXPECT_TRUE(events.events.empty());
}

TEST_F(SchedulerLogTest, LevelFiltersTheFileButNotTheEcho)
{
    Interactive();
    // Level 2 lets lines of level 1 and 2 into the file and keeps level 3 out. The echo gets all
    // three, including the one written before the file was open.
    settings.logLevel = 2;
    log.WriteLog("before open", 1);
    log.OpenLogFile();
    log.WriteLog("error line", 2);
    log.WriteLog("connection line", 3);
    std::string content = ReadWholeFile(settings.logFile);
    EXPECT_NE(std::string::npos, content.find("error line"));
    EXPECT_EQ(std::string::npos, content.find("connection line"));
    EXPECT_EQ(std::string::npos, content.find("before open"));
    EXPECT_EQ((std::vector<std::string> {"before open", "error line", "connection line"}), echoed);

    // With level 0 even a line of level 1 is above the limit, so the file gets nothing more.
    settings.logLevel = 0;  // "Log Level=abc"
    log.WriteLog("fatal line", 1);
    EXPECT_EQ(std::string::npos, ReadWholeFile(settings.logFile).find("fatal line"));

    // Shutdown silences the echo too: the count stays at the three lines above plus "fatal line".
    runState.shutdown = true;
    log.WriteLog("after shutdown", 1);
    EXPECT_EQ(4u, echoed.size());
}

TEST_F(SchedulerLogTest, FullDiskReportsTheLinesOneWriteAndTheCommitInServiceModeOnly)
{
    // This device opens normally but fails each write with "no space left", so the error arises in
    // writing and not in opening.
    settings.logFile = "/dev/full";
    log.OpenLogFile();
    log.WriteLog("lost line", 1);
    EXPECT_EQ(
        (std::vector<std::string> {"No space left on device writing Log: (svc) ", "Failure committing Log: (svc) "}),
        EventTexts());
    for (const RecordedEvent& event : events.events) {
        EXPECT_EQ(EventType::Information, event.type);
        EXPECT_EQ(0, event.eventId);
        EXPECT_EQ("lost line", event.strings.at(1));
    }

    // In interactive mode the same failure raises no event, and the echo shows just the line
    // itself.
    events.events.clear();
    Interactive();
    log.WriteLog("lost again", 1);
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ((std::vector<std::string> {"lost again"}), echoed);
}

TEST_F(SchedulerLogTest, LogThatCannotBeOpenedIsReportedTwiceAndTheSchedulerRunsOn)
{
    // The parent folder does not exist, so the open fails with ENOENT, the 2 in "svc error: 2".
    settings.logFile = folder / "missing/folder/sched.log";
    log.OpenLogFile();
    ASSERT_EQ(2u, events.events.size());
    EXPECT_EQ(EventType::Error, events.events[0].type);
    EXPECT_EQ("logfile open failed", events.events[0].strings[1]);
    EXPECT_EQ(settings.logFile, events.events[1].strings[1]);
    EXPECT_EQ("svc error: 2", events.events[0].strings[0]);
    // With no file open the line is dropped quietly; a third event here would mean one report for
    // every line lost.
    log.WriteLog("goes nowhere", 1);
    EXPECT_EQ(2u, events.events.size());
}

TEST_F(SchedulerLogTest, EventReportsGoToTheEventLogInServiceModeAndAreAlwaysLogged)
{
    log.OpenLogFile();
    log.ReportEventInfo("Starting scheduler svc", StartingSchedulerEventId);
    // The error report takes its number from errno, so errno must be set directly before the call.
    // The event type is passed through as given, here Information for an error text.
    errno = 13;
    log.ReportEventError("ini open failed /x.ini", EventType::Information);
    ASSERT_EQ(2u, events.events.size());
    EXPECT_EQ((std::vector<std::string> {"svc Information:", "Starting scheduler svc"}), events.events[0].strings);
    EXPECT_EQ(StartingSchedulerEventId, events.events[0].eventId);
    EXPECT_EQ((std::vector<std::string> {"svc error: 13", "ini open failed /x.ini"}), events.events[1].strings);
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
            // The long tail of 200 characters makes each line big enough for a torn or mixed write
            // to show up.
            for (int i = 0; i < LinesEach; ++i)
                log.WriteLog("thread " + std::to_string(t) + " line " + std::to_string(i) + " " + std::string(200, 'x'),
                             5);
        });
    for (std::thread& thread : threads)
        thread.join();
    std::string content = ReadWholeFile(settings.logFile);
    std::regex line("\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d thread \\d line \\d+ x{200}\r\n");
    auto begin = std::sregex_iterator(content.begin(), content.end(), line);
    size_t matched = 0;
    // The search skips over text that does not match, so the count alone would miss stray
    // fragments. The matched lengths must also add up to the whole file.
    size_t length = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        ++matched;
        length += static_cast<size_t>(it->length());
    }
    EXPECT_EQ(static_cast<size_t>(Threads * LinesEach), matched);
    EXPECT_EQ(content.size(), length);
}
