// The call interface over the real driver manager, loaded at run time, with
// psqlODBC on the throwaway PostgreSQL cluster and the SQLite driver.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "OdbcClientLib/QxOdbc.h"
#include "common/Utf16Conversion.h"
#include "tests/fixtures/OdbcFixture.h"

namespace {

using namespace Quorix::Odbc;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Pair;

// A data source and the road to it: the direct back end (architecture 64) or
// the bridge server (architecture 32). Both roads must give the same results.
struct DataSourceRoad {
    std::string dsn;
    std::int32_t architecture;
};
// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter of a failed
// test.
void PrintTo(const DataSourceRoad& road, std::ostream* out)
{
    *out << road.dsn << (road.architecture == QX_DSN_ARCHITECTURE_32 ? " bridged" : " direct");
}

// Gives each test its own environment, connection and statement on the road named by the
// parameter. A test that drops or replaces one of these handles must leave the members in a state
// TearDown can release.
class RealDriverTest : public ::testing::TestWithParam<DataSourceRoad> {
protected:
    void SetUp() override
    {
        qxtest::UseOdbcFixture();
        ASSERT_EQ(SQLAllocEnv(&environment), SQL_SUCCESS);
        connection = Connect(GetParam().dsn);
        ASSERT_EQ(SQLAllocStmt(connection, &statement), SQL_SUCCESS);
    }
    void TearDown() override
    {
        // Handles go in reverse order of creation: ODBC refuses to free a connection that is still
        // connected, or an environment that still has connections. This also runs after a failed
        // ASSERT in SetUp.
        SQLFreeStmt(statement, SQL_DROP);
        SQLDisconnect(connection);
        SQLFreeConnect(connection);
        SQLFreeEnv(environment);
    }

    // Returns a handle the caller must disconnect and free. The checks are EXPECTs because ASSERT
    // cannot be used in a function that returns a value, so a handle comes back even when
    // connecting failed.
    SQLHDBC Connect(const std::string& dsn)
    {
        SQLHDBC handle = nullptr;
        EXPECT_EQ(SQLAllocConnect(environment, &handle), SQL_SUCCESS);
        const std::u16string user = dsn == qxtest::PgDsn ? u"qxadmin" : u"";
        const SQLRETURN rc =
            QxOdbcConnect(handle, Utf8ToUtf16(dsn).c_str(), user.c_str(), u"", GetParam().architecture);
        EXPECT_TRUE(SQL_SUCCEEDED(rc)) << qxtest::DiagnosticsOf(nullptr, handle, nullptr);
        return handle;
    }

    // Runs on the fixture's statement unless another is given. The return code is passed on
    // unchecked, so tests can expect SQL_ERROR or SQL_NO_DATA, and any cursor is left open for the
    // caller to close.
    SQLRETURN Execute(const std::string& sql, SQLHSTMT on = nullptr)
    {
        return SQLExecDirectA(on ? on : statement, (SQLCHAR*)sql.c_str(), SQL_NTS);
    }

    // For statements whose result does not matter. SQL_SUCCESS_WITH_INFO passes too, as a DROP
    // TABLE IF EXISTS may bring a notice. The ASSERT leaves only this function, so the calling
    // test goes on after a failure.
    void MustExecute(const std::string& sql)
    {
        const SQLRETURN rc = Execute(sql);
        ASSERT_TRUE(SQL_SUCCEEDED(rc)) << sql << ": " << qxtest::DiagnosticsOf(nullptr, nullptr, statement);
        SQLFreeStmt(statement, SQL_CLOSE);
    }

    bool IsPostgres() const { return GetParam().dsn == qxtest::PgDsn; }
    // Keeps the objects of the two roads apart, as their tests run side by side.
    std::string Named(const std::string& name) const
    {
        // For example, "qx_client_rows" stays as it is on the direct road and becomes
        // "qx_client_rows_bridged" on the other.
        return GetParam().architecture == QX_DSN_ARCHITECTURE_32 ? name + "_bridged" : name;
    }

