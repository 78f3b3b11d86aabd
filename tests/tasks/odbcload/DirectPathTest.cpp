// The Oracle direct path of an ODBC load, through a stand-in of the Oracle
// client library that records the stream and refuses at a chosen step, with
// repository, source and row-by-row target on the scripted back end.

#include "tasks/odbcload/OdbcLoadTask.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "tests/fixtures/ScriptedOdbcBackEnd.h"
#include "tests/tasks/TaskHarness.h"
#include "tests/tasks/hostscript/ScriptedRows.h"
#include "tests/tasks/odbcload/LoadTableRows.h"

using qxtest::Cell;
using qxtest::LoadTableRow;
using qxtest::Null;
using qxtest::Row;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using namespace Quorix::Odbc;

namespace {

Row SourceConnectionRow()
{
    Row row(26, Null);
    row[0] = 9;
    row[1] = "Source";
    row[2] = "O";
    row[7] = "SourceDsn";
    return row;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class DirectPath : public testing::Test {
public:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("qx_direct_path_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        setenv("QX_OCI_RECORD", (folder / "oci.log").c_str(), 1);
        Refuse("");
        odbc = &qxtest::UseScriptedOdbc();
        odbc->SetInfo(qxtest::TransactionCapable, qxtest::AllTransactions);
        // An Oracle repository, direct-path loading on; the load's table is
        // on the repository's own data source.
        task = std::make_unique<qxtest::TaskHarness>("QxRepo", "QXUSER", 5);
        task->settings.password = "s3cret!";
        task->settings.directPathSetting = true;
        task->settings.directPathLoad = true;
        task->settings.tnsService = "ORCL";
        task->settings.oracleClientLibrary = QX_OCI_STAND_IN;
        task->settings.workDirectory = folder.string() + "/";
        task->taskFlags.remoteTask = true;
        task->objectKeyField = 31;
        task->object.objectKey = 31;
        task->object.name = "SALES_LOAD";
        task->object.fullName = "SALES_LOAD";
        task->object.targetDbType = 5;
        task->exchange.message = "previous message";
        odbc->On("qx_dbc_connect WHERE dc_obj_key = 9").Rows({SourceConnectionRow()});
        ScriptLoadTable({});
        odbc->On("from qx_load_col where lc_obj_key = 31")
            .Rows({{"s", "id", Null, Null, "ID", "NUMBER(10)", "Y"},
                   {"s", "day", "D", "TO_DATE(s.day, 'DD.MM.YYYY')", "DAY", "DATE", "N"},
                   {"s", "note", Null, Null, "NOTE", "VARCHAR2(30)", "N"}});
        odbc->On("user_tab_columns").Rows({{3, 52}});
        odbc->On("FROM sales s")
            .Columns({"id", "day", "note"})
            .Rows({{"1", "2024-01-31 00:00:00", "first"}, {"2", "2024-02-01 00:00:00", Null}});
    }

    void TearDown() override
    {
        unsetenv("QX_OCI_RECORD");
        unsetenv("QX_OCI_REFUSE");
        std::filesystem::remove_all(folder);
    }

    void ScriptLoadTable(std::map<int, Cell> values)
    {
        values.emplace(1, "O");
        values.emplace(19, 9);
        values.emplace(16, "sales s");
        values.emplace(24, "Y");
        odbc->On("qx_load_tab LEFT OUTER JOIN").Rows({LoadTableRow(values)});
    }

    static void Refuse(const char* step) { setenv("QX_OCI_REFUSE", step, 1); }

    void Run() { RunOdbcLoad(task->context); }

    std::vector<std::string> Record() const
    {
        std::vector<std::string> lines;
        std::istringstream text(ReadFile(folder / "oci.log"));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> warnings;
        for (const std::string& row : qxtest::LogRows(*odbc, "QxWrkAudit"))
            if (row.starts_with("W "))
                warnings.push_back(row);
        return warnings;
    }

    // Rows inserted row by row (one execution for each set of an array).
    std::size_t Inserts() const
    {
        std::size_t rows = 0;
        for (const auto& execution : odbc->Executions())
            rows += execution.text.starts_with("INSERT INTO SALES_LOAD");
        return rows;
    }

    std::filesystem::path folder;
    qxtest::ScriptedOdbcBackEnd* odbc = nullptr;
    std::unique_ptr<qxtest::TaskHarness> task;
};

TEST_F(DirectPath, StreamsEveryRowAndFinishes)
{
    Run();
    EXPECT_EQ(task->exchange.status, 1) << task->exchange.message;
    EXPECT_EQ(task->exchange.message, "2 rows loaded via ODBC and Direct Path into SALES_LOAD");
    EXPECT_EQ(Inserts(), 0u);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_THAT(qxtest::StatementsWith(*odbc, "user_tab_columns"),
                ElementsAre("Select count(*), sum(data_length) from user_tab_columns where table_name = "
                            "upper('SALES_LOAD')"));
    // The Oracle target's session gets the date format the stream uses.
    EXPECT_THAT(odbc->Statements(), Contains("alter session set nls_date_format='YYYY-MM-DD HH24:MI:SS'"));
    EXPECT_EQ(Record(),
              (std::vector<std::string> {
                  // UTF-8, whatever NLS_LANG says.
                  "environment mode=1 charset=873 ncharset=873",
                  "attach ORCL",
                  // The client reads the texts it was handed when it uses
                  // them: the user and password at the logon, the table and
                  // its columns when the load is prepared, a row's values
                  // when the row goes into the stream.
                  "user QXUSER",
                  "password (7 characters)",
                  "session credentials=1",
                  // (52 + 18 for the date column + 2 x 3 columns) x 1,000, at most 64,000.
                  "buffer size 64000",
                  "context table=SALES_LOAD schema=QXUSER date format=YYYY-MM-DD HH24:MI:SS columns=3",
                  "column 1 1=42 2=1 4=ID 5=10",
                  "column 2 1=75 2=1 4=DAY 75=YYYY-MM-DD HH24:MI:SS",
                  // Up to four bytes of UTF-8 a character.
                  "column 3 1=121 2=1 4=NOTE 5=30",
                  "prepare",
                  "row 1|2024-01-31 00:00:00|first (rows=1 offset=0)",
                  "row 2|2024-02-01 00:00:00|NULL (rows=1 offset=0)",
                  "finish",
                  "free 16",
                  "free 15",
                  "free 14",
                  "session end",
                  "detach",
                  "free 9",
                  "free 3",
                  "free 8",
                  "free 2",
                  "free 1",
              }));
    EXPECT_FALSE(task->Logged("Direct Path load used").empty());
}

// The client reads a row's values only when the row goes into the stream:
// each arrives as it was set, the first row's short values too, whether a
// value grew or shrank since the row before.
TEST_F(DirectPath, EveryRowArrivesAsSetThoughTheClientReadsItOnlyInTheStream)
{
    const std::string longNote(40, 'n');
    odbc->On("qx_load_col where lc_obj_key = 31 order by")
        .Rows({{"s", "id", Null, Null, "ID", "NUMBER(10)", "Y"},
               {"s", "code", Null, Null, "CODE", "VARCHAR2(5)", "N"},
               {"s", "note", Null, Null, "NOTE", "VARCHAR2(60)", "N"}});
    odbc->On("from user_tab_columns where").Rows({{3, 75}});
    odbc->On(" \nFROM sales s")
        .Columns({"id", "code", "note"})
        .Rows({{"1", "a", "x"}, {"22", "bb", longNote}, {"333", Null, "y"}, {"4", "", "z"}});
    Run();
    EXPECT_EQ(task->exchange.message, "4 rows loaded via ODBC and Direct Path into SALES_LOAD");
    std::vector<std::string> rows;
    for (const std::string& line : Record())
        if (line.starts_with("row "))
            rows.push_back(line);
    EXPECT_THAT(rows,
                ElementsAre("row 1|a|x (rows=1 offset=0)", "row 22|bb|" + longNote + " (rows=1 offset=0)",
                            "row 333|NULL|y (rows=1 offset=0)", "row 4|NULL|z (rows=1 offset=0)"));
}

TEST_F(DirectPath, GivenUpBeforeTheFirstRowTheRowsGoRowByRow)
{
    struct Case {
        const char* refused;
        std::vector<std::string> warnings;
        std::function<void(DirectPath&)> script = [](DirectPath&) {};
    };
    const Case cases[] = {
        {"environment",
         {"W Direct load disabled (1). ORA-20999: stand-in refused environment",
          "W Direct load disabled (3). ORA-20999: stand-in refused environment"}},
        {"logon",
         {"W Direct load disabled (1). ORA-20999: stand-in refused logon",
          "W Direct load disabled (3). ORA-20999: stand-in refused logon"}},
        {"describe", {"W Direct load disabled (3). ORA-20999: stand-in refused describe"}},
        {"prepare", {"W Direct load disabled (4). ORA-20999: stand-in refused prepare"}},
        {"first-row",
         {"W Attempt to Load Direct Path stream has failed. ORA-20999: stand-in refused first-row",
          "W Direct load disabled (6). The following dates do not appear to be in YYYY-MM-DD HH24:MI:SS format as "
          "required for Direct Path loading. DAY "}},
        {"convert",
         {"W Attempt to convert direct path load data failed. ORA-20999: stand-in refused convert",
          "W Direct load disabled (6). The following dates do not appear to be in YYYY-MM-DD HH24:MI:SS format as "
          "required for Direct Path loading. DAY "}},
        // A load column beyond the table's.
        {"",
         {"W Direct load disabled (3). Load column NOTE at position 3 is beyond the table's 2 columns. Reverting to "
          "ODBC based load"},
         [](DirectPath& t) {
             t.odbc->On("from user_tab_columns where").Rows({{2, 52}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        SetUp();
        Refuse(c.refused);
        c.script(*this);
        Run();
        EXPECT_EQ(task->exchange.status, 1) << task->exchange.message;
        EXPECT_EQ(task->exchange.message, "2 rows loaded via ODBC into SALES_LOAD");
        EXPECT_EQ(Inserts(), 2u);
        EXPECT_EQ(Warnings(), c.warnings);
        // Whatever was allocated is freed, the environment last.
        const auto record = Record();
        EXPECT_THAT(record, Not(Contains("finish")));
        EXPECT_EQ(record.back(), "free 1");
        TearDown();
    }
}

TEST_F(DirectPath, UnusableSetUpsGiveUpWithTheirReason)
{
    struct Case {
        const char* name;
        std::function<void(DirectPath&)> script;
        std::string reason;
    };
    const Case cases[] = {
        {"the table is not in the dictionary",
         [](DirectPath& t) {
             t.odbc->On("from user_tab_columns where").Rows({{0, Null}});
         },
         "Col count 0, Row Size 0 Invalid. Reverting to an ODBC based load."},
        {"the dictionary cannot be read",
         [](DirectPath& t) { t.odbc->On("from user_tab_columns where").Fails("42000", "no view"); },
         "Could not read user_tab_columns. Reverting to an ODBC based load."},
        {"no client library", [](DirectPath& t) { t.task->settings.oracleClientLibrary = "/nonexistent/libclntsh.so"; },
         "The Oracle client library /nonexistent/libclntsh.so cannot be used: /nonexistent/libclntsh.so: cannot "
         "open shared object file: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.script(*this);
        Run();
        EXPECT_EQ(task->exchange.message, "2 rows loaded via ODBC into SALES_LOAD");
        EXPECT_THAT(Warnings(),
                    ElementsAre("W Direct load disabled (1). " + c.reason, "W Direct load disabled (3). " + c.reason));
        EXPECT_FALSE(task->Logged("5 Direct load disabled (1). " + c.reason).empty());
        TearDown();
    }
}

TEST_F(DirectPath, AnUnreachableServerLeavesTheTnsPingOutput)
{
    Refuse("attach");
    Run();
    EXPECT_EQ(task->exchange.message, "2 rows loaded via ODBC into SALES_LOAD");
    EXPECT_TRUE(std::filesystem::exists(folder / "tnserror.log"));
    EXPECT_FALSE(task->Logged("TNS Ping output written to " + folder.string() + "/tnserror.log").empty());
    EXPECT_THAT(Warnings(), Contains("W Direct load disabled (1). ORA-20999: stand-in refused attach"));
}

TEST_F(DirectPath, AFailureAfterTheFirstRowEndsTheLoad)
{
    struct Case {
        const char* refused;
        std::string message;
        bool finished;
        std::function<void(DirectPath&)> script = [](DirectPath&) {};
    };
    const Case cases[] = {
        {"second-row", "Failed on Load Stream after 1 rows. Source row 2: ORA-20999: stand-in refused second-row",
         false},
        {"reset", "Failure in direct load processing after 0 rows.", false},
        // A column entry that cannot be set leaves the path active: what is
        // in the stream is finished.
        {"entry",
         "Failed on convert Load Stream after 0 rows. Source row 1, column ID, value '1': ORA-20999: stand-in "
         "refused entry",
         true},
        {"finish", "Failed on Path Finish after 2 rows. ", true},
        // A source row wider than the table: its value has no column entry.
        {"",
         "Failed on convert Load Stream after 0 rows. Source row 1: The source's row has more than the table's 3 "
         "columns",
         true,
         [](DirectPath& t) {
             // The longer fragment answers before the fixture's load table.
             t.odbc->On("qx_load_tab LEFT OUTER JOIN ")
                 .Rows({LoadTableRow({{1, "O"}, {19, 9}, {24, "Y"}, {8, "SELECT id, day, note, 'more' FROM sales"}})});
             t.odbc->On("SELECT id, day, note, 'more' FROM sales")
                 .Columns({"id", "day", "note", "more"})
                 .Rows({{"1", "2024-01-31 00:00:00", "first", "more"}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        SetUp();
        Refuse(c.refused);
        c.script(*this);
        Run();
        EXPECT_EQ(task->exchange.status, -2);
        EXPECT_EQ(task->exchange.message, c.message);
        EXPECT_EQ(Inserts(), 0u);
        EXPECT_EQ(Record().back(), "free 1");
        if (c.finished) {
            EXPECT_THAT(Record(), Contains("finish"));
        } else {
            EXPECT_THAT(Record(), Not(Contains("finish")));
        }
        TearDown();
    }
    // A failed finish reports no statistics; the source is released all the same.
    SetUp();
    Refuse("finish");
    Run();
    EXPECT_TRUE(task->Logged("Load Complete").empty());
    EXPECT_FALSE(task->Logged("ODBC Load Disconnected...").empty());
}

// A stop before the load's end leaves the stream unfinished, so that the
// client keeps none of its rows, and the load's task is stopped early.
TEST_F(DirectPath, AStopLeavesTheStreamUnfinished)
{
    task->context.stopping = [] { return true; };
    Run();
    EXPECT_EQ(task->exchange.status, -2);
    EXPECT_TRUE(task->context.stoppedEarly);
    const std::vector<std::string> record = Record();
    EXPECT_THAT(record, Contains("row 2|2024-02-01 00:00:00|NULL (rows=1 offset=0)"));
    EXPECT_THAT(record, Not(Contains("finish")));
    EXPECT_EQ(record.back(), "free 1");
    EXPECT_EQ(Inserts(), 0u);
}

// The stream looks for a stop once every 10,000 rows, as a batch of the
// row-by-row road holds: a stop that begins after row 10,000 ends the load
// at row 20,000, the stream unfinished and the last 5,000 rows never read.
TEST_F(DirectPath, AStopIsLookedForEveryTenThousandRows)
{
    std::vector<Row> rows;
    for (int id = 1; id <= 25'000; ++id)
        rows.push_back({std::to_string(id), "2024-01-31 00:00:00", "n"});
    odbc->On("\nFROM sales s").Columns({"id", "day", "note"}).Rows(rows);
    int looks = 0;
    task->context.stopping = [&looks] { return ++looks == 2; };
    Run();
    EXPECT_EQ(looks, 2);
    EXPECT_EQ(task->exchange.status, -2);
    EXPECT_TRUE(task->context.stoppedEarly);
    const std::vector<std::string> record = Record();
    EXPECT_THAT(record, Contains("row 20000|2024-01-31 00:00:00|n (rows=1 offset=0)"));
    EXPECT_THAT(record, Not(Contains(HasSubstr("row 20001|"))));
    EXPECT_THAT(record, Not(Contains("finish")));
    EXPECT_FALSE(task->Logged("Load stopped with the scheduler after 20000 rows were read").empty());
}

// Values go as the source's text in UTF-8: a fraction finer than a DATE or
// TIMESTAMP column holds rounded to its digits, as Oracle rounds, with the
// TIMESTAMP's format reading fractions; bytes as their hex digits. A value
// the client cannot convert after the first row ends the load naming its
// row, column and value.
TEST_F(DirectPath, ValuesGoAsUtf8TextFittedToTheirColumnsAndARefusedOneIsNamed)
{
    odbc->On("qx_load_col where lc_obj_key = 31 order by")
        .Rows({{"s", "id", Null, Null, "ID", "NUMBER(10)", "Y"},
               {"s", "at", Null, Null, "AT", "TIMESTAMP(3)", "N"},
               {"s", "day", Null, Null, "DAY", "DATE", "N"},
               {"s", "note", Null, Null, "NOTE", "VARCHAR2(30)", "N"},
               {"s", "raw", Null, Null, "RAW", "RAW(3)", "N"}});
    odbc->On("from user_tab_columns where").Rows({{5, 100}});
    odbc->On(" \nFROM sales s")
        .Columns({"id", "at", "day", "note", "raw"})
        .Declared({{SQL_VARCHAR, 10}, {SQL_VARCHAR, 30}, {SQL_VARCHAR, 30}, {SQL_VARCHAR, 30}, {SQL_VARBINARY, 3}})
        .Rows({{"1", "2024-02-29 23:59:59.9996", "2024-01-31 12:00:00.5", "Grüße €", std::string("\x00\xFF\x10", 3)},
               {"2", "2024-03-01 00:00:00.1", "2024-03-01", "refuse me", Null}});
    Refuse("value:refuse me");
    Run();
    EXPECT_EQ(task->exchange.status, -2);
    EXPECT_EQ(task->exchange.message,
              "Failed on convert Load Stream after 1 rows. Source row 2, column NOTE, value "
              "'refuse me': ORA-20999: stand-in refused refuse me");
    EXPECT_EQ(Inserts(), 0u);
    EXPECT_THAT(Record(), Contains("column 2 1=75 2=1 4=AT 5=3 75=YYYY-MM-DD HH24:MI:SS.FF"));
    EXPECT_THAT(Record(), Contains("column 3 1=75 2=1 4=DAY 75=YYYY-MM-DD HH24:MI:SS"));
    EXPECT_THAT(Record(),
                Contains("row 1|2024-03-01 00:00:00.000|2024-01-31 12:00:01|Grüße €|00FF10 (rows=1 offset=0)"));
    EXPECT_THAT(Record(), Contains("refused row 2 column 3"));
}

TEST_F(DirectPath, StaysOffWhereTheLoadsTargetIsNotTheRepositorysDatabase)
{
    task->object.schema = "SALES_MART";
    Run();
    EXPECT_EQ(task->exchange.message, "2 rows loaded via ODBC into SALES_LOAD");
    EXPECT_EQ(Inserts(), 2u);
    EXPECT_TRUE(Record().empty()) << "the client library was never asked";
    EXPECT_THAT(Warnings(), ElementsAre(HasSubstr("W Direct load disabled (3). The Direct Path loads only into")));
}

}  // namespace
