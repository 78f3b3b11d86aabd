// The layer's exact calls and failure paths, against the scripted back end.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ExpectError.h"
#include "ScriptedRdbms.h"
#include "rdbms/CompoundDataType.h"
#include "rdbms/Connection.h"
#include "rdbms/Environment.h"
#include "rdbms/ExceptionBase.h"
#include "rdbms/RdbmsRowSet.h"
#include "rdbms/ScalarDataType.h"
#include "rdbms/Statement.h"

using namespace Quorix::Rdbms;
using Quorix::Dao::ColumnDescriptors;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;

namespace {

constexpr std::int32_t kDirect = 1;

// One result row whose descriptors point straight at its own fields. A fetch writes through those
// pointers, so the row must stay at the same address for as long as its columns are bound.
struct NameRow {
    LongDataType key;
    WStringDataType name;

    static ColumnDescriptors GetColumnDescriptors(NameRow& row)
    {
        return {{L"k", &row.key, 1, 0}, {L"name", &row.name, 16, 0}};
    }
};

// A buffer of a C type no parameter can be bound as.
class DefaultCTypeBuffer final : public BaseDataType<99, DefaultCTypeBuffer> {
public:
    // The overrides are inert because binding has to be refused on account of the C type 99,
    // before the buffer's content could matter.
    void Allocate(std::uint64_t, std::int32_t) override { }
    SQLLEN GetBufferSize() const override { return 0; }
    SQLPOINTER GetBuffer() override { return nullptr; }
    std::uint64_t GetColumnSize() const override { return 0; }
};

// Clears the shared back end before each test and opens connections against it. The tests script
// an answer, call the layer, then compare either the exception text or the recorded ODBC calls.
class ScriptedStatement : public testing::Test {
protected:
    ScriptedRdbmsBackEnd& odbc = UseScriptedRdbms();

    std::shared_ptr<IConnection> Connect(const std::wstring& user = L"user")
    {
        // The environment pointer is a temporary. The connection has to keep the environment alive
        // by itself, just as a statement made with Connect()->CreateStatement() has to keep its
        // connection alive.
        return Environment::Create(4)->CreateConnection(L"dsn", user, L"secret", kDirect);
    }
};

}  // namespace

TEST_F(ScriptedStatement, FailedConnectNamesSourceAndUserAndReason)
{
    // The single diagnostic record must appear after the summary line, with state, native error
    // and message in that order. The password "secret" has no place in the expected text; the data
    // source and the user do.
    odbc.OnCall("SQLConnectW").Fails("28000", "login failed", 7);
    ExpectError<ExceptionBase>([&] { Connect(); },
                               "ReturnCode = -1, Message = Failed to connect to the Data Source [dsn] as [user]\n"
                               "Connection Error Message: [State=28000, NativeError=7, Message=login failed]\n");
    // The connection handle is allocated before SQLConnectW is called, so a failed connect has to
    // free it again on its way out.
    EXPECT_EQ(odbc.OpenHandles(Quorix::Odbc::SQL_HANDLE_DBC), 0u);

    odbc.Reset();
    // A bare -1 comes without a diagnostic record. The message then ends after the user name, with
    // neither a record part nor a trailing line break.
    odbc.OnCall("SQLConnectW").Returns(-1);
    ExpectError<ExceptionBase>([&] { Connect(L"other"); },
                               "ReturnCode = -1, Message = Failed to connect to the Data Source [dsn] as [other]");
}

TEST_F(ScriptedStatement, ExecuteMapsReturnCodesAndStaysUsableAfterAnError)
{
    // 100 is SQL_NO_DATA, which ODBC returns for a searched DELETE or UPDATE that touched no row.
    // Execute has to report it as a result and not throw.
    odbc.On("DELETE FROM t").Returns(100);
    odbc.On("SELECT * FROM missing").Fails("42S02", "Invalid object name 'missing'.", 208);
    const auto statement = Connect()->CreateStatement();

    EXPECT_EQ(statement->Execute(L"DELETE FROM t WHERE 1 = 0;"), StatementResult::NoData);
    ExpectError<ExceptionBase>([&] { statement->Execute(L"SELECT * FROM missing"); },
                               "ReturnCode = -1, Message = Execution of a SQL statement returned an error\n\n"
                               "[State=42S02, NativeError=208, Message=Invalid object name 'missing'.]");
    // The same statement is used after the exception, so the failed execution must leave it in a
    // state where closing the cursor and executing again work.
    EXPECT_EQ(statement->Execute(L"SELECT 1"), StatementResult::Success);
    EXPECT_THAT(odbc.Statements(), ElementsAre("DELETE FROM t WHERE 1 = 0;", "SELECT * FROM missing", "SELECT 1"));
}

