// What the connection and application tables do on a real statement over
// the scripted ODBC back end: the transaction and retry of the largest key
// plus one, and passwords bound as parameters and unbound afterwards.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DaoLib/Connections/AppTable.h"
#include "DaoLib/Connections/DbcConnectTable.h"
#include "rdbms/Environment.h"
#include "rdbms/ExceptionBase.h"
#include "tests/DaoLib/FakeRdbms.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"
#include "tests/fixtures/SqlCapture.h"

namespace Quorix::Dao::Testing {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Runs each table on a real statement of kind 4 over the scripted back end. A test scripts replies
// with On, makes the table call, then reads back what reached the driver.
class ConnectionTablesScripted : public testing::Test {
protected:
    void SetUp() override
    {
        // Declared before the connection is created, with the same 4 as the teradata repository
        // below.
        qxtest::DeclareSqlKind("dsn", 4);
        statement =
            Rdbms::Environment::Create(10)->CreateConnection(L"dsn", L"user", L"password", 1)->CreateStatement();
    }

    // The calls that begin and end transactions and the statements run.
    std::vector<std::string> TransactionTrace() const
    {
        std::vector<std::string> calls;
        for (const std::string& call : odbc.Trace()) {
            // rfind with position 0 is a prefix test. For a statement, substr(15, 6) skips the 14
            // letters of SQLExecDirectW and one separator, which leaves its first word, SELECT or
            // INSERT.
            if (call.rfind("SQLSetConnectAttrW", 0) == 0 || call.rfind("SQLEndTran", 0) == 0)
                calls.push_back(call);
            else if (call.rfind("SQLExecDirectW", 0) == 0)
                calls.push_back(call.substr(15, 6));
        }
        return calls;
    }

    // Member initialisers run before SetUp, so the scripted back end is in place when the
    // connection is made there.
    qxtest::ScriptedOdbcBackEnd& odbc = qxtest::UseScriptedOdbc();
    std::shared_ptr<Rdbms::IStatement> statement;
    const FakeRepository teradata = FakeRepository::OfType(4);
};

TEST_F(ConnectionTablesScripted, NextKeyIsTakenAgainWhenAnotherSessionTookIt)
{
    // Times(1) uses the rule up after one match, so the first read gives 5 and the retry falls
    // through to the next rule and gives 6.
    odbc.On("COALESCE(MAX(ap_app_key), 0) + 1").Rows({{5}}).Times(1);
    odbc.On("COALESCE(MAX(ap_app_key), 0) + 1").Rows({{6}});
    // Once this single failure is spent, the second INSERT succeeds.
    odbc.On("INSERT INTO qx_app").Fails("23505", "duplicate key value violates unique constraint").Times(1);

    EXPECT_EQ(AppTableTeradata(&teradata, statement).Insert(L"i", L"v", L"n", L"d", L"s"), 6);
    // Attribute 102 is ODBC's autocommit. Each attempt switches it off, ends its own transaction
    // (1 rolls back, 0 commits) and switches it on again.
    EXPECT_THAT(TransactionTrace(),
                ElementsAre("SQLSetConnectAttrW 102=0", "SELECT", "INSERT", "SQLEndTran 1", "SQLSetConnectAttrW 102=1",
                            "SQLSetConnectAttrW 102=0", "SELECT", "INSERT", "SQLEndTran 0",
                            "SQLSetConnectAttrW 102=1"));
    EXPECT_THAT(odbc.Statements().back(), HasSubstr("VALUES (6, 'i', 'v', 'n', 'd', 's', CURRENT_TIMESTAMP)"));
}

TEST_F(ConnectionTablesScripted, NextKeyFailuresOtherThanATakenKeyReachTheCaller)
{
    odbc.On("COALESCE(MAX(ap_app_key), 0) + 1").Rows({{5}});
    // SQLSTATE 42S02 is no key clash, so there is one attempt, rolled back, and no second SELECT.
    odbc.On("INSERT INTO qx_app").Fails("42S02", "no such table").Times(1);
    EXPECT_THROW(AppTableTeradata(&teradata, statement).Insert(L"i", L"v", L"n", L"d", L"s"), Rdbms::ExceptionBase);
    EXPECT_THAT(
        TransactionTrace(),
        ElementsAre("SQLSetConnectAttrW 102=0", "SELECT", "INSERT", "SQLEndTran 1", "SQLSetConnectAttrW 102=1"));

    // Clears the trace too: the list expected below starts at the second Insert.
    odbc.Reset();
    odbc.On("COALESCE(MAX(ap_app_key), 0) + 1").Rows({{5}});
    // Without Times the refusal repeats, and both reads give 5. As 5 is still the next key, nobody
    // took it, so the second attempt stops before its INSERT.
    odbc.On("INSERT INTO qx_app").Fails("23505", "duplicate key value violates unique constraint \"app_name\"");
    EXPECT_THROW(AppTableTeradata(&teradata, statement).Insert(L"i", L"v", L"n", L"d", L"s"), Rdbms::ExceptionBase);
    EXPECT_THAT(TransactionTrace(),
                ElementsAre("SQLSetConnectAttrW 102=0", "SELECT", "INSERT", "SQLEndTran 1", "SQLSetConnectAttrW 102=1",
                            "SQLSetConnectAttrW 102=0", "SELECT", "SQLEndTran 1", "SQLSetConnectAttrW 102=1"))
        << "the key no one took is refused again: another unique key refuses the row";
}

TEST_F(ConnectionTablesScripted, NextKeyGivesUpAfterABoundedNumberOfTakenKeys)
{
    // Twice as many keys as the attempts allowed, so that the bound ends the loop and not a key
    // that repeats.
    for (int key = 1; key <= 200; ++key)
        odbc.On("COALESCE(MAX(ap_app_key), 0) + 1").Rows({{key}}).Times(1);
    // The general state 23000 is retried as well as 23505.
    odbc.On("INSERT INTO qx_app").Fails("23000", "unique constraint violated");
    EXPECT_THROW(AppTableTeradata(&teradata, statement).Insert(L"i", L"v", L"n", L"d", L"s"), Rdbms::ExceptionBase);
    const std::vector<std::string> statements = odbc.Statements();
    EXPECT_EQ(std::count_if(statements.begin(), statements.end(),
                            [](const std::string& text) { return text.rfind("INSERT", 0) == 0; }),
              100);
    // Autocommit is restored even when the table gives up.
    EXPECT_EQ(TransactionTrace().back(), "SQLSetConnectAttrW 102=1");
}

TEST_F(ConnectionTablesScripted, PasswordsAreBoundAndUnbound)
{
    DbcConnectTable table(RepositoryNames {L"", L";"}, statement);
    IDbcConnectTable::OptionalColumns values;
    values.dc_extract_pwd = L"s3cr'et";
    // A value that is set but empty is still bound as a parameter.
    values.dc_admin_pwd = L"";
    table.Insert(4, L"Sales", values);

    ASSERT_FALSE(odbc.Executions().empty());
    const qxtest::Execution insert = odbc.Executions().back();
    // Looks for the part before the quote, which would show in the text even if the quote had been
    // doubled.
    EXPECT_THAT(insert.text, Not(HasSubstr("s3cr")));
    EXPECT_THAT(insert.parameters, ElementsAre(qxtest::Cell {"s3cr'et"}, qxtest::Cell {""}));
    // Option 3 is SQL_RESET_PARAMS; without it the statement would keep pointers to buffers that
    // end with the call.
    EXPECT_EQ(odbc.Trace().back(), "SQLFreeStmt 3") << "the statement is left without the operation's buffers";
}

}  // namespace
}  // namespace Quorix::Dao::Testing
