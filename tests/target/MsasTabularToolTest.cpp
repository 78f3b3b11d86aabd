/*
 * Starts a small test program through MsasTabularTool::Run and checks what it was given and what
 * Run made of its logs. The program writes its arguments, environment and folder mode to the
 * detail log, which ends up in detailLines; the audit log supplies resultCode, resultMessage and
 * auditLines. Run's return value is separate: 0 once the logs were read, even after a timeout or
 * an odd code, 1 without an audit log, 2 for missing values and 3 for a missing program. The
 * object name selects how the program behaves, so tests set it before calling Tool().
 */
#include "target/MsasTabularTool.h"
#include "tests/fixtures/ProcessState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

class TabularTool : public testing::Test {
protected:
    TabularTool()
    {
        object.name = "T1";
        // Version 2012 leads to the program QxlTab11, which the first test finds as argument 0.
        target.connection.attributes.msasDbClientVersion = "2012";
    }

    // Gives a complete set of repository settings, from which a test blanks single ones to see how
    // Run reacts. The architecture 1 reaches the program as 64.
    MsasTabularTool Tool()
    {
        MsasTabularTool tool(object, target);
        tool.metaDsn = "QxRepo";
        tool.metaUser = "qxuser";
        tool.metaPassword = "s3cret";
        tool.metaDatabase = "QxMeta";
        tool.metaQualifier = "dbo.";
        tool.metaDatabaseType = 2;
        tool.dsnArchitecture = 1;
        return tool;
    }

    // The lines of the detail log that start with the prefix, without it.
    static std::vector<std::string> Reported(const MsasTabularTool& tool, const std::string& prefix)
    {
        std::vector<std::string> found;
        // Searching backwards from position 0 can match at the start of the line only. With the
        // prefix "arg ", the line "arg --drop-table" gives "--drop-table".
        for (const auto& line : tool.detailLines)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line.substr(prefix.size()));
        return found;
    }

    structQxlObject object;
    structQxlTarget target;
};

}  // namespace