TEST_F(ScriptedStatement, CallbackSeesEachTextBeforeTheCursorCloses)
{
    odbc.On("bad").Fails("42000", "syntax");
    const auto statement = Connect()->CreateStatement();
    std::vector<std::pair<std::wstring, std::size_t>> seen;  // text and back-end calls made before
    // The trace size taken inside the callback shows when it runs. For the first text it equals
    // the count taken before Execute, so the callback comes ahead of even the cursor close.
    statement->SetExecuteCallback([&](const std::wstring& sql) { seen.emplace_back(sql, odbc.Trace().size()); });
    const std::size_t before = odbc.Trace().size();
    statement->Execute(L"good");
    EXPECT_THROW(statement->Execute(L"bad"), ExceptionBase);
    // An empty callback switches the notification off: "quiet" must not be added to the list. The
    // failing text before it was recorded, since the callback runs before the outcome is known.
    statement->SetExecuteCallback({});
    statement->Execute(L"quiet");
    // Each Execute closes the cursor, then executes: two calls.
    EXPECT_EQ(seen, (std::vector<std::pair<std::wstring, std::size_t>> {{L"good", before}, {L"bad", before + 2}}));
}

TEST_F(ScriptedStatement, LongDiagnosticIsKeptCutAndLaterRecordsFollow)
{
    // The first message is longer than the layer keeps: of 1500 characters 1023 remain, which with
    // a terminating null makes 1024. Truncation is not the end of the records, so reading must go
    // on and find the second one whole.
    odbc.On("SELECT").Fails("HY000", std::string(1500, 'x'), 1).Diagnostic("01000", "second reason", 2);
    const auto statement = Connect()->CreateStatement();
    try {
        statement->Execute(L"SELECT 1");
        FAIL() << "no error";
    } catch (const ExceptionBase& error) {
        ASSERT_EQ(error.GetRecords().size(), 2u);
        EXPECT_EQ(error.GetRecords()[0].message, std::wstring(1023, L'x'));
        EXPECT_EQ(error.GetRecords()[1].SqlState(), L"01000");
        EXPECT_THAT(error.what(), HasSubstr("[State=01000, NativeError=2, Message=second reason]"));
    }
}

TEST_F(ScriptedStatement, RowCount)
{
    // The three counts cover the three outcomes: -1 means the driver does not know and gives
    // nullopt, 3 passes through, and 0x100000005, which is 4294967296 + 5, comes back as its low
    // 32 bits, 5.
    odbc.On("UPDATE a").RowCount(-1);
    odbc.On("UPDATE b").RowCount(0x100000005LL);
    odbc.On("UPDATE c").RowCount(3);
    const auto statement = Connect()->CreateStatement();
    statement->Execute(L"UPDATE a");
    EXPECT_EQ(statement->GetRowCount(), std::nullopt);
    statement->Execute(L"UPDATE b");
    EXPECT_EQ(statement->GetRowCount(), 5);
    statement->Execute(L"UPDATE c");
    EXPECT_EQ(statement->GetRowCount(), 3);
}

TEST_F(ScriptedStatement, BindColumnsNamesTheColumnThatFailed)
{
    // The trace writes the column number and then the C type, as in "SQLBindCol 2 -8", so "2 "
    // picks the second column while the first still binds.
    odbc.OnCall("SQLBindCol", "2 ").Fails("HY003", "bad type");
    const auto statement = Connect()->CreateStatement();
    NameRow row;
    ExpectError<ExceptionBase>([&] { statement->BindColumns(NameRow::GetColumnDescriptors(row)); },
                               "ReturnCode = -1, Message = Failed to bind the column [name][2] to a statement handle"
                               "\n\n[State=HY003, NativeError=0, Message=bad type]");
    // SQLFreeStmt with option 2 is SQL_UNBIND, which drops earlier bindings. The C types are -16
    // for the long key (SQL_C_SLONG) and -8 for the wide name (SQL_C_WCHAR). IsSupersetOf
    // tolerates other calls and does not check the order.
    EXPECT_THAT(odbc.Trace(), IsSupersetOf({"SQLFreeStmt 2", "SQLBindCol 1 -16", "SQLBindCol 2 -8"}));
}

