// The main repository connection: what the database-system text makes of
// the repository, the Qx_Job_Wait call text of each dialect, reconnection
// and the failure paths of the main and the slot connections.

#include "common/MetaConnectionSettings.h"
#include "common/StaticTables.h"
#include "tests/scheduler/ScriptedSchedulerTest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace Quorix::Odbc;

struct DialectCase {
    const char* label;
    const char* database;
    const char* systemName;
    const char* metadataDatabase;
    std::int32_t repositoryType;
    const char* jobWaitCall;
};

class RepositoryConnectionTest : public ScriptedSchedulerTest { };

TEST_F(RepositoryConnectionTest, DatabaseSystemTextChoosesTheRepositoryTypeAndTheJobWaitCall)
{
    const DialectCase cases[] = {
        {"SQL Server", "QxMeta", "Microsoft SQL Server", "", 2, "{call Qx_Job_Wait('WIN','SCHED1',?,?,?,?,?,?)}"},
        {"SQLS in the database name", "QxSandbox_SQLS", "PostgreSQL", "", 2,
         "{call Qx_Job_Wait('WIN','SCHED1',?,?,?,?,?,?)}"},
        {"SQL Server wins over Oracle", "OracleMirror", "Microsoft SQL Server", "", 2,
         "{call Qx_Job_Wait('WIN','SCHED1',?,?,?,?,?,?)}"},
        {"Oracle", "QXMETA", "Oracle", "", 5, "{? = call Qx_Job_Wait('WIN','SCHED1',?,?,?,?,?)}"},
        {"DB2", "QXMETA", "DB2/LINUXX8664", "QXDB", 3, "{call QXDB.Qx_Job_Wait('WIN','SCHED1',?,?,?,?,?,?)}"},
        {"IBM means DB2", "QXMETA", "IBM Informix", "QXDB", 3, "{call QXDB.Qx_Job_Wait('WIN','SCHED1',?,?,?,?,?,?)}"},
        {"DB2 without a metadata database", "QXMETA", "DB2/AIX64", "", 3,
         "{call Qx_Job_Wait('WIN','SCHED1',?,?,?,?,?,?)}"},
        {"Teradata without a metadata database", "QXMETA", "Teradata", "", 4,
         "call Qx_Job_Wait('WIN','SCHED1',?,?,?,?,?,?)"},
        {"Teradata", "QXMETA", "Teradata", "QXDB", 4, "call QXDB.Qx_Job_Wait('WIN','SCHED1',?,?,?,?,?,?)"},
        {"unrecognised system", "meta", "MySQL", "", 4, "{? = call Qx_Job_Wait('WIN','SCHED1',?,?,?,?,?)}"},
        {"case matters", "meta", "sql server", "", 4, "{? = call Qx_Job_Wait('WIN','SCHED1',?,?,?,?,?)}"},
    };
    for (const DialectCase& c : cases) {
        UseDatabaseSystem(c.database, c.systemName, "1.0");
        settings.metadataDatabase = c.metadataDatabase;
        ASSERT_TRUE(scheduler.ConnectODBC()) << c.label;
        EXPECT_EQ(scheduler.RepositoryType(), c.repositoryType) << c.label;
        EXPECT_EQ(scheduler.JobWaitCall(), c.jobWaitCall) << c.label;
        EXPECT_EQ(scheduler.StatementTerminator(), c.repositoryType == 5 ? "" : ";") << c.label;
        EXPECT_EQ(GetMetaSettings()->MetaDatabaseType, c.repositoryType) << c.label;
    }
}

TEST_F(RepositoryConnectionTest, SchedulerNameIsOneQuotedLiteral)
{
    settings.schedulerName = "O'Brien";
    ASSERT_TRUE(scheduler.ConnectODBC());
    EXPECT_EQ(scheduler.JobWaitCall(), "{call Qx_Job_Wait('WIN','O''Brien',?,?,?,?,?,?)}");
}

