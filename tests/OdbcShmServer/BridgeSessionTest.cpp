// The bridge end to end: the call interface, the bridge back end, a real
// bridge server process and the SQLite ODBC driver behind it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <string>

#include "OdbcClientLib/QxOdbc.h"
#include "tests/OdbcShmServer/ChildProcesses.h"
#include "tests/OdbcShmServer/SqliteDataSource.h"
#include "tests/fixtures/ProcessState.h"

using namespace Quorix::Odbc;
using Quorix::BridgeTest::kSqliteDsn;

namespace {

// Takes the next diagnostic record as "state message", so the first five characters are the
// SQLSTATE. Reading removes the record. Behind `<<` of an assertion it runs only when the
// assertion fails, so a passing check leaves the diagnostics alone.
std::string Diagnostic(SQLHSTMT statement, SQLHDBC connection = nullptr)
{
    SQLCHAR state[6] = {};
    SQLCHAR message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLErrorA(nullptr, connection, statement, state, &native, message, sizeof message, &length);
    return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
}

// Holds one environment and one connection through the bridge for each test. The 32-bit
// architecture flag is what sends the connection to a bridge server.
class BridgeSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data source has to exist before the connect below asks for it by name.
        Quorix::BridgeTest::UseSqliteDataSource();
        ASSERT_EQ(SQLAllocEnv(&environment_), SQL_SUCCESS);
        ASSERT_EQ(SQLAllocConnect(environment_, &connection_), SQL_SUCCESS);
        const SQLRETURN rc = QxOdbcConnect(connection_, kSqliteDsn, u"", u"", QX_DSN_ARCHITECTURE_32);
        // A driver may connect with an informational message, so success with info counts too.
        ASSERT_TRUE(SQL_SUCCEEDED(rc)) << Diagnostic(nullptr, connection_);
    }
    void TearDown() override
    {
        // Disconnecting drops any statement a test left behind. The results are not looked at,
        // because one test kills the server and leaves this connection dead.
        SQLDisconnect(connection_);
        SQLFreeConnect(connection_);
        SQLFreeEnv(environment_);
    }

    SQLHSTMT Statement()
    {
        SQLHSTMT statement = nullptr;
        EXPECT_EQ(SQLAllocStmt(connection_, &statement), SQL_SUCCESS);
        return statement;
    }
    SQLRETURN Run(SQLHSTMT statement, const std::string& sql)
    {
        return SQLExecDirectA(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
    }

    SQLHENV environment_ = nullptr;
    SQLHDBC connection_ = nullptr;
};

