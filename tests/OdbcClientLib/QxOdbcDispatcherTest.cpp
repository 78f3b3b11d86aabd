/*
 * Runs the ODBC dispatcher over a scripted back end and checks both what the caller gets back and
 * which calls reach the back end. The dispatcher hands out handle numbers of its own and allocates
 * back-end environments and connections at connect time, so tests go from environment to
 * connection, connect and then statement. The back end records calls in a trace, counts its open
 * handles and fails where a test scripts it to, which exposes leaks, ordering and recovery after
 * errors. The last test needs a process that dies, so it builds its own dispatcher in a child
 * process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "OdbcClientLib/QxOdbcDispatcher.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"

namespace {

using namespace Quorix::Odbc;
using Quorix::QxOdbcDispatcher;
using qxtest::ScriptedOdbcBackEnd;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;

// The data source and user show up in the trace as "SQLConnectW dsn user", so changing them means
// changing the expected traces. The password does not appear there.
const SQLWCHAR* const kDsn = u"dsn";
const SQLWCHAR* const kUser = u"user";
const SQLWCHAR* const kPassword = u"secret";

// Handles from the dispatcher are small numbers in pointer form, so tests compare them as integers
// and make up unknown ones by casting.
std::uint64_t Number(SQLHANDLE handle)
{
    return reinterpret_cast<std::uintptr_t>(handle);
}

// Holds copies of the texts, so it outlives the local buffers that the ODBC call filled.
struct DiagnosticText {
    SQLRETURN rc;
    std::string state;
    std::string message;
};

// A dispatcher of its own over one scripted back end (architecture 1).
class DispatcherTest : public ::testing::Test {
protected:
    DispatcherTest()
    {
        auto backEnd = std::make_unique<ScriptedOdbcBackEnd>(1);
        // The plain pointer must be taken before ownership moves into the list, because backEnd is
        // null afterwards.
        odbc = backEnd.get();
        QxOdbcDispatcher::BackEndList backEnds;
        backEnds.push_back(std::move(backEnd));
        dispatcher = std::make_unique<QxOdbcDispatcher>(std::move(backEnds));
    }

    SQLHENV Environment()
    {
        // The helpers check with EXPECT and not ASSERT, since a function that returns a value
        // cannot use the latter. After a failure they return whatever handle they have and the
        // test carries on.
        SQLHENV environment = nullptr;
        EXPECT_EQ(dispatcher->SQLAllocEnv(&environment), SQL_SUCCESS);
        return environment;
    }

    SQLHDBC Connection(SQLHENV environment)
    {
        SQLHDBC connection = nullptr;
        EXPECT_EQ(dispatcher->SQLAllocConnect(environment, &connection), SQL_SUCCESS);
        return connection;
    }

    // The final argument, 1, selects the back end by the architecture given in the constructor.
    SQLHDBC Connected(SQLHENV environment)
    {
        SQLHDBC connection = Connection(environment);
        EXPECT_EQ(dispatcher->QxOdbcConnect(connection, kDsn, kUser, kPassword, 1), SQL_SUCCESS);
        return connection;
    }

    SQLHSTMT Statement(SQLHDBC connection)
    {
        SQLHSTMT statement = nullptr;
        EXPECT_EQ(dispatcher->SQLAllocStmt(connection, &statement), SQL_SUCCESS);
        return statement;
    }

    SQLRETURN Execute(SQLHSTMT statement, const char* text)
    {
        // The cast drops const because the ODBC signature takes a mutable pointer. SQL_NTS says
        // that the text ends at its NUL.
        return dispatcher->SQLExecDirectA(statement, (SQLCHAR*)text, SQL_NTS);
    }

    // Reads one record through SQLErrorA, which also consumes it, so a second call for the same
    // error yields SQL_NO_DATA. messageSize may not exceed the 256 bytes of the local buffer.
    DiagnosticText Error(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLSMALLINT messageSize = 256)
    {
        // The buffers start with recognisable text, so a call that leaves them untouched does not
        // pass for one that cleared them.
        SQLCHAR state[6] = "xxxxx";
        SQLCHAR message[256] = "garbage";
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        const SQLRETURN rc =
            dispatcher->SQLErrorA(environment, connection, statement, state, &native, message, messageSize, &length);
        return {rc, reinterpret_cast<char*>(state), reinterpret_cast<char*>(message)};
    }

    // Adds up all three kinds of handle. Zero at the end of a test means that the dispatcher
    // released everything it had allocated.
    std::size_t OpenBackEndHandles()
    {
        return odbc->OpenHandles(SQL_HANDLE_ENV) + odbc->OpenHandles(SQL_HANDLE_DBC) +
            odbc->OpenHandles(SQL_HANDLE_STMT);
    }

    // Does not own the back end. The dispatcher does, so this pointer is valid just as long as the
    // dispatcher lives.
    ScriptedOdbcBackEnd* odbc;
    std::unique_ptr<QxOdbcDispatcher> dispatcher;
};

TEST_F(DispatcherTest, HandleNumbersCountUpAcrossKindsAndAreNeverReused)
{
    SQLHENV environment = Environment();
    SQLHDBC connection = Connected(environment);
    SQLHSTMT statement = Statement(connection);
    // One counter serves all three kinds, hence 1, 2 and 3.
    EXPECT_EQ(Number(environment), 1u);
    EXPECT_EQ(Number(connection), 2u);
    EXPECT_EQ(Number(statement), 3u);

    // After the drop the next statement gets 4 and not the freed 3, so a stale handle is reported
    // as invalid instead of reaching a newer statement.
    EXPECT_EQ(dispatcher->SQLFreeStmt(statement, SQL_DROP), SQL_SUCCESS);
    EXPECT_EQ(Number(Statement(connection)), 4u);
    EXPECT_EQ(dispatcher->SQLFetch(statement), SQL_INVALID_HANDLE);
}

TEST_F(DispatcherTest, AllocationPreconditions)
{
    // There is no handle here to attach a diagnostic to, so the return code is all the caller
    // gets. With a valid environment, the same mistake further down leaves HY009 on it.
    EXPECT_EQ(dispatcher->SQLAllocEnv(nullptr), SQL_ERROR);

    SQLHDBC connection = nullptr;
    // 77 was not handed out by this dispatcher.
    EXPECT_EQ(dispatcher->SQLAllocConnect(reinterpret_cast<SQLHENV>(77), &connection), SQL_INVALID_HANDLE);

    SQLHENV environment = Environment();
    EXPECT_EQ(dispatcher->SQLAllocConnect(environment, nullptr), SQL_ERROR);
    EXPECT_EQ(Error(environment, nullptr, nullptr).state, "HY009");
    // An environment that never connected serves connections.
    EXPECT_EQ(dispatcher->SQLAllocConnect(environment, &connection), SQL_SUCCESS);
    // A handle of another kind is not a connection.
    SQLHSTMT statement = nullptr;
    EXPECT_EQ(dispatcher->SQLAllocStmt(environment, &statement), SQL_INVALID_HANDLE);
}

TEST_F(DispatcherTest, OptionsSetBeforeConnectAreReplayedInOrderBeforeTheConnect)
{
    SQLHDBC connection = Connection(Environment());
    EXPECT_EQ(dispatcher->SQLSetConnectOptionA(connection, SQL_LOGIN_TIMEOUT, 10), SQL_SUCCESS);
    EXPECT_EQ(dispatcher->SQLSetConnectOptionA(connection, SQL_LOGIN_TIMEOUT, 20), SQL_SUCCESS);
    // The empty trace shows that before a connect the options are just remembered, and that not
    // even an environment has been allocated.
    EXPECT_THAT(odbc->Trace(), ElementsAre());

    EXPECT_EQ(dispatcher->QxOdbcConnect(connection, kDsn, kUser, kPassword, 1), SQL_SUCCESS);
    // Both values are replayed and not just the last one, after the back-end connection exists and
    // before the login that they influence. The trace prints SQL_LOGIN_TIMEOUT as 103.
    EXPECT_THAT(odbc->Trace(),
                ElementsAre("SQLAllocEnv", "SQLAllocConnect", "SQLSetConnectOptionW 103=10",
                            "SQLSetConnectOptionW 103=20", "SQLConnectW dsn user"));

    // A reconnect after a disconnect does not replay them again.
    EXPECT_EQ(dispatcher->SQLDisconnect(connection), SQL_SUCCESS);
    // Clears the trace so that the next check sees the second connect alone. That connect
    // allocates a fresh back-end environment and connection.
    odbc->Reset();
    EXPECT_EQ(dispatcher->QxOdbcConnect(connection, kDsn, kUser, kPassword, 1), SQL_SUCCESS);
    EXPECT_THAT(odbc->Trace(), ElementsAre("SQLAllocEnv", "SQLAllocConnect", "SQLConnectW dsn user"));
}

TEST_F(DispatcherTest, FailedReplayLeavesTheConnectionBoundAndFreeable)
{
    SQLHDBC connection = Connection(Environment());
    dispatcher->SQLSetConnectOptionA(connection, SQL_LOGIN_TIMEOUT, 30);
    odbc->OnCall("SQLSetConnectOptionW").Fails("HY024", "bad value");

    EXPECT_EQ(dispatcher->QxOdbcConnect(connection, kDsn, kUser, kPassword, 1), SQL_ERROR);
    // The connect stops at the first option that fails and does not go on to log in.
    EXPECT_THAT(odbc->Trace(), Not(Contains(HasSubstr("SQLConnectW"))));
    // The record comes from the back end, so the connection must stay bound to it after the
    // failure or the reason would be lost.
    EXPECT_EQ(Error(nullptr, connection, nullptr).state, "HY024");

    // Freeing without a disconnect must still release the back-end environment and connection that
    // the failed attempt left open.
    EXPECT_EQ(dispatcher->SQLFreeConnect(connection), SQL_SUCCESS);
    EXPECT_EQ(OpenBackEndHandles(), 0u);
    EXPECT_EQ(dispatcher->SQLDisconnect(connection), SQL_INVALID_HANDLE);
}

TEST_F(DispatcherTest, FailedBackEndConnectionAllocationFreesTheNewEnvironment)
{
    SQLHDBC connection = Connection(Environment());
    odbc->OnCall("SQLAllocConnect").Fails("HY001", "out of memory");
    EXPECT_EQ(dispatcher->QxOdbcConnect(connection, kDsn, kUser, kPassword, 1), SQL_ERROR);
    // The environment had been allocated just before the failure. It is freed within the same
    // connect call, since no connection exists that could release it later.
    EXPECT_THAT(odbc->Trace(), ElementsAre("SQLAllocEnv", "SQLAllocConnect", "SQLFreeEnv"));
    EXPECT_EQ(OpenBackEndHandles(), 0u);
}

TEST_F(DispatcherTest, ConnectOfAnUnknownHandleAllocatesNothing)
{
    // The handle has to be checked before any back-end allocation, because there would be no
    // connection to own the result.
    EXPECT_EQ(dispatcher->QxOdbcConnect(reinterpret_cast<SQLHDBC>(99), kDsn, kUser, kPassword, 1), SQL_INVALID_HANDLE);
    EXPECT_EQ(OpenBackEndHandles(), 0u);
}

TEST_F(DispatcherTest, FailedConnectKeepsDiagnosticsAndAReconnectLeavesNothingBehind)
{
    SQLHENV environment = Environment();
    SQLHDBC connection = Connection(environment);
    // Times(1) limits the failure to one call, so the retry below can succeed.
    odbc->OnCall("SQLConnectW").Fails("08001", "server not reachable").Times(1);
    EXPECT_EQ(dispatcher->QxOdbcConnect(connection, kDsn, kUser, kPassword, 1), SQL_ERROR);
    // The failed connection stays bound, so the back end's state and message can still be read.
    const DiagnosticText error = Error(environment, connection, nullptr);
    EXPECT_EQ(error.state, "08001");
    EXPECT_EQ(error.message, "server not reachable");

    // Retrying with a longer login time-out, without a disconnect in between.
    EXPECT_EQ(dispatcher->SQLSetConnectOptionA(connection, SQL_LOGIN_TIMEOUT, 60), SQL_SUCCESS);
    odbc->Reset();
    EXPECT_EQ(dispatcher->QxOdbcConnect(connection, kDsn, kUser, kPassword, 1), SQL_SUCCESS);
    // An option set after the failed attempt counts as set before the connect and is replayed by
    // the retry.
    EXPECT_THAT(odbc->Trace(), Contains("SQLSetConnectOptionW 103=60"));
    // One of each is left although two attempts allocated them, so the handles of the first
    // attempt were released on the way.
    EXPECT_EQ(odbc->OpenHandles(SQL_HANDLE_ENV), 1u);
    EXPECT_EQ(odbc->OpenHandles(SQL_HANDLE_DBC), 1u);
}

TEST_F(DispatcherTest, FailedDisconnectKeepsTheStatementsUsable)
{
    SQLHDBC connection = Connected(Environment());
    SQLHSTMT statement = Statement(connection);
    // The dispatcher may forget the statements only after the back end has agreed to disconnect.
    // Dropping them earlier would leave the caller with an open connection and dead statements.
    odbc->OnCall("SQLDisconnect").Fails("25000", "transaction open");
    EXPECT_EQ(dispatcher->SQLDisconnect(connection), SQL_ERROR);
    EXPECT_EQ(Execute(statement, "SELECT 1"), SQL_SUCCESS);
}

TEST_F(DispatcherTest, DisconnectForgetsExactlyTheStatementsOfItsConnection)
{
    SQLHENV environment = Environment();
    SQLHDBC first = Connected(environment);
    SQLHDBC second = Connected(environment);
    SQLHSTMT a = Statement(first);
    SQLHSTMT b = Statement(first);
    SQLHSTMT c = Statement(second);

    // Two statements on one connection and one on another show both halves of the rule: a and b
    // become invalid, while c goes on working.
    EXPECT_EQ(dispatcher->SQLDisconnect(first), SQL_SUCCESS);
    EXPECT_EQ(Execute(a, "SELECT 1"), SQL_INVALID_HANDLE);
    EXPECT_EQ(Execute(b, "SELECT 1"), SQL_INVALID_HANDLE);
    EXPECT_EQ(Execute(c, "SELECT 1"), SQL_SUCCESS);
    // The disconnected handle still answers and can connect again.
    EXPECT_EQ(dispatcher->SQLDisconnect(first), SQL_SUCCESS);
    EXPECT_EQ(dispatcher->QxOdbcConnect(first, kDsn, kUser, kPassword, 1), SQL_SUCCESS);
}

TEST_F(DispatcherTest, ConnectionsSharingAnEnvironmentEachFreeTheirOwnBackEndEnvironment)
{
    SQLHENV environment = Environment();
    SQLHDBC first = Connected(environment);
    SQLHDBC second = Connected(environment);
    SQLHSTMT statement = Statement(second);
    // One public environment stands for two back-end environments, one per connection, so closing
    // a connection cannot pull the environment away from another.
    EXPECT_EQ(odbc->OpenHandles(SQL_HANDLE_ENV), 2u);

    EXPECT_EQ(dispatcher->SQLDisconnect(first), SQL_SUCCESS);
    EXPECT_EQ(dispatcher->SQLFreeConnect(first), SQL_SUCCESS);
    // The first connection released its own back-end environment, and the statement on the second
    // still runs.
    EXPECT_EQ(odbc->OpenHandles(SQL_HANDLE_ENV), 1u);
    EXPECT_EQ(Execute(statement, "SELECT 1"), SQL_SUCCESS);

    // Freeing the public environment first leaves the open connection alone.
    EXPECT_EQ(dispatcher->SQLFreeEnv(environment), SQL_SUCCESS);
    EXPECT_EQ(Execute(statement, "SELECT 1"), SQL_SUCCESS);
    EXPECT_EQ(dispatcher->SQLDisconnect(second), SQL_SUCCESS);
    EXPECT_EQ(dispatcher->SQLFreeConnect(second), SQL_SUCCESS);
    EXPECT_EQ(OpenBackEndHandles(), 0u);
}

TEST_F(DispatcherTest, FreeRules)
{
    SQLHDBC connection = Connected(Environment());
    SQLHSTMT statement = Statement(connection);
    // SQL_CLOSE ends the cursor but keeps the statement, unlike SQL_DROP.
    EXPECT_EQ(dispatcher->SQLFreeStmt(statement, SQL_CLOSE), SQL_SUCCESS);
    EXPECT_EQ(Execute(statement, "SELECT 1"), SQL_SUCCESS);

    // The scripted failure is tied to the argument "1", the value of SQL_DROP, and happens once.
    // The handle must survive it, so that the caller can go on using the statement and free it
    // later.
    odbc->OnCall("SQLFreeStmt", "1").Fails("HY010", "busy").Times(1);
    EXPECT_EQ(dispatcher->SQLFreeStmt(statement, SQL_DROP), SQL_ERROR);
    EXPECT_EQ(Execute(statement, "SELECT 1"), SQL_SUCCESS);
    EXPECT_EQ(dispatcher->SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_SUCCESS);
    EXPECT_EQ(Execute(statement, "SELECT 1"), SQL_INVALID_HANDLE);

    odbc->OnCall("SQLFreeConnect").Fails("HY010", "still connected").Times(1);
    EXPECT_EQ(dispatcher->SQLFreeConnect(connection), SQL_ERROR);
    // Success here means that the failed free left the connection bound to its back end: without
    // one, SQLGetInfoA would report an error.
    EXPECT_EQ(dispatcher->SQLGetInfoA(connection, SQL_DBMS_NAME, nullptr, 0, nullptr), SQL_SUCCESS);

    // Type 4 is refused even with a live handle, and so is a type that does not match the handle's
    // kind.
    EXPECT_EQ(dispatcher->SQLFreeHandle(4, connection), SQL_INVALID_HANDLE);
    EXPECT_EQ(dispatcher->SQLFreeHandle(SQL_HANDLE_STMT, connection), SQL_INVALID_HANDLE);
}

TEST_F(DispatcherTest, DiagnosticsOfHandlesWithoutBackEnd)
{
    // Both buffers hold text beforehand, so the zeros checked below show that they are cleared
    // even when no handle is given.
    SQLWCHAR state[6] = u"xxxxx";
    SQLWCHAR message[16] = u"garbage";
    EXPECT_EQ(dispatcher->SQLErrorW(nullptr, nullptr, nullptr, state, nullptr, message, 16, nullptr),
              SQL_INVALID_HANDLE);
    EXPECT_EQ(state[0], 0);
    EXPECT_EQ(message[0], 0);

    SQLHENV environment = Environment();
    SQLHDBC connection = Connection(environment);
    // A valid handle that has not met an error answers with SQL_NO_DATA, even though there is no
    // back end to ask.
    EXPECT_EQ(Error(nullptr, connection, nullptr).rc, SQL_NO_DATA);
    EXPECT_EQ(Error(environment, nullptr, nullptr).rc, SQL_NO_DATA);

    // Starts at -1 so that the 0 must have been written by the call.
    SQLINTEGER count = -1;
    EXPECT_EQ(dispatcher->SQLGetDiagFieldA(SQL_HANDLE_DBC, connection, 0, SQL_DIAG_NUMBER, &count, 0, nullptr),
              SQL_SUCCESS);
    EXPECT_EQ(count, 0);
    // There are no records, so asking for a field of record 1 is an error, while the record count
    // in the header can still be read.
    EXPECT_EQ(dispatcher->SQLGetDiagFieldA(SQL_HANDLE_DBC, connection, 1, SQL_DIAG_SQLSTATE, nullptr, 0, nullptr),
              SQL_ERROR);
    EXPECT_EQ(dispatcher->SQLGetDiagRecA(7, connection, 1, nullptr, nullptr, nullptr, 0, nullptr), SQL_INVALID_HANDLE);
}

TEST_F(DispatcherTest, BackEndDiagnosticsReachTheCallerByEveryRoad)
{
    SQLHDBC connection = Connected(Environment());
    SQLHSTMT statement = Statement(connection);
    // The script matches on text inside the statement and adds the native error number 7.
    odbc->On("qx_missing").Fails("42S02", "relation does not exist", 7);
    EXPECT_EQ(Execute(statement, "SELECT * FROM qx_missing"), SQL_ERROR);

    SQLWCHAR state[6] = {};
    SQLWCHAR message[64] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // The scripted narrow text comes back as UTF-16 through the wide function.
    EXPECT_EQ(dispatcher->SQLGetDiagRecW(SQL_HANDLE_STMT, statement, 1, state, &native, message, 64, &length),
              SQL_SUCCESS);
    EXPECT_EQ(std::u16string(state), u"42S02");
    EXPECT_EQ(std::u16string(message), u"relation does not exist");
    EXPECT_EQ(native, 7);

    SQLINTEGER count = 0;
    EXPECT_EQ(dispatcher->SQLGetDiagFieldA(SQL_HANDLE_STMT, statement, 0, SQL_DIAG_NUMBER, &count, 0, nullptr),
              SQL_SUCCESS);
    // The count is still 1 after SQLGetDiagRecW, so that road reads the record without removing
    // it.
    EXPECT_EQ(count, 1);

    // SQLError consumes what it reads.
    EXPECT_EQ(Error(nullptr, connection, statement).state, "42S02");
    EXPECT_EQ(Error(nullptr, connection, statement).rc, SQL_NO_DATA);
}

// A mistake of the caller fails the one call with a diagnostic on the handle.
TEST_F(DispatcherTest, CallerMistakesFailTheCallWithADiagnostic)
{
    SQLHENV environment = Environment();
    SQLHDBC unconnected = Connection(environment);
    SQLHDBC connected = Connected(environment);
    SQLHSTMT statement = Statement(connected);

    // In each row one of connection and statement is null. The other is the handle on which the
    // diagnostic is expected.
    struct Case {
        const char* name;
        std::function<SQLRETURN()> call;
        SQLHDBC connection;
        SQLHSTMT statement;
        const char* state;
        const char* message;
    };
    // The lambdas capture these two by reference, so they must be declared before the table and
    // live as long as it does.
    SQLHSTMT newStatement = nullptr;
    SQLLEN number = 0;
    const Case cases[] = {
        {"statement on unconnected", [&] { return dispatcher->SQLAllocStmt(unconnected, &newStatement); }, unconnected,
         nullptr, "08003", "Attempting to allocate a statement on an unconnected handle"},
        {"info on unconnected",
         [&] { return dispatcher->SQLGetInfoA(unconnected, SQL_DBMS_NAME, nullptr, 0, nullptr); }, unconnected, nullptr,
         "08003", "Cannot call GetInfo on a disconnected connection handle"},
        {"option other than login time-out",
         [&] { return dispatcher->SQLSetConnectOptionA(connected, SQL_AUTOCOMMIT, 0); }, connected, nullptr, "HY092",
         "SQLSetConnectOptionA only works with SQL_LOGIN_TIMEOUT"},
        {"column attribute other than display size",
         [&] { return dispatcher->SQLColAttributesA(statement, 1, SQL_COLUMN_LENGTH, nullptr, 0, nullptr, &number); },
         nullptr, statement, "HY091", "SQLColAttributesA only works for SQL_COLUMN_DISPLAY_SIZE"},
        {"architecture without back end",
         [&] { return dispatcher->QxOdbcConnect(unconnected, kDsn, kUser, kPassword, 2); }, unconnected, nullptr,
         "HY000", "No such back end available with that architecture: 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the calls made during setup, so the empty trace below proves that the dispatcher
        // refused the call without asking the back end.
        odbc->Reset();
        EXPECT_EQ(c.call(), SQL_ERROR);
        EXPECT_THAT(odbc->Trace(), ElementsAre());
        const DiagnosticText error = Error(nullptr, c.connection, c.statement);
        EXPECT_EQ(error.rc, SQL_SUCCESS);
        EXPECT_EQ(error.state, c.state);
        EXPECT_EQ(error.message, c.message);
        // The first read consumed the record, and no second one may be waiting behind it.
        EXPECT_EQ(Error(nullptr, c.connection, c.statement).rc, SQL_NO_DATA);
    }
}

TEST_F(DispatcherTest, OwnDiagnosticIsReplacedByTheNextCallAndCutToTheBuffer)
{
    SQLHDBC connection = Connection(Environment());
    EXPECT_EQ(dispatcher->SQLGetInfoA(connection, SQL_DBMS_NAME, nullptr, 0, nullptr), SQL_ERROR);

    // Eight bytes hold seven characters and the NUL, which leaves "Cannot ". The reported length
    // is that of the full message, 55, so a caller can tell how large a buffer it needs.
    SQLCHAR message[8] = {};
    SQLSMALLINT length = 0;
    EXPECT_EQ(
        dispatcher->SQLGetDiagRecA(SQL_HANDLE_DBC, connection, 1, nullptr, nullptr, message, sizeof message, &length),
        SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(reinterpret_cast<char*>(message), "Cannot ");
    EXPECT_EQ(length, 55);

    // The next call on the handle starts with no records.
    EXPECT_EQ(dispatcher->SQLSetConnectOptionA(connection, SQL_LOGIN_TIMEOUT, 5), SQL_SUCCESS);
    // The successful call above must have cleared the earlier error, or callers would read a stale
    // one.
    EXPECT_EQ(Error(nullptr, connection, nullptr).rc, SQL_NO_DATA);
}

TEST_F(DispatcherTest, DataSourcesAndRowSize)
{
    odbc->SetDataSources({{"qx_pg", "PostgreSQL Unicode"}, {"qx_lite", "SQLite3"}});
    EXPECT_THAT(dispatcher->QxOdbcGetDataSources(1),
                ElementsAre(std::pair<std::wstring, std::wstring> {L"qx_pg", L"PostgreSQL Unicode"},
                            std::pair<std::wstring, std::wstring> {L"qx_lite", L"SQLite3"}));
    // Listing the sources needs a back-end environment for a moment, and it has to be freed before
    // the call returns.
    EXPECT_EQ(odbc->OpenHandles(SQL_HANDLE_ENV), 0u);
    // This call takes no handle that could hold a diagnostic, so an unknown architecture is
    // reported by an exception.
    EXPECT_THROW(dispatcher->QxOdbcGetDataSources(2), std::runtime_error);

    SQLHENV environment = Environment();
    SQLHDBC connection = Connection(environment);
    // A known connection that is not connected and a handle of the wrong kind raise different
    // exceptions.
    EXPECT_THROW(dispatcher->QxOdbcGetMaxRowSize(connection, 3), std::logic_error);
    EXPECT_THROW(dispatcher->QxOdbcGetMaxRowSize(environment, 3), QxOdbcDispatcher::InvalidHandleException);
    dispatcher->QxOdbcConnect(connection, kDsn, kUser, kPassword, 1);
    // An empty optional means that the back end names no limit, which differs from a limit of 0.
    EXPECT_EQ(dispatcher->QxOdbcGetMaxRowSize(connection, 3), std::nullopt);
    odbc->SetMaxRowSize(4096);
    EXPECT_EQ(dispatcher->QxOdbcGetMaxRowSize(connection, 3), 4096u);
}

// The threads share the dispatcher and one public environment, while each round opens, uses and
// frees a connection and statement of its own.
TEST_F(DispatcherTest, ThreadsWorkOnTheirOwnHandlesAtOnce)
{
    SQLHENV environment = Environment();
    // The script is set before the threads start, so they do not change it while others read it.
    odbc->On("SELECT").Rows({{1}, {2}, {3}});
    std::vector<std::thread> threads;
    // Atomic because all eight threads count into it.
    std::atomic<int> rowsFetched = 0;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 50; ++round) {
                SQLHDBC connection = Connected(environment);
                SQLHSTMT statement = Statement(connection);
                Execute(statement, "SELECT n");
                while (dispatcher->SQLFetch(statement) == SQL_SUCCESS)
                    ++rowsFetched;
                // Statement, disconnect and free follow in this order, so each round gives back
                // all it opened. A round that skipped one could leave the final count above zero.
                dispatcher->SQLFreeStmt(statement, SQL_DROP);
                dispatcher->SQLDisconnect(connection);
                dispatcher->SQLFreeConnect(connection);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // 8 threads times 50 rounds times 3 rows makes 1200. A lower total means that a fetch ended
    // early or read another thread's cursor.
    EXPECT_EQ(rowsFetched, 8 * 50 * 3);
    EXPECT_EQ(OpenBackEndHandles(), 0u);
}

TEST(InvalidHandleException, NamesKindAndHandle)
{
    EXPECT_STREQ(QxOdbcDispatcher::InvalidHandleException(SQL_HANDLE_STMT, 42).what(), "Invalid statement handle: 42");
    // A type without a name is printed as its number.
    EXPECT_STREQ(QxOdbcDispatcher::InvalidHandleException(-5, 7).what(), "Invalid -5 handle: 7");
}

// A back end that breaks the dispatcher's assumptions by throwing.
class ThrowingBackEnd : public ScriptedOdbcBackEnd {
public:
    // The text contains letters outside ASCII, so the test also covers the conversion to the wide
    // string that the handler receives.
    SQLRETURN SQLFetch(SQLHSTMT) override { throw std::runtime_error("Kanal geschlossen: Größe 0"); }
};

TEST(DispatcherFatalPath, HandlerGetsTheMessageThenTheProcessAborts)
{
    // In this style the child process runs the test program anew instead of carrying on from a
    // fork, which matters in a program that also starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Builds everything inside the child, so the parent's objects are not touched by the abort.
    const auto run = [](bool withHandler) {
        QxOdbcDispatcher::BackEndList backEnds;
        backEnds.push_back(std::make_unique<ThrowingBackEnd>());
        QxOdbcDispatcher dispatcher(std::move(backEnds));
        if (withHandler) {
            // Runs in the child, where a failed expectation would not reach the parent. The
            // comparison result is therefore written to stderr, the stream that EXPECT_DEATH
            // matches.
            dispatcher.SetFatalErrorHandler([](const std::wstring& message) {
                const bool expected = message ==
                    L"An internal error has occurred and this application will exit.\n\n"
                    L"Kanal geschlossen: Gr\u00f6\u00dfe 0";
                std::fprintf(stderr, expected ? "handler saw the message\n" : "handler saw another text\n");
            });
        }
        SQLHENV environment = nullptr;
        SQLHDBC connection = nullptr;
        SQLHSTMT statement = nullptr;
        dispatcher.SQLAllocEnv(&environment);
        dispatcher.SQLAllocConnect(environment, &connection);
        dispatcher.QxOdbcConnect(connection, kDsn, kUser, kPassword, 1);
        dispatcher.SQLAllocStmt(connection, &statement);
        // The one call that throws. The calls before it have to succeed, or the fetch would be
        // refused before it reached the back end.
        dispatcher.SQLFetch(statement);
    };
    // The pattern also fixes the order: the handler speaks first and the dispatcher's own message
    // follows.
    EXPECT_DEATH(run(true), "handler saw the message.*An internal error has occurred");
    // Without a handler the process still ends with the same message on stderr.
    EXPECT_DEATH(run(false), "An internal error has occurred and this application will exit.");
}

}  // namespace
