// Native loads (result code 12) and retro loads (13) through the job
// thread, against the stand-in loader and the scripted repository: the
// loader's arguments and environment, where its result file goes, how the
// file becomes status, message and audit rows, the load actions on real
// files after a native load, and the identity check after a retro load.

#include <chrono>
#include <filesystem>

#include "tests/scheduler/jobthread/ExecutorThreadTest.h"
#include "tests/tasks/childprogram/ToolProgramStandIn.h"

namespace {

using qxtest::Null;
using qxtest::Row;
using qxtest::ToolProgramStandIn;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
namespace fs = std::filesystem;

class LoaderLoadTasksTest : public ExecutorThreadTest {
protected:
    LoaderLoadTasksTest()
    {
        settings.programDirectory = ToolProgramStandIn::Directory();
        settings.tnsService = "ORCL_TNS";
        fs::create_directories(connectionFolder);
    }

    void Connect(const std::string& systemName)
    {
        UseDatabaseSystem("QXMETA", systemName, "1.0");
        settings.metadataQualifier = systemName.starts_with("DB2") ? "QXMETA." : "";
        ASSERT_TRUE(scheduler.ConnectODBC());
        runState.running = true;
    }

    // Task 11 of job 7 on object 44 (a load table, type 8), then job end.
    void TaskOn(const std::string& code, const std::string& taskName = "sales")
    {
        ExchangeTask(code, taskName, 8);
        odbc.On("qx_load_tab WHERE")
            .Rows({DetailRow({taskName, "Display", "Described", Null, "", "", 1, 2, 3, 4, 0, "N"})});
    }

    bool LoggedWith(const std::string& fragment) const
    {
        for (const std::string& line : LogLines())
            if (line.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    // The loader's arguments after its path and the four repository markers.
    std::vector<std::string> LoaderValues() const
    {
        const std::vector<std::string> words = standIn.Arguments("QxlOdl.exe");
        return words.size() < 5 ? words : std::vector<std::string>(words.begin() + 5, words.end());
    }

    ToolProgramStandIn standIn;
    const fs::path schedulerWork = folder.Path();
    const fs::path connectionFolder = schedulerWork / "connection";
};

TEST_F(LoaderLoadTasksTest, NativeLoadRunsTheLoaderAndItsResultBecomesTheTaskOutcome)
{
    Connect("Microsoft SQL Server");
    TaskOn("12");
    odbc.On("qx_load_tab LEFT OUTER JOIN qx_dbc_connect  ON lt_connect_key = dc_obj_key  where lt_obj_key = 44;")
        .Rows({{connectionFolder.string(), "O"}});
    standIn.Output("@echo off\n\n-1\nLoaded 5 rows, it's partial\nfirst 'note'\nsecond note\n");
    RunThread();

    const std::vector<std::string> words = standIn.Arguments("QxlOdl.exe");
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0], settings.programDirectory + "QxlOdl.exe");
    EXPECT_THAT(
        std::vector<std::string>(words.begin() + 1, words.begin() + 5),
        ElementsAre("QXENV~ZIV_META_DSN~", "QXENV~ZIV_META_USER~", "QXENV~ZIV_META_PWD~", "QXENV~ZIV_META_SCHEMA~"));
    EXPECT_THAT(LoaderValues(),
                ElementsAre("0", "44", "sales", "Process", "42", "9", "7", "11", "", "QXENV~ZIV_META_DSN_ARCH~"));
    // The password reaches the loader through its environment only.
    EXPECT_THAT(standIn.Environment("QxlOdl.exe"), Contains("ZIV_META_PWD=secret"));
    EXPECT_THAT(standIn.Environment("QxlOdl.exe"), Contains("ZIV_META_DSN=QxRepo"));
    for (const std::string& word : words)
        EXPECT_THAT(word, Not(HasSubstr("secret")));

