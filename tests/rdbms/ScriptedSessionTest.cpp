// The session objects of the narrow road: who frees what, in which order,
// and the one error they read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ScriptedRdbms.h"
#include "rdbms/SessionHandles.h"

using namespace Quorix::Rdbms;
using namespace Quorix::Odbc;
using qxtest::Null;
using testing::ElementsAre;
using testing::StartsWith;

namespace {

// Reduces a trace to the names of its freeing calls, in call order. Everything from the first
// space on is dropped, so "SQLFreeStmt 1" becomes "SQLFreeStmt"; an entry without a space is kept
// whole because find then gives npos.
std::vector<std::string> FreeCalls(const std::vector<std::string>& trace)
{
    std::vector<std::string> frees;
    for (const std::string& call : trace)
        if (call.starts_with("SQLFree") || call.starts_with("SQLDisconnect"))
            frees.push_back(call.substr(0, call.find(' ')));
    return frees;
}

TEST(ScriptedSession, HandlesAreFreedOnceInsideOut)
{
    ScriptedRdbmsBackEnd& odbc = UseScriptedRdbms();
    {
        // The block bounds the lifetimes: the session's destructor has to run before the trace is
        // examined below, or the disconnect and the last two frees would be absent from it.
        Session moved;
        ASSERT_EQ(moved.Allocate(), SQL_SUCCESS);
        ASSERT_EQ(moved.connection.Connect("qx_dsn", "user", "secret", 1), SQL_SUCCESS);
        // From here two objects have held the same handles. The emptied source must free nothing
        // when it is destroyed, otherwise the disconnect and the frees would show up twice in the
        // trace.
        Session session = std::move(moved);
        EXPECT_FALSE(moved.connection.Allocated());
        SessionStatement statement;
        ASSERT_EQ(statement.Allocate(session.connection), SQL_SUCCESS);
        SessionStatement kept = std::move(statement);
        EXPECT_FALSE(statement.Allocated());
        EXPECT_EQ(kept.ExecuteDirect("SELECT 1"), SQL_SUCCESS);
        // The explicit drop accounts for the single SQLFreeStmt at the head of the expected list.
        // The destructors of both statement objects run afterwards and must not add another, and
        // the connection has to survive the drop.
        kept.Drop();
        EXPECT_TRUE(session.connection.Allocated());
    }
    // ElementsAre checks order as well as count: statement, then disconnect, then connection, then
    // environment. ODBC requires this order, since a handle cannot be freed while those allocated
    // under it are still in use.
    EXPECT_THAT(FreeCalls(odbc.Trace()), ElementsAre("SQLFreeStmt", "SQLDisconnect", "SQLFreeConnect", "SQLFreeEnv"));
    for (SQLSMALLINT kind : {SQL_HANDLE_ENV, SQL_HANDLE_DBC, SQL_HANDLE_STMT})
        EXPECT_EQ(odbc.OpenHandles(kind), 0u);
}

TEST(ScriptedSession, AFailedCallReadsOneErrorWithItsStatement)
{
    ScriptedRdbmsBackEnd& odbc = UseScriptedRdbms();
    odbc.On("FROM missing").Fails("42S02", "Invalid object name 'missing'", 208);
    Session session;
    ASSERT_EQ(session.Allocate(), SQL_SUCCESS);
    ASSERT_EQ(session.connection.Connect("qx_dsn", "user", "", 1), SQL_SUCCESS);
    SessionStatement statement;
    ASSERT_EQ(statement.Allocate(session.connection), SQL_SUCCESS);

    EXPECT_EQ(statement.ExecuteDirect("SELECT a FROM missing"), SQL_ERROR);
    const SessionError error = statement.Error();
    EXPECT_TRUE(error.Read());
    EXPECT_EQ(error.state, "42S02");
    EXPECT_EQ(error.nativeError, 208);
    EXPECT_THAT(error.message, testing::HasSubstr("Invalid object name 'missing'"));
    // The error carries the SQL text that was run, so a caller can log it without keeping its own
    // copy.
    EXPECT_EQ(error.statement, "SELECT a FROM missing");

    // The record was consumed: a second read finds nothing and says so.
    const SessionError none = statement.Error();
    EXPECT_FALSE(none.Read());
    EXPECT_EQ(none.state, "");
    EXPECT_EQ(none.message, "");
}

TEST(ScriptedSession, ALongMessageIsCutToTheCapacityAsked)
{
    ScriptedRdbmsBackEnd& odbc = UseScriptedRdbms();
    // The failure is tied to the call itself, not to a SQL text, because connecting runs no
    // statement. It carries a 600-character message to exceed the capacity asked for below.
    odbc.OnCall("SQLConnectW").Fails("08001", std::string(600, 'x'));
    Session session;
    ASSERT_EQ(session.Allocate(), SQL_SUCCESS);
    EXPECT_EQ(session.connection.Connect("qx_dsn", "user", "", 1), SQL_ERROR);
    const SessionError error = session.connection.Error(DefaultErrorCapacity);
    EXPECT_EQ(error.state, "08001");
    EXPECT_THAT(error.message, StartsWith("xxx"));
    // The bound is strict: the capacity must also cover a terminating null, so the text itself
    // stays at least one character shorter.
    EXPECT_LT(error.message.size(), static_cast<size_t>(DefaultErrorCapacity));
}

// Characters of one, two, three and four UTF-8 bytes.
const std::string Mixed = "A\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80";  // A, u-umlaut, euro, grinning face

// Gives each test a connected session and an allocated statement. Members are destroyed in reverse
// order of declaration, so the statement goes before the session it was allocated from; swapping
// the two declarations would break that.
class ScriptedSessionText : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(session.Allocate(), SQL_SUCCESS);
        ASSERT_EQ(session.connection.Connect("qx_dsn", "user", "", 1), SQL_SUCCESS);
        ASSERT_EQ(statement.Allocate(session.connection), SQL_SUCCESS);
    }
    // This initializer runs before SetUp, so the script is already cleared when the handles are
    // allocated, and the allocations belong to this test's trace.
    ScriptedRdbmsBackEnd& odbc = UseScriptedRdbms();
    Session session;
    SessionStatement statement;
};