TEST_F(ScriptedStatement, BindParametersTypes)
{
    const auto statement = Connect()->CreateStatement();
    WStringDataType text;
    AssignWString(text, L"abc");
    LongDataType number;
    number.SetValue(7);
    // Without an SQL type the layer derives one from the C type: -8 gives -9 (SQL_WVARCHAR) and
    // -16 gives 4 (SQL_INTEGER). The explicit -10 of the third parameter is passed on unchanged.
    // The texts are bound with size 3, the length of "abc", and not with the 10 of the descriptor.
    statement->BindParameters({{Quorix::Odbc::SQL_PARAM_INPUT, std::nullopt, &text, 10, 0},
                               {Quorix::Odbc::SQL_PARAM_INPUT, std::nullopt, &number, 1, 0},
                               {Quorix::Odbc::SQL_PARAM_INPUT, -10, &text, 10, 0}});
    EXPECT_THAT(odbc.Trace(),
                IsSupersetOf({HasSubstr("SQLBindParameter 1 1 -8 -9 3"), HasSubstr("SQLBindParameter 2 1 -16 4 0"),
                              HasSubstr("SQLBindParameter 3 1 -8 -10 3")}));

    // An SQL type is given this time, yet binding still has to fail because the C type 99 is
    // unknown. The error is a plain runtime_error, as no ODBC call has failed and there is no
    // return code to report.
    DefaultCTypeBuffer unmapped;
    ExpectError<std::runtime_error>(
        [&] {
            statement->BindParameters({{Quorix::Odbc::SQL_PARAM_INPUT, 4, &unmapped, 1, 0}});
        },
        "Unexpected SQL_C_XXX datatype used");

    odbc.OnCall("SQLBindParameter").Fails("HY105", "bad kind");
    ExpectError<ExceptionBase>(
        [&] {
            statement->BindParameters({{Quorix::Odbc::SQL_PARAM_INPUT, std::nullopt, &number, 1, 0}});
        },
        "ReturnCode = -1, Message = Failed to bind the parameter [1] to a statement handle\n\n"
        "[State=HY105, NativeError=0, Message=bad kind]");
}

TEST_F(ScriptedStatement, FetchFailureAndEndOfData)
{
    odbc.On("SELECT").Columns({"k", "name"}).Rows({{1, "one"}});
    const auto statement = Connect()->CreateStatement();
    statement->Execute(L"SELECT k, name FROM t");
    EXPECT_EQ(statement->GetResultColumnCount(), 2);
    EXPECT_EQ(statement->Fetch(), StatementResult::Success);
    // Running out of rows is an ordinary result. A caller's loop ends on NoData, while a lost
    // link, scripted next, must throw so that it cannot be taken for the end of the data.
    EXPECT_EQ(statement->Fetch(), StatementResult::NoData);

    odbc.OnCall("SQLFetch").Fails("08S01", "link lost");
    ExpectError<ExceptionBase>([&] { statement->Fetch(); },
                               "ReturnCode = -1, Message = Fetching results from the Server returned an error\n\n"
                               "[State=08S01, NativeError=0, Message=link lost]");
}

TEST_F(ScriptedStatement, LastErrorReadsTheNextRecord)
{
    odbc.On("SELECT").Fails("42S22", "no such column", 207);
    const auto statement = Connect()->CreateStatement();
    EXPECT_THROW(statement->Execute(L"SELECT nope"), ExceptionBase);
    // The diagnostic is still readable after Execute has thrown: GetLastError gives the same
    // state, native error and message that were scripted.
    const ErrorRecord error = statement->GetLastError();
    EXPECT_EQ(error.nativeError, 207);
    EXPECT_EQ(error.message, L"no such column");
    EXPECT_EQ(std::u16string(error.sqlState.data()), u"42S22");
}

TEST_F(ScriptedStatement, MissingHandlesAreReportedNotCrashed)
{
    const auto environment = Environment::Create(1);
    // This handle value was not obtained from the back end, so calls on it answer -2,
    // SQL_INVALID_HANDLE. Such a handle has no diagnostics either, which is why the expected
    // messages end after the summary.
    const auto orphan = Connection::Attach(reinterpret_cast<SQLHDBC>(0x7fffffff), environment);
    ExpectError<ExceptionBase>([&] { orphan->GetDbmsName(); },
                               "ReturnCode = -2, Message = Unable to retrieve connection information");
    ExpectError<ExceptionBase>([&] { orphan->CreateStatement(); },
                               "ReturnCode = -2, Message = Failed to allocate a new SQL Statement handle");
    // Null owners are refused in the constructors, before any ODBC call is made, with a
    // runtime_error instead of an ODBC return code.
    ExpectError<std::runtime_error>([] { Statement statement(nullptr); },
                                    "Invalid connection object passed to Statement constructor");
    ExpectError<std::runtime_error>([] { Connection connection(nullptr, L"d", L"u", L"p", kDirect); },
                                    "Invalid environment object passed to Connection constructor");
}