    EXPECT_TRUE(fs::exists(connectionFolder / "qxl_7_11_42.log"));
    EXPECT_THAT(Report(), HasSubstr("'REJOIN',0,42,7,11,-1,N'Loaded 5 rows, it''s partial',"));
    EXPECT_THAT(AuditRows(), ElementsAre("I first 'note'", "I second note"));
    EXPECT_TRUE(Logged("42/0 QxlOdl return status: -1"));
    EXPECT_TRUE(LoggedWith("42/0 QxlOdl call. Err:0 "));
    EXPECT_TRUE(Logged("42/0 Native ODBC Load returned 0 for Job 7, Task 11, Seq 42"));
    EXPECT_THAT(clock.sleeps, Contains(500));
    // A warning still runs the table's load actions.
    EXPECT_THAT(StatementsWith("qx_load_act"),
                ElementsAre("Select la_program,la_param1,la_param2  from qx_load_act LEFT OUTER JOIN qx_dbc_connect ON "
                            "la_connect_key = dc_obj_key WHERE la_obj_key = 44 and la_type = 'A' order by "
                            "la_act_number;"));
}

TEST_F(LoaderLoadTasksTest, ResultFilesWithoutAnOutcomeFailTheTask)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* expected;
    };
    const Case cases[] = {
        {"only a status line", [this] { standIn.Output("1\n"); },
         ",11,1,N'Execution of application QxlOdl.exe failed! Please check the scheduler log-file.',"},
        {"nothing but echo off", [this] { standIn.Output("echo off\n\n"); },
         ",11,-2,N'Execution of application QxlOdl.exe failed! Please check the scheduler log-file.',"},
        {"no result file", [this] { standIn.RemoveOutput(); },
         ",11,-2,N'Failure to open Audit file. Err:2 No such file or directory"},
        {"loader missing", [this] { settings.programDirectory = folder / "nowhere/"; },
         ",11,-2,N'Unexpected system error when executing program QxlOdl.exe',"},
        {"work directory unreadable",
         [this] { odbc.On("qx_load_tab LEFT OUTER JOIN qx_dbc_connect").Fails("42S02", "no such table"); },
         ",11,-2,N'Could not find load table in qx_load_tab. Failed ',"},
        {"work directory not fetched",
         // The work directory's is the ninth fetch of the pass.
         [this] { odbc.OnCall("SQLFetch").Fails("HY000", "link lost").AfterCalls(8).Times(1); },
         ",11,-2,N'Could not fetch load table from qx_load_tab. Failed ',"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        odbc.Reset();
        Connect("Microsoft SQL Server");
        settings.programDirectory = ToolProgramStandIn::Directory();
        TaskOn("12");
        odbc.On("qx_load_tab LEFT OUTER JOIN").Rows({{connectionFolder.string(), "O"}});
        c.arrange();
        RunThread();
        EXPECT_THAT(Report(), HasSubstr(c.expected));
    }
}