TEST_F(BridgeSession, RowsGoInWithParametersAndComeBackInBatches)
{
    SQLHSTMT statement = Statement();
    // A table left over from an earlier run would make the CREATE fail.
    Run(statement, "DROP TABLE IF EXISTS bridge_rows");
    ASSERT_EQ(Run(statement, "CREATE TABLE bridge_rows (id INTEGER, name VARCHAR(20))"), SQL_SUCCESS)
        << Diagnostic(statement);

    SQLINTEGER id = 0;
    char name[21] = {};
    SQLLEN nameIndicator = SQL_NTS;
    // Binding stores addresses, not values. The loop below changes `id`, `name` and
    // `nameIndicator` in place, and each execution sends what they hold at that moment, so one
    // binding serves all 500 inserts.
    ASSERT_EQ(SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, nullptr),
              SQL_SUCCESS);
    ASSERT_EQ(SQLBindParameter(statement, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0, name, sizeof name,
                               &nameIndicator),
              SQL_SUCCESS);
    for (id = 1; id <= 500; ++id) {
        std::snprintf(name, sizeof name, "row %d", static_cast<int>(id));
        // Every seventh name goes in as null (7, 14, up to 497), whatever the buffer holds; the
        // reading loop checks the same rows.
        nameIndicator = id % 7 == 0 ? SQL_NULL_DATA : SQL_NTS;
        ASSERT_EQ(Run(statement, "INSERT INTO bridge_rows VALUES (?, ?)"), SQL_SUCCESS) << Diagnostic(statement);
    }
    // Lets go of the addresses of the insert's variables before the query, which has no markers,
    // runs on the same statement.
    ASSERT_EQ(SQLFreeStmt(statement, SQL_RESET_PARAMS), SQL_SUCCESS);

    ASSERT_EQ(Run(statement, "SELECT id, name FROM bridge_rows ORDER BY id"), SQL_SUCCESS) << Diagnostic(statement);
    SQLINTEGER readId = 0;
    char readName[7] = {};  // shorter than the longer names: those arrive cut
    SQLLEN idIndicator = 0;
    SQLLEN readNameIndicator = 0;
    ASSERT_EQ(SQLBindCol(statement, 1, SQL_C_SLONG, &readId, 0, &idIndicator), SQL_SUCCESS);
    ASSERT_EQ(SQLBindCol(statement, 2, SQL_C_CHAR, readName, sizeof readName, &readNameIndicator), SQL_SUCCESS);
    int rows = 0;
    SQLRETURN rc;
    // Success with info is expected here: the buffer holds 6 characters, so from row 100 on every
    // name that is not null is cut.
    while ((rc = SQLFetch(statement)) == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
        ++rows;
        ASSERT_EQ(readId, rows);
        if (rows % 7 == 0) {
            EXPECT_EQ(readNameIndicator, SQL_NULL_DATA);
        } else {
            const std::string expected = "row " + std::to_string(rows);
            // The indicator keeps the full length even when the text is cut: for row 100 it is 7,
            // while the buffer holds "row 10".
            EXPECT_EQ(readNameIndicator, static_cast<SQLLEN>(expected.size()));
            EXPECT_EQ(std::string(readName), expected.substr(0, sizeof readName - 1));
        }
    }
    EXPECT_EQ(rc, SQL_NO_DATA);
    EXPECT_EQ(rows, 500);
    EXPECT_EQ(SQLFetch(statement), SQL_NO_DATA) << "a finished cursor stays finished";
    EXPECT_EQ(SQLFreeStmt(statement, SQL_DROP), SQL_SUCCESS);
}

// Rows of about 4 KB each, about 4,100 to a batch of the 16 MiB channel, so
// that a result of 13,000 spans four batches, the later ones fetched ahead
// by the server.
// Row `failAt` (0: none) fails in the driver with an integer overflow.
std::string WideRows(int rows, int failAt = 0)
{
    // hex(zeroblob(2000)) gives 4,000 zeros, so row 12 reads "12 " and then the zeros. In the
    // failing row, abs() gets the smallest 64-bit integer, which has no positive counterpart, and
    // SQLite reports an integer overflow. Adding and subtracting i ties the expression to the row
    // without changing its value. Numbering starts at 1, so a `failAt` of 0 matches no row.
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
        ") SELECT i, CASE WHEN i = " + std::to_string(failAt) +
        " THEN abs(-9223372036854775807 - 1 + i - i) ELSE i || ' ' || hex(zeroblob(2000)) END FROM n";
}

// A fetch target for WideRows. Bind hands out the addresses of the members, so the object must
// stay where it is as long as the statement fetches into it. The longest text, for row 13,000,
// takes 5 + 1 + 4,000 characters and fits the buffer with its terminator.
struct WideRow {
    SQLINTEGER id = 0;
    char name[4100] = {};
    SQLLEN idIndicator = 0;
    SQLLEN nameIndicator = 0;

