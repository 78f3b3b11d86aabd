/*
 * Runs the service main on a thread of its own, with the status channel, the control registration
 * and the scheduler's work replaced by recorders, and checks the states reported, the exit code,
 * the events and the log file. A test waits for the reports it needs, sends controls through the
 * captured handler as a signal would, and joins the service thread before it reads the results.
 * Other tests call the settings reader directly to check which ini file is used and how its
 * problems are told. The last group covers the thread wrapper: a bounded stop, and running out of
 * memory inside a thread.
 */
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scheduler/mainthread/MainThreadStart.h"
#include "scheduler/service/SchedulerService.h"
#include "tests/fixtures/WaitFor.h"
#include "tests/scheduler/SchedulerTestSupport.h"

namespace {

// Keeps each reported status and can fail one of them on purpose. Reports come from the service
// thread and also from the test thread when it calls the handler, so the list is guarded by the
// lock.
class RecordingReporter : public ServiceStatusReporter {
public:
    bool Report(const ServiceStatus& status) override
    {
        std::lock_guard<std::mutex> guard(lock);
        reported.push_back(status);
        // failAt counts from one and is compared after the status is stored, so the failing report
        // is recorded as well. Zero never matches, since the list then holds at least one entry.
        if (failAt == reported.size()) {
            errno = EPIPE;
            return false;
        }
        return true;
    }

    // Returns a copy made under the lock, so a test can look at it while the service goes on
    // reporting.
    std::vector<std::string> Texts()
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<std::string> texts;
        for (const ServiceStatus& status : reported)
            texts.push_back(ServiceStatusText(status));
        return texts;
    }

    size_t Count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return reported.size();
    }

    std::mutex lock;
    std::vector<ServiceStatus> reported;
    size_t failAt = 0;
};

// Holds all that one service run needs. The context works on the fixture's own settings, run state
// and log, so a test can change them before the start and inspect them afterwards.
class SchedulerServiceTest : public ::testing::Test {
protected:
    SchedulerServiceTest()
        : log(settings, runState, events), context {settings,
                                                    runState,
                                                    log,
                                                    IniFileEnvironment {folder / "bin/QxlSched", 0, folder / "etc"},
                                                    "Test banner",
                                                    [this] {
                                                        // In place of the real scheduling work, the main
                                                        // thread notes that it ran and then idles until
                                                        // shutdown, so no database is needed.
                                                        mainThreadRan = true;
                                                        IdleUntilShutdown(settings, runState, log);
                                                    }}
    {
        settings.refreshInterval = 1;
        settings.serviceName = "svc";
        KeepFilesInTheTestFolder();
    }

    // In place of the built-in folders, which belong to the installed service.
    void KeepFilesInTheTestFolder()
    {
        settings.workDirectory = folder / "work/";
        settings.logFile = folder / "builtin.log";
    }

    // Runs the service main on its own thread, as the service manager would.
    void StartService(SchedulerService& service)
    {
        // The service main returns only when the service has ended, hence the thread. The service
        // is captured by reference and must outlive the join; exitCode is written by this thread
        // and may be read only after the join. A thread still joinable when the fixture is
        // destroyed would end the whole test program.
        serviceThread = std::thread([&] { exitCode = service.SchedulerServiceMain("svc"); });
    }

    // Whether the last state reported begins with the text.
    bool SettledAt(const std::string& state)
    {
        // Compares just the beginning, so "Stopped (exit code 13)" counts as "Stopped". Before the
        // first report the answer is false.
        const std::vector<std::string> texts = reporter.Texts();
        return !texts.empty() && texts.back().starts_with(state);
    }

    void WaitForReports(size_t count)
    {
        // Waits for at least the count, so a report that arrives early does not make the wait miss
        // its mark.
        ASSERT_TRUE(
            qxtest::WaitFor(std::to_string(count) + " state reports", [&] { return reporter.Count() >= count; }));
    }

