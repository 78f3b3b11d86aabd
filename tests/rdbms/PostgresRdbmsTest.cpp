// The layer against a real PostgreSQL server through psqlODBC and the
// driver manager.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ExpectError.h"
#include "rdbms/CompoundDataType.h"
#include "rdbms/Connection.h"
#include "rdbms/Environment.h"
#include "rdbms/ExceptionBase.h"
#include "rdbms/IStatement.h"
#include "rdbms/PooledConnection.h"
#include "rdbms/RdbmsRowSet.h"
#include "rdbms/ScalarDataType.h"
#include "rdbms/SessionHandles.h"
#include "rdbms/Transaction.h"
#include "rdbms/TransformRowSet.h"
#include "tests/fixtures/OdbcFixture.h"
#include "tests/fixtures/WaitFor.h"

using namespace Quorix::Rdbms;
using namespace Quorix::Dao;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

constexpr std::int32_t kDirect = 1;

struct ValueRow {
    LongDataType key;
    TimestampDataType stamp;
    WStringDataType name;

    // The descriptors point into the given row, so it must stay where it is while bound. Their
    // order matches the SELECT lists used with this row.
    static ColumnDescriptors GetColumnDescriptors(ValueRow& row)
    {
        return {{L"k", &row.key, 1, 0}, {L"stamp", &row.stamp, 1, 0}, {L"name", &row.name, 10, 0}};
    }
    std::wstring GetName() const { return ToWString(name); }
};

// For queries that yield a single integer column, which they alias as n.
struct NumberRow {
    LongDataType number;
    static ColumnDescriptors GetColumnDescriptors(NumberRow& row) { return {{L"n", &row.number, 1, 0}}; }
};

class Postgres : public testing::Test {
protected:
    // Test programs run in parallel on one server: each process has tables of
    // its own.
    static void SetUpTestSuite()
    {
        // Comes before Run, which opens the first connection.
        qxtest::UseOdbcFixture();
        // The names probe the width of 10 in ValueRow: row 3 fills it exactly, row 5 is one
        // character over, row 4 leaves ASCII, and row 2 is NULL in everything but its key.
        Run({L"CREATE TABLE " + Values() + L" (k int, stamp timestamp, name text)",
             L"INSERT INTO " + Values() +
                 L" VALUES (1, '2024-01-31 12:34:56.5', 'abc'), (2, NULL, NULL), "
                 L"(3, '1999-12-31 23:59:59', 'exactly10!'), (4, NULL, 'h\u00e9llo \u20ac'), (5, NULL, 'eleven char')",
             L"CREATE TABLE " + Params() + L" (n int, t text)"});
    }
    static void TearDownTestSuite() { Run({L"DROP TABLE " + Values(), L"DROP TABLE " + Params()}); }

    // The process id stays the same for the whole run, so set-up, tests and tear-down arrive at
    // the same name.
    static std::wstring Values() { return L"rdbms_values_" + std::to_wstring(getpid()); }
    static std::wstring Params() { return L"rdbms_params_" + std::to_wstring(getpid()); }

    // Each call makes an environment of its own, so two calls give two separate server sessions;
    // tests use the second as an outside observer. The environment pointer is dropped on return
    // and the connection has to work without it.
    static std::shared_ptr<IConnection> Connect(std::uint64_t poolCapacity = 2)
    {
        return Environment::Create(poolCapacity)->CreateConnection(L"qx_pg", L"qxadmin", L"", kDirect);
    }
    static void Run(const std::vector<std::wstring>& statements)
    {
        const auto statement = Connect()->CreateStatement();
        for (const auto& sql : statements)
            statement->Execute(sql);
    }
    // The query must yield exactly one row: value() throws when there is none, and ToOptionalRow
    // throws when there is more than one.
    static std::int32_t Number(const std::shared_ptr<IStatement>& statement, const std::wstring& sql)
    {
        statement->Execute(sql);
        return ToOptionalRow(OpenRowSet<NumberRow>(statement)).value().number.GetValue();
    }
};

}  // namespace

