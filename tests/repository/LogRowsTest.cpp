/*
 * Writes audit, error and task rows through CQxlMetaCom and compares the procedure calls that
 * reach a scripted repository. Rows come either from the direct writers or from a marked text line
 * that WriteLogRowFromText parses and passes on. Unless a test calls UseRepository, calls take the
 * SQL Server form with the dbo. prefix. The later tests cover what remains after a failure: the
 * return value, the caller's text, and the rows kept for a later write.
 */
#include "ScriptedRepository.h"

using testing::ElementsAre;
using testing::IsEmpty;

// One repository type with the exact calls expected from it. The schema includes its trailing dot,
// since it is placed directly before the procedure name.
struct CallCase {
    int32_t databaseType;
    std::string schema;
    std::string audit;
    std::string error;
    std::string task;
};

// The case's name, in test names and in failure reports.
void PrintTo(const CallCase& c, std::ostream* out)
{
    *out << DialectName(c.databaseType);
}

class LogRowDialectTest : public ScriptedRepositoryTest, public testing::WithParamInterface<CallCase> { };

TEST_P(LogRowDialectTest, ExactCallTexts)
{
    // The repository is chosen before the CQxlMetaCom is built, so the object starts out with this
    // dialect.
    UseRepository(GetParam().databaseType, GetParam().schema);
    CQxlMetaCom meta;
    EXPECT_TRUE(meta.WriteAuditRow("I", "Daily", "load_x", 812, "done", "", "", 31, 7));
    EXPECT_TRUE(meta.WriteErrorRow("E", "Daily", "load_x", 812, "failed", "208", "bad", 31, 7, "SQL"));
    EXPECT_TRUE(meta.WriteTaskRow(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
    EXPECT_THAT(RepositoryStatements(), ElementsAre(GetParam().audit, GetParam().error, GetParam().task));
    // Only Oracle calls return a value, through one bound output parameter
    // each.
    EXPECT_EQ(CallCount("SQLBindParameter"), GetParam().databaseType == 5 ? 3u : 0u);
}

// SQL Server takes N'' literals, Teradata has no braces around the call, and Oracle adds the ?=
// for its return value. The name generator prints each case through PrintTo, so dialect names must
// be unique and valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    Dialects, LogRowDialectTest,
    testing::Values(
        CallCase {2, "dbo.", "{call dbo.QxWrkAudit(\t N'I',N'Daily',N'load_x', 812 ,N'done',N'',N'', 31 , 7 )}",
                  "{call dbo.QxWrkError(\t N'E',N'Daily',N'load_x', 812 ,N'failed',N'208',N'bad', 31 , 7 ,N'SQL')}",
                  "{call dbo.QxWrkTask(\t 1 ,2 ,3 ,4 ,5 ,6 ,7 ,8 ,9 ,10 )}"},
        CallCase {3, "QXMETA.", "{call QXMETA.QxWrkAudit(\t 'I','Daily','load_x', 812 ,'done','','', 31 , 7 )}",
                  "{call QXMETA.QxWrkError(\t 'E','Daily','load_x', 812 ,'failed','208','bad', 31 , 7 ,'SQL')}",
                  "{call QXMETA.QxWrkTask(\t 1 ,2 ,3 ,4 ,5 ,6 ,7 ,8 ,9 ,10 )}"},
        CallCase {4, "QXMETA.", "call QXMETA.QxWrkAudit(\t 'I','Daily','load_x', 812 ,'done','','', 31 , 7 )",
                  "call QXMETA.QxWrkError(\t 'E','Daily','load_x', 812 ,'failed','208','bad', 31 , 7 ,'SQL')",
                  "call QXMETA.QxWrkTask(\t 1 ,2 ,3 ,4 ,5 ,6 ,7 ,8 ,9 ,10 )"},
        CallCase {5, "QX.", "{?=call QX.QxWrkAudit(\t 'I','Daily','load_x', 812 ,'done','','', 31 , 7 )}",
                  "{?=call QX.QxWrkError(\t 'E','Daily','load_x', 812 ,'failed','208','bad', 31 , 7 ,'SQL')}",
                  "{?=call QX.QxWrkTask(\t 1 ,2 ,3 ,4 ,5 ,6 ,7 ,8 ,9 ,10 )}"}),
    testing::PrintToStringParamName());

using LogRowsTest = ScriptedRepositoryTest;

// Cutting after quoting could split a doubled quote and leave the literal open. Here 1023 letters
// and the quote fill the 1024 places, "tail" is lost, and the quote is then doubled. The status
// keeps 1 character, the job name 64 and the database code 10.
TEST_F(LogRowsTest, TextsAreCutToTheirColumnsThenQuotedOnce)
{
    CQxlMetaCom meta;
    const std::string longMessage = std::string(1023, 'm') + "'tail";
    ASSERT_TRUE(meta.WriteAuditRow("INFO", std::string(80, 'j'), "it's", 1, longMessage, "01234567890123", "", 2, 3));
    EXPECT_THAT(odbc->Statements(),
                ElementsAre("{call dbo.QxWrkAudit(\t N'I',N'" + std::string(64, 'j') + "',N'it''s', 1 ,N'" +
                            std::string(1023, 'm') + "''',N'0123456789',N'', 2 , 3 )}"));
}

TEST_F(LogRowsTest, ErrorRowDatabaseMessageIsQuotedOnce)
{
    CQxlMetaCom meta;
    // "can't " takes 6 of the 1024 places, so 1018 of the x's remain; the doubled quote is not
    // counted. The message type is cut to 10 characters and keeps its trailing blank.
    ASSERT_TRUE(meta.WriteErrorRow("E", "j", "t", 1, "m", "", "can't " + std::string(2000, 'x'), 2, 3, "LONG TYPE 1"));
    const auto statement = odbc->Statements().at(0);
    EXPECT_NE(statement.find("N'can''t " + std::string(1018, 'x') + "', 2 , 3 ,N'LONG TYPE '"), std::string::npos)
        << statement;
}

TEST_F(LogRowsTest, FailedWriteIsFalseAndNothingIsRetried)
{
    CQxlMetaCom meta;
    odbc->On("QxWrkAudit").Fails("42000", "no procedure");
    EXPECT_FALSE(meta.WriteAuditRow("I", "j", "t", 1, "m", "", "", 2, 3));
    EXPECT_EQ(meta.LastErrorText(), "Attempt to insert audit log has failed!\n");
    EXPECT_EQ(StatementsWith("QxWrkAudit").size(), 1u);
    // The failure is itself recorded as one error row, while the audit call is not sent again.
    EXPECT_EQ(StatementsWith("QxWrkError").size(), 1u);
    // The statement slot has to be handed back on the failure path too.
    EXPECT_EQ(meta.StatementsInUse(), 0u);
}

TEST_F(LogRowsTest, MarkedTargetMessageBecomesTheRowItNames)
{
    CQxlMetaCom meta;
    // This sets other names for error rows; the audit row below must carry the names in the line
    // instead.
    NameErrorRowsAfterDailyTask(meta);
    std::string line = "QxWrkAudit:I|Other|other_task|1|Rows loaded: 'all'|||99|98";
    ASSERT_TRUE(meta.WriteLogRowFromText(line));
    // An emptied line tells the caller that the text has been stored as a row.
    EXPECT_EQ(line, "");
    EXPECT_THAT(
        odbc->Statements(),
        ElementsAre(
            "{call dbo.QxWrkAudit(\t N'I',N'Other',N'other_task', 1 ,N'Rows loaded: ''all''',N'',N'', 99 , 98 )}"));
}

TEST_F(LogRowsTest, MarkedErrorAndTaskMessages)
{
    CQxlMetaCom meta;
    NameErrorRowsAfterDailyTask(meta);
    // Text ahead of the marker is ignored, the character after the status is the delimiter, and
    // <NULL> becomes an empty literal.
    std::string error = "msg: QxWrkError:W;x;y;0;Check rows;<NULL>;it's;0;0;DQ";
    ASSERT_TRUE(meta.WriteLogRowFromText(error));
    // Ten values are always sent: the first delimiter ends the 1, the tenth value takes the
    // remaining 2, and those between are 0.
    std::string task = "QxWrkTask:,1,2";
    ASSERT_TRUE(meta.WriteLogRowFromText(task));
    EXPECT_THAT(odbc->Statements(),
                ElementsAre("{call dbo.QxWrkError(\t N'W',N'x',N'y', 0 ,N'Check rows',N'',N'it''s', 0 , 0 ,N'DQ')}",
                            "{call dbo.QxWrkTask(\t 1 ,0 ,0 ,0 ,0 ,0 ,0 ,0 ,0 ,2 )}"));
}

// A false result covers two cases, no marker and a failed write. In both the caller keeps its text
// unaltered, with quotes not doubled, and can still report it another way.
TEST_F(LogRowsTest, UnmarkedOrUnwrittenMessagesStayAsTheyWere)
{
    CQxlMetaCom meta;
    std::string plain = "it's just output";
    EXPECT_FALSE(meta.WriteLogRowFromText(plain));
    EXPECT_EQ(plain, "it's just output");
    EXPECT_THAT(odbc->Statements(), IsEmpty());

    odbc->On("QxWrkAudit").Fails("42000", "no procedure");
    std::string marked = "QxWrkAudit:I|j|t|1|it's|||2|3";
    EXPECT_FALSE(meta.WriteLogRowFromText(marked));
    EXPECT_EQ(marked, "QxWrkAudit:I|j|t|1|it's|||2|3");
}

TEST_F(LogRowsTest, NoSlotNoRow)
{
    CQxlMetaCom meta;
    // The connection is opened by the first write, not by the constructor, so a refusal scripted
    // here still takes effect.
    odbc->OnCall("SQLConnectW").Fails("08001", "server down");
    EXPECT_FALSE(meta.WriteTaskRow(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
    EXPECT_THAT(StatementsWith("QxWrkTask"), IsEmpty());
}

// Rows that meet a lost connection are kept and go in, oldest first, as soon
// as the repository answers again; the dead connection is replaced, and its
// loss is no error row of its own.
TEST_F(LogRowsTest, RowsOfALostConnectionAreKeptAndWrittenInOrderOnceItAnswers)
{
    CQxlMetaCom meta;
    // With no spacing, a write may try to reconnect at once instead of waiting out an interval
    // since the last attempt.
    meta.SetReconnectSpacing(std::chrono::milliseconds(0));
    ASSERT_TRUE(meta.WriteAuditRow("I", "j", "t", 1, "before", "", "", 2, 3));
    // The server goes: the slot's session ends, new connections are refused.
    odbc->On("QxWrkAudit").Fails("57P01", "terminating connection due to administrator command").Times(1);
    // Times limits how often each fault occurs; once used up, the same calls succeed and the
    // server counts as back.
    odbc->OnCall("SQLConnectW").Fails("08001", "server down").Times(3);
    EXPECT_FALSE(meta.WriteAuditRow("I", "j", "t", 1, "first", "", "", 2, 3));
    EXPECT_FALSE(meta.WriteErrorRow("I", "j", "t", 1, "second", "", "", 2, 3, ""));
    // Both writes returned false, yet their rows are held, so false does not mean that a row is
    // lost.
    EXPECT_EQ(meta.KeptRowCount(), 2u);
    // The server is back.
    EXPECT_TRUE(meta.WriteAuditRow("I", "j", "t", 1, "third", "", "", 2, 3));
    EXPECT_EQ(meta.KeptRowCount(), 0u);
    // "first" appears twice, once for the attempt that met the dead session and once for its
    // replay. "second" appears once, because no connection was there to send it on. A sixth
    // statement would mean that the lost connection had logged itself.
    const std::vector<std::string> rows = StatementsWith("QxWrk");
    ASSERT_EQ(rows.size(), 5u);
    for (const auto& [row, text] :
         std::vector<std::pair<size_t, std::string>> {{0, "'before'"},
                                                      {1, "'first'"},
                                                      {2, "'first'"},
                                                      {3, "QxWrkError(\t N'I',N'j',N't', 1 ,N'second'"},
                                                      {4, "'third'"}})
        EXPECT_NE(rows[row].find(text), std::string::npos) << rows[row];
}
