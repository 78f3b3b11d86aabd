#include "target/TargetOperations.h"

#include "common/MetaConnectionSettings.h"
#include "repository/structQxlConnection.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Quorix::Odbc;
using Quorix::TargetAccess::TargetOperations;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {
struct Details {
    std::string server = "-";
    std::string port = "-";
    std::string database = "-";
    std::string user = "-";
    std::string password = "-";
};

class TargetConnectionDetails : public testing::Test {
protected:
    void SetUp() override
    {
        odbc = &qxtest::UseScriptedOdbc();
        InitialiseGlobalStatics("QxRepo", "qxuser", "repo-secret", "QxMeta", "dbo.", 2, 1);
        odbc->SetInfo(SQL_SERVER_NAME, "answered-server");
        odbc->SetInfo(SQL_DATABASE_NAME, "answered-db");

        connection.connectionKey = 12;
        connection.dbType = 2;
        connection.odbcSource = "tgt_dsn";
        connection.databaseId = "tgt_db";
        connection.attributes.dbServer = "tgt_host";
        connection.attributes.dbPort = "1433";
        connection.attributes.dsnArchitecture = 1;
        connection.credentials.plainExtractUser = "extract";
        connection.credentials.plainExtractPassword = "extract-pw";
        connection.credentials.loginUser = "login";
        connection.credentials.loginPassword = "login-pw";
    }

    bool Ask()
    {
        return operations.GetServerAndDatabase(connection, details.server, details.port, details.database, details.user,
                                               details.password);
    }

    std::vector<std::string> TraceWith(const std::string& function) const
    {
        std::vector<std::string> found;
        for (const auto& line : odbc->Trace())
            if (line.starts_with(function))
                found.push_back(line);
        return found;
    }

    qxtest::ScriptedOdbcBackEnd* odbc = nullptr;
    TargetOperations operations;
    structQxlConnection connection;
    Details details;
};

TEST_F(TargetConnectionDetails, WithoutDataSourceFillsNothing)
{
    connection.odbcSource.clear();
    EXPECT_FALSE(Ask());
    EXPECT_EQ(operations.lastErrorText, "No ODBC source string set");
    EXPECT_EQ(details.server + details.port + details.database + details.user + details.password, "-----");
    EXPECT_THAT(odbc->Trace(), IsEmpty());
}

TEST_F(TargetConnectionDetails, KnownServerAndDatabaseNeedNoConnection)
{
    EXPECT_TRUE(Ask());
    EXPECT_EQ(details.server, "tgt_host");
    EXPECT_EQ(details.port, "1433");
    EXPECT_EQ(details.database, "tgt_db");
    EXPECT_EQ(details.user, "extract");
    EXPECT_EQ(details.password, "extract-pw");
    EXPECT_THAT(odbc->Trace(), IsEmpty());
}

struct AskCase {
    const char* name;
    std::string server;
    std::string database;
    std::vector<std::string> askedTypes;
    std::string expectedServer;
    std::string expectedDatabase;
};

class AskedNames : public TargetConnectionDetails, public testing::WithParamInterface<AskCase> { };

TEST_P(AskedNames, OnlyTheMissingOnesAreAskedAndTheConnectionIsClosed)
{
    const AskCase& c = GetParam();
    connection.attributes.dbServer = c.server;
    connection.databaseId = c.database;
    EXPECT_TRUE(Ask());
    EXPECT_EQ(details.server, c.expectedServer);
    EXPECT_EQ(details.database, c.expectedDatabase);

    std::vector<std::string> asked;
    for (const auto& line : TraceWith("SQLGetInfo"))
        asked.push_back(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(asked, c.askedTypes);
    EXPECT_THAT(TraceWith("SQLConnectW"), ElementsAre("SQLConnectW tgt_dsn login"));
    EXPECT_THAT(TraceWith("SQLSetConnectOption"), ElementsAre(HasSubstr("103=300")));
    EXPECT_THAT(TraceWith("SQLDisconnect"), testing::SizeIs(1));
    EXPECT_EQ(odbc->OpenHandles(SQL_HANDLE_DBC), 0u);
    EXPECT_EQ(odbc->OpenHandles(SQL_HANDLE_ENV), 0u);
}

INSTANTIATE_TEST_SUITE_P(MissingNames, AskedNames,
                         testing::Values(AskCase {"Both", "", "", {"13", "16"}, "answered-server", "answered-db"},
                                         AskCase {"ServerOnly", "", "tgt_db", {"13"}, "answered-server", "tgt_db"},
                                         AskCase {"DatabaseOnly", "tgt_host", "", {"16"}, "tgt_host", "answered-db"}),
                         [](const testing::TestParamInfo<AskCase>& info) { return std::string(info.param.name); });

TEST_F(TargetConnectionDetails, HiveIsNeverAsked)
{
    connection.dbType = 8;
    connection.attributes.dbServer.clear();
    EXPECT_FALSE(Ask());
    EXPECT_EQ(details.server, "");
    EXPECT_EQ(details.database, "tgt_db");
    EXPECT_THAT(odbc->Trace(), IsEmpty());
}

TEST_F(TargetConnectionDetails, EmptyOrFailedAnswersLeaveTheNameEmpty)
{
    connection.attributes.dbServer.clear();
    connection.databaseId.clear();
    odbc->SetInfo(SQL_SERVER_NAME, "");
    odbc->OnCall("SQLGetInfoA", "16").Fails("HY096", "information type out of range");
    odbc->OnCall("SQLGetInfoW", "16").Fails("HY096", "information type out of range");
    EXPECT_FALSE(Ask());
    EXPECT_EQ(details.server, "");
    EXPECT_EQ(details.database, "");
    EXPECT_EQ(odbc->OpenHandles(SQL_HANDLE_DBC), 0u);
}

TEST_F(TargetConnectionDetails, FailedConnectKeepsTheRecordValuesAndNamesNoSecret)
{
    connection.attributes.dbServer.clear();
    odbc->OnCall("SQLConnectW").Fails("08001", "server not reachable");
    EXPECT_FALSE(Ask());
    EXPECT_EQ(details.server, "");
    EXPECT_EQ(details.port, "1433");
    EXPECT_EQ(details.database, "tgt_db");
    EXPECT_EQ(details.user, "extract");
    EXPECT_EQ(operations.lastErrorText,
              "ODBC Tgt Connection failed. The error returned from the odbc connection attempt is:\n"
              " server not reachable");
    for (const char* secret : {"login-pw", "extract-pw"})
        EXPECT_THAT(operations.lastErrorText, Not(HasSubstr(secret)));
    EXPECT_THAT(TraceWith("SQLGetInfo"), IsEmpty());
    EXPECT_EQ(odbc->OpenHandles(SQL_HANDLE_DBC), 0u);
    EXPECT_EQ(odbc->OpenHandles(SQL_HANDLE_ENV), 0u);
}

TEST_F(TargetConnectionDetails, AnswersServeLaterLookupsOfTheSameLogin)
{
    connection.attributes.dbServer.clear();
    odbc->OnCall("SQLConnectW").Fails("08001", "server not reachable").Times(1);
    EXPECT_FALSE(Ask());  // a failed connect is not remembered
    for (int task = 0; task < 3; ++task) {
        details.server.clear();
        EXPECT_TRUE(Ask());
        EXPECT_EQ(details.server, "answered-server");
    }
    // The database was known so far; now it is asked once on a new connect.
    connection.databaseId.clear();
    EXPECT_TRUE(Ask());
    EXPECT_TRUE(Ask());
    EXPECT_EQ(details.database, "answered-db");
    // Another data source is another database.
    connection.odbcSource = "other_dsn";
    EXPECT_TRUE(Ask());
    EXPECT_THAT(TraceWith("SQLConnectW"),
                ElementsAre("SQLConnectW tgt_dsn login", "SQLConnectW tgt_dsn login", "SQLConnectW tgt_dsn login",
                            "SQLConnectW other_dsn login"));
    EXPECT_EQ(odbc->OpenHandles(SQL_HANDLE_DBC), 0u);
}

TEST_F(TargetConnectionDetails, KeyZeroConnectsWithTheRepositoryLogin)
{
    connection.connectionKey = 0;
    connection.databaseId.clear();
    EXPECT_TRUE(Ask());
    EXPECT_THAT(TraceWith("SQLConnectW"), ElementsAre("SQLConnectW QxRepo qxuser"));
}

TEST_F(TargetConnectionDetails, PooledConnectionsAreNotHandedOut)
{
    int slot = 3;
    Quorix::Rdbms::SessionStatement* statement = nullptr;
    EXPECT_FALSE(operations.GetConnection(12, slot, statement));
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(statement, nullptr);
    EXPECT_THAT(operations.lastErrorText, HasSubstr("not supported by this build"));
    EXPECT_FALSE(operations.ReleaseConnection(0));
    EXPECT_TRUE(operations.ReportOdbcError(0, SQL_SUCCESS, "SELECT 1", "", false, true, false, false, true));
    EXPECT_THAT(odbc->Trace(), IsEmpty());
}
}  // namespace