    SQLHENV environment = nullptr;
    SQLHDBC connection = nullptr;
    SQLHSTMT statement = nullptr;
};

TEST_P(RealDriverTest, BoundParametersInAndBoundColumnsOut)
{
    const std::string table = Named("qx_client_rows");
    MustExecute("DROP TABLE IF EXISTS " + table);
    MustExecute("CREATE TABLE " + table + " (id integer, name varchar(50), created timestamp)");

    std::int32_t id = 0;
    char name[51] = {};
    SQL_TIMESTAMP_STRUCT created {};
    // SQL_NTS makes the driver measure the name up to its terminator at each execution, so the
    // length need not be updated per row.
    SQLLEN nameLength = SQL_NTS, createdIndicator = 0;
    // Binding stores addresses, not values: the variables are read at each execution, so they must
    // stay alive until SQL_RESET_PARAMS. The null indicator pointer means id is never NULL.
    SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, nullptr);
    SQLBindParameter(statement, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 50, 0, name, sizeof name, &nameLength);
    // 19 is the length of "2024-01-01 12:30:05", a timestamp without fractional seconds.
    SQLBindParameter(statement, 3, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0, &created, 0,
                     &createdIndicator);
    const std::string insert = "INSERT INTO " + table + " VALUES (?, ?, ?)";
    for (int row = 1; row <= 3; ++row) {
        id = row;
        std::snprintf(name, sizeof name, "name %d", row);
        created = {2024, 1, static_cast<SQLUSMALLINT>(row), 12, 30, 5, 0};
        // Row 3 is stored with a NULL timestamp: the indicator overrides the value just put in
        // created.
        createdIndicator = row == 3 ? SQL_NULL_DATA : 0;
        ASSERT_TRUE(SQL_SUCCEEDED(Execute(insert))) << qxtest::DiagnosticsOf(nullptr, nullptr, statement);
    }
    SQLFreeStmt(statement, SQL_RESET_PARAMS);

    ASSERT_EQ(Execute("SELECT id, name, created FROM " + table + " ORDER BY id"), SQL_SUCCESS);
    std::int32_t readId = 0;
    // "name 1" takes seven bytes with its terminator, so it fits without the truncation that would
    // turn SQL_SUCCESS into SQL_SUCCESS_WITH_INFO.
    char readName[8] = {};
    SQL_TIMESTAMP_STRUCT readCreated {};
    SQLLEN readNameLength = 0, readCreatedIndicator = 0;
    SQLBindCol(statement, 1, SQL_C_SLONG, &readId, 0, nullptr);
    SQLBindCol(statement, 2, SQL_C_CHAR, readName, sizeof readName, &readNameLength);
    SQLBindCol(statement, 3, SQL_C_TYPE_TIMESTAMP, &readCreated, 0, &readCreatedIndicator);

    // Each fetch overwrites the same bound variables, so a row must be checked before the next one
    // is fetched.
    ASSERT_EQ(SQLFetch(statement), SQL_SUCCESS);
    EXPECT_EQ(readId, 1);
    EXPECT_STREQ(readName, "name 1");
    EXPECT_EQ(readCreated.day, 1);
    EXPECT_EQ(readCreated.minute, 30);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(statement)));
    EXPECT_EQ(readId, 2);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(statement)));
    EXPECT_EQ(readCreatedIndicator, SQL_NULL_DATA);
    EXPECT_EQ(SQLFetch(statement), SQL_NO_DATA);
    // SQL_CLOSE alone would keep the column bindings, which point at local variables of this test.
    SQLFreeStmt(statement, SQL_UNBIND);
    SQLFreeStmt(statement, SQL_CLOSE);

    // ODBC 3 behaviour: an UPDATE that touches no row answers SQL_NO_DATA.
    EXPECT_EQ(Execute("UPDATE " + table + " SET id = 0 WHERE id = 99"), SQL_NO_DATA);
    SQLFreeStmt(statement, SQL_CLOSE);
    MustExecute("DROP TABLE " + table);
}

TEST_P(RealDriverTest, FailuresCarrySqlStateAndMessage)
{
    ASSERT_EQ(Execute("SELECT * FROM qx_client_no_such_table"), SQL_ERROR);
    SQLWCHAR state[6] = {};
    SQLWCHAR message[512] = {};
    SQLSMALLINT length = 0;
    // The wide function takes the buffer size in characters, not bytes, hence 512 and not sizeof
    // message.
    ASSERT_EQ(SQLErrorW(environment, connection, statement, state, nullptr, message, 512, &length), SQL_SUCCESS);
    // PostgreSQL has its own state for an undefined table, while the SQLite driver answers with
    // the general error.
    EXPECT_EQ(std::u16string(state), IsPostgres() ? u"42P01" : u"HY000");
    EXPECT_THAT(Utf16ToUtf8(message), HasSubstr("qx_client_no_such_table"));
    // The reported length leaves out the terminator. It would exceed the text in the buffer had
    // the message been cut off.
    EXPECT_EQ(length, static_cast<SQLSMALLINT>(std::u16string(message).size()));
}