TEST_F(Postgres, TypedRowsWithNullsWidthsAndTruncation)
{
    const auto statement = Connect()->CreateStatement();
    statement->Execute(L"SELECT k, stamp, name FROM " + Values() + L" ORDER BY k");
    EXPECT_EQ(statement->GetResultColumnCount(), 3);
    const auto rows = OpenRowSet<ValueRow>(statement);

    // An opened set already stands on its first row, so no MoveNext is needed before this. The
    // reference is into the set's own row, so its values are checked before MoveNext fetches the
    // next one.
    const ValueRow& first = rows->GetRow();
    EXPECT_EQ(first.key.GetValue(), 1);
    const TIMESTAMP_STRUCT& stamp = first.stamp.GetValue();
    EXPECT_EQ((std::vector<int> {stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second}),
              (std::vector<int> {2024, 1, 31, 12, 34, 56}));
    // ODBC counts the fraction in billionths of a second, so the .5 in the inserted stamp is
    // 500000000.
    EXPECT_EQ(stamp.fraction, 500000000u);
    EXPECT_EQ(first.GetName(), L"abc");

    rows->MoveNext();
    EXPECT_TRUE(rows->GetRow().stamp.IsNull());
    EXPECT_TRUE(rows->GetRow().name.IsNull());
    // GetName turns NULL into an empty string, so only IsNull can tell a NULL name from an empty
    // one.
    EXPECT_EQ(rows->GetRow().GetName(), L"");

    rows->MoveNext();
    EXPECT_EQ(rows->GetRow().GetName(), L"exactly10!");

    rows->MoveNext();
    EXPECT_EQ(rows->GetRow().GetName(), L"h\u00e9llo \u20ac");

    // Longer than its width: the row is there, its text is not silently cut.
    rows->MoveNext();
    // An assertion rather than an expectation, because the checks below need a current row.
    ASSERT_FALSE(rows->IsEnd());
    EXPECT_EQ(rows->GetRow().key.GetValue(), 5);
    // Only the column that was cut refuses to be read; the key of the same row has just been read
    // normally.
    ExpectError<std::logic_error>([&] { rows->GetRow().GetName(); }, "Data is not valid");

    rows->MoveNext();
    EXPECT_TRUE(rows->IsEnd());
    // IsEmpty tells whether the set ever had a row, not whether any are left.
    EXPECT_FALSE(rows->IsEmpty());
    // The set is still alive and holds its cursor, so a further fetch reports no data instead of
    // throwing.
    EXPECT_EQ(statement->Fetch(), StatementResult::NoData);
}

TEST_F(Postgres, IteratorsAndTransformsWalkEveryRowOnce)
{
    const auto statement = Connect()->CreateStatement();
    statement->Execute(L"SELECT k, stamp, name FROM " + Values() + L" WHERE k <= 3 ORDER BY k");
    std::vector<std::int32_t> keys;
    for (const ValueRow& row : OpenRowSet<ValueRow>(statement))
        keys.push_back(row.key.GetValue());
    EXPECT_EQ(keys, (std::vector<std::int32_t> {1, 2, 3}));

    statement->Execute(L"SELECT k, stamp, name FROM " + Values() + L" WHERE k <= 3 ORDER BY k");
    std::vector<std::wstring> names;
    // The pointer to the source set is a temporary, so the transformed set must keep the source
    // alive for as long as the loop runs.
    for (const std::wstring& name :
         TransformRowSet(std::shared_ptr<IRowSet<ValueRow>>(OpenRowSet<ValueRow>(statement)), &ValueRow::GetName))
        names.push_back(name);
    // The NULL name of row 2 still gives an element, so the values stay in step with the rows.
    EXPECT_EQ(names, (std::vector<std::wstring> {L"abc", L"", L"exactly10!"}));

    statement->Execute(L"SELECT k, stamp, name FROM " + Values() + L" WHERE k < 0");
    const auto none = OpenRowSet<ValueRow>(statement);
    EXPECT_TRUE(none->IsEnd() && none->IsEmpty());
    EXPECT_FALSE(ToOptionalRow(none).has_value());
}

