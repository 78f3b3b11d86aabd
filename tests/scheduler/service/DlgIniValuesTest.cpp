// The settings dialog without its window: the ini file it writes reads back
// as the dialog's values and keeps every other byte, the checks made on OK,
// and the hand-over.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "scheduler/process/IniFileReader.h"
#include "scheduler/service/DlgIniValues.h"
#include "scheduler/service/InteractiveScheduler.h"
#include "tests/scheduler/SchedulerTestSupport.h"

namespace {

class DlgIniValuesTest : public ::testing::Test {
protected:
    DlgIniValuesTest() : log(settings, runState, events)
    {
        environment.programPath = folder / "bin/QxlSched";
        environment.commonDataFolder = folder / "etc";
        std::filesystem::create_directories(folder / "bin");
    }

    // What the start-up reads back from the file for the service name.
    SchedulerSettings ReadBack(const std::string& serviceName)
    {
        SchedulerSettings read;
        read.serviceName = serviceName;
        SchedulerLog readLog(read, runState, events);
        readLog.SetEcho([](const std::string&) {});
        IniFileReader reader(read, readLog, environment);
        EXPECT_TRUE(reader.ReadIniFile(1));
        return read;
    }

    DlgIniValues Confirmed() const
    {
        DlgIniValues v;
        v.uniqueIdentifier = "nightly";
        v.schedulerName = "WIN042";
        v.displayName = "quorix nightly";
        v.serviceLogin = "svc_user";
        v.workDirectory = "/var/tmp/qx/";
        v.logFile = "/var/tmp/qx/nightly.log";
        v.tnsService = "ORCL";
        v.user = "meta";
        v.password = "typed-secret";
        v.metaData = "METADB";
        v.hostName = "host1";
        v.ipService = "qxl_ip";
        v.pollInterval = 3000;
        v.logLevel = 0;
        v.loadMethod = 1;
        v.dataSource = OdbcDsnInfo {"qx_pg", "PostgreSQL Unicode", 1};
        return v;
    }

    TempFolder folder;
    SchedulerSettings settings;
    RunState runState;
    RecordingEventLog events;
    SchedulerLog log;
    IniFileEnvironment environment;
};

void ExpectReadBackAs(const SchedulerSettings& read, const DlgIniValues& v)
{
    EXPECT_EQ(v.uniqueIdentifier, read.serviceName);
    EXPECT_EQ(v.schedulerName, read.schedulerName);
    EXPECT_EQ(v.displayName, read.displayName);
    EXPECT_EQ(v.serviceLogin, read.serviceLogin);
    EXPECT_EQ(v.workDirectory, read.workDirectory);
    EXPECT_EQ(v.logFile, read.logFile);
    EXPECT_EQ(v.tnsService, read.tnsService);
    EXPECT_EQ(v.user, read.user);
    EXPECT_EQ(v.metaData, read.metadataDatabase);
    EXPECT_EQ(v.hostName, read.hostName);
    EXPECT_EQ(v.ipService, read.ipService);
    EXPECT_EQ(v.pollInterval, read.refreshInterval);
    EXPECT_EQ(v.logLevel, read.logLevel);
    EXPECT_EQ(v.loadMethod == 0 ? 1 : 0, read.directPathLoad);
    EXPECT_EQ(v.dataSource->name, read.dataSource);
    EXPECT_EQ(v.dataSource->architecture, read.dsnArchitecture);
}

}  // namespace

