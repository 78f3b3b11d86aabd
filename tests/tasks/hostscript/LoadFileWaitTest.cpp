// File waits and trigger files over the scripted repository, on real files
// in a temporary folder and a clock whose sleeps pass at once.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tasks/hostscript/FileMatch.h"
#include "tasks/hostscript/LoadFileWait.h"
#include "tests/fixtures/PlantedFifo.h"
#include "tests/fixtures/WaitFor.h"
#include "tests/tasks/hostscript/ScriptTaskHarness.h"
#include "tests/tasks/hostscript/ScriptedRows.h"

namespace {

using qxtest::LogRows;
using qxtest::Null;
using qxtest::StatementsWith;
using testing::ElementsAre;
using testing::HasSubstr;

class LoadFileWaitTest : public testing::Test {
protected:
    LoadFileWaitTest() : odbc(qxtest::UseScriptedOdbc()), task("QxRepo", "qxuser", 2)
    {
        char pattern[] = "/tmp/qx-files-XXXXXX";
        folder = mkdtemp(pattern);
        task.context.header.loadKey = 31;
    }
    ~LoadFileWaitTest() override { std::filesystem::remove_all(folder); }

    // The load table row: wait seconds, wait action, data file name, trigger
    // file name (both in the folder), delimiter and prefix.
    void LoadTable(int wait, const char* action, const std::string& fileName, const std::string& triggerName = "",
                   const std::string& delimiter = "|", const std::string& prefix = "P")
    {
        auto text = [](const std::string& value) { return value.empty() ? qxtest::Cell {Null} : qxtest::Cell {value}; };
        odbc.On("from qx_load_tab where lt_obj_key = 31")
            .Rows({{wait, action, text(fileName), folder, "", "", text(triggerName),
                    triggerName.empty() ? qxtest::Cell {Null} : qxtest::Cell {folder}, Null, Null, text(delimiter),
                    text(prefix)}});
    }

    std::string Write(const std::string& name, const std::string& content = "data\n")
    {
        std::ofstream(folder + "/" + name) << content;
        return folder + "/" + name;
    }