TEST_P(RealDriverTest, DescribesItsResults)
{
    ASSERT_EQ(Execute("SELECT 42 AS answer, 'text' AS label"), SQL_SUCCESS);
    SQLSMALLINT columns = 0;
    EXPECT_EQ(SQLNumResultCols(statement, &columns), SQL_SUCCESS);
    EXPECT_EQ(columns, 2);
    SQLCHAR name[32] = {};
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    EXPECT_EQ(SQLDescribeColA(statement, 2, name, sizeof name, &nameLength, &type, &size, &digits, &nullable),
              SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "label");
    SQLLEN displaySize = 0;
    // A numeric attribute comes back through the last argument, so the character buffer is left
    // out.
    EXPECT_EQ(SQLColAttributesA(statement, 1, SQL_COLUMN_DISPLAY_SIZE, nullptr, 0, nullptr, &displaySize), SQL_SUCCESS);
    EXPECT_GT(displaySize, 0);

    char dbms[64] = {};
    EXPECT_EQ(SQLGetInfoA(connection, SQL_DBMS_NAME, dbms, sizeof dbms, nullptr), SQL_SUCCESS);
    EXPECT_STREQ(dbms, IsPostgres() ? "PostgreSQL" : "SQLite");
}

// Two connections of one environment: closing the first leaves the second's
// back-end environment alone.
TEST_P(RealDriverTest, ConnectionsShareAnEnvironment)
{
    SQLHDBC other = Connect(GetParam().dsn);
    SQLHSTMT otherStatement = nullptr;
    ASSERT_EQ(SQLAllocStmt(other, &otherStatement), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeStmt(statement, SQL_DROP), SQL_SUCCESS);
    // Keeps TearDown from freeing the dropped handle again if a later ASSERT ends the test early.
    statement = nullptr;
    EXPECT_EQ(SQLDisconnect(connection), SQL_SUCCESS);
    // The actual check: the second connection still works after the first has been disconnected.
    EXPECT_EQ(Execute("SELECT 1", otherStatement), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeStmt(otherStatement, SQL_DROP), SQL_SUCCESS);
    EXPECT_EQ(SQLDisconnect(other), SQL_SUCCESS) << qxtest::DiagnosticsOf(nullptr, other, nullptr);
    EXPECT_EQ(SQLFreeConnect(other), SQL_SUCCESS);
    // Both connections are closed by now, so this also shows that the environment can be connected
    // from again.
    connection = Connect(GetParam().dsn);
    ASSERT_EQ(SQLAllocStmt(connection, &statement), SQL_SUCCESS);
}

// Output parameters of calls are a PostgreSQL feature here: these run on
// its data source only, on both roads.
class PostgresDriverTest : public RealDriverTest { };

TEST_P(PostgresDriverTest, ProcedureCallFillsOutputParameters)
{
    const std::string function = Named("qx_client_double");
    // CREATE OR REPLACE lets the test run repeatedly, as the function is not dropped afterwards.
    // The input 21 should give 42 and "twice 21".
    qxtest::RunSql(qxtest::PgDsn,
                   {"CREATE OR REPLACE FUNCTION " + function +
                    "(IN value integer, OUT doubled "
                    "integer, OUT label varchar) AS $$ SELECT value * 2, 'twice ' || value $$ "
                    "LANGUAGE sql"});
    std::int32_t value = 21, doubled = 0;
    char label[32] = {};
    SQLLEN doubledIndicator = 0, labelLength = 0;
    SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &value, 0, nullptr);
    // Parameters are numbered by their markers in the call, so the two OUT values of the function
    // are markers 2 and 3.
    SQLBindParameter(statement, 2, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &doubled, 0, &doubledIndicator);
    SQLBindParameter(statement, 3, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 31, 0, label, sizeof label, &labelLength);
    const SQLRETURN rc = Execute("{call " + function + "(?, ?, ?)}");
    ASSERT_TRUE(SQL_SUCCEEDED(rc)) << qxtest::DiagnosticsOf(nullptr, nullptr, statement);
    // ODBC guarantees output parameters only once all results have been processed, so they are
    // drained before the values are read. The loop ends on SQL_NO_DATA or on an error.
    while (SQL_SUCCEEDED(SQLMoreResults(statement))) { }
    EXPECT_EQ(doubled, 42);
    EXPECT_STREQ(label, "twice 21");
    SQLFreeStmt(statement, SQL_RESET_PARAMS);
}

INSTANTIATE_TEST_SUITE_P(DataSources, RealDriverTest,
                         ::testing::Values(DataSourceRoad {qxtest::PgDsn, QX_DSN_ARCHITECTURE_64},
                                           DataSourceRoad {qxtest::SqliteDsn, QX_DSN_ARCHITECTURE_64},
                                           DataSourceRoad {qxtest::PgDsn, QX_DSN_ARCHITECTURE_32},
                                           DataSourceRoad {qxtest::SqliteDsn, QX_DSN_ARCHITECTURE_32}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so the text from PrintTo, with its space, would not do.
                             return info.param.dsn +
                                 (info.param.architecture == QX_DSN_ARCHITECTURE_32 ? "_bridged" : "_direct");
                         });