    TempFolder folder;
    SchedulerSettings settings;
    RunState runState;
    RecordingEventLog events;
    SchedulerLog log;
    SchedulerContext context;
    RecordingReporter reporter;
    ServiceControlHandler handler;
    // Keeps the service's handler, so a test can deliver controls by calling it. The handler is
    // empty until the service has registered, so a test must first wait for a report.
    ServiceControlRegistrar registrar = [this](ServiceControlHandler h) {
        handler = std::move(h);
        return true;
    };
    std::thread serviceThread;
    // Minus one until the service main has returned, which tells a service that never finished
    // from one that ended with 0.
    int exitCode = -1;
    // Atomic because the scheduler's main thread sets it while the test runs on another thread.
    std::atomic<bool> mainThreadRan {false};
};

}  // namespace

TEST_F(SchedulerServiceTest, StartsPausesContinuesAndStops)
{
    folder.Write("bin/QxlSched_svc.ini", "[Service]\nLogfile=" + (folder / "svc.log") + "\n");
    SchedulerService service(context, reporter, registrar);
    StartService(service);
    // The third report is "Running", after two start-pending ones; by then the handler is
    // registered and controls can be sent.
    WaitForReports(3);
    EXPECT_TRUE(runState.running);

    handler(ServiceControl::Pause);
    EXPECT_TRUE(runState.paused);
    // A control that asks for the state already held is answered with that state alone, without a
    // pending report: "Paused" here and "Running" for the second Continue. That gives 3 reports
    // for the start, 3 for the pauses, 3 for the continues and 2 for the stop.
    handler(ServiceControl::Pause);
    handler(ServiceControl::Continue);
    EXPECT_FALSE(runState.paused);
    handler(ServiceControl::Continue);
    handler(ServiceControl::Stop);
    serviceThread.join();

    EXPECT_EQ(0, exitCode);
    EXPECT_TRUE(mainThreadRan);
    EXPECT_FALSE(runState.running);
    EXPECT_EQ((std::vector<std::string> {"Start pending (check point 1)", "Start pending (check point 2)", "Running",
                                         "Pause pending", "Paused", "Paused", "Continue pending", "Running", "Running",
                                         "Stop pending", "Stopped"}),
              reporter.Texts());
    // The pending states carry a wait hint: 5000 ms for the first start report and 1000 ms for the
    // pause, the fourth report.
    EXPECT_EQ(5000u, reporter.reported[0].waitHintMs);
    EXPECT_EQ(1000u, reporter.reported[3].waitHintMs);

    ASSERT_EQ(2u, events.events.size());
    EXPECT_EQ("Starting scheduler svc", events.events[0].strings[1]);
    EXPECT_EQ(StartingSchedulerEventId, events.events[0].eventId);
    EXPECT_EQ("Closed scheduler svc", events.events[1].strings[1]);
    EXPECT_EQ(ClosedSchedulerEventId, events.events[1].eventId);

    std::string content = ReadWholeFile(folder / "svc.log");
    // Each search starts where the last line was found, so the lines must appear in this order and
    // not merely be present.
    size_t at = 0;
    for (const char* line :
         {"Test banner\r\n", "Starting scheduler svc\r\n", "Service logfile opened\r\n",
          "Terminate called. Shutting down service\r\n", "Logging the shutdown in meta data and closing connection\r\n",
          "Closing the log file\r\n"}) {
        size_t found = content.find(line, at);
        ASSERT_NE(std::string::npos, found) << line << "\n" << content;
        at = found;
    }
    EXPECT_EQ(std::string::npos, content.find("Closed scheduler"));  // the log is closed by then
}

