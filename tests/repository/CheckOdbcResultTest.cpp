/*
 * Drives CheckOdbcResult with scripted return codes and diagnostics. A test takes a statement
 * slot, runs SQL in it and passes slot and return code to the check, which answers true for a
 * failure. A failure is kept as the last failure, written to the database as an error row and, by
 * default, ends with the slot released. The tests look at these effects through the recorded
 * statements, the log and the slots in use.
 */
#include "ScriptedRepository.h"

using namespace Quorix::Odbc;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {
// A slot whose statement has just run `sql`.
struct RanStatement {
    int32_t slot = 0;
    SQLRETURN rc = SQL_SUCCESS;
};

// The return code is passed on unchecked, because judging it is the job of the call under test.
// The slot stays in use until CheckOdbcResult releases it.
RanStatement RunStatement(CQxlMetaCom& meta, std::string sql)
{
    RanStatement ran;
    Quorix::Rdbms::SessionStatement* statement = nullptr;
    EXPECT_TRUE(meta.AcquireStatement(ran.slot, statement));
    ran.rc = statement->ExecuteDirect(sql);
    return ran;
}

}  // namespace

using CheckOdbcResultTest = ScriptedRepositoryTest;

TEST_F(CheckOdbcResultTest, SuccessClearsTheLastFailureButKeepsTheLastSql)
{
    CQxlMetaCom meta;
    odbc->On("broken").Fails("42S02", "no such table");
    const auto failed = RunStatement(meta, "SELECT broken");
    EXPECT_TRUE(meta.CheckOdbcResult(failed.slot, failed.rc, "SELECT broken", "Read failed!\n"));
    ASSERT_EQ(meta.LastErrorText(), "Read failed!\n");

    // An empty SQL text leaves the last one in place while the error fields are reset; the
    // non-empty "SELECT 2" further down replaces it.
    EXPECT_FALSE(meta.CheckOdbcResult(0, SQL_SUCCESS, "", "unused"));
    EXPECT_EQ(meta.LastErrorText(), "");
    EXPECT_EQ(meta.LastFailure().lastSql, "SELECT broken");
    EXPECT_EQ(meta.LastFailure().sqlState, "");
    EXPECT_EQ(meta.LastFailure().nativeError, 0);

    EXPECT_FALSE(meta.CheckOdbcResult(0, SQL_SUCCESS_WITH_INFO, "SELECT 2", "unused"));
    EXPECT_EQ(meta.LastFailure().lastSql, "SELECT 2");
    // The sixth argument decides whether SQL_SUCCESS_WITH_INFO passes, as it does by default. The
    // ninth, false in the next call, turns the check off, so that even SQL_ERROR is not a failure.
    EXPECT_TRUE(meta.CheckOdbcResult(0, SQL_SUCCESS_WITH_INFO, "", "Info not accepted", false, false, false));
    EXPECT_FALSE(meta.CheckOdbcResult(0, SQL_ERROR, "", "Check switched off", false, true, false, false, false));
}

TEST_F(CheckOdbcResultTest, FailureWritesAnErrorRowForTheCurrentTaskAndKeepsItsOwnText)
{
    CQxlMetaCom meta;
    NameErrorRowsAfterDailyTask(meta);
    odbc->On("SELECT broken").Fails("42S02", "Invalid object name 'x'", 208);
    const auto failed = RunStatement(meta, "SELECT broken");

    // The fifth argument adds the driver's message to LastErrorText. The error row keeps the two
    // apart, and there the quotes are doubled: 'x' becomes ''x'' inside the SQL literal.
    EXPECT_TRUE(meta.CheckOdbcResult(failed.slot, failed.rc, "SELECT broken", "Attempt to read x has failed!\n", true));
    EXPECT_THAT(StatementsWith("QxWrkError"),
                ElementsAre("{call dbo.QxWrkError(\t N'E',N'Daily',N'load_x', 812 ,N'Attempt to read x has failed!\n',"
                            "N'208',N'Invalid object name ''x''', 31 , 7 ,N'')}"));
    // Writing the row does not wipe the failure the caller will log.
    EXPECT_EQ(meta.LastErrorText(), "Attempt to read x has failed!\n Invalid object name 'x'");
    EXPECT_EQ(meta.LastFailure().lastSql, "SELECT broken");
    EXPECT_EQ(meta.LastFailure().nativeError, 208);
    EXPECT_EQ(meta.LastFailure().sqlState, "42S02");
    EXPECT_EQ(meta.LastFailure().lastReturnCode, SQL_ERROR);
    // Released on failure.
    EXPECT_FALSE(meta.StatementInUse(failed.slot));
}

