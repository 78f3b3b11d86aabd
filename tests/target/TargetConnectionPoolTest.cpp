// The pool of target connections over the scripted back end: reuse,
// probes, eviction, connect failures and the common check.

#include "tests/target/ScriptedTarget.h"

using namespace Quorix::Odbc;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

class TargetConnectionPool : public ScriptedTargetTest { };

TEST_F(TargetConnectionPool, AnEntryIsReusedOnceGivenBackAndABusyOneNever)
{
    ScriptConnection(12, "tgt_dsn", 2);
    const int first = Take(12);
    const int second = Take(12);
    EXPECT_NE(first, second);
    EXPECT_TRUE(Operations().ReleaseConnection(second));
    EXPECT_TRUE(Operations().ReleaseConnection(first));
    // With both entries idle under the same key, the pool hands out the one with the lower index.
    EXPECT_EQ(Take(12), std::min(first, second));
    EXPECT_THAT(TraceWith("SQLConnectW"), ElementsAre("SQLConnectW tgt_dsn tgt_user", "SQLConnectW tgt_dsn tgt_user"));
    // The login time-out is the view's while connecting, then cleared.
    EXPECT_THAT(TraceWith("SQLSetConnectOption"),
                ElementsAre(HasSubstr("103=300"), HasSubstr("103=0"), HasSubstr("103=300"), HasSubstr("103=0")));
    EXPECT_THAT(View().With("BeginProgress"),
                ElementsAre("BeginProgress: Connecting to tgt_dsn (64-bit) ...|1",
                            "BeginProgress: Connecting to tgt_dsn (64-bit) ...|1"));
}

TEST_F(TargetConnectionPool, KeyZeroConnectsWithTheRepositorysOwnLogin)
{
    // No record is scripted for key 0; the login below is the repository's own data source and
    // user.
    Take(0);
    EXPECT_EQ(Operations().pool[0].databaseType, 2);
    std::vector<std::string> connects;
    for (const auto& line : odbc->Trace())
        if (line.starts_with("SQLConnectW"))
            connects.push_back(line);
    EXPECT_THAT(connects, ElementsAre("SQLConnectW QxRepo qxuser"));
}

TEST_F(TargetConnectionPool, AnIdleEntryIsProbedOnlyAfterItsIdleTime)
{
    struct Case {
        int databaseType;
        const char* probe;
    };
    // Types 10 and 11 are probed with a catalogue call instead of a statement, which is why probes
    // matches SQLTablesW by its beginning and the others by the whole line.
    const Case cases[] = {{2, "SQLExecDirectW SELECT 1;"},
                          {3, "SQLExecDirectW SELECT 1 FROM sysibm.sysdummy1;"},
                          {4, "SQLExecDirectW SELECT 1;"},
                          {5, "SQLExecDirectW SELECT 1 FROM DUAL"},
                          {6, "SQLExecDirectW SELECT 1;"},
                          {7, "SQLExecDirectW SELECT 1;"},
                          {10, "SQLTablesW"},
                          {11, "SQLTablesW"}};
    int key = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.databaseType);
        // A fresh key gives each type its own entry; the eight keys 21 to 28 fit in the pool's
        // eleven entries, so nothing is evicted.
        ++key;
        ScriptConnection(key, "dsn_" + std::to_string(key), c.databaseType);
        Operations().ReleaseConnection(Take(key));
        const auto probes = [&] {
            std::vector<std::string> found;
            for (const auto& line : odbc->Trace())
                if (line == c.probe || (line.starts_with("SQLTablesW") && std::string(c.probe) == "SQLTablesW"))
                    found.push_back(line);
            return found.size();
        };
        // The trace keeps growing and several types share the same SELECT, so the test compares
        // with the count so far.
        const size_t before = probes();
        Clock().now += Quorix::TargetAccess::TargetOperations::probeAfterMs - 1;
        Operations().ReleaseConnection(Take(key));
        EXPECT_EQ(probes(), before);
        // The last take and release happened at the present tick, so this makes the idle time
        // exactly probeAfterMs, and reaching the limit is enough for one probe.
        Clock().now += Quorix::TargetAccess::TargetOperations::probeAfterMs;
        Operations().ReleaseConnection(Take(key));
        EXPECT_EQ(probes(), before + 1);
    }
}