TEST_F(TabularTool, RunsTheProgramWithMarkersAndReadsItsLogsFromAPrivateFolder)
{
    MsasTabularTool tool = Tool();
    ASSERT_EQ(tool.Run("--update-table", 30000), 0);
    EXPECT_EQ(tool.resultCode, 1);
    EXPECT_EQ(tool.resultMessage, "Table updated");
    EXPECT_THAT(tool.auditLines, ElementsAre("Partition P1 processed"));

    const auto arguments = Reported(tool, "arg ");
    // Ends the test here if the count differs, since the checks below index and slice up to
    // argument 12.
    ASSERT_EQ(arguments.size(), 13u);
    EXPECT_EQ(arguments[0], tool.programDirectory + "QxlTab11");
    EXPECT_THAT(std::vector<std::string>(arguments.begin() + 1, arguments.begin() + 5),
                ElementsAre("--environment-meta-options", "--meta-dsn=QXENV~ZIV_META_DSN~",
                            "--meta-database=QXENV~ZIV_META_DB~", "--meta-schema=QXENV~ZIV_META_SCHEMA~"));
    EXPECT_EQ(arguments[5], "--meta-db-type=2");
    EXPECT_THAT(arguments[6], StartsWith("--audit-log="));
    EXPECT_THAT(arguments[6], HasSubstr("/qxl_tabular_T1_"));
    EXPECT_THAT(arguments[7], StartsWith("--detail-log="));
    EXPECT_THAT(std::vector<std::string>(arguments.begin() + 8, arguments.end()),
                ElementsAre("--meta-user=QXENV~ZIV_META_USER~", "--meta-password=QXENV~ZIV_META_PWD~",
                            "--meta-dsn-arch=QXENV~ZIV_META_DSN_ARCH~", "--update-table", "T1"));
    // The password travels in the environment and the command line carries just a marker naming
    // its variable, because other processes can often read a program's arguments.
    for (const auto& argument : arguments)
        EXPECT_THAT(argument, testing::Not(HasSubstr("s3cret")));
    // A superset is enough, as the program's environment may hold other variables too.
    EXPECT_THAT(Reported(tool, "env "),
                testing::IsSupersetOf({"ZIV_META_PWD=s3cret", "ZIV_META_USER=qxuser", "ZIV_META_DSN=QxRepo",
                                       "ZIV_META_SCHEMA=dbo.", "ZIV_META_DB=QxMeta", "ZIV_META_DSN_ARCH=64"}));
    EXPECT_THAT(Reported(tool, "folder-mode "), ElementsAre("700"));
    // The 12 characters cut off are "--audit-log=", which leaves the path. The folder must be gone
    // once Run returns, so its mode can only be learned from what the program reported while
    // running.
    const std::filesystem::path folder = std::filesystem::path(arguments[6].substr(12)).parent_path();
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

TEST_F(TabularTool, WithoutLoginTheArchitectureIsTheLastOption)
{
    MsasTabularTool tool = Tool();
    tool.metaUser.clear();
    tool.metaPassword.clear();
    ASSERT_EQ(tool.Run("--drop-table", 30000), 0);
    const auto arguments = Reported(tool, "arg ");
    ASSERT_GE(arguments.size(), 3u);
    // With the login empty, the user option is left out rather than passed without a value. The
    // action and the object name still come last.
    EXPECT_THAT(std::vector<std::string>(arguments.end() - 3, arguments.end()),
                ElementsAre("--meta-dsn-arch=QXENV~ZIV_META_DSN_ARCH~", "--drop-table", "T1"));
    EXPECT_THAT(arguments, testing::Not(Contains(StartsWith("--meta-user"))));
}

TEST_F(TabularTool, MissingValuesAndProgramsAreReportedWithoutRunning)
{
    MsasTabularTool noDsn = Tool();
    noDsn.metaDsn.clear();
    EXPECT_EQ(noDsn.Run("--drop-table", 30000), 2);
    MsasTabularTool noType = Tool();
    noType.metaDatabaseType = -1;
    EXPECT_EQ(noType.Run("--drop-table", 30000), 2);
    object.name.clear();
    EXPECT_EQ(Tool().Run("--drop-table", 30000), 2);
    // An empty detail log fits a run that was refused before the program started.
    EXPECT_THAT(noDsn.detailLines, IsEmpty());

    object.name = "T1";
    target.connection.attributes.msasDbClientVersion = "2019";
    EXPECT_EQ(Tool().ProgramName(), "QxlTab15");
    // 2019 maps to a program that is not there, hence 3, while the one for 2016 is found. An empty
    // version falls back to the same program as 2012.
    EXPECT_EQ(Tool().Run("--drop-table", 30000), 3);
    target.connection.attributes.msasDbClientVersion = "2016";
    EXPECT_EQ(Tool().Run("--drop-table", 30000), 0);
    target.connection.attributes.msasDbClientVersion = "";
    EXPECT_EQ(Tool().ProgramName(), "QxlTab11");
}

TEST_F(TabularTool, AuditLogsThatAreMissingOrOddAreReported)
{
    object.name = "NOAUDIT";
    MsasTabularTool missing = Tool();
    EXPECT_EQ(missing.Run("--truncate-table", 30000), 1);
    // The program's exit code is kept even though its audit log is missing; the single audit line
    // is then the tool's own message.
    EXPECT_EQ(missing.exitCode, 2u);
    ASSERT_EQ(missing.auditLines.size(), 1u);
    EXPECT_THAT(missing.auditLines[0], StartsWith("Unable to open the audit file \""));

    object.name = "BADCODE";
    MsasTabularTool odd = Tool();
    EXPECT_EQ(odd.Run("--truncate-table", 30000), 0);
    // A code that cannot be used becomes -2, but the message and the line after it are still read.
    EXPECT_EQ(odd.resultCode, -2);
    EXPECT_EQ(odd.resultMessage, "oops");
    EXPECT_THAT(odd.auditLines, ElementsAre("more"));
}

TEST_F(TabularTool, AnOverrunningProgramIsStoppedWithWhatItStarted)
{
    object.name = "SLOW";
    MsasTabularTool tool = Tool();
    const auto started = std::chrono::steady_clock::now();
    // Long enough for the stand-in to start and write its audit log on a
    // loaded machine; it then waits forever.
    EXPECT_EQ(tool.Run("--create-or-recreate-table", 2000), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, qxtest::Patience());
    // The result comes from the audit log written before the stop, so what the program had
    // reported by then is not lost.
    EXPECT_EQ(tool.resultCode, 1);
    ASSERT_EQ(tool.auditLines.size(), 1u);
    const pid_t grandchild = std::stoi(tool.auditLines[0].substr(std::string("grandchild ").size()));
    // The process with this id was started by the program, not by the tool. Stopping the program
    // alone would leave it running and fail this check.
    EXPECT_TRUE(qxtest::EndsWithin(grandchild));
    EXPECT_THAT(tool.detailLines,
                Contains("The Quorix MSAS Tabular executable did not finish within 2000 ms and was stopped."));
}
