/*
 * Looks up the server and database of a connection through a real PostgreSQL data source, where
 * the repository's record holds neither name, and then through a source that does not exist, where
 * the lookup has to fail with a connect error.
 */
#include "target/TargetOperations.h"

#include "repository/structQxlConnection.h"
#include "tests/fixtures/OdbcFixture.h"

#include <gtest/gtest.h>

using Quorix::TargetAccess::TargetOperations;

// The names a real driver gives for a connection the repository knows only
// by its data source.
TEST(TargetConnectionDetailsOnPostgreSql, TheDriverSuppliesServerAndDatabase)
{
    qxtest::UseOdbcFixture();
    structQxlConnection connection;
    connection.connectionKey = 5;
    connection.dbType = 7;
    connection.odbcSource = qxtest::PgDsn;
    connection.attributes.dsnArchitecture = 1;
    connection.credentials.loginUser = qxtest::PgUser;

    TargetOperations operations;
    std::string server, port, database, user, password;
    EXPECT_TRUE(operations.GetServerAndDatabase(connection, server, port, database, user, password))
        << operations.lastErrorText;
    EXPECT_FALSE(server.empty());
    EXPECT_EQ(database, "postgres");

    connection.odbcSource = "qx_no_such_source";
    // Both still hold the first lookup's answers; cleared, they cannot make the checks below pass
    // or fail on old values.
    server.clear();
    database.clear();
    EXPECT_FALSE(operations.GetServerAndDatabase(connection, server, port, database, user, password));
    EXPECT_TRUE(database.empty());
    EXPECT_NE(operations.lastErrorText.find("ODBC Tgt Connection failed."), std::string::npos);
}
