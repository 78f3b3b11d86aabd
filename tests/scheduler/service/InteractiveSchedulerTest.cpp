#include <gtest/gtest.h>

#include "scheduler/mainthread/MainThreadStart.h"
#include "scheduler/service/InteractiveScheduler.h"
#include "tests/scheduler/SchedulerTestSupport.h"

namespace {

class InteractiveSchedulerTest : public ::testing::Test {
protected:
    InteractiveSchedulerTest()
        : log(settings, runState, events), context {settings,
                                                    runState,
                                                    log,
                                                    IniFileEnvironment {folder / "bin/QxlSched", 0, folder / "etc"},
                                                    "Test banner",
                                                    [this] { IdleUntilShutdown(settings, runState, log); }}
    {
        log.SetEcho([this](const std::string& text) { echoed.push_back(text); });
    }

    TempFolder folder;
    SchedulerSettings settings;
    RunState runState;
    RecordingEventLog events;
    SchedulerLog log;
    SchedulerContext context;
    std::vector<std::string> echoed;
};

}  // namespace

TEST_F(InteractiveSchedulerTest, PresetsThenTheIniFileThenStopTwiceCloses)
{
    folder.Write("bin/QxlSched_debug.ini",
                 "[Service]\nScheduler Name=FROM_INI\nLogfile=" + (folder / "debug.log") + "\nDebug Pass=pre\n");
    InteractiveScheduler scheduler(context);
    scheduler.StartInteractiveMode();
    EXPECT_TRUE(runState.running);
    EXPECT_EQ("FROM_INI", settings.schedulerName);
    EXPECT_EQ("debug", settings.serviceName);
    EXPECT_EQ(5, settings.refreshInterval);
    EXPECT_EQ("QxlWarehouse", settings.dataSource);
    EXPECT_EQ("sa", settings.user);
    EXPECT_EQ("pre", settings.password);
    EXPECT_EQ("no_service", settings.ipService);
    EXPECT_EQ((std::vector<std::string> {"Starting scheduler ", "Test banner", "Processing Ini File",
                                         "Service logfile opened"}),
              echoed);
    EXPECT_TRUE(events.events.empty());

    echoed.clear();
    EXPECT_FALSE(scheduler.ShutdownInteractive());
    // While the main thread ends, the shutdown flag holds the echo back.
    EXPECT_EQ((std::vector<std::string> {"Terminate called. Shutting down debug mode scheduler", "Closing the log file",
                                         "Threads shut down. Shutdown complete."}),
              echoed);
    std::string content = ReadWholeFile(folder / "debug.log");
    EXPECT_NE(std::string::npos, content.find("Logging the shutdown in meta data and closing connection\r\n"));
    EXPECT_NE(std::string::npos, content.find("Closing the log file\r\n"));
    EXPECT_EQ(std::string::npos, content.find("Threads shut down"));
    EXPECT_TRUE(runState.shutdown);

    EXPECT_TRUE(scheduler.ShutdownInteractive());
}

TEST_F(InteractiveSchedulerTest, PasswordOfTheIniFileWinsOverThePreset)
{
    folder.Write("etc/Quorix/Scheduler/QxlSched_debug.ini",
                 "[Service]\nDebug Pass=pre\nLogfile=" + (folder / "debug.log") + "\n\n[Odbc]\nPassword=real\n");
    InteractiveScheduler scheduler(context);
    scheduler.StartInteractiveMode();
    EXPECT_EQ("real", settings.password);
    EXPECT_FALSE(scheduler.ShutdownInteractive());
}

TEST_F(InteractiveSchedulerTest, ACancelledSettingsDialogStartsNothingAndChangesNoSetting)
{
    folder.Write("bin/QxlSched_debug.ini", "[Service]\nScheduler Name=FROM_INI\nDebug Pass=pre\n");
    InteractiveScheduler scheduler(context);
    DlgIniValues shown;
    scheduler.SetSettingsDialog([&](DlgIniValues& values) {
        shown = values;
        return false;
    });
    scheduler.StartInteractiveMode();
    EXPECT_EQ("FROM_INI", shown.schedulerName);
    EXPECT_EQ("pre", shown.password);
    EXPECT_EQ("WIN001", settings.schedulerName);
    EXPECT_EQ("QuorixScheduler", settings.serviceName);
    EXPECT_FALSE(runState.running);
    EXPECT_TRUE(echoed.empty());
}

TEST_F(InteractiveSchedulerTest, AConfirmedDialogGivesTheSettingsAndItsPasswordUnlessTheFileHasOne)
{
    for (const std::string& odbcSection : {std::string(), std::string("\n[Odbc]\nPassword=from_file\n")}) {
        TempFolder place;
        context.iniEnvironment.programPath = place / "bin/QxlSched";
        place.Write("bin/QxlSched_debug.ini",
                    "[Service]\nDebug Pass=pre\nLogfile=" + (place / "debug.log") + "\n" + odbcSection);
        SchedulerSettings fresh;
        settings = fresh;
        runState.shutdown = false;
        InteractiveScheduler scheduler(context);
        scheduler.SetSettingsDialog([](DlgIniValues& values) {
            values.schedulerName = "TYPED";
            values.password = "typed";
            values.dataSource = OdbcDsnInfo {"qx_pg", "", 1};
            return true;
        });
        scheduler.StartInteractiveMode();
        EXPECT_TRUE(runState.running);
        EXPECT_EQ("TYPED", settings.schedulerName);
        EXPECT_EQ("qx_pg", settings.dataSource);
        EXPECT_EQ(1, settings.dsnArchitecture);
        EXPECT_EQ(odbcSection.empty() ? "typed" : "from_file", settings.password);
        EXPECT_FALSE(scheduler.ShutdownInteractive());
    }
}