// Texts cross the edge as UTF-16 both ways, converted here: no driver or
// locale ever sees the 8-bit form.
TEST_F(ScriptedSessionText, StatementsColumnsAndErrorsKeepEveryCharacter)
{
    // Mixed takes 1 + 2 + 3 + 4 = 10 bytes in UTF-8. The first row adds two more for "'s", hence
    // the length of 12 expected from the first fetch.
    odbc.On("FROM names").Rows({{Mixed + "'s"}, {Mixed}});
    odbc.On("FROM broken").Fails("42000", "bad name " + Mixed);

    ASSERT_EQ(statement.ExecuteDirect("SELECT n FROM names WHERE n <> '" + Mixed + "'"), SQL_SUCCESS);
    EXPECT_THAT(odbc.Trace(), testing::Contains("SQLExecDirectW SELECT n FROM names WHERE n <> '" + Mixed + "'"));
    char whole[32] = {};
    char cut[8] = {};
    SQLLEN wholeLength = 0, cutLength = 0;
    statement.BindColumn(1, SQL_C_CHAR, whole, sizeof whole, &wholeLength);
    ASSERT_EQ(statement.Fetch(), SQL_SUCCESS);
    EXPECT_EQ(std::string(whole), Mixed + "'s");
    EXPECT_EQ(wholeLength, static_cast<SQLLEN>(Mixed.size() + 2));
    // A buffer too small for the value holds the characters that fit whole.
    statement.BindColumn(1, SQL_C_CHAR, cut, sizeof cut, &cutLength);
    // SQL_SUCCEEDED also accepts SQL_SUCCESS_WITH_INFO, the usual answer to a truncated column. Of
    // the 8 bytes one is for the null; the first three characters use 6, and the 4-byte last one
    // does not fit in the byte left. The length still reports the full 10.
    ASSERT_TRUE(SQL_SUCCEEDED(statement.Fetch()));
    EXPECT_EQ(std::string(cut), "A\xC3\xBC\xE2\x82\xAC");
    EXPECT_EQ(cutLength, static_cast<SQLLEN>(Mixed.size()));

    // The cursor is closed and the columns unbound before the statement is used again, so no later
    // fetch can write to these local buffers.
    statement.CloseCursor();
    statement.Unbind();
    EXPECT_EQ(statement.ExecuteDirect("SELECT 1 FROM broken"), SQL_ERROR);
    EXPECT_THAT(statement.Error().message, testing::HasSubstr("bad name " + Mixed));
}

TEST_F(ScriptedSessionText, OutputParametersArriveAsUtf8AndUnfilledOnesKeepTheirPreset)
{
    // The first parameter gets text and the second NULL. A NULL is reported through the indicator,
    // so the text buffer has to be judged by the length variable and not by its content.
    odbc.On("call answer").OutParams({Mixed, Null});
    char text[16] = "preset";
    char untouched[16] = "preset";
    SQLLEN textLength = 0, untouchedLength = 0;
    statement.BindParameter(1, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 15, 0, text, sizeof text, &textLength);
    statement.BindParameter(2, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 15, 0, untouched, sizeof untouched,
                            &untouchedLength);
    ASSERT_EQ(statement.ExecuteDirect("{call answer(?,?)}"), SQL_SUCCESS);
    EXPECT_EQ(std::string(text), Mixed);
    EXPECT_EQ(textLength, static_cast<SQLLEN>(Mixed.size()));
    EXPECT_EQ(untouchedLength, SQL_NULL_DATA);

    statement.ResetParameters();
    // No value is scripted for the one parameter, so its buffer must still hold "preset". As the
    // same buffer took the NULL above, this also shows that the NULL did not overwrite it.
    odbc.On("call silent").OutParams({});
    statement.BindParameter(1, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 15, 0, untouched, sizeof untouched,
                            &untouchedLength);
    ASSERT_EQ(statement.ExecuteDirect("{call silent(?)}"), SQL_SUCCESS);
    EXPECT_EQ(std::string(untouched), "preset");
}

}  // namespace

TEST(ScriptedSession, DataSourcesComeFromTheDriverManagerOfTheArchitecture)
{
    ScriptedRdbmsBackEnd& odbc = UseScriptedRdbms();
    odbc.SetDataSources({{"qx_pg", "PostgreSQL Unicode"}, {"qx_lite", "SQLite3"}});
    using Pair = std::pair<std::wstring, std::wstring>;
    EXPECT_THAT(ListDataSources(1), ElementsAre(Pair {L"qx_pg", L"PostgreSQL Unicode"}, Pair {L"qx_lite", L"SQLite3"}));
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_ENV), 0u);
    // The installed back ends were created with 0 and 1; asking for 2 finds none and is an
    // exception, not an empty list.
    EXPECT_THROW(ListDataSources(2), std::runtime_error);
}
