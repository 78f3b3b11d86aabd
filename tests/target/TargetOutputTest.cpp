// The output text and its drain into the error log, the scheduler's view,
// and the error block taken over from the repository access object.

#include "target/SchedulerView.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"
#include "tests/target/TargetTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using Quorix::TargetAccess::EmptyViewBase;
using Quorix::TargetAccess::SchedulerView;
using Quorix::TargetAccess::TargetOperations;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Checks how statement text gathered by the target operations leaves them again, piece by piece or
// as error log rows, and how reports and repository failures are carried over. Text is appended
// with a marker after each piece; a drain takes one piece at a time and says whether more follow
// and whether the text is now empty. The row tests run against a scripted ODBC back end and
// compare the exact call statements, so quoting, spacing and order are all part of what is
// checked. Sequence and keys in the rows come from the task held by the linked recording view.
struct Drain {
    std::string piece;
    bool more;
    bool emptyAfter;
};

// Takes at least one piece, even from empty text, because more starts out true. The limit ends the
// loop if a drain keeps claiming that more follows.
std::vector<Drain> DrainAll(TargetOperations& operations, int limit = 5)
{
    std::vector<Drain> drains;
    bool more = true;
    while (more && limit-- > 0) {
        Drain drain {};
        drain.emptyAfter = operations.TakeNextOutput(more, drain.piece);
        drain.more = more;
        drains.push_back(drain);
    }
    return drains;
}

MATCHER_P3(IsDrain, piece, more, emptyAfter, "")
{
    return arg.piece == piece && arg.more == more && arg.emptyAfter == emptyAfter;
}

TEST(TargetOutput, PiecesComeOutInOrderUpToTheirMarker)
{
    EmptyViewBase view;
    TargetOperations operations(&view);
    EXPECT_EQ(operations.statementMarker, "{QX_EOS}");
    EXPECT_THAT(DrainAll(operations), ElementsAre(IsDrain("", false, true)));

    operations.AppendOutput("CREATE TABLE a (x int);");
    operations.AppendOutput("");
    operations.AppendOutput("DROP TABLE b;");
    // An empty append still counts as a piece, so three appends give three drains. The last one
    // reports both that nothing follows and that the text is empty.
    EXPECT_THAT(DrainAll(operations),
                ElementsAre(IsDrain("CREATE TABLE a (x int);", true, false), IsDrain("", true, false),
                            IsDrain("DROP TABLE b;", false, true)));
    EXPECT_EQ(operations.outputText, "");

    // Text without a marker comes out whole and stays for the next drain.
    operations.outputText = "half a piece";
    // The drain ends on more being false although the text is not empty; a loop that waited for
    // emptiness would get the same text over and over.
    EXPECT_THAT(DrainAll(operations), ElementsAre(IsDrain("half a piece", false, false)));
    EXPECT_EQ(operations.outputText, "half a piece");
}

TEST(TargetOutput, ConstructionLeavesEveryEntryFreeAndTheLayoutSet)
{
    EmptyViewBase view;
    TargetOperations operations(&view);
    EXPECT_EQ(operations.ddlLineWidth, 80);
    EXPECT_EQ(operations.columnsPerLine, 3);
    for (const auto& entry : operations.pool) {
        // A key of -1 marks a free entry. Zero would not do, since it is a connection key in its
        // own right.
        EXPECT_EQ(entry.connectionKey, -1);
        EXPECT_EQ(entry.databaseType, 1);
        EXPECT_FALSE(entry.busy || entry.connected || entry.statement.Allocated());
    }
    EXPECT_FALSE(view.CanPrompt());
    EXPECT_EQ(view.GetLoginTimeout(), 300u);
    EXPECT_EQ(view.GetRetryLoginTimeout(), 300u);
    EXPECT_EQ(view.AskYesNo("continue?"), 1);
    EXPECT_FALSE(view.GetIntegerOption().present);
    EXPECT_FALSE(view.GetNoLoggingOption().present);
}

// The scheduler's view and the drain write through a repository access
// object on the scripted back end.
class SchedulerViewRows : public testing::Test {
protected:
    // The scripted back end and the globals come first, because building the linked operations
    // creates a repository access object. The "dbo." given here is the prefix seen in the expected
    // calls.
    void SetUp() override
    {
        odbc = &qxtest::UseScriptedOdbc();
        InitialiseGlobalStatics("QxRepo", "qxuser", "repo-pw", "QxMeta", "dbo.", 2, 1);
        linked = std::make_unique<qxtest::LinkedOperations>();
    }