TEST_F(ScriptedStatement, InfoTextsAndOddByteCount)
{
    odbc.SetInfo(Quorix::Odbc::SQL_DBMS_NAME, std::string("Oracle"));
    odbc.SetInfo(Quorix::Odbc::SQL_DBMS_VER, std::string("19.0"));
    odbc.SetInfo(Quorix::Odbc::SQL_DRIVER_NAME, std::string("IBM bridge"));
    odbc.SetInfo(Quorix::Odbc::SQL_SERVER_NAME, std::string("h\u00f6st"));
    const auto connection = Connect();
    EXPECT_EQ(connection->GetServerName(), L"h\u00f6st");
    // One connection can yield several kinds, and the vector comparison fixes their order too.
    EXPECT_EQ(connection->GetDatabaseKinds(), (std::vector<std::int32_t> {5, 3}));

    // Wide text uses two bytes per unit, so 5 bytes cannot be a whole string. The driver call
    // itself succeeded, hence ReturnCode = 0 in an error raised by the layer's own check.
    odbc.infoByteCount = 5;
    ExpectError<ExceptionBase>([&] { connection->GetDbmsName(); },
                               "ReturnCode = 0, Message = Uneven number of bytes returned for wide character string");

    // The override has to go first; otherwise the odd count could cause the exception below in
    // place of the scripted failure. 18 is SQL_DBMS_VER, so a failing version query alone is
    // enough to make GetDatabaseKinds throw.
    odbc.infoByteCount.reset();
    odbc.OnCall("SQLGetInfoW", "18").Fails("HYC00", "not supported");
    EXPECT_THROW(connection->GetDatabaseKinds(), ExceptionBase);
}

TEST_F(ScriptedStatement, AttachedObjectsLeaveTheirHandlesAlone)
{
    const auto owner = Environment::Create(1);
    const auto connection = std::dynamic_pointer_cast<Connection>(Connect());
    ASSERT_TRUE(connection);
    const auto environment = std::dynamic_pointer_cast<Environment>(connection->GetEnvironment());
    {
        // Both objects wrap handles that belong to others and are destroyed at the end of this
        // block. If either freed what it wraps, the connection would be gone from the count and
        // the query after it would fail.
        const auto attachedEnvironment = Environment::Attach(environment->GetHandle(), 1);
        const auto attached = Connection::Attach(connection->GetHandle(), attachedEnvironment);
    }
    EXPECT_EQ(odbc.OpenHandles(Quorix::Odbc::SQL_HANDLE_DBC), 1u);
    EXPECT_NO_THROW(connection->GetDbmsName());
}

TEST_F(ScriptedStatement, OlderRowSetLeavesTheNewerCursorAlone)
{
    odbc.On("FROM first").Columns({"k", "name"}).Rows({{1, "a"}});
    odbc.On("FROM second").Columns({"k", "name"}).Rows({{10, "x"}, {20, "y"}});
    const auto statement = Connect()->CreateStatement();

    statement->Execute(L"SELECT k, name FROM first");
    // Held by unique_ptr so that the test can choose the moment of destruction, which has to come
    // after the second row set was opened on the same statement.
    auto older = std::make_unique<Quorix::Dao::RowSet<NameRow>>(Quorix::Dao::OpenRowSet<NameRow>(statement));
    statement->Execute(L"SELECT k, name FROM second");
    const auto newer = Quorix::Dao::OpenRowSet<NameRow>(statement);
    // Closing the cursor or unbinding columns here would hit the newer row set, since both share
    // one statement handle. The loop below would then miss "x" and "y".
    older.reset();

    std::vector<std::wstring> names;
    for (const NameRow& row : newer)
        names.push_back(ToWString(row.name));
    EXPECT_EQ(names, (std::vector<std::wstring> {L"x", L"y"}));
}

TEST_F(ScriptedStatement, DestroyedRowSetClosesItsCursor)
{
    odbc.On("SELECT").Columns({"k", "name"}).Rows({{1, "a"}, {2, "b"}});
    const auto statement = Connect()->CreateStatement();
    statement->Execute(L"SELECT k, name FROM t");
    auto rows = std::make_unique<Quorix::Dao::RowSet<NameRow>>(Quorix::Dao::OpenRowSet<NameRow>(statement));
    // Marks the end of the calls made by executing and opening, so that the slice below holds just
    // what the destructor does.
    const std::size_t before = odbc.Trace().size();
    rows.reset();
    const auto trace = odbc.Trace();
    // Option 0 is SQL_CLOSE and option 2 SQL_UNBIND. The unbinding matters as much as the close: a
    // later fetch on the statement would otherwise write into a row that no longer exists.
    EXPECT_THAT(std::vector<std::string>(trace.begin() + before, trace.end()),
                ElementsAre("SQLFreeStmt 0", "SQLFreeStmt 2"));
}