TEST_F(SchedulerServiceTest, StopEventFromTheSchedulerEndsTheServiceAndMissingIniMeansDefaults)
{
    // This work ends the service from inside, without a Stop control: it clears running and sets
    // the stop event, and the service must then finish with exit code 0.
    context.mainThreadWork = [this] {
        runState.running = false;
        runState.stopEvent.Set();  // the repository's stop answer
        IdleUntilShutdown(settings, runState, log);
    };
    SchedulerService service(context, reporter, registrar);
    StartService(service);
    serviceThread.join();
    EXPECT_EQ(0, exitCode);
    EXPECT_EQ("Stopped", reporter.Texts().back());
    EXPECT_EQ("WIN001", settings.schedulerName);
    // The first event is the start message; then come one for each place searched and a summary.
    // The miss beside the program is only information because the common folder is still to be
    // tried, while the second miss is an error.
    ASSERT_GE(events.events.size(), 4u);
    EXPECT_EQ("ini open failed " + (folder / "bin/QxlSched_svc.ini"), events.events[1].strings[1]);
    EXPECT_EQ(EventType::Information, events.events[1].type);
    EXPECT_EQ("ini open failed " + (folder / "etc/Quorix/Scheduler/QxlSched_svc.ini"), events.events[2].strings[1]);
    EXPECT_EQ(EventType::Error, events.events[2].type);
    EXPECT_EQ("No ini file found (looked for " + (folder / "bin/QxlSched_svc.ini") + " and " +
                  (folder / "etc/Quorix/Scheduler/QxlSched_svc.ini") +
                  "): the scheduler runs on its built-in settings (data source \"qxl\", user \"oracle\", scheduler "
                  "name \"WIN001\", log file " +
                  (folder / "builtin.log") + ")",
              events.events[3].strings[1]);
}

