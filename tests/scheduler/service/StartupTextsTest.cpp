/*
 * Checks the texts and decisions around starting the scheduler: reading the command line, building
 * the banner, choosing a work folder, dumping the settings and reporting state to systemd. Nearly
 * all the functions under test turn plain values into a string, so whole texts are compared and a
 * change of wording has to be made here too. The work folder case touches the disk, because the
 * function creates the directory it returns. The dump writes to a log instead of returning text,
 * so that case collects its lines through the log's echo callback.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "scheduler/mainthread/ConfigurationDump.h"
#include "scheduler/service/ChildView.h"
#include "scheduler/service/KvtApp.h"
#include "scheduler/service/ServiceStatus.h"
#include "scheduler/service/StartBanner.h"
#include "scheduler/service/WorkFolder.h"
#include "tests/scheduler/SchedulerTestSupport.h"

TEST(CommandLine, DebugAnywhereInAnyCaseSelectsInteractiveMode)
{
    EXPECT_TRUE(IsInteractiveCommandLine("-DEBUG"));
    EXPECT_TRUE(IsInteractiveCommandLine("first -Debug"));
    // The dash is what makes it an option: without it, "debug" counts as a plain service name.
    EXPECT_FALSE(IsInteractiveCommandLine("debug"));
    EXPECT_FALSE(IsInteractiveCommandLine("prod"));
}

TEST(CommandLine, ServiceTakesAtMostOneNameWithoutSlashAndNoOptionButDebugAlone)
{
    EXPECT_EQ("", CommandLineError({}));
    EXPECT_EQ("", CommandLineError({"prod"}));
    EXPECT_EQ("", CommandLineError({"-DEBUG"}));
    // -debug runs on its own ini file: nothing beside it is silently dropped.
    EXPECT_EQ("QxlSched: -debug takes no other argument, not \"extra\"\n\n" + UsageText(),
              CommandLineError({"-debug", "extra"}));
    // Three arguments break more than one rule, so the test leaves open which message wins.
    EXPECT_NE("", CommandLineError({"x", "y", "-debug"}));
    EXPECT_EQ("QxlSched: more than one service name\n\n" + UsageText(), CommandLineError({"prod", "extra"}));
    EXPECT_EQ("QxlSched: unknown option \"--debug\"\n\n" + UsageText(), CommandLineError({"--debug"}));
    EXPECT_NE("", CommandLineError({"prod", "-v"}));
    EXPECT_NE("", CommandLineError({"../etc/passwd"}));
    // An empty argument is an error, whereas no argument at all, as in the first check, is
    // accepted.
    EXPECT_NE("", CommandLineError({""}));
}

TEST(CommandLine, HelpAndVersionAreAskedForByTheirOptionsOnly)
{
    EXPECT_EQ(FindInformationRequest({"--help"}), InformationRequest::Usage);
    EXPECT_EQ(FindInformationRequest({"prod", "-h"}), InformationRequest::Usage);
    EXPECT_EQ(FindInformationRequest({"--version"}), InformationRequest::Version);
    // Unlike -debug, these options are matched with exact case and dashes, so "-H" and "-version"
    // ask for nothing.
    EXPECT_EQ(FindInformationRequest({"help", "-H", "-version"}), InformationRequest::None);
}

TEST(ResultsList, OnlyLineEndsAreRemoved)
{
    EXPECT_EQ("a/nb", ResultLineText("a/nb"));
    EXPECT_EQ("Work Directory /srv/nightly/", ResultLineText("Work Directory /srv/nightly/\r\n"));
    // The newline is dropped, not turned into a space: the one space in the result was already in
    // the input.
    EXPECT_EQ("one two", ResultLineText("one\n two"));
}

TEST(StartBanner, NamesTheCompanyVersionAndBuildWithDefaults)
{
    EXPECT_EQ("Scheduler from Quorix Version 8.7.0.3 (build 240101-1) using Oracle OCI",
              BuildStartBanner("Quorix", "8.7.0.3", "240101-1"));
    // With no company the word "from" goes too, while an empty version or build falls back to a
    // fixed default.
    EXPECT_EQ("Scheduler Version 8.6.1.0 (build 210317-053022) using Oracle OCI", BuildStartBanner("", "", ""));
}

TEST(WorkFolder, MadeUnderTheStateFolderElseTheCurrentElseTheProgramFolder)
{
    TempFolder folder;
    EXPECT_EQ(folder / "Quorix/Work", FixWorkFolder(folder.Path(), "/cwd", "/opt/q/QxlSched"));
    struct stat status;
    EXPECT_EQ(0, stat((folder / "Quorix/Work").c_str(), &status));
    // The mask 07777 also covers the setuid, setgid and sticky bits, so the mode must be exactly
    // 0700.
    EXPECT_EQ(0700u, status.st_mode & 07777);

    // A plain file where the state folder should be makes creating a directory below it fail
    // whatever the user's rights, which forces the fallback.
    std::string notAFolder = folder.Write("plain-file", "x");
    EXPECT_EQ("/cwd", FixWorkFolder(notAFolder, "  /cwd ", "/opt/q/QxlSched"));
    // A current folder of blanks counts as empty once trimmed, so the program path up to its last
    // slash is used. In the next check that path has no slash, which leaves an empty result.
    EXPECT_EQ("/opt/q/", FixWorkFolder(notAFolder, "   ", "/opt/q/QxlSched"));
    EXPECT_EQ("", FixWorkFolder(notAFolder, "", "QxlSched"));
}

TEST(ConfigurationDump, ShowsEverySettingButNoPassword)
{
    SchedulerSettings settings;
    RunState runState;
    RecordingEventLog events;
    SchedulerLog log(settings, runState, events);
    std::vector<std::string> echoed;
    log.SetEcho([&](const std::string& text) { echoed.push_back(text); });
    // Both passwords contain "secret", so the one search in the loop below catches either of them.
    settings.localPassword = "local-secret";
    settings.password = "odbc-secret";
    settings.dsnArchitecture = 1;
    LogConfiguration(settings, log);
    // An assertion that stops the test, because the fixed positions 6 and 17 below need that many
    // lines.
    ASSERT_EQ(23u, echoed.size());
    EXPECT_EQ("Service path \n", echoed.front());
    // The mask has eight stars for a password of twelve characters, so it does not give away the
    // length.
    EXPECT_EQ("Local Pass ********\n", echoed[6]);
    // The setting holds a code, not a bit count: 1 is written as 64.
    EXPECT_EQ("DSN Architecture 64\n", echoed[17]);
    EXPECT_EQ("Meta Database (DB2 / Teradata only) \n", echoed.back());
    for (const std::string& line : echoed) {
        EXPECT_EQ(std::string::npos, line.find("secret")) << line;
    }
    EXPECT_EQ("", MaskedSecret(""));
}

TEST(ServiceStatus, NotificationsCarryTheStateForSystemd)
{
    // The wait of 5000 is in milliseconds and systemd takes microseconds, hence 5000000.
    EXPECT_EQ("EXTEND_TIMEOUT_USEC=5000000\nSTATUS=Start pending (check point 2)",
              ServiceNotifyAssignments({ServiceState::StartPending, 2, 5000, 0}));
    EXPECT_EQ("READY=1\nSTATUS=Running", ServiceNotifyAssignments({ServiceState::Running, 0, 0, 0}));
    EXPECT_EQ("STOPPING=1\nEXTEND_TIMEOUT_USEC=5000000\nSTATUS=Stop pending",
              ServiceNotifyAssignments({ServiceState::StopPending, 1, 5000, 0}));
    EXPECT_EQ("STATUS=Paused", ServiceNotifyAssignments({ServiceState::Paused, 0, 0, 0}));
    EXPECT_EQ("ERRNO=24\nSTATUS=Stopped (exit code 24)", ServiceNotifyAssignments({ServiceState::Stopped, 0, 0, 24}));
}
