// The argument texts of the loader, the SQL-block runner and the Teradata
// job manager in their option styles, and the words a child receives.

#include <boost/program_options/errors.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tasks/childprogram/LoaderArguments.h"
#include "tasks/childprogram/SqlBlockArguments.h"
#include "tasks/childprogram/TeradataManagerArguments.h"

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

const std::string Markers =
    R"("QXENV~ZIV_META_DSN~" "QXENV~ZIV_META_USER~" "QXENV~ZIV_META_PWD~" "QXENV~ZIV_META_SCHEMA~" )";
const std::string ArchitectureMarker = R"("QXENV~ZIV_META_DSN_ARCH~" )";

TEST(LoaderArguments, TrailingValuesFollowTheStyle)
{
    struct Case {
        const char* name;
        bool architecture;
        std::optional<std::int32_t> job, task;
        std::optional<std::string> database;
        std::int32_t style;
        std::string text;
    };
    const std::string head = R"(3 44 "nightly load" "ScriptExec" 99 9 )";
    const Case cases[] = {
        {"positional, the architecture pulls in job, task and database",
         true,
         {},
         {},
         {},
         1,
         Markers + head + "0 0 \"\" " + ArchitectureMarker},
        {"positional, a job number alone", false, 7, {}, {}, 1, Markers + head + "7 "},
        {"positional, a database pulls in job and task",
         false,
         {},
         {},
         "primary",
         1,
         Markers + head + "0 0 \"primary\" "},
        {"positional, every value", true, 5, 8, "", 1, Markers + head + "5 8 \"\" " + ArchitectureMarker},
        {"another positional style pulls in nothing", false, {}, 5, {}, 2, Markers + head + "5 "},
        {"named, only the values set",
         false,
         0,
         5,
         {},
         0,
         R"(--meta-dsn "QXENV~ZIV_META_DSN~" --meta-user-name "QXENV~ZIV_META_USER~" )"
         R"(--meta-password "QXENV~ZIV_META_PWD~" --meta-schema "QXENV~ZIV_META_SCHEMA~" --obj-type 3 )"
         R"(--obj-key 44 --obj-name "nightly load" --action "ScriptExec" --sequence 99 --event-level 9 )"
         R"(--task-no 5 )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildLoaderCommandLine(3, 44, "nightly load", "ScriptExec", 99, 9, c.architecture, c.job, c.task,
                                         c.database, c.style)
                      .Text(),
                  c.text);
    }
}

TEST(LoaderArguments, EachValueIsOneWordAsItStands)
{
    const ChildArguments arguments =
        BuildLoaderCommandLine(0, 12, "say \"hi\" 'there'", "Load", 4, 3, true, {}, {}, {}, 1);
    EXPECT_THAT(arguments.Words(),
                ElementsAre("QXENV~ZIV_META_DSN~", "QXENV~ZIV_META_USER~", "QXENV~ZIV_META_PWD~",
                            "QXENV~ZIV_META_SCHEMA~", "0", "12", "say \"hi\" 'there'", "Load", "4", "3", "0", "0", "",
                            "QXENV~ZIV_META_DSN_ARCH~"));
    EXPECT_THAT(arguments.Text(), HasSubstr(R"( "say "hi" 'there'" )"));
}

TEST(SqlBlockArguments, ArchitectureOnlyWhenSet)
{
    SqlBlockArguments arguments;
    arguments.metaDsn = "dsn";
    arguments.sequence = 99;
    arguments.workDirectory = "/w";
    arguments.outputFile = "/w/QxlSQL_S99_T7.det";
    arguments.processType = "custom";
    arguments.objectKey = 44;
    arguments.objectType = 5;
    EXPECT_EQ(arguments.ToCommandLine(1).Text(), R"("dsn" "" "" "" 99 3 "/w" "/w/QxlSQL_S99_T7.det" "custom" 44 5 )");
    arguments.metaDsnArchitecture = "arch";
    EXPECT_THAT(arguments.ToCommandLine(0).Text(),
                EndsWith(R"(--process-type "custom" --obj-key 44 --obj-type 5 --meta-dsn-arch "arch" )"));
    EXPECT_THAT(arguments.ToCommandLine(0).Text(), testing::StartsWith(R"(--meta-dsn "dsn" --meta-user-name "" )"));
}

TeradataManagerArguments Teradata()
{
    TeradataManagerArguments arguments;
    arguments.metaDsn = L"QXENV~ZIV_META_DSN~";
    arguments.metaDsnArchitecture = L"QXENV~ZIV_META_DSN_ARCH~";
    arguments.metaPassword = L"QXENV~ZIV_META_PWD~";
    arguments.logFileName = L"/var/log/tera.log";
    arguments.workDirectory = L"/w";
    arguments.threadNumber = 2;
    arguments.jobKey = 5;
    arguments.jobSequence = 99;
    arguments.jobThreadNumber = 1;
    arguments.jobName = L"nächtlich";
    arguments.taskName = L"load";
    arguments.flag = L"NEW";
    return arguments;
}

TEST(TeradataManagerArguments, StylesChoosePrefixAndName)
{
    EXPECT_EQ(Teradata().ToCommandLine(1).Text(),
              R"(-OD "QXENV~ZIV_META_DSN~" -SL "/var/log/tera.log" -WD "/w" -TH 2 -JB 5 -JS 99 -JT 1 )"
              R"(-JN "nächtlich" -TN "load" -FL "NEW" -a "QXENV~ZIV_META_DSN_ARCH~" -OP "QXENV~ZIV_META_PWD~" )"
              R"(-LL 3 )");
    const std::string slashes = Teradata().ToCommandLine(2).Text();
    EXPECT_THAT(slashes, testing::StartsWith(R"(/OD "QXENV~ZIV_META_DSN~" /SL )"));
    EXPECT_THAT(slashes, HasSubstr(R"( /a "QXENV~ZIV_META_DSN_ARCH~" /OP )"));
    const std::string named = Teradata().ToCommandLine(0).Text();
    EXPECT_THAT(named, testing::StartsWith(R"(--meta-dsn "QXENV~ZIV_META_DSN~" --log-file-name )"));
    EXPECT_THAT(named, HasSubstr(R"( --meta-dsn-arch "QXENV~ZIV_META_DSN_ARCH~" --meta-password )"));
    EXPECT_THAT(named, EndsWith("--log-level 3 "));
    EXPECT_THAT(Teradata().ToCommandLine(7).Text(), testing::StartsWith(R"(--OD "QXENV~ZIV_META_DSN~" --SL )"));
    // User and database are left out while empty.
    EXPECT_THAT(named, Not(HasSubstr("--meta-user-name")));
    EXPECT_THAT(named, Not(HasSubstr("--meta-database")));
}

TEST(TeradataManagerArguments, OptionNamesAreFoundWithoutRegardToCase)
{
    EXPECT_EQ(TeradataShortOptionName(L"Job-Thread-NO"), L"JT");
    EXPECT_THROW(TeradataShortOptionName(L"job-thread"), boost::program_options::invalid_option_value);
    EXPECT_THROW(TeradataShortOptionName(L"meta-dsn-arch"), boost::program_options::invalid_option_value);
}

}  // namespace