TEST_F(CheckOdbcResultTest, NoDataFailsUnlessNative100IsAccepted)
{
    CQxlMetaCom meta;
    odbc->On("SELECT empty").Returns(SQL_NO_DATA).Diagnostic("02000", "No data", 100);
    auto ran = RunStatement(meta, "SELECT empty");
    // The eighth argument accepts no data, but on the strength of the diagnostic's native error
    // 100. The second statement returns the same code without a diagnostic, so it fails and writes
    // a row.
    EXPECT_FALSE(meta.CheckOdbcResult(ran.slot, ran.rc, "", "m", false, true, false, true));
    EXPECT_THAT(StatementsWith("QxWrkError"), IsEmpty());

    odbc->On("SELECT other").Returns(SQL_NO_DATA);
    ran = RunStatement(meta, "SELECT other");
    EXPECT_TRUE(meta.CheckOdbcResult(ran.slot, ran.rc, "", "m", false, true, true, true));
    EXPECT_EQ(StatementsWith("QxWrkError").size(), 1u);
}

TEST_F(CheckOdbcResultTest, AFailingErrorRowGivesOneRecursionMessageAndTheNextFailureWritesAgain)
{
    CQxlMetaCom meta;
    LogRecorder log;
    meta.SetLogCallback(log.Callback());
    odbc->On("SELECT broken").Fails("42000", "syntax");
    // Just the first error row fails. That failure must not be logged with yet another row, which
    // could go on without end; one log line replaces it, and the caller's own message stays the
    // last error.
    odbc->On("QxWrkError").Fails("42000", "no procedure").Times(1);

    auto ran = RunStatement(meta, "SELECT broken");
    EXPECT_TRUE(meta.CheckOdbcResult(ran.slot, ran.rc, "SELECT broken", "first\n"));
    EXPECT_THAT(
        log.lines,
        ElementsAre(std::pair<std::string, int32_t>("Recursion error in error logging. Please contact support.", 2)));
    EXPECT_EQ(meta.LastErrorText(), "first\n");

    ran = RunStatement(meta, "SELECT broken");
    EXPECT_TRUE(meta.CheckOdbcResult(ran.slot, ran.rc, "SELECT broken", "second\n"));
    EXPECT_EQ(log.lines.size(), 1u);
    // One row was attempted for each failure. The second attempt shows that the guard against
    // recursion was lifted again after the first.
    EXPECT_EQ(StatementsWith("QxWrkError").size(), 2u);
    // Every slot went back to the pool.
    EXPECT_EQ(meta.StatementsInUse(), 0u);
}

TEST_F(CheckOdbcResultTest, WithoutReleaseOnFailureTheCallerKeepsTheSlot)
{
    CQxlMetaCom meta;
    odbc->On("SELECT broken").Fails("42000", "syntax");
    const auto ran = RunStatement(meta, "SELECT broken");
    // With the seventh argument false the slot survives the failure, and the caller has to release
    // it.
    EXPECT_TRUE(meta.CheckOdbcResult(ran.slot, ran.rc, "", "m", false, true, false));
    EXPECT_TRUE(meta.StatementInUse(ran.slot));
}