    qxtest::ScriptedOdbcBackEnd& odbc;
    qxtest::ScriptTaskHarness task;
    std::string folder;
};

TEST_F(LoadFileWaitTest, WaitEndsWhenTheFileAppears)
{
    LoadTable(300, "E", "sales.csv");
    // Missing at 0, 30 and 60 seconds; made at 70, found at 90.
    task.afterSleep = [this] {
        if (task.sleeps.size() * 30 >= 70 && !std::filesystem::exists(folder + "/sales.csv"))
            Write("sales.csv");
    };
    ASSERT_TRUE(PrepareLoadFiles(task.context));
    EXPECT_EQ(task.sleeps, (std::vector<std::int64_t> {30000, 30000, 30000}));
    EXPECT_EQ(task.context.loadFile.dataFilePath, folder + "/sales.csv");
    EXPECT_EQ(task.context.loadFile.dataFileNameFound, "sales.csv");
    EXPECT_EQ(task.exchange.status, 1);
}

TEST_F(LoadFileWaitTest, MissingFileEndsTheTaskWithItsWaitAction)
{
    const struct {
        const char* action;
        std::int32_t status;
    } cases[] = {{"S", 1}, {"W", -1}, {"E", -2}, {"X", -3}, {"", -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        odbc.Reset();
        task.sleeps.clear();
        task.exchange.status = 1;
        LoadTable(300, c.action, "sales.csv");
        EXPECT_FALSE(PrepareLoadFiles(task.context));
        // The last attempt falls at the last step before the deadline.
        EXPECT_EQ(task.sleeps.size(), 10u);
        EXPECT_EQ(task.exchange.status, c.status);
        EXPECT_EQ(task.exchange.message, "Load File " + folder + "/sales.csv was not found (error:2) ");
    }
}

TEST_F(LoadFileWaitTest, TriggerFileIsWaitedForAndTheDataFileStillRequired)
{
    LoadTable(60, "E", "sales.csv", "sales.trg", "|", "");
    task.afterSleep = [this] { Write("sales.trg"); };
    EXPECT_FALSE(PrepareLoadFiles(task.context));
    EXPECT_EQ(task.sleeps.size(), 1u);
    EXPECT_EQ(task.exchange.message, "Load File " + folder + "/sales.csv was not found (error:2) ");

    odbc.Reset();
    std::filesystem::remove(folder + "/sales.trg");
    Write("sales.csv");
    LoadTable(0, "W", "sales.csv", "sales.trg");
    EXPECT_FALSE(PrepareLoadFiles(task.context));
    EXPECT_EQ(task.exchange.status, -1);
    EXPECT_EQ(task.exchange.message, "Trigger File " + folder + "/sales.trg was not found (error:2) ");
}

// Anyone who may write to the watched folder may put a FIFO where the trigger
// or the data file is expected. Nothing waits for someone to write to it: the
// task fails at once, naming what is there.
TEST_F(LoadFileWaitTest, AFifoInPlaceOfTheTriggerOrTheDataFileFailsTheTaskNamingIt)
{
    const struct {
        const char* fifo;
        const char* triggerName;
    } cases[] = {{"sales.trg", "sales.trg"}, {"sales.csv", ""}, {"sales.csv", "sales.trg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fifo) + " with trigger " + c.triggerName);
        odbc.Reset();
        task.sleeps.clear();
        task.exchange.status = 1;
        std::filesystem::remove(folder + "/sales.trg");
        std::filesystem::remove(folder + "/sales.csv");
        for (const char* name : {"sales.trg", "sales.csv"})
            if (name == std::string(c.fifo))
                qxtest::PlantFifo(folder + "/" + name);
            else
                Write(name, "A|B|\n");
        LoadTable(300, "S", "sales.csv", c.triggerName, "|", "P");
        qxtest::ReturnsWithin(folder + "/" + c.fifo, [this] { EXPECT_FALSE(PrepareLoadFiles(task.context)); });
        EXPECT_TRUE(task.sleeps.empty());
        EXPECT_EQ(task.exchange.status, -2);
        const std::string kind = c.fifo == std::string("sales.trg") ? "Trigger File " : "Load File ";
        EXPECT_EQ(task.exchange.message, kind + folder + "/" + c.fifo + " could not be opened: it is a FIFO");
        EXPECT_TRUE(StatementsWith(odbc, "QxParameterWrite").empty());
    }
}

TEST_F(LoadFileWaitTest, WildcardNameWaitsTheWholeTimeThenTakesTheFirstMatch)
{
    Write("sales_2.csv");
    Write("sales_1.csv");
    Write("other.csv");
    LoadTable(120, "E", "sales*.csv");
    ASSERT_TRUE(PrepareLoadFiles(task.context));
    EXPECT_EQ(task.sleeps.size(), 4u);
    EXPECT_EQ(task.context.loadFile.dataFileNameFound, "sales_1.csv");
    EXPECT_EQ(task.context.loadFile.dataFilePath, folder + "/sales_1.csv");
}

TEST_F(LoadFileWaitTest, TriggerValuesBecomeParametersOfThePrefix)
{
    Write("sales.csv");
    Write("sales.trg", "A|it's|C|\n");
    LoadTable(0, "E", "sales.csv", "sales.trg", "|", "P");
    ASSERT_TRUE(PrepareLoadFiles(task.context));

    // Cleared before the file is checked and again before it is read; only
    // names that really begin with "P_" are touched.
    EXPECT_THAT(StatementsWith(odbc, "dss_parameter"),
                ElementsAre("Update dss_parameter set dss_parameter_value = NULL where "
                            "substring(dss_parameter_name, 1, 2) = 'P_' ",
                            "Update dss_parameter set dss_parameter_value = NULL where "
                            "substring(dss_parameter_name, 1, 2) = 'P_' "));
    const std::vector<std::string> calls = StatementsWith(odbc, "QxParameterWrite");
    ASSERT_EQ(calls.size(), 3u);
    const std::string comment = folder + "/sales.csv loaded at ";
    EXPECT_THAT(calls[0], HasSubstr("{Call QxParameterWrite(N'P_0',N'A',N'" + comment));
    EXPECT_THAT(calls[1], HasSubstr("{Call QxParameterWrite(N'P_1',N'it''s',N'" + comment));
    EXPECT_THAT(calls[2], HasSubstr("{Call QxParameterWrite(N'P_2',N'C',N'" + comment));
    EXPECT_THAT(LogRows(odbc, "QxWrkAudit"), ElementsAre("I 3 parameters created from trigger file"));
    EXPECT_EQ(task.exchange.status, 1);
}

TEST_F(LoadFileWaitTest, TriggerFileOutcomesInTheAuditRow)
{
    struct Case {
        const char* name;
        std::string content;
        bool writeFails;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"one value", "only\n", false, {"I 1 parameter created from trigger file"}},
        {"empty file", "", false, {}},
        {"a refused value",
         "A|B|",
         true,
         {"W Call to QxParameterWrite failed. Turn on debug in scheduler for more info"}},
    };
    Write("sales.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        odbc.Reset();
        Write("sales.trg", c.content);
        LoadTable(0, "E", "sales.csv", "sales.trg");
        if (c.writeFails)
            odbc.On("QxParameterWrite(N'P_0'").Fails("42000", "refused");
        EXPECT_TRUE(PrepareLoadFiles(task.context));
        EXPECT_EQ(LogRows(odbc, "QxWrkAudit"), c.rows);
        EXPECT_EQ(task.exchange.status, 1);
    }
    EXPECT_TRUE(task.Logged("4 99/0 QxParameterWrite write error 42000. refused"));
}

// A trigger file that is a link to /proc/kmsg (a regular file whose reads
// wait for the kernel's next message, without end, when root reads it)
// holds no job thread: it is read without waiting, no value of its start
// becomes a parameter, and the audit row names the failed read.
TEST_F(LoadFileWaitTest, ATriggerFileThatWouldMakeAReadWaitGivesNoValues)
{
    const int kmsg = open("/proc/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (kmsg < 0)
        GTEST_SKIP() << "/proc/kmsg cannot be read here";
    close(kmsg);
    Write("sales.csv");
    std::filesystem::create_symlink("/proc/kmsg", folder + "/sales.trg");
    LoadTable(0, "E", "sales.csv", "sales.trg");
    qxtest::ReturnsOrExits("The trigger file's read", [&] { EXPECT_TRUE(PrepareLoadFiles(task.context)); });
    EXPECT_TRUE(StatementsWith(odbc, "QxParameterWrite").empty());
    EXPECT_THAT(
        LogRows(odbc, "QxWrkAudit"),
        ElementsAre("W Trigger File " + folder + "/sales.trg could not be read: Resource temporarily unavailable"));
    EXPECT_EQ(task.exchange.status, 1);
}

TEST_F(LoadFileWaitTest, TooMuchTextBeforeADelimiterStopsTheTask)
{
    Write("sales.csv");
    Write("sales.trg", "A|" + std::string(7600, 'x') + "\n");
    LoadTable(0, "E", "sales.csv", "sales.trg");
    EXPECT_FALSE(PrepareLoadFiles(task.context));
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.message, "Too much data before delimiter in Trigger file. Aborted");
    // What came before it was stored and is counted.
    EXPECT_EQ(StatementsWith(odbc, "QxParameterWrite").size(), 1u);
    EXPECT_THAT(LogRows(odbc, "QxWrkAudit"), ElementsAre("I 1 parameter created from trigger file"));
}

TEST_F(LoadFileWaitTest, ParametersInNamesAndPathsAreReplacedOrTheTaskFails)
{
    Write("sales_7.csv");
    LoadTable(0, "S", "sales_$Pday$.csv");
    task.replace = [](std::string& text, std::size_t capacity) {
        EXPECT_EQ(capacity, 258u);
        text = "sales_7.csv";
        return true;
    };
    ASSERT_TRUE(PrepareLoadFiles(task.context));
    EXPECT_EQ(task.context.loadFile.dataFileNameFound, "sales_7.csv");
    EXPECT_TRUE(task.Logged("9 99/0 Task 7 After Parameter Replace:sales_7.csv"));

    const struct {
        const char* name;
        std::function<bool(std::string&, std::size_t)> replace;
    } failures[] = {
        {"no replacement", [](std::string&, std::size_t) { return false; }},
        {"a value that makes the name a path",
         [](std::string& text, std::size_t) {
             text = "../../etc/passwd";
             return true;
         }},
        {"a value that steps out",
         [](std::string& text, std::size_t) {
             text = "..";
             return true;
         }},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        odbc.Reset();
        task.exchange.status = 1;
        LoadTable(0, "S", "sales_$Pday$.csv");
        task.replace = f.replace;
        EXPECT_FALSE(PrepareLoadFiles(task.context));
        EXPECT_EQ(task.exchange.status, -2);
        EXPECT_EQ(task.exchange.message, "Failure handling Parameter Replace for file attribute. ");
    }
}

TEST_F(LoadFileWaitTest, ParametersInPathsStayInTheFolderTheLoadTableNames)
{
    std::filesystem::create_directories(folder + "/in/2024");
    Write("in/2024/sales.csv");
    const struct {
        std::string filePath;
        std::string renamePath;
        std::string value;
        bool accepted;
    } cases[] = {
        {folder + "/in/$Pday$", "", "2024", true},
        {"$Pdir$", "", folder + "/in/2024", true},
        {folder + "/in/$Pday$", "", "../..", false},
        {folder + "/in/$Pday$", "", "2024/../../../etc", false},
        {folder + "/in/x$Pday$", "", "/../2024", false},
        {folder + "/in/2024", folder + "/archive/$Pday$", "../../../tmp", false},
        {folder + "/in/2024", folder + "/archive/$Pday$", "2024", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filePath + " " + c.renamePath + " <- " + c.value);
        odbc.Reset();
        task.exchange.status = 1;
        task.exchange.message.clear();
        odbc.On("from qx_load_tab where lt_obj_key = 31")
            .Rows({{0, "E", "sales.csv", c.filePath,
                    c.renamePath.empty() ? qxtest::Cell {Null} : qxtest::Cell {std::string("sales.csv")},
                    c.renamePath.empty() ? qxtest::Cell {Null} : qxtest::Cell {c.renamePath}, Null, Null, Null, Null,
                    Null, Null}});
        task.replace = [&c](std::string& text, std::size_t) {
            for (const char* token : {"$Pday$", "$Pdir$"})
                if (const std::size_t at = text.find(token); at != std::string::npos)
                    text.replace(at, 6, c.value);
            return true;
        };
        EXPECT_EQ(PrepareLoadFiles(task.context), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(task.context.loadFile.dataFilePath, folder + "/in/2024/sales.csv");
        } else {
            EXPECT_EQ(task.exchange.status, -2);
            EXPECT_EQ(task.exchange.message, "Failure handling Parameter Replace for file attribute. ");
        }
    }
}

TEST_F(LoadFileWaitTest, RepositoryAndSettingFailures)
{
    odbc.On("from qx_load_tab").Fails("42S02", "no table");
    EXPECT_FALSE(PrepareLoadFiles(task.context));
    EXPECT_EQ(task.exchange.message, "Could not find load table in qx_load_tab. Failed ");
    EXPECT_TRUE(task.Logged("2 99/0 Load table lookup error 42S02. no table"));

    odbc.Reset();
    odbc.On("from qx_load_tab").Rows({{0, "E", Null, folder, Null, Null, Null, Null, Null, Null, Null, Null}});
    EXPECT_FALSE(PrepareLoadFiles(task.context));
    EXPECT_EQ(task.exchange.message, "Could not build a valid lookup or file name");
    EXPECT_EQ(task.exchange.status, -2);

    odbc.Reset();
    odbc.On("from qx_load_tab").Rows({{0, "E", "a.csv", folder, Null, Null, Null, Null, Null, Null, Null, Null}});
    odbc.OnCall("SQLFetch").Fails("HY000", "lost").AfterCalls(1);
    EXPECT_FALSE(PrepareLoadFiles(task.context));
    EXPECT_EQ(task.exchange.message, "Could not fetch load table from qx_load_tab. Failed ");
}

TEST_F(LoadFileWaitTest, OracleCallSendsTheParameterItNames)
{
    InitialiseGlobalStatics("QxRepo", "qxuser", "", "QxMeta", "", 5, 1);
    task.settings.repositoryType = 5;
    Write("sales.csv");
    Write("sales.trg", "A\n");
    LoadTable(0, "E", "sales.csv", "sales.trg", "\\n", "P");
    ASSERT_TRUE(PrepareLoadFiles(task.context));
    std::vector<qxtest::Execution> writes;
    for (const qxtest::Execution& execution : odbc.Executions())
        if (execution.text.find("QxParameterWrite") != std::string::npos)
            writes.push_back(execution);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_THAT(writes[0].text, HasSubstr("{?=Call QxParameterWrite('P_0','A',"));
    EXPECT_EQ(writes[0].parameters.size(), 1u);
}

TEST(FileMatch, WildcardsOfStarAndQuestionMarkOnly)
{
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"sales*.csv", "sales_1.csv", true},
        {"sales*.csv", "sales.csv", true},
        {"sales*.csv", "sales.csv.gz", false},
        {"s?les.csv", "sales.csv", true},
        {"s?les.csv", "sles.csv", false},
        {"*", "", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"[ab].csv", "a.csv", false},
        {"[ab].csv", "[ab].csv", true},
        {"**x", "x", true},
        {"sales.csv", "SALES.csv", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesWildcardPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

}  // namespace