TEST_F(TargetConnectionPool, AFailedProbeReconnectsInTheSameEntryAndFreesTheOldHandles)
{
    // The quote in o'user shows the doubling in the identifier call; the user has to be set before
    // the first Take, which opens the first session and names it.
    InitialiseGlobalStatics("QxRepo", "o'user", "repo-pw", "QxMeta", "dbo.", 2, 1);
    ScriptConnection(12, "ora_dsn", 5);
    const int entry = Take(12);
    Operations().ReleaseConnection(entry);
    // Counted while the first session is open: after the reconnect an equal count means that the
    // old statement handle was freed when a new one was allocated, as a leak would raise it by
    // one.
    const size_t statements = odbc->OpenHandles(SQL_HANDLE_STMT);
    odbc->On("SELECT 1 FROM DUAL").Fails("08S01", "connection reset by peer");
    Clock().now += Quorix::TargetAccess::TargetOperations::probeAfterMs;
    // The dead link is replaced inside the entry, so the caller gets the same index with a new
    // session and sees no error.
    EXPECT_EQ(Take(12), entry);
    EXPECT_THAT(TraceWith("SQLConnectW"), ElementsAre("SQLConnectW ora_dsn tgt_user", "SQLConnectW ora_dsn tgt_user"));
    EXPECT_EQ(odbc->OpenHandles(SQL_HANDLE_STMT), statements);
    // Each new Oracle session is named after the repository user, quoted,
    // by a call of the procedure without a return value (Oracle refuses a
    // procedure called as a function).
    EXPECT_THAT(
        StatementsWith("set_identifier"),
        ElementsAre("{CALL DBMS_SESSION.set_identifier('o''user')}", "{CALL DBMS_SESSION.set_identifier('o''user')}"));
    EXPECT_THAT(TraceWith("SQLBindParameter"), IsEmpty());
    EXPECT_THAT(View().events, testing::Not(testing::Contains(HasSubstr("ShowError"))));
}

TEST_F(TargetConnectionPool, ATwelfthKeyEvictsTheEntryHandedOutLongestAgoAcrossATickWrap)
{
    // The tick counter wraps while the entries are handed out: entry 0 is
    // the oldest although its tick is the largest.
    Clock().now = 0xFFFFFFFFu - 5;
    // Key 1 is handed out at tick 0xFFFFFFFA, key 6 at 0xFFFFFFFF, key 7 at 0 and key 11 at 4.
    // With the clock at 5, wrapping subtraction makes entry 0 eleven ticks old and entry 10 one
    // tick old; comparing raw ticks would pick entry 6, whose tick is 0.
    for (int key = 1; key <= 11; ++key) {
        ScriptConnection(key, "dsn_" + std::to_string(key), 2);
        Operations().ReleaseConnection(Take(key));
        Clock().now += 1;
    }
    ScriptConnection(12, "dsn_12", 2);
    EXPECT_EQ(Take(12), 0);
    EXPECT_EQ(Operations().pool[1].connectionKey, 2);
    EXPECT_THAT(TraceWith("SQLDisconnect"), SizeIs(1));
}

TEST_F(TargetConnectionPool, WhenEveryEntryIsBusyNothingIsHandedOut)
{
    for (int key = 1; key <= 11; ++key) {
        ScriptConnection(key, "dsn_" + std::to_string(key), 2);
        Take(key);
    }
    int entry = -1;
    Quorix::Rdbms::SessionStatement* statement = nullptr;
    // Key 1 is connected, but its entry is busy and cannot be shared; with no idle entry to evict
    // either, the request fails.
    EXPECT_FALSE(Operations().GetConnection(1, entry, statement));
    EXPECT_EQ(Operations().lastErrorText, "Failed to release oldest target connection");
    EXPECT_THAT(View().With("ShowWarning"),
                ElementsAre("ShowWarning: A request to close a target connection could not be completed"));
}