TEST_F(RepositoryConnectionTest, ConnectionLogsTheSystemAndSetsTheConnectionSettings)
{
    settings.maxJobs = 3;
    odbc.On("SERVERPROPERTY").Rows({{"8.00.2039"}});
    ASSERT_TRUE(scheduler.ConnectODBC());
    EXPECT_EQ(scheduler.DatabaseSystemText(), "QxMetaMicrosoft SQL Server15.00.2000");
    EXPECT_THAT(StatementsWith("SERVERPROPERTY"), ElementsAre("select SERVERPROPERTY('ProductVersion');"));
    EXPECT_TRUE(Logged("SQL Server 2000. 8"));
    EXPECT_TRUE(Logged("Connecting to QxRepo (64-bit) as user qxuser"));
    EXPECT_TRUE(Logged("Auto Clean = N, Max Jobs = 118, Clean Hour = 2200"));
    EXPECT_EQ(settings.maxJobs, 118);
    EXPECT_EQ(settings.cleanHour, 2200);
    auto meta = GetMetaSettings();
    EXPECT_EQ(meta->MetaDsn, "QxRepo");
    EXPECT_EQ(meta->MetaUser, "qxuser");
    EXPECT_EQ(meta->MetaDsnArchitecture, 1);
    EXPECT_EQ(HadoopConnectorDisplayName(L"Oracle_OSCH"), L"Oracle SQL Connector for HDFS");
}

TEST_F(RepositoryConnectionTest, ReconnectionDiscardsThePreviousConnectionAndRecomputesTheFlags)
{
    ASSERT_TRUE(scheduler.ConnectODBC());
    EXPECT_TRUE(scheduler.System().sqlServer);
    UseDatabaseSystem("QXMETA", "Oracle", "19c");
    ASSERT_TRUE(scheduler.ConnectODBC());
    EXPECT_FALSE(scheduler.System().sqlServer);
    EXPECT_TRUE(scheduler.System().oracle);
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_DBC), 1u);
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_ENV), 1u);
    scheduler.DisconnectODBC();
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_DBC), 0u);
}

TEST_F(RepositoryConnectionTest, FailedConnectionIsLoggedAndLeavesNoHandles)
{
    odbc.OnCall("SQLConnectW").Fails("28000", "Login failed for user");
    settings.user.clear();
    EXPECT_FALSE(scheduler.ConnectODBC());
    EXPECT_FALSE(scheduler.Connected());
    EXPECT_TRUE(Logged("Connecting to QxRepo (64-bit) as user (empty)"));
    EXPECT_TRUE(Logged("ODBC Connection Error. 28000. Login failed for user"));
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_DBC), 0u);
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_ENV), 0u);
}

TEST_F(RepositoryConnectionTest, SlotConnectionFailureFreesTheSlotHandles)
{
    JobSlot& slot = scheduler.Slots()[5];
    slot.sequence = 42;
    slot.jobThreadNumber = 1;
    odbc.OnCall("SQLConnectW").Fails("08001", "Server unreachable");
    EXPECT_FALSE(scheduler.ConnectJobSlot(5));
    EXPECT_TRUE(Logged("42/1 ODBC Connection Error. 08001. Server unreachable"));
    EXPECT_FALSE(slot.session.connection.Allocated());
    EXPECT_FALSE(slot.session.environment.Allocated());
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_DBC), 0u);
}

TEST_F(RepositoryConnectionTest, PasswordNeverReachesTheLog)
{
    settings.password = "s3cr3t-pw";
    odbc.OnCall("SQLConnectW").Fails("28000", "Login failed").Times(1);
    scheduler.ConnectODBC();
    ASSERT_TRUE(scheduler.ConnectODBC());
    EXPECT_THAT(ReadWholeFile(settings.logFile), ::testing::Not(HasSubstr("s3cr3t-pw")));
}

}  // namespace