// A derived fixture is a suite of its own: only the PostgresDriverTest cases run here, not those
// of RealDriverTest again.
INSTANTIATE_TEST_SUITE_P(PostgresRoads, PostgresDriverTest,
                         ::testing::Values(DataSourceRoad {qxtest::PgDsn, QX_DSN_ARCHITECTURE_64},
                                           DataSourceRoad {qxtest::PgDsn, QX_DSN_ARCHITECTURE_32}),
                         [](const auto& info) {
                             return info.param.architecture == QX_DSN_ARCHITECTURE_32 ? "bridged" : "direct";
                         });

// psqlODBC sets LC_CTYPE from the environment on every connect and reads the
// name back, through the program's own setlocale: connects in several
// threads at once all succeed.
TEST(RealDriverManager, ConnectsInSeveralThreadsAtOnce)
{
    qxtest::UseOdbcFixture();
    SQLHENV environment = nullptr;
    ASSERT_EQ(SQLAllocEnv(&environment), SQL_SUCCESS);
    const char* before = std::getenv("LC_CTYPE");
    // Copied because setenv may invalidate the pointer from getenv. The pointer itself is later
    // used only to tell an unset variable from an empty one.
    const std::string saved = before ? before : "";
    // Set before any thread starts, since changing the environment while other threads read it is
    // a data race.
    setenv("LC_CTYPE", "C.UTF-8", 1);
    const std::u16string dsn = Utf8ToUtf16(qxtest::PgDsn);
    std::vector<std::thread> threads;
    // The threads only count successes; the one check on them is made after the join.
    std::atomic<int> connected {0};
    for (int thread = 0; thread < 6; ++thread)
        threads.emplace_back([&] {
            // Each round uses a connection handle of its own, while the environment is shared by
            // all the threads.
            for (int n = 0; n < 10; ++n) {
                SQLHDBC connection = nullptr;
                SQLAllocConnect(environment, &connection);
                if (SQL_SUCCEEDED(QxOdbcConnect(connection, dsn.c_str(), u"qxadmin", u"", QX_DSN_ARCHITECTURE_64))) {
                    ++connected;
                    SQLDisconnect(connection);
                }
                // A handle whose connect failed must be freed as well, or SQLFreeEnv below would
                // not succeed.
                SQLFreeConnect(connection);
            }
        });
    // The lambdas hold references to locals of this test, and the environment may be freed only
    // when no thread uses it.
    for (std::thread& thread : threads)
        thread.join();
    // Six threads with ten connects each; a single failure lowers the count.
    EXPECT_EQ(connected, 60);
    EXPECT_EQ(SQLFreeEnv(environment), SQL_SUCCESS);
    if (before)
        setenv("LC_CTYPE", saved.c_str(), 1);
    else
        unsetenv("LC_CTYPE");
    // Puts the process back to the locale a C program starts with, so that later tests do not
    // inherit what the driver set.
    std::setlocale(LC_CTYPE, "C");
}

TEST(RealDriverManager, ListsTheFixtureDataSourcesAndRejectsUnknownOnes)
{
    qxtest::UseOdbcFixture();
    // A superset match, because the machine may have other data sources configured.
    EXPECT_THAT(QxOdbcGetDataSources(QX_DSN_ARCHITECTURE_64),
                IsSupersetOf({Pair(L"qx_pg", L"QxPostgreSQL"), Pair(L"qx_sqlite", L"QxSQLite")}));

    SQLHENV environment = nullptr;
    SQLHDBC connection = nullptr;
    SQLAllocEnv(&environment);
    SQLAllocConnect(environment, &connection);
    EXPECT_EQ(QxOdbcConnect(connection, u"qx_no_such_dsn", u"", u"", QX_DSN_ARCHITECTURE_64), SQL_ERROR);
    // IM002 is the driver manager's state for a data source name it cannot find.
    EXPECT_THAT(qxtest::DiagnosticsOf(environment, connection, nullptr), HasSubstr("IM002"));
    EXPECT_EQ(QxOdbcGetMaxRowSize(connection, 3), std::nullopt);
    // No SQLDisconnect comes first, as the connect failed; the handle must still be freed before
    // its environment.
    EXPECT_EQ(SQLFreeConnect(connection), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeEnv(environment), SQL_SUCCESS);
}

}  // namespace