TEST_F(Postgres, ServerErrorCarriesItsSqlStateAndTheStatementStaysUsable)
{
    const auto statement = Connect()->CreateStatement();
    try {
        statement->Execute(L"SELECT * FROM rdbms_no_such_table");
        FAIL() << "no error";
    } catch (const ExceptionBase& error) {
        // The expected prefix stops at NativeError=, which leaves the driver's own number open.
        // State 42P01 is PostgreSQL's code for an undefined table.
        EXPECT_THAT(error.what(),
                    StartsWith("ReturnCode = -1, Message = Execution of a SQL statement returned an error"
                               "\n\n[State=42P01, NativeError="));
        EXPECT_THAT(error.what(), HasSubstr("rdbms_no_such_table"));
    }
    // The same statement is used again on purpose: the failed Execute must not leave it in a state
    // that blocks the next one.
    EXPECT_EQ(Number(statement, L"SELECT 7 AS n"), 7);
}

TEST_F(Postgres, FailedConnectExplainsWhyAndHidesThePassword)
{
    try {
        Environment::Create(1)->CreateConnection(L"rdbms_no_such_dsn", L"qxadmin", L"hunter2", kDirect);
        FAIL() << "no error";
    } catch (const ExceptionBase& error) {
        // IM002 is the driver manager's state for an unknown data source, so this fails before any
        // server is contacted. The data source and the user name belong in the message, the
        // password does not.
        EXPECT_THAT(error.what(),
                    HasSubstr("Message = Failed to connect to the Data Source [rdbms_no_such_dsn] as "
                              "[qxadmin]\nConnection Error Message: [State=IM002"));
        EXPECT_THAT(error.what(), Not(HasSubstr("hunter2")));
    }
}

TEST_F(Postgres, ParametersRowCountsAndDriverTexts)
{
    const auto connection = Connect();
    const auto statement = connection->CreateStatement();

    LongDataType number;
    WStringDataType text;
    // The two objects are bound once and Execute reads whatever they hold at that moment, so the
    // loop changes only their values. They must live as long as the statement is executed with
    // them.
    statement->BindParameters({{Quorix::Odbc::SQL_PARAM_INPUT, std::nullopt, &number, 1, 0},
                               {Quorix::Odbc::SQL_PARAM_INPUT, std::nullopt, &text, 20, 0}});
    for (const auto& [n, t] : {std::pair {1, L"one"}, std::pair {2, L"tw\u00f6"}}) {
        number.SetValue(n);
        AssignWString(text, t);
        statement->Execute(L"INSERT INTO " + Params() + L" VALUES (?, ?)");
    }
    const auto check = connection->CreateStatement();
    // The comparison with literals happens on the server, so a parameter whose accented letter
    // arrived garbled would bring the count down to 1.
    EXPECT_EQ(Number(check, L"SELECT count(*)::int AS n FROM " + Params() + L" WHERE t IN ('one', 'tw\u00f6')"), 2);

    check->Execute(L"UPDATE " + Params() + L" SET n = n + 1");
    // Two is right because the table belongs to this process and only this test inserts into it.
    EXPECT_EQ(check->GetRowCount(), 2);

    EXPECT_EQ(connection->GetDbmsName(), L"PostgreSQL");
    EXPECT_EQ(connection->GetDatabaseName(), L"postgres");
    EXPECT_TRUE(connection->GetDatabaseKinds().empty());
}