TEST_F(LoaderLoadTasksTest, ResultFileLiesInTheConnectionsWorkDirectoryOrTheSchedulers)
{
    struct Case {
        const char* name;
        std::vector<Row> rows;
        fs::path expected;
    };
    const Case cases[] = {
        {"connection directory without separator",
         {{connectionFolder.string(), "O"}},
         connectionFolder / "qxl_7_11_42.log"},
        {"Unix connection", {{connectionFolder.string(), "U"}}, schedulerWork / "qxl_7_11_42.log"},
        {"Hadoop connection", {{connectionFolder.string() + "/", "H"}}, schedulerWork / "qxl_7_11_42.log"},
        {"no directory", {{Null, "O"}}, schedulerWork / "qxl_7_11_42.log"},
        {"no load table row", {}, schedulerWork / "qxl_7_11_42.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(connectionFolder / "qxl_7_11_42.log");
        fs::remove(schedulerWork / "qxl_7_11_42.log");
        odbc.Reset();
        Connect("Microsoft SQL Server");
        TaskOn("12");
        odbc.On("qx_load_tab LEFT OUTER JOIN").Rows(c.rows);
        RunThread();
        EXPECT_TRUE(fs::exists(c.expected));
        EXPECT_THAT(Report(), HasSubstr(",11,1,N'QxlOdl.exe stand-in ran',"));
    }
}

TEST_F(LoaderLoadTasksTest, Db2NativeLoadWritesIntoTheSchedulersWorkDirectoryWithoutLoadActions)
{
    Connect("DB2/LINUXX8664");
    TaskOn("12");
    standIn.Output("1\nLoaded\n");
    RunThread();
    EXPECT_TRUE(fs::exists(schedulerWork / "qxlodl_7_11_44.log"));
    EXPECT_THAT(LoaderValues(),
                ElementsAre("0", "44", "sales", "Process", "42", "9", "0", "0", "", "QXENV~ZIV_META_DSN_ARCH~"));
    EXPECT_THAT(Report(), HasSubstr(",11,1,'Loaded',"));
    EXPECT_TRUE(Logged("42/0 DB2 Native ODBC based load called for Job 7, Task 11, Seq 42"));
    EXPECT_TRUE(LoggedWith("42/0 Loader call. Err:0 "));
    EXPECT_THAT(StatementsWith("qx_load_act"), IsEmpty());
    EXPECT_THAT(StatementsWith("dc_work_dir"), IsEmpty());
}

TEST_F(LoaderLoadTasksTest, NativeLoadOnOracleNamesTheTnsServiceAndJoinsTheOldWay)
{
    Connect("Oracle");
    TaskOn("12");
    odbc.On("qx_load_tab, qx_dbc_connect where lt_obj_key = 44 and lt_connect_key = dc_obj_key (+) ")
        .Rows({{connectionFolder.string() + "/", "O"}});
    RunThread();
    EXPECT_THAT(
        LoaderValues(),
        ElementsAre("0", "44", "sales", "Process", "42", "9", "7", "11", "ORCL_TNS", "QXENV~ZIV_META_DSN_ARCH~"));
    EXPECT_TRUE(fs::exists(connectionFolder / "qxl_7_11_42.log"));
    EXPECT_THAT(StatementsWith("qx_load_act"),
                ElementsAre("Select la_program,la_param1,la_param2  from qx_load_act, qx_dbc_connect WHERE la_obj_key "
                            "= 44 AND la_connect_key = dc_obj_key  and la_type = 'A' order by la_act_number"));
}

TEST_F(LoaderLoadTasksTest, LoadActionsMoveCopyAndDeleteTheLoadsFilesInOrder)
{
    Connect("Microsoft SQL Server");
    TaskOn("12");
    odbc.On("qx_load_tab LEFT OUTER JOIN").Rows({{connectionFolder.string() + "/", "O"}});
    const fs::path archive = schedulerWork / "archive";
    const fs::path copies = schedulerWork / "copies";
    fs::create_directories(archive);
    fs::create_directories(copies);
    auto write = [](const fs::path& path) { std::ofstream(path) << "row\n"; };
    write(connectionFolder / "qxl_7_11_42.dat");
    write(connectionFolder / "qxl_7_11_42.ctl");
    write(connectionFolder / "qxl_7_11_420.dat");  // another sequence's file
    odbc.On("qx_load_act")
        .Rows({
            {"move data file", archive.string(), "sales_$SEQUENCE$.dat"},
            {"copy all files", copies.string(), Null},
            {"send by mail", "someone", Null},
            {"move data file", archive.string(), "../escaped.dat"},
            {"delete all files", Null, Null},
        });
    standIn.Output("1\nLoaded\n");
    RunThread();

    EXPECT_TRUE(fs::exists(archive / "sales_42.dat"));
    EXPECT_TRUE(fs::exists(copies / "qxl_7_11_42.ctl"));
    EXPECT_TRUE(fs::exists(copies / "qxl_7_11_42.log"));
    EXPECT_FALSE(fs::exists(copies / "qxl_7_11_42.dat")) << "moved away before the copy";
    EXPECT_FALSE(fs::exists(schedulerWork / "escaped.dat"));
    EXPECT_FALSE(fs::exists(connectionFolder / "qxl_7_11_42.ctl"));
    EXPECT_FALSE(fs::exists(connectionFolder / "qxl_7_11_42.log"));
    EXPECT_TRUE(fs::exists(connectionFolder / "qxl_7_11_420.dat"));

    const std::string work = connectionFolder.string() + "/";
    EXPECT_THAT(AuditRows(),
                ElementsAre("I File Action: move \"" + work + "qxl_7_11_42.dat\" " + archive.string() +
                                "/sales_42.dat completed",
                            "I File Action: copy \"" + work + "qxl_7_11_42.*\" " + copies.string() + " completed",
                            "I File Action: del \"" + work + "qxl_7_11_42.*\" completed"));
    EXPECT_THAT(ErrorRows(), ElementsAre("I Target ../escaped.dat leaves its folder " + archive.string()));
    EXPECT_THAT(Report(),
                HasSubstr(",11,-1,N'Unexpected return when issuing the file action. Please review the detail log.',"));
    EXPECT_TRUE(Logged("42/0 Performing load action: send by mail."));
}

TEST_F(LoaderLoadTasksTest, FailedLoadRunsNoLoadActions)
{
    Connect("Microsoft SQL Server");
    TaskOn("12");
    odbc.On("qx_load_tab LEFT OUTER JOIN").Rows({{connectionFolder.string() + "/", "O"}});
    standIn.Output("-2\nLoad failed\n");
    RunThread();
    EXPECT_THAT(Report(), HasSubstr(",11,-2,N'Load failed',"));
    EXPECT_THAT(StatementsWith("qx_load_act"), IsEmpty());
}

TEST_F(LoaderLoadTasksTest, RetroLoadChecksTheIdentityOfTheTableNamedLikeTheTask)
{
    Connect("Microsoft SQL Server");
    TaskOn("13", "o'retro");
    odbc.On("qx_retro_tab LEFT OUTER JOIN qx_dbc_connect  ON rt_source_connect_key = dc_obj_key  where rt_obj_key = "
            "44;")
        .Rows({{connectionFolder.string()}});
    odbc.On("DBCC CHECKIDENT").Fails("42000", "not a table with an identity");
    standIn.Output("-1\nRetro loaded\nnote\n");
    RunThread();
    EXPECT_THAT(LoaderValues(),
                ElementsAre("0", "44", "o'retro", "Process", "42", "9", "7", "11", "", "QXENV~ZIV_META_DSN_ARCH~"));
    EXPECT_TRUE(fs::exists(connectionFolder / "qxl_7_11_42.log"));
    EXPECT_THAT(StatementsWith("DBCC"), ElementsAre("DBCC CHECKIDENT ('o''retro');"));
    EXPECT_THAT(Report(), HasSubstr(",11,-1,N'Retro loaded',"));
    EXPECT_THAT(AuditRows(), ElementsAre("I note"));
    EXPECT_TRUE(LoggedWith("42/0 QxlOdl call. Err:0"));
    EXPECT_THAT(clock.sleeps, Not(Contains(500)));
}

TEST_F(LoaderLoadTasksTest, RetroLoadsOnOtherRepositories)
{
    Connect("DB2/LINUXX8664");
    TaskOn("13");
    standIn.Output("1\nRetrofitted\n");
    RunThread();
    EXPECT_TRUE(fs::exists(schedulerWork / "qxlodl_7_11_44.log"));
    EXPECT_THAT(Report(), HasSubstr(",11,1,'Retrofitted',"));
    EXPECT_TRUE(Logged("42/0 Retrofit Load returned 0 for Job 7, Task 11, Seq 42"));
    EXPECT_FALSE(LoggedWith("QxlOdl call."));
    EXPECT_THAT(StatementsWith("DBCC"), IsEmpty());

    odbc.Reset();
    Connect("Oracle");
    TaskOn("13");
    odbc.On("qx_retro_tab, qx_dbc_connect where rt_obj_key = 44 and rt_source_connect_key = dc_obj_key (+) ")
        .Rows({{connectionFolder.string()}});
    odbc.On("qx_retro_tab, qx_dbc_connect where rt_obj_key = 44 and rt_source_connect_key = dc_obj_key (+) ;")
        .Fails("42000", "no terminator on Oracle");
    RunThread();
    EXPECT_THAT(
        LoaderValues(),
        ElementsAre("0", "44", "sales", "Process", "42", "9", "7", "11", "ORCL_TNS", "QXENV~ZIV_META_DSN_ARCH~"));
    EXPECT_TRUE(fs::exists(connectionFolder / "qxl_7_11_42.log"));
    EXPECT_THAT(StatementsWith("DBCC"), IsEmpty());

    odbc.Reset();
    Connect("Microsoft SQL Server");
    TaskOn("13");
    odbc.On("qx_retro_tab LEFT OUTER JOIN").Fails("42S02", "no such table");
    RunThread();
    EXPECT_THAT(Report(), HasSubstr(",11,-2,N'Could not find retro table in qx_retro_tab. Failed ',"));
    EXPECT_THAT(StatementsWith("DBCC"), IsEmpty());
}

}  // namespace
