// The call interface over the process-wide dispatcher, with the scripted
// back end in place of the driver manager: the road every other test folder
// takes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "OdbcClientLib/QxOdbc.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"

namespace {

using namespace Quorix::Odbc;
using qxtest::Null;
using ::testing::ElementsAre;

// Every test starts with an open statement on a connected 64-bit source. A failed ASSERT in SetUp
// skips the test body, but TearDown still runs.
class ScriptedCallInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scripted back end goes in before the first call, and the tests keep its pointer to
        // script answers and to read back what was executed.
        odbc = &qxtest::UseScriptedOdbc();
        ASSERT_EQ(SQLAllocEnv(&environment), SQL_SUCCESS);
        ASSERT_EQ(SQLAllocConnect(environment, &connection), SQL_SUCCESS);
        ASSERT_EQ(QxOdbcConnect(connection, u"repo", u"qx", u"pw", QX_DSN_ARCHITECTURE_64), SQL_SUCCESS);
        ASSERT_EQ(SQLAllocStmt(connection, &statement), SQL_SUCCESS);
    }
    void TearDown() override
    {
        // Disconnecting also drops the statements of the connection, so `statement` needs no call
        // of its own. The order is the reverse of SetUp.
        SQLDisconnect(connection);
        SQLFreeConnect(connection);
        SQLFreeEnv(environment);
    }

    SQLRETURN Execute(const char* text) { return SQLExecDirectA(statement, (SQLCHAR*)text, SQL_NTS); }

    qxtest::ScriptedOdbcBackEnd* odbc = nullptr;
    SQLHENV environment = nullptr;
    SQLHDBC connection = nullptr;
    SQLHSTMT statement = nullptr;
};

TEST_F(ScriptedCallInterfaceTest, RowsReachBoundColumnsOfEveryType)
{
    // The rule names only a piece of the text, which the query below contains. A Null cell reaches
    // the client through the column's indicator.
    odbc->On("FROM qx_job")
        .Columns({"NAME", "KEY", "RATIO", "STARTED"})
        .Rows({
            {"daily load", 7, 0.5, "2024-01-31 12:30:05"},
            {"a name longer than the buffer", Null, 1.0, Null},
        });
    ASSERT_EQ(Execute("SELECT name, key, ratio, started FROM qx_job"), SQL_SUCCESS);

    // Twelve bytes hold 11 characters and the terminator: "daily load" (10) fits, the second name
    // (29) does not.
    char name[12];
    std::int32_t key = 0;
    double ratio = 0;
    SQL_TIMESTAMP_STRUCT started {};
    SQLLEN nameLength = 0, keyIndicator = 0, startedIndicator = 0;
    SQLBindCol(statement, 1, SQL_C_CHAR, name, sizeof name, &nameLength);
    SQLBindCol(statement, 2, SQL_C_SLONG, &key, 0, &keyIndicator);
    // No indicator here, which works only because neither row has a null ratio; ODBC has no other
    // way to report a null.
    SQLBindCol(statement, 3, SQL_C_DOUBLE, &ratio, 0, nullptr);
    SQLBindCol(statement, 4, SQL_C_TYPE_TIMESTAMP, &started, 0, &startedIndicator);

    SQLSMALLINT columns = 0;
    EXPECT_EQ(SQLNumResultCols(statement, &columns), SQL_SUCCESS);
    EXPECT_EQ(columns, 4);

    ASSERT_EQ(SQLFetch(statement), SQL_SUCCESS);
    EXPECT_STREQ(name, "daily load");
    EXPECT_EQ(key, 7);
    EXPECT_EQ(ratio, 0.5);
    EXPECT_EQ(started.year, 2024);
    EXPECT_EQ(started.second, 5);

    ASSERT_EQ(SQLFetch(statement), SQL_SUCCESS_WITH_INFO);  // name cut to the buffer
    EXPECT_STREQ(name, "a name long");
    // The indicator gives the length before the cut, 29, not the 11 characters stored.
    EXPECT_EQ(nameLength, 29);
    EXPECT_EQ(keyIndicator, SQL_NULL_DATA);
    EXPECT_EQ(startedIndicator, SQL_NULL_DATA);
    EXPECT_EQ(SQLFetch(statement), SQL_NO_DATA);
}

