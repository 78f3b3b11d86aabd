/*
 * Checks how a template's text is split into numbered lines and stored, with the INSERT form and
 * batch size of each dialect, and that a save fails as a whole when a batch fails or rows are not
 * confirmed. Most of the tests call Save and then look at the INSERT statements, the ODBC call
 * trace or the error text. The last test opens a template through CQxlTemplateCom and checks the
 * texts of its header instead.
 */
#include "repository/CQxlTemplateCom.h"
#include "tests/repository/ScriptedReaderTest.h"

using qxtest::Null;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {
class TemplateLines : public ScriptedReaderTest {
protected:
    // Passes a copy, so the text of a test case is unchanged when it is used in a failure report.
    bool Save(const std::string& text)
    {
        std::string copy = text;
        return meta->SaveTemplateLines(42, copy);
    }

    std::vector<std::string> Inserts() const { return StatementsWith("INSERT INTO"); }
};
}  // namespace

TEST_F(TemplateLines, StatementsOfEachDialect)
{
    struct Case {
        int32_t type;
        std::string text;
        // One element for each statement sent. Type 2 puts its three INSERTs into a single
        // element, whereas type 4 needs two elements for two lines.
        std::vector<std::string> statements;
    };
    // Lines keep their leading blanks and their line ending, even a line of one blank, but a last
    // line without a line feed is trimmed on both sides: "   END  " is stored as END. Quotes are
    // doubled. Types 5 and 3 select the values instead of listing them, from DUAL and from the row
    // of object 42 in qx_obj_object.
    const Case cases[] = {
        {2,
         "a\n  b'c\r\n   END  ",
         {"INSERT INTO dbo.qx_tem_line (tl_obj_key, tl_line_no, tl_line) VALUES (42,1,N'a\n');\r\n"
          "INSERT INTO dbo.qx_tem_line (tl_obj_key, tl_line_no, tl_line) VALUES (42,2,N'  b''c\r\n');\r\n"
          "INSERT INTO dbo.qx_tem_line (tl_obj_key, tl_line_no, tl_line) VALUES (42,3,N'END');"}},
        // No empty statement after a last line that ends in a line feed.
        {4, "x\n", {"INSERT INTO dbo.qx_zt_tem_line (tl_obj_key, tl_line_no, tl_line) VALUES (42,1,'x\n');\r\n"}},
        {4,
         "x\ny",
         {"INSERT INTO dbo.qx_zt_tem_line (tl_obj_key, tl_line_no, tl_line) VALUES (42,1,'x\n');\r\n"
          "INSERT INTO dbo.qx_zt_tem_line (tl_obj_key, tl_line_no, tl_line) VALUES (42,2,'y');"}},
        {2, "a\n", {"INSERT INTO dbo.qx_tem_line (tl_obj_key, tl_line_no, tl_line) VALUES (42,1,N'a\n');\r\n"}},
        {5, "only", {"INSERT INTO qx_tem_line (tl_obj_key, tl_line_no, tl_line) SELECT 42,1,'only' FROM DUAL"}},
        {5,
         "a\nb\n \n",
         {"INSERT INTO qx_tem_line (tl_obj_key, tl_line_no, tl_line) SELECT 42,1,'a\n' FROM DUAL UNION ALL  "
          "SELECT 42,2,'b\n' FROM DUAL UNION ALL  SELECT 42,3,' \n' FROM DUAL"}},
        {3,
         "only",
         {"INSERT INTO dbo.qx_tem_line (tl_obj_key, tl_line_no, tl_line) SELECT 42,1,'only' FROM "
          "dbo.qx_obj_object WHERE oo_obj_key = 42;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << DialectName(c.type) << ": " << c.text);
        odbc->Reset();
        UseRepository(c.type);
        // Each further INSERT of a SQL Server batch confirms its row, as
        // many results as the batch has further statements.
        auto& answer = odbc->On("(tl_obj_key, tl_line_no, tl_line) VALUES").Columns({"first"}).RowCount(1);
        // The search starts at 1 to skip the first INSERT, whose count is already scripted. The
        // first case has three INSERTs, so two more counts are added; a text with one INSERT adds
        // none.
        for (std::size_t at = c.statements.front().find("INSERT", 1); at != std::string::npos;
             at = c.statements.front().find("INSERT", at + 1))
            answer.ThenRowCount(1);
        ASSERT_TRUE(Save(c.text)) << meta->LastErrorText();
        EXPECT_EQ(Inserts(), c.statements) << DialectName(c.type);
    }
}

TEST_F(TemplateLines, Db2SendsTenLinesPerStatementInOneTransaction)
{
    UseRepository(3);
    std::string text;
    for (int line = 1; line <= 25; ++line)
        text += "line " + std::to_string(line) + "\n";
    ASSERT_TRUE(Save(text)) << meta->LastErrorText();
    const auto inserts = Inserts();
    ASSERT_EQ(inserts.size(), 3u);
    EXPECT_THAT(inserts[0],
                testing::StartsWith("INSERT INTO dbo.qx_tem_line (tl_obj_key, tl_line_no, tl_line) "
                                    "SELECT 42,1,'line 1\n'"));
    EXPECT_THAT(inserts[1],
                testing::StartsWith("INSERT INTO dbo.qx_tem_line (tl_obj_key, tl_line_no, tl_line) "
                                    "SELECT 42,11,"));
    EXPECT_THAT(inserts[2],
                testing::EndsWith("SELECT 42,25,'line 25\n' FROM dbo.qx_obj_object WHERE oo_obj_key = 42;"));
    // One end of transaction for the three statements, so they are committed together.
    EXPECT_EQ(CallCount("SQLEndTran"), 1u);
}

TEST_F(TemplateLines, AFailedBatchRollsBackTheEarlierOnes)
{
    UseRepository(3);
    std::string text;
    for (int line = 1; line <= 15; ++line)
        text += "line " + std::to_string(line) + "\n";
    odbc->On("SELECT 42,11,").Fails("23505", "duplicate");
    EXPECT_FALSE(Save(text));
    EXPECT_EQ(meta->LastErrorText(), "Attempt to insert template line has failed!\n duplicate");
    // Keeps just the calls that change the transaction, in order: attribute 102 is ODBC's
    // autocommit, switched before the first batch, then comes the rollback, then one more call.
    std::vector<std::string> transaction;
    for (const auto& line : odbc->Trace())
        if (line.find("SQLEndTran") != std::string::npos || line.find("SQLSetConnectAttrW") != std::string::npos)
            transaction.push_back(line);
    ASSERT_EQ(transaction.size(), 3u);
    EXPECT_THAT(transaction[0], HasSubstr("102"));
    EXPECT_THAT(transaction[1], HasSubstr("SQLEndTran"));
    EXPECT_THAT(transaction[1], testing::EndsWith("1"));  // rollback
}

TEST_F(TemplateLines, RowsNotConfirmedFailTheSave)
{
    // Both INSERTs run without an ODBC error but report no row. The save has to compare the
    // counts, or lost lines would pass as stored.
    odbc->On("INSERT INTO dbo.qx_tem_line").RowCount(0).ThenRowCount(0);
    EXPECT_FALSE(Save("a\nb\n"));
    EXPECT_EQ(meta->LastErrorText(),
              "Attempt to insert template line has failed, not all rows saved. Please retry to save.\n");
}

// The header's texts are stored: N'' literals on SQL Server, which keep
// every character, plain ones elsewhere.
TEST_F(TemplateLines, HeaderTextsKeepEveryCharacterOnSqlServer)
{
    const std::string name = "\xE5\xA4\x9C's";  // "夜's"
    for (const int32_t type : {2, 5}) {
        SCOPED_TRACE(DialectName(type));
        odbc->Reset();
        UseRepository(type);
        // The author "me" and the status "draft" come from this row and are not set below. They
        // are expected in the UPDATE all the same, so loaded texts are written back with the same
        // kind of literal as new ones.
        odbc->On("qx_tem_header LEFT JOIN")
            .Rows({{"tem", "2", "me", "old", "2024-01-01", Null, Null, "draft", Null, "W", 2, Null}});
        auto opened = Quorix::CQxlTemplateCom::Open(*meta, 820);
        ASSERT_TRUE(opened) << meta->LastErrorText();
        ASSERT_TRUE(opened->SetName(name));
        ASSERT_TRUE(opened->SetPurpose("\xD0\x9E\xD1\x88"));  // "Ош"
        ASSERT_TRUE(opened->Save()) << meta->LastErrorText();
        const std::string n = type == 2 ? "N" : "";
        // The name is stored twice, as oo_name of the object and as th_name of the header, and the
        // prefix and the doubled quote must be right in both.
        EXPECT_THAT(OnlyStatementWith("SET oo_name"), HasSubstr("oo_name = " + n + "'\xE5\xA4\x9C''s' WHERE"));
        EXPECT_THAT(OnlyStatementWith("qx_tem_header SET"),
                    HasSubstr("th_purpose = " + n + "'\xD0\x9E\xD1\x88', th_author = " + n + "'me', th_name = " + n +
                              "'\xE5\xA4\x9C''s', th_updated = "));
        EXPECT_THAT(OnlyStatementWith("qx_tem_header SET"), HasSubstr(", th_status = " + n + "'draft'"));
    }
}
