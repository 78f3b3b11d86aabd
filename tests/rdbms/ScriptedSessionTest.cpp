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
using testing::ElementsAre;
using testing::StartsWith;

namespace {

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
        Session moved;
        ASSERT_EQ(moved.Allocate(), SQL_SUCCESS);
        ASSERT_EQ(moved.connection.Connect("qx_dsn", "user", "secret", 1), SQL_SUCCESS);
        Session session = std::move(moved);
        EXPECT_FALSE(moved.connection.Allocated());
        SessionStatement statement;
        ASSERT_EQ(statement.Allocate(session.connection), SQL_SUCCESS);
        SessionStatement kept = std::move(statement);
        EXPECT_FALSE(statement.Allocated());
        EXPECT_EQ(kept.ExecuteDirect("SELECT 1"), SQL_SUCCESS);
        kept.Drop();
        EXPECT_TRUE(session.connection.Allocated());
    }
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
    odbc.OnCall("SQLConnectW").Fails("08001", std::string(600, 'x'));
    Session session;
    ASSERT_EQ(session.Allocate(), SQL_SUCCESS);
    EXPECT_EQ(session.connection.Connect("qx_dsn", "user", "", 1), SQL_ERROR);
    const SessionError error = session.connection.Error(DefaultErrorCapacity);
    EXPECT_EQ(error.state, "08001");
    EXPECT_THAT(error.message, StartsWith("xxx"));
    EXPECT_LT(error.message.size(), static_cast<size_t>(DefaultErrorCapacity));
}

}  // namespace

TEST(ScriptedSession, DataSourcesComeFromTheDriverManagerOfTheArchitecture)
{
    ScriptedRdbmsBackEnd& odbc = UseScriptedRdbms();
    odbc.SetDataSources({{"qx_pg", "PostgreSQL Unicode"}, {"qx_lite", "SQLite3"}});
    using Pair = std::pair<std::wstring, std::wstring>;
    EXPECT_THAT(ListDataSources(1), ElementsAre(Pair {L"qx_pg", L"PostgreSQL Unicode"}, Pair {L"qx_lite", L"SQLite3"}));
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_ENV), 0u);
    EXPECT_THROW(ListDataSources(2), std::runtime_error);
}