TEST_F(ScriptedCallInterfaceTest, CallRecordsInputsAndFillsOutputParameters)
{
    // Two values for three markers: they go to the output parameters 2 and 3, and the input marker
    // takes none.
    odbc->On("{call Qx_Job_Wait").OutParams({1, "nightly"});

    char host[] = "WIN";
    std::int32_t status = 0;
    SQLWCHAR job[16] = {};
    SQLLEN hostLength = SQL_NTS, statusIndicator = 0, jobLength = 0;
    SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 3, 0, host, 0, &hostLength);
    SQLBindParameter(statement, 2, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &status, 0, &statusIndicator);
    SQLBindParameter(statement, 3, SQL_PARAM_OUTPUT, SQL_C_WCHAR, SQL_WVARCHAR, 15, 0, job, sizeof job, &jobLength);
    ASSERT_EQ(Execute("{call Qx_Job_Wait(?,?,?)}"), SQL_SUCCESS);

    EXPECT_EQ(status, 1);
    EXPECT_EQ(std::u16string(job), u"nightly");
    // Lengths of wide text count bytes without the terminator: 7 characters of 2 bytes make 14.
    EXPECT_EQ(jobLength, 14);
    ASSERT_EQ(odbc->Executions().size(), 1u);
    // Output parameters carry nothing in, so they are recorded as Null.
    EXPECT_THAT(odbc->Executions()[0].parameters, ElementsAre(qxtest::Cell {"WIN"}, Null, Null));
}

TEST_F(ScriptedCallInterfaceTest, MessagesFailuresAndSequences)
{
    odbc->On("exec step").Warns("01000", "QxWrkAudit:I:step one done").Diagnostic("01000", "second");
    // Two rules match the same text: the first answers once, then the second takes over.
    odbc->On("SELECT seq").Rows({{1}}).Times(1);
    odbc->On("SELECT seq").Rows({{2}});
    // One fetch gets through, and the next fails, so the 2 of the second rule is never read.
    odbc->OnCall("SQLFetch").Fails("08S01", "link lost").AfterCalls(1);

    EXPECT_EQ(Execute("exec step"), SQL_SUCCESS_WITH_INFO);
    SQLCHAR state[6], message[64];
    EXPECT_EQ(SQLErrorA(environment, connection, statement, state, nullptr, message, 64, nullptr), SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(message), "QxWrkAudit:I:step one done");
    // Each call takes one record away: the warning, then "second", then nothing is left.
    EXPECT_EQ(SQLErrorA(environment, connection, statement, state, nullptr, message, 64, nullptr), SQL_SUCCESS);
    EXPECT_EQ(SQLErrorA(environment, connection, statement, state, nullptr, message, 64, nullptr), SQL_NO_DATA);

    std::int32_t value = 0;
    SQLBindCol(statement, 1, SQL_C_SLONG, &value, 0, nullptr);
    Execute("SELECT seq");
    EXPECT_EQ(SQLFetch(statement), SQL_SUCCESS);
    EXPECT_EQ(value, 1);
    Execute("SELECT seq");
    EXPECT_EQ(SQLFetch(statement), SQL_ERROR);
    EXPECT_EQ(SQLErrorA(nullptr, nullptr, statement, state, nullptr, message, 64, nullptr), SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(state), "08S01");

    // Repeated texts are listed each time, in the order they were sent.
    EXPECT_THAT(odbc->Statements(), ElementsAre("exec step", "SELECT seq", "SELECT seq"));
}

TEST_F(ScriptedCallInterfaceTest, ThirtyTwoBitSourcesAreScriptedToo)
{
    SQLHDBC bridged = nullptr;
    ASSERT_EQ(SQLAllocConnect(environment, &bridged), SQL_SUCCESS);
    EXPECT_EQ(QxOdbcConnect(bridged, u"old", u"qx", u"pw", QX_DSN_ARCHITECTURE_32), SQL_SUCCESS);
    EXPECT_EQ(SQLDisconnect(bridged), SQL_SUCCESS);
    // TearDown knows only `connection`, so this one is freed here, before the environment goes.
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, bridged), SQL_SUCCESS);
}

}  // namespace