    // Matches on a part of the statement text and keeps the order in which the statements were
    // recorded.
    std::vector<std::string> Rows(const std::string& procedure) const
    {
        std::vector<std::string> rows;
        for (const auto& text : odbc->Statements())
            if (text.find(procedure) != std::string::npos)
                rows.push_back(text);
        return rows;
    }

    qxtest::ScriptedOdbcBackEnd* odbc = nullptr;
    // Held by pointer so that it is built in SetUp, after the globals are set, and not with the
    // fixture.
    std::unique_ptr<qxtest::LinkedOperations> linked;
};

TEST_F(SchedulerViewRows, ReportMessageWritesOneAuditRowOfTheCurrentTask)
{
    SchedulerView view(*linked->metaCom, linked->view.jobContext);
    for (int type : {2, 4, 3, 5})
        view.ReportMessage(type, 99, "object", "Update", "it's done", "Procedure Completed", 2);
    const auto row = [](const char* status) {
        return "{call dbo.QxWrkAudit(\t N'" + std::string(status) +
            "',N'nightly',N'load_sales', 42 ,N'it''s done',N'',N'', 11 , 7 )}";
    };
    EXPECT_THAT(Rows("QxWrkAudit"), ElementsAre(row("I"), row("W"), row("E"), row("E")));
    EXPECT_EQ(view.GetJobContext().taskName, "load_sales");
    // Unlike ReportMessage, ErrorLog writes the job, task and keys it is handed and not those of
    // the context.
    EXPECT_TRUE(view.ErrorLog("E", "j", "t", 1, "m", "208", "bad", 3, 4, ""));
    EXPECT_THAT(Rows("QxWrkError"),
                ElementsAre("{call dbo.QxWrkError(\t N'E',N'j',N't', 1 ,N'm',N'208',N'bad', 3 , 4 ,N'')}"));
}

TEST_F(SchedulerViewRows, DrainedPiecesAreCutThenQuotedOnceAndBlankOnesSkipped)
{
    TargetOperations& operations = linked->operations;
    // The piece has 301 characters. Cut to 256 it is the quote and 255 x, and doubling the quote
    // afterwards makes 257; quoting before the cut would leave two quotes and 254 x.
    const std::string longPiece = "'" + std::string(300, 'x');
    operations.AppendOutput("DROP TABLE o'brien;");
    operations.AppendOutput("   ");
    operations.AppendOutput(longPiece);
    // Added without a marker, this tail still becomes a row, and WriteOutputRows leaves the text
    // empty where a plain drain would keep the tail.
    operations.outputText += "no marker";
    Quorix::TargetAccess::WriteOutputRows(operations, *linked->metaCom, linked->view.jobContext);

    const auto row = [](const std::string& quoted) {
        return "{call dbo.QxWrkError(\t N'I',N'nightly',N'load_sales', 42 ,N'" + quoted + "',N'',N'', 11 , 7 ,N'')}";
    };
    EXPECT_THAT(Rows("QxWrkError"),
                ElementsAre(row("DROP TABLE o''brien;"), row("''" + std::string(255, 'x')), row("no marker")));
    EXPECT_EQ(operations.outputText, "");
    // With the text emptied, a second call adds nothing and the count stays at three.
    Quorix::TargetAccess::WriteOutputRows(operations, *linked->metaCom, linked->view.jobContext);
    EXPECT_EQ(Rows("QxWrkError").size(), 3u);
}

TEST_F(SchedulerViewRows, TakeMetaErrorCopiesTheRepositoryFailure)
{
    CQxlMetaCom& metaCom = *linked->metaCom;
    CQxlMetaCom::OdbcFailure failure;
    failure.lastSql = "SELECT x FROM qx_obj_object";
    failure.lastErrorText = "Attempt to find object has failed!\n";
    failure.lastReturnCode = -1;
    failure.sqlState = "42S02";
    failure.errorMessage = "no such table";
    failure.errorMessageLength = 13;
    failure.nativeError = 208;
    failure.diagnosticReturnCode = 0;
    metaCom.RestoreFailure(failure);
    TargetOperations& operations = linked->operations;
    // The copy runs from the access object to the operations, with errorMessage landing in
    // diagnosticMessage and errorMessageLength in messageLength.
    operations.TakeMetaError();
    EXPECT_EQ(operations.lastStatement, "SELECT x FROM qx_obj_object");
    EXPECT_EQ(operations.lastErrorText, "Attempt to find object has failed!\n");
    EXPECT_EQ(operations.lastReturnCode, -1);
    EXPECT_EQ(operations.sqlState, "42S02");
    EXPECT_EQ(operations.diagnosticMessage, "no such table");
    EXPECT_EQ(operations.messageLength, 13);
    EXPECT_EQ(operations.nativeError, 208);
}

}  // namespace
