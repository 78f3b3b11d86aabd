// The key read-back on a real statement over the scripted ODBC back end: on
// every way out, the statement is unbound from the operation's local key
// buffer before the buffer goes away.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FakeRdbms.h"
#include "SampleTable.h"
#include "rdbms/Environment.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"
#include "tests/fixtures/SqlCapture.h"

namespace Quorix::Dao::Testing {
namespace {

// Whether the back end still holds a column binding after the last call.
bool LeftBound(const std::vector<std::string>& trace)
{
    bool bound = false;
    for (const std::string& call : trace) {
        if (call.rfind("SQLBindCol", 0) == 0)
            bound = true;
        if (call == "SQLFreeStmt 2")
            bound = false;
    }
    return bound;
}

TEST(KeyReadBack, NeverLeavesTheStatementBoundToItsBuffer)
{
    qxtest::ScriptedOdbcBackEnd& odbc = qxtest::UseScriptedOdbc();
    odbc.On("INSERT INTO qx_sample").RowCount(1);
    odbc.On("OUTPUT INSERTED.smp_key").Rows({{42}});
    odbc.On("IDENTITY_VAL_LOCAL").Rows({{qxtest::Null}});
    odbc.On("currval").Rows({});
    std::shared_ptr<Rdbms::IStatement> statement =
        Rdbms::Environment::Create(10)->CreateConnection(L"dsn", L"user", L"password", 1)->CreateStatement();
    const Rdbms::TIMESTAMP_STRUCT changed {2024, 1, 2, 3, 4, 5, 0};

    const FakeRepository sqlServer = FakeRepository::OfType(2);
    qxtest::DeclareSqlKind("dsn", 2);
    EXPECT_EQ(SampleTableSqlServer(&sqlServer, statement).Insert(L"a", L'A', changed), 42);
    EXPECT_FALSE(LeftBound(odbc.Trace())) << "after a key was read";

    const FakeRepository oracle = FakeRepository::OfType(5);
    qxtest::DeclareSqlKind("dsn", 5);
    EXPECT_EQ(SampleTableOracle(&oracle, statement).Insert(L"a", L'A', changed), -1);
    EXPECT_FALSE(LeftBound(odbc.Trace())) << "after a key query without a row";

    const FakeRepository db2 = FakeRepository::OfType(3);
    qxtest::DeclareSqlKind("dsn", 3);
    EXPECT_THROW(SampleTableDb2(&db2, statement).Insert(L"a", L'A', changed), std::logic_error);
    EXPECT_FALSE(LeftBound(odbc.Trace())) << "after a NULL key";

    EXPECT_EQ(odbc.Statements().back(), "SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1;");
}

}  // namespace
}  // namespace Quorix::Dao::Testing