    void Bind(SQLHSTMT statement)
    {
        // A failed ASSERT leaves only Bind; the calling test goes on with the failure recorded.
        ASSERT_EQ(SQLBindCol(statement, 1, SQL_C_SLONG, &id, 0, &idIndicator), SQL_SUCCESS);
        ASSERT_EQ(SQLBindCol(statement, 2, SQL_C_CHAR, name, sizeof name, &nameIndicator), SQL_SUCCESS);
    }
    bool Holds(int expected) const
    {
        // Compares the whole text, so a row that was cut or mixed with another is noticed, not
        // just a wrong number.
        return id == expected && std::string(name) == std::to_string(expected) + " " + std::string(4000, '0');
    }
    // Fetches while rows come and each holds the next number; answers how
    // many did, with the return code that ended the loop in `end` (success
    // when a row broke the order).
    int FetchInOrder(SQLHSTMT statement, SQLRETURN& end)
    {
        int rows = 0;
        // Holds looks at the buffers only after a plain success. Success with info ends the loop
        // too, since no name should be cut here.
        while ((end = SQLFetch(statement)) == SQL_SUCCESS && Holds(rows + 1))
            ++rows;
        return rows;
    }
};

TEST_F(BridgeSession, BatchesFetchedAheadArriveWholeAndInOrder)
{
    // Three batches of about 4,100 rows end near 12,300, so 13,000 needs a fourth.
    constexpr int Rows = 13000;
    SQLHSTMT statement = Statement();
    ASSERT_EQ(Run(statement, WideRows(Rows)), SQL_SUCCESS) << Diagnostic(statement);
    WideRow row;
    row.Bind(statement);
    SQLRETURN end = SQL_SUCCESS;
    EXPECT_EQ(row.FetchInOrder(statement, end), Rows);
    EXPECT_EQ(end, SQL_NO_DATA);
    EXPECT_EQ(SQLFreeStmt(statement, SQL_DROP), SQL_SUCCESS);
}

TEST_F(BridgeSession, ADriverErrorInABatchFetchedAheadKeepsItsPlaceAndItsDiagnostic)
{
    // Row 6,000 lies in the second batch, roughly rows 4,101 to 8,200, which the server fetches
    // ahead of the client.
    constexpr int FailAt = 6000;
    SQLHDBC stepping = nullptr;
    ASSERT_EQ(SQLAllocConnect(environment_, &stepping), SQL_SUCCESS);
    // This test needs another data source than the fixture's, so it opens a second connection and
    // closes it itself at the end.
    ASSERT_TRUE(SQL_SUCCEEDED(
        QxOdbcConnect(stepping, Quorix::BridgeTest::kSqliteSteppingDsn, u"", u"", QX_DSN_ARCHITECTURE_32)))
        << Diagnostic(nullptr, stepping);
    SQLHSTMT statement = nullptr;
    ASSERT_EQ(SQLAllocStmt(stepping, &statement), SQL_SUCCESS);
    ASSERT_EQ(Run(statement, WideRows(8000, FailAt)), SQL_SUCCESS) << Diagnostic(statement);
    WideRow row;
    row.Bind(statement);
    SQLRETURN end = SQL_SUCCESS;
    // The 5,999 rows before the failure must all arrive first, although the server may have met
    // the error long before the client got there.
    EXPECT_EQ(row.FetchInOrder(statement, end), FailAt - 1);
    EXPECT_EQ(end, SQL_ERROR);
    // Read before the statement is dropped, because its diagnostics go with it.
    const std::string diagnostic = Diagnostic(statement);
    EXPECT_NE(diagnostic.find("overflow"), std::string::npos) << diagnostic;
    EXPECT_EQ(SQLFreeStmt(statement, SQL_DROP), SQL_SUCCESS);
    SQLDisconnect(stepping);
    SQLFreeConnect(stepping);
}

