// A connection's server and database: from the repository's record, else
// asked from the target over a pool connection.

#include "repository/structQxlConnection.h"
#include "tests/target/ScriptedTarget.h"

using namespace Quorix::Odbc;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {
// Every field starts as "-", which no test expects as an answer from a lookup, so a field left
// untouched can be told from one set to an empty string.
struct Details {
    std::string server = "-";
    std::string port = "-";
    std::string database = "-";
    std::string user = "-";
    std::string password = "-";
};

// The record starts complete; tests blank a field, call Ask and compare Details, while the ODBC
// trace tells whether the target was contacted.
class TargetConnectionDetails : public ScriptedTargetTest {
protected:
    void SetUp() override
    {
        ScriptedTargetTest::SetUp();
        // These answers differ from the record's tgt_host and tgt_db, so a name found in Details
        // also shows where it came from.
        odbc->SetInfo(SQL_SERVER_NAME, "answered-server");
        odbc->SetInfo(SQL_DATABASE_NAME, "answered-db");
        ScriptConnection(12, "tgt_dsn", 2, "login");

        connection.connectionKey = 12;
        connection.dbType = 2;
        connection.odbcSource = "tgt_dsn";
        connection.databaseId = "tgt_db";
        connection.attributes.dbServer = "tgt_host";
        connection.attributes.dbPort = "1433";
        connection.credentials.plainExtractUser = "extract";
        connection.credentials.plainExtractPassword = "extract-pw";
    }

    bool Ask()
    {
        return Operations().GetServerAndDatabase(connection, details.server, details.port, details.database,
                                                 details.user, details.password);
    }

    std::vector<std::string> AskedTypes() const
    {
        std::vector<std::string> asked;
        for (const auto& line : TraceWith("SQLGetInfo")) {
            // The information type is the last word of a trace line, 13 for the server name and 16
            // for the database name; a line without a space would be taken whole, as npos + 1
            // wraps to 0.
            const std::string type = line.substr(line.rfind(' ') + 1);
            if (type == "13" || type == "16")
                asked.push_back(type);
        }
        return asked;
    }

    structQxlConnection connection;
    Details details;
};

TEST_F(TargetConnectionDetails, WithoutDataSourceFillsNothing)
{
    connection.odbcSource.clear();
    EXPECT_FALSE(Ask());
    EXPECT_EQ(Operations().lastErrorText, "No ODBC source string set");
    // Five untouched fields join to five dashes; a field overwritten even with an empty string
    // would shorten the text.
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

// An empty server or database is a name the record lacks, and askedTypes lists the requests that
// should follow, in order.
struct AskCase {
    const char* name;
    std::string server;
    std::string database;
    std::vector<std::string> askedTypes;
    std::string expectedServer;
    std::string expectedDatabase;
};

// The case's name, in test names and in failure reports.
void PrintTo(const AskCase& c, std::ostream* out)
{
    *out << c.name;
}

class AskedNames : public TargetConnectionDetails, public testing::WithParamInterface<AskCase> { };

TEST_P(AskedNames, OnlyTheMissingOnesAreAskedOnAPoolConnectionThatIsGivenBack)
{
    const AskCase& c = GetParam();
    connection.attributes.dbServer = c.server;
    connection.databaseId = c.database;
    EXPECT_TRUE(Ask());
    EXPECT_EQ(details.server, c.expectedServer);
    EXPECT_EQ(details.database, c.expectedDatabase);
    EXPECT_EQ(AskedTypes(), c.askedTypes);
    EXPECT_THAT(TraceWith("SQLConnectW"), ElementsAre("SQLConnectW tgt_dsn login"));
    // The entry is idle but keeps its key, so it went back to the pool still connected and a later
    // lookup can take it.
    EXPECT_FALSE(Operations().pool[0].busy);
    EXPECT_EQ(Operations().pool[0].connectionKey, 12);
}

// PrintTo supplies the test-name suffix, so each case name must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(MissingNames, AskedNames,
                         testing::Values(AskCase {"Both", "", "", {"13", "16"}, "answered-server", "answered-db"},
                                         AskCase {"ServerOnly", "", "tgt_db", {"13"}, "answered-server", "tgt_db"},
                                         AskCase {"DatabaseOnly", "tgt_host", "", {"16"}, "tgt_host", "answered-db"}),
                         testing::PrintToStringParamName());

TEST_F(TargetConnectionDetails, HiveIsNeverAsked)
{
    connection.dbType = 8;
    connection.attributes.dbServer.clear();
    EXPECT_FALSE(Ask());
    // The server stays missing, which makes the lookup fail, yet the database the record knows is
    // still handed over.
    EXPECT_EQ(details.server, "");
    EXPECT_EQ(details.database, "tgt_db");
    EXPECT_THAT(odbc->Trace(), IsEmpty());
}

TEST_F(TargetConnectionDetails, EmptyOrFailedAnswersLeaveTheNameEmpty)
{
    connection.attributes.dbServer.clear();
    connection.databaseId.clear();
    // The server request succeeds with empty text and the database request fails outright; both
    // end as an empty name and a false result.
    odbc->SetInfo(SQL_SERVER_NAME, "");
    odbc->OnCall("SQLGetInfoA", "16").Fails("HY096", "information type out of range");
    EXPECT_FALSE(Ask());
    EXPECT_EQ(details.server, "");
    EXPECT_EQ(details.database, "");
}

TEST_F(TargetConnectionDetails, FailedConnectKeepsTheRecordValuesAndNamesNoSecret)
{
    connection.attributes.dbServer.clear();
    odbc->OnCall("SQLConnectW", "tgt_dsn").Fails("08001", "server not reachable");
    EXPECT_FALSE(Ask());
    EXPECT_EQ(details.server, "");
    // The record's values are filled in although the connect failed; only the server, which had to
    // be asked, is empty.
    EXPECT_EQ(details.port, "1433");
    EXPECT_EQ(details.database, "tgt_db");
    EXPECT_EQ(details.user, "extract");
    EXPECT_EQ(Operations().lastErrorText,
              "ODBC Tgt Connection failed. The error returned from the odbc connection attempt is:\n"
              " server not reachable");
    for (const char* secret : {"tgt-pw", "extract-pw"})
        EXPECT_THAT(Operations().lastErrorText, Not(HasSubstr(secret)));
    EXPECT_THAT(AskedTypes(), IsEmpty());
}

TEST_F(TargetConnectionDetails, LaterLookupsReuseThePooledConnection)
{
    connection.attributes.dbServer.clear();
    for (int task = 0; task < 3; ++task) {
        details.server.clear();
        EXPECT_TRUE(Ask());
        EXPECT_EQ(details.server, "answered-server");
    }
    // Three lookups make one login but three requests: the connection is kept, while the answer is
    // neither cached nor written back to the record.
    EXPECT_THAT(TraceWith("SQLConnectW"), ElementsAre("SQLConnectW tgt_dsn login"));
    EXPECT_THAT(AskedTypes(), ElementsAre("13", "13", "13"));
}

}  // namespace