TEST_F(Postgres, RowSetReleasesOnlyWhatItStillHolds)
{
    const auto statement = Connect()->CreateStatement();
    statement->Execute(L"SELECT k AS n FROM " + Values() + L" WHERE k = 1");
    // Held through a pointer so that it can be destroyed in the middle of the test, after the
    // statement has moved on to another result.
    auto older = std::make_unique<RowSet<NumberRow>>(OpenRowSet<NumberRow>(statement));
    statement->Execute(L"SELECT k AS n FROM " + Values() + L" WHERE k IN (2, 3) ORDER BY k");
    const auto newer = OpenRowSet<NumberRow>(statement);
    // The older set's claim is out of date by now. If its destructor closed the cursor or unbound
    // the columns anyway, the newer set could not go on to deliver 3.
    older.reset();
    EXPECT_EQ(newer->GetRow().number.GetValue(), 2);
    newer->MoveNext();
    EXPECT_EQ(newer->GetRow().number.GetValue(), 3);

    // Its own cursor it does close: fetching on without a new Execute fails.
    statement->Execute(L"SELECT k AS n FROM " + Values() + L" ORDER BY k");
    {
        const auto rows = OpenRowSet<NumberRow>(statement);
    }
    // The set was destroyed without being read to its end, so an error here, rather than a row,
    // shows that its cursor was closed.
    EXPECT_THROW(statement->Fetch(), ExceptionBase);
}

TEST_F(Postgres, PoolLendsWorkingPairsAndDisconnectsThemWithItsEnvironment)
{
    // Has an environment of its own, because it must still be able to ask the server after the
    // pool's environment has gone.
    const auto observer = Connect()->CreateStatement();
    std::int32_t backend = 0;
    {
        const auto environment = Environment::Create(2);
        auto first = std::make_unique<PooledConnection>(
            environment->AcquirePooledConnection(L"qx_pg", L"qxadmin", L"", kDirect));
        const auto second = environment->AcquirePooledConnection(L"qx_pg", L"qxadmin", L"", kDirect);
        backend = Number(first->GetStatement(), L"SELECT pg_backend_pid() AS n");
        EXPECT_NE(Number(second.GetStatement(), L"SELECT pg_backend_pid() AS n"), backend);
        // Both pairs are lent, so a third request fails at once instead of waiting for one to come
        // back.
        ExpectError<std::runtime_error>(
            [&] { environment->AcquirePooledConnection(L"qx_pg", L"qxadmin", L"", kDirect); },
            "Connection statement pool is exhausted");

        first.reset();
        const auto again = environment->AcquirePooledConnection(L"qx_pg", L"qxadmin", L"", kDirect);
        // The same backend process id means the same server session was lent again, not a new
        // connection opened.
        EXPECT_EQ(Number(again.GetStatement(), L"SELECT pg_backend_pid() AS n"), backend);
    }
    // The server sees the pooled session end once the environment is gone.
    const std::wstring alive =
        L"SELECT count(*)::int AS n FROM pg_stat_activity WHERE pid = " + std::to_wstring(backend);
    // The server removes a session from pg_stat_activity a little after the client disconnects, so
    // the check polls rather than asking once.
    EXPECT_TRUE(qxtest::WaitFor("the pooled session's end", [&] { return Number(observer, alive) == 0; }));
}

TEST_F(Postgres, TransactionKeepsAllOrNothingAndJoinsAnOpenOne)
{
    const auto connection = Connect();
    const auto statement = connection->CreateStatement();
    // A separate session sees only committed rows, which is what lets the counts below tell a
    // commit from a rollback.
    const auto observer = Connect()->CreateStatement();
    const std::wstring table = L"rdbms_tx_" + std::to_wstring(getpid());
    statement->Execute(L"CREATE TABLE " + table + L" (n int)");
    const std::wstring count = L"SELECT count(*)::int AS n FROM " + table;

    {
        Transaction transaction(*connection);
        statement->Execute(L"INSERT INTO " + table + L" VALUES (1)");
        EXPECT_EQ(Number(observer, count), 0) << "not visible before the commit";
        transaction.Commit();
    }
    EXPECT_EQ(Number(observer, count), 1);
    EXPECT_FALSE(connection->InTransaction());

    // The second insert throws, so Commit is skipped and the destructor of the transaction rolls
    // back before the handler runs. If nothing threw, the commit would make the count below 2.
    try {
        Transaction transaction(*connection);
        statement->Execute(L"INSERT INTO " + table + L" VALUES (2)");
        statement->Execute(L"INSERT INTO rdbms_no_such_table VALUES (3)");
        transaction.Commit();
    } catch (const ExceptionBase&) {
    }
    EXPECT_EQ(Number(observer, count), 1) << "the first insert went with the failed second";

    // The transaction is opened on the connection itself, so the guard below finds one in progress
    // and joins it. Its Commit must leave the ending to the opener, whose EndTransaction(false)
    // then takes row 4 away.
    connection->BeginTransaction();
    {
        Transaction joined(*connection);
        statement->Execute(L"INSERT INTO " + table + L" VALUES (4)");
        joined.Commit();
    }
    EXPECT_TRUE(connection->InTransaction()) << "a joined transaction is the opener's to end";
    connection->EndTransaction(false);
    EXPECT_EQ(Number(observer, count), 1);

    statement->Execute(L"INSERT INTO " + table + L" VALUES (5)");
    // The table now holds 1 and 5: rows 2 and 4 were rolled back, and 5 is visible at once without
    // a commit.
    EXPECT_EQ(Number(observer, count), 2) << "autocommit is on again";
    statement->Execute(L"DROP TABLE " + table);
}