// The server is fetching the second batch while another thread closes the
// statement and runs a new query on it: the close waits for that fetch, and
// no row of the old result reaches the new one.
TEST_F(BridgeSession, ACursorClosedWhileABatchIsFetchedAheadDropsThatBatch)
{
    SQLHSTMT statement = Statement();
    ASSERT_EQ(Run(statement, WideRows(8000)), SQL_SUCCESS) << Diagnostic(statement);
    WideRow row;
    row.Bind(statement);
    // One row is enough to bring over the first batch and leave the second to be fetched ahead.
    ASSERT_EQ(SQLFetch(statement), SQL_SUCCESS);
    ASSERT_TRUE(row.Holds(1));

    // Stays -1 if the close or the new query fails, which tells that apart from a result without
    // rows.
    int again = -1;
    SQLRETURN end = SQL_SUCCESS;
    // The column bindings outlast SQL_CLOSE, so `row` is not bound again. The join follows at
    // once, so the two threads never use `row` at the same time.
    std::thread([&] {
        if (SQLFreeStmt(statement, SQL_CLOSE) == SQL_SUCCESS && Run(statement, WideRows(3)) == SQL_SUCCESS)
            again = row.FetchInOrder(statement, end);
    }).join();
    // The old result would go on with row 2 where the new one starts with 1, so a leftover row
    // ends the count at 0.
    EXPECT_EQ(again, 3) << "a row of the closed cursor came back: " << row.id;
    EXPECT_EQ(end, SQL_NO_DATA);
    EXPECT_EQ(SQLFreeStmt(statement, SQL_DROP), SQL_SUCCESS);
}

TEST_F(BridgeSession, DriverErrorsComeBackWithTheirDiagnostics)
{
    SQLHSTMT statement = Statement();
    EXPECT_EQ(Run(statement, "SELECT * FROM no_such_table"), SQL_ERROR);
    const std::string diagnostic = Diagnostic(statement);
    EXPECT_NE(diagnostic.find("no_such_table"), std::string::npos) << diagnostic;

    SQLCHAR dbms[64] = {};
    SQLSMALLINT length = 0;
    ASSERT_EQ(SQLGetInfoA(connection_, 17 /* SQL_DBMS_NAME */, dbms, sizeof dbms, &length), SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(dbms), "SQLite");
    EXPECT_EQ(length, 6);
}

TEST_F(BridgeSession, ListsDataSourcesAndBoundsRowSizesByTheChannel)
{
    const auto sources = QxOdbcGetDataSources(QX_DSN_ARCHITECTURE_32);
    bool found = false;
    // The list may hold other sources as well, so the test looks for its own and does not count
    // them.
    for (const auto& [name, description] : sources)
        found = found || (name == L"QxBridgeSqlite" && description == L"QxSQLite3");
    EXPECT_TRUE(found);
    // The limit is the channel's 16 MiB less 114 bytes, 16,777,102; the 10 columns are part of the
    // question.
    EXPECT_EQ(QxOdbcGetMaxRowSize(connection_, 10), std::optional<std::uint64_t>(16777216 - 114));
}

}  // namespace

namespace {

using Quorix::BridgeTest::BridgeServersOf;

TEST_F(BridgeSession, KilledServerFailsTheCallsAndIsRestartedForTheNextConnection)
{
    SQLHSTMT statement = Statement();
    ASSERT_EQ(Run(statement, "SELECT 1"), SQL_SUCCESS);
    // With the cursor closed, a later failure can only come from the lost server.
    ASSERT_EQ(SQLFreeStmt(statement, SQL_CLOSE), SQL_SUCCESS);
    const std::vector<pid_t> before = BridgeServersOf(getpid());
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(kill(before[0], SIGKILL), 0);
    // kill() returns before the process is gone, and a call made too early could still meet the
    // old server.
    ASSERT_TRUE(qxtest::EndsWithin(before[0]));

    // The thread's channel finds its server gone; then the request for a new
    // channel finds it gone and starts a new server. Both calls fail with a
    // communication-link diagnostic.
    EXPECT_EQ(Run(statement, "SELECT 1"), SQL_ERROR);
    EXPECT_EQ(Diagnostic(statement).substr(0, 5), "08S01");
    EXPECT_EQ(Run(statement, "SELECT 1"), SQL_ERROR);
    EXPECT_EQ(Diagnostic(statement).substr(0, 5), "08S01");
    // The new server never issued the old handles.
    EXPECT_EQ(Run(statement, "SELECT 1"), SQL_INVALID_HANDLE);

    // A killed server that nobody has waited for is not counted, as BridgeServersOf leaves out
    // zombies.
    const std::vector<pid_t> after = BridgeServersOf(getpid());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0], before[0]);

    // The environment is still usable after the restart; only the connection and its statements
    // have to be made anew.
    SQLHDBC fresh = nullptr;
    ASSERT_EQ(SQLAllocConnect(environment_, &fresh), SQL_SUCCESS);
    ASSERT_TRUE(SQL_SUCCEEDED(QxOdbcConnect(fresh, kSqliteDsn, u"", u"", QX_DSN_ARCHITECTURE_32)))
        << Diagnostic(nullptr, fresh);
    SQLHSTMT freshStatement = nullptr;
    ASSERT_EQ(SQLAllocStmt(fresh, &freshStatement), SQL_SUCCESS);
    EXPECT_EQ(Run(freshStatement, "SELECT 1"), SQL_SUCCESS) << Diagnostic(freshStatement);
    SQLDisconnect(fresh);
    SQLFreeConnect(fresh);
}