TEST_F(DlgIniValuesTest, TheWrittenFileReadsBackAsTheDialogKeepingEveryOtherLine)
{
    struct Case {
        const char* name;
        std::string before;
        std::vector<std::string> kept;
    };
    for (const Case& c : std::vector<Case> {
             {"none", "", {}},
             {"full",
              "; site settings\r\n[Service]\r\nScheduler Name=OLD\r\nMax Jobs=7\r\nDebug Pass=pre\r\nKey File=/k\r\n"
              "\r\n[Odbc]\r\nODBC=old_dsn\r\nPassword=kept\r\nTzo Schema=tz\r\n\r\n; trailer\r\n",
              {"; site settings\r\n", "Max Jobs=7\r\n", "Debug Pass=pre\r\n", "Password=kept\r\n", "; trailer\r\n"}},
             {"odbc before service, no last line end",
              "[Odbc]\nODBC=ignored\n\n[Service]\nLocal User=lu",
              {"[Odbc]\nODBC=ignored\n\n[Service]\nLocal User=lu\n"}},
             {"odbc only", "[Odbc]\nUser=was_ignored\n", {}},
             {"a last line of a lone carriage return, which ends the section", "[Service]\nName=old\n\r", {}},
             {"the same in a file of CR LF lines", "[Service]\r\nName=old\r\n\r", {}},
             {"sections without an empty line between",
              "[Service]\nName=old\n[Odbc]\nUser=seen_as_service\n",
              {"[Odbc]\nUser=seen_as_service\n"}},
         }) {
        TempFolder place;
        environment.programPath = place / "bin/QxlSched";
        const std::string path = place.Write("bin/QxlSched_nightly.ini", c.before);
        if (c.before.empty())
            std::filesystem::remove(path);
        DlgIniValues v = Confirmed();
        ASSERT_EQ("", SaveDialogValues(v, environment)) << c.name;
        const std::string after = ReadWholeFile(path);
        for (const std::string& kept : c.kept)
            EXPECT_NE(std::string::npos, after.find(kept)) << c.name << "\n" << after;
        EXPECT_EQ(std::string::npos, after.find("typed-secret")) << c.name;
        struct stat status { };
        stat(path.c_str(), &status);
        EXPECT_EQ(0600u, status.st_mode & 0777) << c.name;
        ExpectReadBackAs(ReadBack("nightly"), v);
    }
}

TEST_F(DlgIniValuesTest, ATnsServiceEqualToTheDataSourceIsWrittenEmptyAndFollowsIt)
{
    DlgIniValues v = Confirmed();
    v.tnsService = "qx_pg";
    ASSERT_EQ("", SaveDialogValues(v, environment));
    EXPECT_NE(std::string::npos, ReadWholeFile(folder / "bin/QxlSched_nightly.ini").find("Tns Service=\n"));
    EXPECT_EQ("qx_pg", ReadBack("nightly").tnsService);
}

TEST_F(DlgIniValuesTest, TheFileWrittenIsTheOneTheStartUpReadsFirst)
{
    const std::string common = folder.Write("etc/Quorix/Scheduler/QxlSched_nightly.ini", "[Service]\nMax Jobs=4\n");
    EXPECT_EQ(common, IniFileToWrite("nightly", environment));
    const std::string beside = folder.Write("bin/QxlSched_nightly.ini", "");
    EXPECT_EQ(beside, IniFileToWrite("nightly", environment));
    EXPECT_EQ(folder / "bin/QxlSched_other.ini", IniFileToWrite("other", environment));
}

TEST_F(DlgIniValuesTest, ChecksRefuseWhatTheSettingsOrTheIniFileCannotHold)
{
    struct Case {
        std::function<void(DlgIniValues&)> change;
        int controlId;
        std::string message;
    };
    for (const Case& c : std::vector<Case> {
             {[](DlgIniValues& v) { v.uniqueIdentifier = ""; }, DlgIniControl::UniqueIdentifier,
              "The Unique Identifier names the ini file: it must not be empty or hold \"/\"."},
             {[](DlgIniValues& v) { v.uniqueIdentifier = "../../etc/x"; }, DlgIniControl::UniqueIdentifier,
              "The Unique Identifier names the ini file: it must not be empty or hold \"/\"."},
             {[](DlgIniValues& v) { v.schedulerName = std::string(64, 'w'); }, DlgIniControl::SchedulerName,
              "The Scheduler Name is longer than 63 characters."},
             {[](DlgIniValues& v) { v.logFile = std::string(128, 'l'); }, DlgIniControl::LogFile,
              "The Log File is longer than 127 characters."},
             {[](DlgIniValues& v) { v.password = std::string(64, 'p'); }, DlgIniControl::Password,
              "The Database Password is longer than 63 characters."},
             {[](DlgIniValues& v) { v.metaData = std::string(255, 'm'); }, DlgIniControl::MetaData,
              "The MetaData is longer than 254 characters."},
             {[](DlgIniValues& v) { v.dataSource->name = std::string(128, 'd'); }, DlgIniControl::DataSourcePicker,
              "The ODBC Connection is longer than 127 characters."},
             {[](DlgIniValues& v) { v.logFile = "/tmp/Hostname=x.log"; }, DlgIniControl::LogFile,
              "The Log File cannot be kept in the ini file as it is: it holds a line break or the text of another "
              "setting's key."},
             {[](DlgIniValues& v) { v.user = "a\nb"; }, DlgIniControl::User,
              "The Database User id cannot be kept in the ini file as it is: it holds a line break or the text of "
              "another setting's key."},
         }) {
        DlgIniValues v = Confirmed();
        c.change(v);
        std::optional<DlgIniRefusal> refusal = CheckDialogValues(v);
        ASSERT_TRUE(refusal) << c.message;
        EXPECT_EQ(c.controlId, refusal->controlId);
        EXPECT_EQ(c.message, refusal->message);
    }
    DlgIniValues longest = Confirmed();
    longest.schedulerName = std::string(63, 'w');
    longest.metaData = std::string(254, 'm');
    longest.hostName = "Hostname=its own key";
    EXPECT_FALSE(CheckDialogValues(longest));
}