// The narrow road through the real driver manager and psqlODBC: whatever the
// process locale (this program sets none, so it is "C"), text goes in and
// comes back as the same UTF-8, four-byte characters included.
TEST_F(Postgres, SessionTextReachesTheServerExactlyInAnyLocale)
{
    // Spelled as bytes so that the encoding of the source does not matter. It is 14 bytes long but
    // 8 characters.
    const std::string text = "J\xC3\xB6rg \xE2\x82\xAC \xF0\x9F\x98\x80";  // o-umlaut, euro, grinning face
    // Declared before the statement so that it is destroyed after it; a statement handle belongs
    // to its connection.
    Session session;
    ASSERT_EQ(session.Allocate(), Quorix::Odbc::SQL_SUCCESS);
    ASSERT_TRUE(Quorix::Odbc::SQL_SUCCEEDED(session.connection.Connect("qx_pg", "qxadmin", "", kDirect)));
    SessionStatement statement;
    ASSERT_EQ(statement.Allocate(session.connection), Quorix::Odbc::SQL_SUCCESS);
    const std::string table = "rdbms_session_text_" + std::to_string(getpid());
    // A temporary table ends with its session, so nothing has to be dropped.
    ASSERT_TRUE(Quorix::Odbc::SQL_SUCCEEDED(statement.ExecuteDirect("CREATE TEMP TABLE " + table + " (t text)")));
    ASSERT_TRUE(
        Quorix::Odbc::SQL_SUCCEEDED(statement.ExecuteDirect("INSERT INTO " + table + " VALUES ('" + text + "')")));

    char read[64] = {};
    Quorix::Odbc::SQLINTEGER characters = 0;
    Quorix::Odbc::SQLLEN readLength = 0, charactersIndicator = 0;
    // The text travels twice here, once in the condition and once in the result. A row comes back
    // only if the server reads the condition as the value it stored.
    ASSERT_TRUE(Quorix::Odbc::SQL_SUCCEEDED(
        statement.ExecuteDirect("SELECT t, char_length(t) FROM " + table + " WHERE t = '" + text + "'")));
    statement.BindColumn(1, Quorix::Odbc::SQL_C_CHAR, read, sizeof read, &readLength);
    statement.BindColumn(2, Quorix::Odbc::SQL_C_SLONG, &characters, sizeof characters, &charactersIndicator);
    ASSERT_EQ(statement.Fetch(), Quorix::Odbc::SQL_SUCCESS);
    EXPECT_EQ(std::string(read), text);
    EXPECT_EQ(characters, 8);  // the server holds eight characters, not their bytes as Latin-1

    // Just one row was fetched, so the cursor is still open, and ODBC refuses to execute on a
    // statement with an open cursor. Unbind detaches the local buffers.
    statement.CloseCursor();
    statement.Unbind();
    // Used as a quoted table name, the text returns inside the server's error message, which
    // covers the path of diagnostics as well as that of data.
    EXPECT_EQ(statement.ExecuteDirect("SELECT * FROM \"" + text + "\""), Quorix::Odbc::SQL_ERROR);
    EXPECT_THAT(statement.Error().message, HasSubstr(text));
}