TEST_F(BridgeSession, ThreadsShareOneServerAndTheirPartnerThreadsEndWithThem)
{
    ASSERT_EQ(BridgeServersOf(getpid()).size(), 1u);
    const pid_t server = BridgeServersOf(getpid())[0];
    // Measured with the fixture's connection already open, so the test compares against this count
    // and needs no fixed number of threads.
    const int baseline = Quorix::BridgeTest::ThreadCount(server);

    std::vector<std::thread> threads;
    std::atomic<int> succeeded {0};
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            SQLHSTMT statement = nullptr;
            // Each thread has its own statement on the shared connection. A failure just leaves
            // `succeeded` short of 4, which is checked after the join.
            if (SQLAllocStmt(connection_, &statement) != SQL_SUCCESS)
                return;
            SQLINTEGER value = 0;
            SQLLEN indicator = 0;
            if (Run(statement, "SELECT 42") == SQL_SUCCESS &&
                SQLBindCol(statement, 1, SQL_C_SLONG, &value, 0, &indicator) == SQL_SUCCESS &&
                SQLFetch(statement) == SQL_SUCCESS && value == 42)
                ++succeeded;
            SQLFreeStmt(statement, SQL_DROP);
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(succeeded, 4);
    EXPECT_EQ(BridgeServersOf(getpid()).size(), 1u);

    // The server notices the end of a client thread a little later than join() does, so the count
    // is polled.
    EXPECT_TRUE(qxtest::WaitFor("the server's partner threads to end",
                                [&] { return Quorix::BridgeTest::ThreadCount(server) == baseline; }))
        << Quorix::BridgeTest::ThreadCount(server) << " threads, " << baseline << " before";
}

// Does without the fixture: the server has to belong to a separate client process that can be
// killed while the test lives on.
TEST(BridgeServerLifetime, ServerEndsWhenItsClientIsKilled)
{
    Quorix::BridgeTest::UseSqliteDataSource();
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t client = fork();
    ASSERT_GE(client, 0);
    if (client == 0) {
        // The stub's standard output becomes the pipe, so its first line tells the parent that the
        // connection works.
        dup2(out[1], STDOUT_FILENO);
        execl(QX_BRIDGE_CLIENT_STUB, "BridgeClientStub", static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit keeps the copied test process from running the
        // parent's exit handlers and flushing its buffers twice.
        _exit(127);
    }
    // With the parent's write end still open, the read below would wait forever if the stub ended
    // without printing; now it returns 0 and the assertion reports it.
    close(out[1]);
    char line[32] = {};
    ASSERT_GT(read(out[0], line, sizeof line - 1), 0) << "the client stub could not connect";
    close(out[0]);
    // Looked up while the client lives: once it is dead the server gets another parent and this
    // search would miss it.
    const std::vector<pid_t> servers = BridgeServersOf(client);
    ASSERT_EQ(servers.size(), 1u);

    kill(client, SIGKILL);
    waitpid(client, nullptr, 0);
    // The server is a grandchild, so waitpid cannot wait for it and its end is watched from
    // outside.
    EXPECT_TRUE(qxtest::EndsWithin(servers[0]));
}

}  // namespace