TEST(DlgIniNumbers, WholeNumbersWithinTheRangeOnly)
{
    struct Case {
        std::string text;
        int32_t max;
        std::string refusal;
        int32_t value;
    };
    for (const Case& c : std::vector<Case> {
             {"3000", PollIntervalMax, "", 3000},
             {" 0 ", PollIntervalMax, "", 0},
             {"3001", PollIntervalMax, "Please enter an integer between 0 and 3000.", -1},
             {"9", LogLevelMax, "", 9},
             {"10", LogLevelMax, "Please enter an integer between 0 and 9.", -1},
             {"-1", LogLevelMax, "Please enter an integer between 0 and 9.", -1},
             {"", LogLevelMax, "Please enter an integer.", -1},
             {"5x", LogLevelMax, "Please enter an integer.", -1},
             {"99999999999", PollIntervalMax, "Please enter an integer.", -1},
         }) {
        int32_t value = -1;
        EXPECT_EQ(c.refusal, NumberFieldRefusal(c.text, 0, c.max, value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
    }
}

TEST_F(DlgIniValuesTest, HandOverTakesEveryValueAndNoLoneQualifier)
{
    DlgIniValues v = Confirmed();
    HandOverDialogValues(v, settings);
    EXPECT_EQ("nightly", settings.serviceName);
    EXPECT_EQ("/var/tmp/qx/", settings.workDirectory);
    EXPECT_EQ("qx_pg", settings.dataSource);
    EXPECT_EQ(1, settings.dsnArchitecture);
    EXPECT_EQ("typed-secret", settings.password);
    EXPECT_EQ("METADB.", settings.metadataQualifier);
    EXPECT_EQ(3000, settings.refreshInterval);
    EXPECT_EQ(0, settings.directPathLoad);

    v.metaData = "";
    v.loadMethod = 0;
    v.workDirectory = "/no/separator";
    HandOverDialogValues(v, settings);
    EXPECT_EQ("", settings.metadataDatabase);
    EXPECT_EQ("", settings.metadataQualifier);
    EXPECT_EQ(1, settings.directPathLoad);
    EXPECT_EQ("/no/separator", settings.workDirectory);
}

TEST_F(DlgIniValuesTest, TheDialogOpensWithThePresetsUnderTheIniFileAndItsDebugPassword)
{
    SchedulerSettings presets;
    presets.serviceName = "debug";
    presets.schedulerName = "WIN999";
    presets.dsnArchitecture = 1;
    EXPECT_EQ("", LoadDialogValues(presets, environment).password);
    EXPECT_EQ("WIN999", LoadDialogValues(presets, environment).schedulerName);

    folder.Write("bin/QxlSched_debug.ini",
                 "[Service]\nScheduler Name=FROM_INI\nDebug Pass=pre\n\n[Odbc]\nPassword=x\n");
    DlgIniValues v = LoadDialogValues(presets, environment);
    EXPECT_EQ("FROM_INI", v.schedulerName);
    EXPECT_EQ("pre", v.password);
    ASSERT_TRUE(v.dataSource);
    EXPECT_EQ(1, v.dataSource->architecture);
    EXPECT_TRUE(events.events.empty());
}
