#include "ScriptedRepository.h"

using namespace Quorix::Odbc;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {
struct Acquired {
    bool ok = false;
    int32_t slot = -1;
    Quorix::Rdbms::SessionStatement* statement = nullptr;
};

Acquired Acquire(CQxlMetaCom& meta)
{
    Acquired result;
    result.ok = meta.AcquireStatement(result.slot, result.statement);
    return result;
}

SQLRETURN Execute(Quorix::Rdbms::SessionStatement* statement, std::string sql)
{
    return statement->ExecuteDirect(sql);
}
}  // namespace

using StatementPoolTest = ScriptedRepositoryTest;

TEST_F(StatementPoolTest, HandsOutTheLowestFreeSlotAndRefusesASeventh)
{
    CQxlMetaCom meta;
    EXPECT_EQ(Acquire(meta).slot, 0);
    EXPECT_EQ(Acquire(meta).slot, 1);
    EXPECT_EQ(Acquire(meta).slot, 2);
    EXPECT_TRUE(meta.ReleaseStatement(1));
    EXPECT_EQ(Acquire(meta).slot, 1);
    for (int32_t expected = 3; expected < CQxlMetaCom::poolSize; ++expected)
        EXPECT_EQ(Acquire(meta).slot, expected);

    const auto refused = Acquire(meta);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.slot, 0);
    EXPECT_EQ(meta.LastErrorText(), "No Statements available for meta connectivity. Please contact Support.");
    EXPECT_EQ(CallCount("SQLConnectW"), 6u);
}

TEST_F(StatementPoolTest, ReusesALiveConnectionWithoutReconnecting)
{
    CQxlMetaCom meta;
    const auto first = Acquire(meta);
    ASSERT_TRUE(first.ok);
    EXPECT_TRUE(meta.ReleaseStatement(first.slot));
    const auto second = Acquire(meta);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.slot, first.slot);
    EXPECT_EQ(second.statement, first.statement);
    EXPECT_EQ(CallCount("SQLAllocStmt"), 1u);  // the same statement handle
    EXPECT_EQ(CallCount("SQLConnectW"), 1u);
    EXPECT_EQ(CallCount("SQLGetInfoA"), 1u);  // the probe of the idle connection
}

TEST_F(StatementPoolTest, ReplacesADeadConnectionAndFreesItsHandles)
{
    CQxlMetaCom meta;
    const auto first = Acquire(meta);
    ASSERT_TRUE(first.ok);
    meta.ReleaseStatement(first.slot);
    odbc->OnCall("SQLGetInfoA").Fails("08S01", "Communication link failure").Times(1);
    odbc->On("SELECT 1").Rows({{1}});

    const auto second = Acquire(meta);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.slot, 0);
    EXPECT_EQ(CallCount("SQLConnectW"), 2u);
    EXPECT_EQ(Execute(second.statement, "SELECT 1"), SQL_SUCCESS);
    EXPECT_EQ(second.statement->Fetch(), SQL_SUCCESS);
    // Only the new connection and its statement remain.
    EXPECT_EQ(odbc->OpenHandles(2), 1u);
    EXPECT_EQ(odbc->OpenHandles(3), 1u);
}

TEST_F(StatementPoolTest, FailedConnectExplainsLeavesTheSlotEmptyAndFreesTheConnection)
{
    CQxlMetaCom meta;
    LogRecorder log;
    meta.SetLogCallback(log.Callback());
    odbc->OnCall("SQLConnectW").Fails("28000", "password authentication failed");

    const auto refused = Acquire(meta);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.slot, 0);
    EXPECT_THAT(meta.LastErrorText(),
                testing::StartsWith("ODBC Meta Connection failed. qxuser on QxRepo (64bit) -The error returned from "
                                    "the odbc connection attempt is:\n "));
    EXPECT_THAT(meta.LastErrorText(), HasSubstr("password authentication failed"));
    EXPECT_EQ(meta.LastFailure().lastSql, "Meta Connect");
    EXPECT_EQ(meta.LastFailure().sqlState, "28000");
    // The error row could not connect either: one recursion message.
    EXPECT_THAT(
        log.lines,
        ElementsAre(std::pair<std::string, int32_t>("Recursion error in error logging. Please contact support.", 2)));
    EXPECT_FALSE(meta.StatementInUse(0));
    EXPECT_FALSE(meta.SlotConnected(0));
    EXPECT_EQ(odbc->OpenHandles(2), 0u);
}

TEST_F(StatementPoolTest, OracleTagsEachNewConnectionWithTheQuotedUserOnce)
{
    UseRepository(5, "QX.", "o'brien");
    CQxlMetaCom meta;
    const auto first = Acquire(meta);
    ASSERT_TRUE(first.ok);
    meta.ReleaseStatement(first.slot);
    Acquire(meta);
    // A procedure, called without a return value: Oracle refuses a function
    // call of it.
    EXPECT_THAT(odbc->Statements(), ElementsAre("{CALL DBMS_SESSION.set_identifier('o''brien')}"));
    EXPECT_EQ(CallCount("SQLBindParameter"), 0u);
}

TEST_F(StatementPoolTest, OtherRepositoriesSendNothingOnConnect)
{
    for (const int32_t type : {2, 3, 4}) {
        odbc->Reset();
        UseRepository(type, "dbo.");
        CQxlMetaCom meta;
        EXPECT_TRUE(Acquire(meta).ok);
        EXPECT_THAT(odbc->Statements(), IsEmpty()) << type;
    }
}

TEST_F(StatementPoolTest, ReleaseResetsTheStatementAndKeepsTheConnection)
{
    CQxlMetaCom meta;
    const auto acquired = Acquire(meta);
    odbc->Reset();
    EXPECT_TRUE(meta.ReleaseStatement(acquired.slot));
    EXPECT_THAT(odbc->Trace(), ElementsAre("SQLFreeStmt 0", "SQLFreeStmt 2", "SQLFreeStmt 3"));
    EXPECT_FALSE(meta.StatementInUse(acquired.slot));
}

TEST_F(StatementPoolTest, DestructionFreesEverySlotInUseOrNot)
{
    {
        CQxlMetaCom meta;
        Acquire(meta);  // stays in use
        const auto idle = Acquire(meta);
        meta.ReleaseStatement(idle.slot);
        EXPECT_EQ(odbc->OpenHandles(2), 2u);
    }
    EXPECT_EQ(odbc->OpenHandles(1), 0u);
    EXPECT_EQ(odbc->OpenHandles(2), 0u);
    EXPECT_EQ(odbc->OpenHandles(3), 0u);
}