TEST_F(TargetConnectionPool, ConnectFailuresAreReportedAndLeaveTheEntryFree)
{
    struct Case {
        const char* name;
        std::function<void()> script;
        std::string lastError;
    };
    const std::vector<Case> cases = {
        {"no record", [this] { odbc->On("qx_dbc_connect WHERE").Rows({}); }, "Failed to retrieve Connection info."},
        {"no data source", [this] { ScriptConnection(12, "", 2); },
         "No ODBC connection defined for the target database"},
        {"connect",
         [this] {
             ScriptConnection(12, "tgt_dsn", 2);
             odbc->OnCall("SQLConnectW", "tgt_dsn").Fails("28000", "password authentication failed", 18456);
         },
         "ODBC Tgt Connection failed. The error returned from the odbc connection attempt is:\n "
         "password authentication failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting over for each case keeps earlier events out of the ShowError check, and leaves
        // the ErrorLog check after the loop with the last case's row.
        SetUp();
        c.script();
        int entry = -1;
        Quorix::Rdbms::SessionStatement* statement = nullptr;
        EXPECT_FALSE(Operations().GetConnection(12, entry, statement));
        EXPECT_EQ(Operations().lastErrorText, c.lastError);
        EXPECT_THAT(View().With("ShowError"), ElementsAre("ShowError: " + c.lastError));
        // A key of -1 marks a free entry, and both handles are released with it, so a failed
        // connect leaves nothing half open.
        EXPECT_EQ(Operations().pool[0].connectionKey, -1);
        EXPECT_FALSE(Operations().pool[0].connection.Allocated() || Operations().pool[0].environment.Allocated());
        EXPECT_THAT(Operations().lastErrorText, testing::Not(HasSubstr("tgt-pw")));
    }
    // The log row keeps the fixed text, the native code 18456 and the driver's message in separate
    // fields, where lastErrorText joins text and message.
    EXPECT_THAT(View().With("ErrorLog"),
                ElementsAre("ErrorLog: E|nightly|load_sales|42|ODBC Tgt Connection failed. The error returned from "
                            "the odbc connection attempt is:\n|18456|password authentication failed|11|7|"));
    EXPECT_EQ(Operations().lastStatement, "Tgt Connect");
}

TEST_F(TargetConnectionPool, AConnectThatSucceedsWithInformationCounts)
{
    ScriptConnection(12, "tgt_dsn", 2);
    // The driver answers success with information, which a strict comparison with SQL_SUCCESS
    // would take for a failure.
    odbc->OnCall("SQLConnectW", "tgt_dsn").Warns("01000", "changed database context");
    Take(12);
    EXPECT_THAT(View().With("ErrorLog"), IsEmpty());
}

TEST_F(TargetConnectionPool, APromptingViewWaitsOnceMoreWithTheRetryTimeOut)
{
    ScriptConnection(12, "tgt_dsn", 2);
    View().canPrompt = true;
    View().answer = 0;
    View().retryLoginTimeout = 900;
    // Just the first connect times out, so the second, made after the answer 0 (yes), goes through
    // with the longer time-out of 900.
    odbc->OnCall("SQLConnectW", "tgt_dsn").Fails("HYT00", "login timeout expired").Times(1);
    Take(12);
    EXPECT_THAT(TraceWith("SQLConnectW"), SizeIs(2));
    EXPECT_THAT(TraceWith("SQLSetConnectOption"), testing::Contains(HasSubstr("103=900")));
    EXPECT_THAT(TraceWith("SQLSetConnectOption").back(), HasSubstr("103=0"));
    EXPECT_THAT(View().With("AskYesNo"),
                ElementsAre("AskYesNo: The database appears to not be responding, continue to wait for a connection?"));

    // Answered "no", the first failure stands.
    View().answer = 1;
    ScriptConnection(13, "other_dsn", 2);
    odbc->OnCall("SQLConnectW", "other_dsn").Fails("HYT00", "login timeout expired");
    int entry = -1;
    Quorix::Rdbms::SessionStatement* statement = nullptr;
    EXPECT_FALSE(Operations().GetConnection(13, entry, statement));
    // One connect only: the same HYT00 that led to a retry above is final once the answer is 1.
    EXPECT_THAT(TraceWith("SQLConnectW other_dsn"), SizeIs(1));
}

TEST_F(TargetConnectionPool, AParallelDataWarehouseSessionGoesBackToItsDatabaseOnRelease)
{
    ScriptConnection(12, "pdw_dsn", 11);
    // The bracket in the name shows the quoting: sales]db has to be written [sales]]db] in a USE
    // statement.
    odbc->On("SELECT DB_NAME()").Rows({{"sales]db"}});
    const int entry = Take(12);
    EXPECT_EQ(Operations().pool[entry].currentDatabase, "sales]db");
    Operations().pool[entry].statement.ExecuteDirect("USE [other]");
    Operations().ReleaseConnection(entry);
    Operations().ReleaseConnection(Take(12));
    // The name is read once, when the session opens, and kept in currentDatabase; reading it at a
    // later take could return a database the session had been moved to.
    EXPECT_THAT(StatementsWith("DB_NAME"), SizeIs(1));
    // The second release writes its USE although nothing had moved the session, so the return does
    // not depend on noticing a change.
    EXPECT_THAT(StatementsWith("USE "), ElementsAre("USE [other]", "USE [sales]]db]", "USE [sales]]db]"));
}

TEST_F(TargetConnectionPool, TheCommonCheckDecidesByItsFlags)
{
    ScriptConnection(12, "tgt_dsn", 2);
    const int entry = Take(12);
    Quorix::Rdbms::SessionStatement& statement = Operations().pool[entry].statement;
    auto& operations = Operations();

    odbc->On("PRINT").Warns("01000", "printed", 0);
    SQLRETURN rc = statement.ExecuteDirect("PRINT 'x'");
    // Of the flags, this call and the next differ in the second alone: true lets a result with
    // information pass, false reports it as an error.
    EXPECT_FALSE(operations.ReportOdbcError(entry, rc, "PRINT 'x'", "m\n", false, true, false, false, true));
    EXPECT_TRUE(
        operations.ReportOdbcError(entry, rc, "PRINT 'x'", "Print failed.\n", false, false, false, false, true));
    EXPECT_EQ(operations.lastErrorText, "Print failed.\n");
    EXPECT_EQ(operations.lastStatement, "PRINT 'x'");

    odbc->On("UPDATE t SET a = 1 WHERE 1 = 0").Fails("01000", "no rows", 100);
    rc = statement.ExecuteDirect("UPDATE t SET a = 1 WHERE 1 = 0");
    // Native error 100 with the fourth flag true is no error for the caller, as when an update
    // finds no rows; the diagnostic fields below are still filled, while lastStatement keeps the
    // PRINT.
    EXPECT_FALSE(operations.ReportOdbcError(entry, rc, "", "Update failed.\n", true, true, false, true, true));
    EXPECT_EQ(operations.lastReturnCode, SQL_ERROR);
    EXPECT_EQ(operations.nativeError, 100);
    EXPECT_EQ(operations.sqlState, "01000");
    EXPECT_EQ(operations.diagnosticMessage, "no rows");
    EXPECT_EQ(operations.lastStatement, "PRINT 'x'");
    // With the last flag false even a failed result, no longer excused by the fourth flag, is not
    // reported.
    EXPECT_FALSE(operations.ReportOdbcError(entry, rc, "", "unchecked", true, true, false, false, false));

    // A missing table with release on error, a lost link without it: the
    // entry is closed either way.
    odbc->On("FROM gone").Fails("S0002", "Invalid object name 'gone'", 208);
    rc = statement.ExecuteDirect("SELECT * FROM gone");
    EXPECT_TRUE(
        operations.ReportOdbcError(entry, rc, "SELECT * FROM gone", "Read failed.\n", true, true, true, false, true));
    EXPECT_EQ(operations.lastErrorText, "Read failed.\n Invalid object name 'gone'");
    EXPECT_EQ(operations.pool[entry].connectionKey, -1);

    const int next = Take(12);
    odbc->On("FROM far").Fails("08S01", "Communication link failure");
    rc = operations.pool[next].statement.ExecuteDirect("SELECT * FROM far");
    EXPECT_TRUE(
        operations.ReportOdbcError(next, rc, "SELECT * FROM far", "Read failed.\n", true, true, false, false, true));
    EXPECT_EQ(operations.pool[next].connectionKey, -1);
    // Only the three calls that returned true show their statement.
    EXPECT_THAT(View().With("ShowStatement"),
                ElementsAre("ShowStatement: PRINT 'x'", "ShowStatement: SELECT * FROM gone",
                            "ShowStatement: SELECT * FROM far"));
}

TEST_F(TargetConnectionPool, DestructionClosesEveryEntryBusyOrIdle)
{
    ScriptConnection(12, "tgt_dsn", 2);
    ScriptConnection(13, "other_dsn", 7);
    // Key 12 stays busy and key 13 goes back idle, so the destructor meets both states.
    Take(12);
    Operations().ReleaseConnection(Take(13));
    // Ends the operations object; the handle counts are read from odbc, which outlives it.
    linked.reset();
    EXPECT_EQ(odbc->OpenHandles(SQL_HANDLE_STMT), 0u);
    EXPECT_EQ(odbc->OpenHandles(SQL_HANDLE_DBC), 0u);
    EXPECT_EQ(odbc->OpenHandles(SQL_HANDLE_ENV), 0u);
}

}  // namespace