// Whatever is wrong with the settings is said in the log file, in the
// system log and on the terminal, naming the file and line, and the
// scheduler starts all the same; a value is never shown.
TEST_F(SchedulerServiceTest, SettingsProblemsAreSaidEverywhereAndTheStartGoesOn)
{
    // One ini file and the problems it must raise, in the order they are expected.
    struct Case {
        const char* name;
        std::string ini;
        std::vector<std::string> problems;
    };
    const std::string file = folder / "bin/QxlSched_svc.ini";
    const std::string logLine = "Logfile=" + (folder / "svc.log") + "\n";
    const Case cases[] = {
        {"refresh interval of zero",
         "[Service]\n" + logLine + "Refresh Interval=0\n",
         {"Refresh Interval=0 is below one second: the scheduler polls once a second"}},
        {"a plain password that others may read",
         "[Service]\n" + logLine + "\n[Odbc]\nPassword=s3cret\n",
         {"The ini file " + file +
          " holds a plain Password= and other users may read it (mode 0644): scramble the password or make the "
          "file readable by its owner only"}},
        {"garbage",
         "hello world\n[Odbc]\nODBC=early\n\n[Service]\n" + logLine + "Pasword=s3cret\n; a comment\n\n",
         {"Ini file " + file +
              ", line 1 \"hello world\" stands outside the [Service] and [Odbc] sections and is ignored",
          "Ini file " + file + ", line 2 \"[Odbc]\" comes before the [Service] section and is ignored with its section",
          "Ini file " + file +
              ", line 3 \"ODBC= (value not shown)\" stands outside the [Service] and [Odbc] sections "
              "and is ignored",
          "Ini file " + file +
              ", line 7 \"Pasword= (value not shown)\" holds no key of the [Service] section and is "
              "ignored"}},
        {"nothing understood",
         "[Service]\nlogfile=/x\n",
         {"Ini file " + file +
              ", line 2 \"logfile= (value not shown)\" holds no key of the [Service] section and is "
              "ignored",
          "Nothing in the ini file " + file +
              " sets a setting: the scheduler runs on its built-in settings (data source \"qxl\", user \"oracle\", "
              "scheduler name \"WIN001\", log file " +
              (folder / "builtin.log") + ")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned in place because the context works on this same object. Without the reset,
        // values from the previous case would carry over; it also clears the service name and the
        // test folders, so these are set again.
        settings = SchedulerSettings();
        settings.serviceName = "svc";
        KeepFilesInTheTestFolder();
        events.events.clear();
        folder.Write("bin/QxlSched_svc.ini", c.ini);
        std::vector<std::string> terminal;
        context.tellTerminal = [&terminal](const std::string& problem) { terminal.push_back(problem); };
        ReadSettingsAndOpenLog(context, {});
        // One log object serves all the cases, so it is closed here before the next case opens its
        // own file.
        log.CloseLogFile();
        // The whole lists are compared, so an extra, missing or reordered problem fails too. The
        // log file is only searched for each text, as it may hold other lines.
        EXPECT_EQ(terminal, c.problems);
        std::vector<std::string> reported;
        for (const RecordedEvent& event : events.events)
            reported.push_back(event.strings[1]);
        EXPECT_EQ(reported, c.problems);
        const std::string logged = ReadWholeFile(settings.logFile);
        for (const std::string& problem : c.problems)
            EXPECT_NE(logged.find(problem), std::string::npos) << problem;
        EXPECT_EQ(logged.find("s3cret"), std::string::npos);
        // An interval of zero is raised to one second, as the message of the first case says.
        EXPECT_GE(settings.refreshInterval, 1);
    }
}

// A file that is there but cannot be read is named with the system's
// reason, not taken for a missing file or one that sets nothing.
TEST_F(SchedulerServiceTest, AnIniFileThatCannotBeReadIsNamedWithItsReason)
{
    const std::string file = folder / "bin/QxlSched_svc.ini";
    // A directory with the ini file's name exists but cannot be read as a file, whichever user
    // runs the test; taking away read permission would not stop root.
    std::filesystem::create_directories(file);
    // No ini file can name the log here, so the path is set directly and appears in the summary as
    // the built-in one.
    settings.logFile = folder / "svc.log";
    std::vector<std::string> terminal;
    context.tellTerminal = [&terminal](const std::string& problem) { terminal.push_back(problem); };
    ReadSettingsAndOpenLog(context, {});
    log.CloseLogFile();
    const std::vector<std::string> problems {
        "Ini file " + file + " cannot be read: it is a directory",
        "No ini file could be read (looked for " + file + " and " + (folder / "etc/Quorix/Scheduler/QxlSched_svc.ini") +
            "): the scheduler runs on its built-in settings (data source \"qxl\", user \"oracle\", scheduler name "
            "\"WIN001\", log file " +
            settings.logFile + ")"};
    EXPECT_EQ(terminal, problems);
    const std::string logged = ReadWholeFile(settings.logFile);
    for (const std::string& problem : problems)
        EXPECT_NE(logged.find(problem), std::string::npos) << problem;
}

// A file found beside the program is the one, also when its password cannot
// be descrambled: no other place is looked at.
TEST_F(SchedulerServiceTest, AFoundFileWithAnUnusablePasswordIsTheOnlyOneRead)
{
    // The key file named here does not exist, so descrambling the password must fail although the
    // file itself is found and read.
    folder.Write("bin/QxlSched_svc.ini",
                 "[Service]\nLogfile=" + (folder / "svc.log") + "\nVersion=5000000\nKey File=" + (folder / "absent") +
                     "\n\n[Odbc]\nPassword=x\n");
    ReadSettingsAndOpenLog(context, {});
    log.CloseLogFile();
    // Exactly one event shows that the common folder was not tried: a search there would have
    // added an "ini open failed" report.
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_NE(events.events[0].strings[1].find("Unable to descramble the ini file password: "), std::string::npos);
    EXPECT_EQ(ReadWholeFile(folder / "svc.log").find("ini open failed"), std::string::npos);
}

// Where other users may replace the scheduler's files, it does not start;
// a sticky folder such as /tmp is left to the exclusive creates.
TEST_F(SchedulerServiceTest, AWorkOrLogFolderOthersMayWriteToRefusesTheStart)
{
    const std::string shared = folder / "shared";
    // Write permission for the group alone, as in 0775, already counts as other users being able
    // to write. With the sticky bit, 01777, the same folder is accepted for both the work files
    // and the log. An empty refusal marks the case that must start.
    const struct {
        const char* name;
        mode_t mode;
        std::string workLine;
        std::string logFile;
        std::string refusal;
    } cases[] = {
        {"work folder", 0777, "Work Directory=" + shared + "/\n", folder / "svc.log",
         "The work folder " + shared +
             "/ is refused: other users may write to it (mode 0777) and it has no sticky "
             "bit; the scheduler does not start"},
        {"log folder", 0775, "", shared + "/svc.log",
         "The log folder " + shared +
             " is refused: other users may write to it (mode 0775) and it has no sticky "
             "bit; the scheduler does not start"},
        {"sticky folder", 01777, "Work Directory=" + shared + "/\n", shared + "/svc.log", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(shared);
        // The mode is set with chmod because the umask would take bits away from a mode given at
        // creation.
        ASSERT_EQ(0, chmod(shared.c_str(), c.mode));
        folder.Write("bin/QxlSched_svc.ini", "[Service]\nLogfile=" + c.logFile + "\n" + c.workLine);
        // The fixture is shared by all cases, so what the last run left is cleared: a stop event
        // still set would end the next service at once, and an old "Stopped" report would pass for
        // its settled state.
        events.events.clear();
        reporter.reported.clear();
        runState.stopEvent.Reset();
        mainThreadRan = false;
        SchedulerService service(context, reporter, registrar);
        StartService(service);
        // Stopped at once when refused; else running until told to stop.
        EXPECT_TRUE(
            qxtest::WaitFor("the service to settle", [&] { return SettledAt("Running") || SettledAt("Stopped"); }));
        if (SettledAt("Running"))
            handler(ServiceControl::Stop);
        serviceThread.join();
        if (c.refusal.empty()) {
            EXPECT_EQ(0, exitCode);
            EXPECT_TRUE(mainThreadRan);
        } else {
            // A refusal ends the service with EACCES, which is 13, before the main thread is
            // started.
            EXPECT_EQ(EACCES, exitCode);
            EXPECT_FALSE(mainThreadRan);
            EXPECT_EQ("Stopped (exit code 13)", reporter.Texts().back());
            std::vector<std::string> reported;
            for (const RecordedEvent& event : events.events)
                reported.push_back(event.strings[1]);
            EXPECT_THAT(reported, testing::Contains(c.refusal));
        }
        // A refused log folder must not have had a log file created in it. In the work folder case
        // the log lies outside the shared folder, so it exists although the start was refused, and
        // it can hold the reason.
        EXPECT_EQ(std::filesystem::exists(c.logFile), c.refusal.empty() || c.logFile.find(shared) != 0);
        // Removed so that the next case starts with an empty folder and no log file from this one.
        std::filesystem::remove_all(shared);
        log.CloseLogFile();
    }
}

TEST_F(SchedulerServiceTest, FailedStartEndsStoppedWithTheErrorAsExitCode)
{
    // The error of the failed report becomes the exit code: EPIPE is returned and also sent in the
    // second report, "Stopped". The main thread is never started.
    reporter.failAt = 1;  // the first start-pending report
    SchedulerService service(context, reporter, registrar);
    StartService(service);
    serviceThread.join();
    EXPECT_EQ(EPIPE, exitCode);
    EXPECT_FALSE(mainThreadRan);
    EXPECT_TRUE(runState.stopEvent.IsSet());
    ASSERT_EQ(2u, reporter.reported.size());
    EXPECT_EQ(ServiceState::Stopped, reporter.reported[1].state);
    EXPECT_EQ(EPIPE, reporter.reported[1].exitCode);

    // Here the registration itself fails. The main is called directly on this thread because it
    // returns at once, and failAt no longer matches since two reports are already stored.
    SchedulerService unregistered(context, reporter, [](ServiceControlHandler) {
        errno = EMFILE;
        return false;
    });
    EXPECT_EQ(EMFILE, unregistered.SchedulerServiceMain("svc"));
}

TEST_F(SchedulerServiceTest, StopRequestedWhileStartingIsNotLost)
{
    // The stop arrives inside the registration, before the first start-pending report, so "Stop
    // pending" is the first state seen. The service must still remember it and end normally.
    SchedulerService service(context, reporter, [](ServiceControlHandler h) {
        h(ServiceControl::Stop);  // a SIGTERM that was waiting for the handler
        return true;
    });
    StartService(service);
    serviceThread.join();
    EXPECT_EQ(0, exitCode);
    EXPECT_EQ("Stop pending", reporter.Texts().front());
    EXPECT_EQ("Stopped", reporter.Texts().back());
}

TEST_F(SchedulerServiceTest, FailedStatusReportWhileRunningStopsTheService)
{
    // Reports 1 to 3 belong to the start, so the fourth is the first one after Pause. When it
    // fails the service gives up the pause and shuts down, and the exit code is 0 because the
    // start had succeeded.
    reporter.failAt = 4;  // the pause-pending report
    SchedulerService service(context, reporter, registrar);
    StartService(service);
    WaitForReports(3);
    handler(ServiceControl::Pause);
    serviceThread.join();
    EXPECT_FALSE(runState.paused);
    EXPECT_FALSE(runState.running);
    EXPECT_EQ(0, exitCode);
    EXPECT_EQ("Stopped", reporter.Texts().back());
}

TEST(MainThread, StopWaitsABoundedTimeAndNeverKillsTheThread)
{
    SchedulerSettings settings;
    RunState runState;
    RecordingEventLog events;
    SchedulerLog log(settings, runState, events);
    // Shared with the thread, because the thread outlives the wrapper below and still waits on
    // this event after the wrapper has gone.
    auto release = std::make_shared<platform::ManualResetEvent>();
    {
        // The inner block destroys the wrapper while its thread is still waiting; the destructor
        // must neither block nor end the program.
        MainThread thread(log);
        ASSERT_TRUE(thread.Start([release] { release->Wait(); }));
        // The thread cannot finish before the release, so a wait of 50 ms must run out and the
        // thread is marked as left running.
        EXPECT_FALSE(thread.StopWithin(std::chrono::milliseconds(50)));
        EXPECT_TRUE(thread.LeftRunning());
    }
    // Lets the thread that was left behind come to its end.
    release->Set();

    // A thread with nothing to do finishes well within the limit, so the stop succeeds and nothing
    // is left running.
    MainThread quick(log);
    ASSERT_TRUE(quick.Start([] {}));
    EXPECT_TRUE(quick.StopWithin(std::chrono::seconds(5)));
    EXPECT_FALSE(quick.LeftRunning());
}

TEST(MainThread, OutOfMemoryInAThreadIsLoggedAndEndsItWithMinusOne)
{
    SchedulerSettings settings;
    RunState runState;
    RecordingEventLog events;
    SchedulerLog log(settings, runState, events);
    std::vector<std::string> echoed;
    log.SetEcho([&](const std::string& text) { echoed.push_back(text); });
    // The exception is caught at the thread's entry and turned into -1, where leaving the thread
    // function would end the whole process. A normal result such as 7 is passed through and logs
    // nothing, so one line is expected for both calls.
    EXPECT_EQ(-1, RunThreadEntry(log, []() -> int { throw std::bad_alloc(); }));
    EXPECT_EQ(7, RunThreadEntry(log, [] { return 7; }));
    EXPECT_EQ(
        (std::vector<std::string> {
            "Caught an unhandled bad_alloc exception. Most probably the system is out of memory (std::bad_alloc)"}),
        echoed);
}

TEST_F(SchedulerServiceTest, IniBesideTheProgramWinsOverTheCommonFolder)
{
    // At first only the common folder has a file, so its values are taken.
    folder.Write("etc/Quorix/Scheduler/QxlSched_svc.ini", "[Service]\nScheduler Name=COMMON\nMax Jobs=9\n");
    ReadSettingsAndOpenLog(context, {});
    EXPECT_EQ("COMMON", settings.schedulerName);
    EXPECT_EQ(9, settings.maxJobs);

    // Reset so that the 9 from the first read cannot linger and hide what the second read does.
    settings = SchedulerSettings();
    settings.serviceName = "svc";
    folder.Write("bin/QxlSched_svc.ini", "[Service]\nScheduler Name=BESIDE\n");
    ReadSettingsAndOpenLog(context, {});
    EXPECT_EQ("BESIDE", settings.schedulerName);
    // The files are not merged: the common file still says Max Jobs=9, but once a file beside the
    // program is found the missing key falls back to the built-in 3.
    EXPECT_EQ(3, settings.maxJobs);
}
