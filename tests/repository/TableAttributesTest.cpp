#include "tests/repository/ScriptedReaderTest.h"

using qxtest::Null;

namespace {
class TableAttributes : public ScriptedReaderTest {
protected:
    std::string Read(int objectKey, int request, int expectedFound)
    {
        std::string text = "stale";
        int found = -1;
        EXPECT_TRUE(meta->GetTableAttribute(objectKey, request, text, found)) << meta->LastErrorText();
        EXPECT_EQ(found, expectedFound);
        return text;
    }
};
}  // namespace

TEST_F(TableAttributes, StatementOfEachRequest)
{
    struct Case {
        int request;
        std::string sql;
    };
    const std::string five = "SELECT ta_text_1, ta_text_2, ta_text_3, ta_text_4, ta_text_5 ";
    const Case cases[] = {
        {2, "SELECT ta_text_1  FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'P';"},
        {3, "SELECT ta_text_3 , ta_text_4 FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'P';"},
        {4, "SELECT ta_text_1 FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'S';"},
        {5, "SELECT ta_text_5 FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'S';"},
        {6, "SELECT ta_text_6 FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'S';"},
        {7, "SELECT ta_text_7 FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'S';"},
        {8, "SELECT ta_text_8 FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'S';"},
        {9, "SELECT ta_text_6 , ta_text_7 FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'P';"},
        {10, "SELECT ta_text_12 FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'S';"},
        {11, five + " FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'A';"},
        {12, five + " FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'D';"},
        {13, "SELECT ta_text_10  FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'A';"},
        {14, "SELECT ta_text_1 FROM dbo.qx_table_attributes WHERE ta_obj_key = -7 AND ta_type = 'O';"},
        {15, "SELECT ta_text_1 FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'B';"},
        {16, five + "FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'T';"},
        {17, "SELECT ta_text_10 FROM dbo.qx_table_attributes WHERE ta_obj_key = 0 AND ta_type = 'M';"},
        {18, "SELECT ta_text_3 FROM dbo.qx_table_attributes WHERE ta_obj_key = 0 AND ta_type = 'M';"},
        {19, "SELECT ta_text_2 , ta_text_3 FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'C';"},
        {20, "SELECT ta_text_5 , ta_text_6 FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'C';"},
        {21, "SELECT ta_text_1 FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'E';"},
        {23, "SELECT ta_ind_1 FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'U';"},
    };
    for (const auto& c : cases) {
        odbc->Reset();
        Read(7, c.request, 0);
        EXPECT_EQ(OnlyStatementWith("qx_table_attributes"), c.sql) << c.request;
    }
    // Oracle: no schema prefix and no terminator.
    odbc->Reset();
    UseRepository(5);
    Read(7, 16, 0);
    EXPECT_EQ(OnlyStatementWith("qx_table_attributes"),
              five + "FROM qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'T'");
}

TEST_F(TableAttributes, ValuesOfTheFirstRowJoinedWithoutSeparator)
{
    odbc->On("ta_type = 'A'")
        .Columns({"1", "2", "3", "4", "5"})
        .Rows({{"first ", Null, "third", Null, ""}, {"x", "y", "z", "", ""}});
    EXPECT_EQ(Read(7, 11, 1), "first third");
}

TEST_F(TableAttributes, UnknownRequestsAreRefused)
{
    for (const int request : {1, 22, 24}) {
        std::string text = "stale";
        int found = 5;
        EXPECT_FALSE(meta->GetTableAttribute(7, request, text, found));
        EXPECT_EQ(meta->LastErrorText(), "Unknown Attribute request Type(" + std::to_string(request) + ")");
        EXPECT_EQ(text, "");
        EXPECT_EQ(found, 0);
        EXPECT_FALSE(meta->GetSourceMappingAttribute(7, request, text));
    }
    EXPECT_TRUE(odbc->Statements().empty());
}

TEST_F(TableAttributes, FailureAppendsTheDriverText)
{
    odbc->On("qx_table_attributes").Fails("42S02", "no such table");
    std::string text;
    int found = 0;
    EXPECT_FALSE(meta->GetTableAttribute(7, 2, text, found));
    EXPECT_EQ(meta->LastErrorText(), "Attempt to find Table Attributes has failed!\n no such table");
}

TEST_F(TableAttributes, EndOfStatementToken)
{
    EXPECT_EQ(meta->GetEndOfStatementToken(), "<EOS>");
    odbc->On("ta_type = 'M'").Columns({"t"}).Rows({{Null}});
    EXPECT_EQ(meta->GetEndOfStatementToken(), "<EOS>");
    odbc->Reset();
    odbc->On("ta_type = 'M'").Columns({"t"}).Rows({{"GO"}});
    EXPECT_EQ(meta->GetEndOfStatementToken(), "GO");
}

TEST_F(TableAttributes, SharedSecretNewestWins)
{
    int id = -1;
    std::string secret = "unchanged";
    EXPECT_FALSE(meta->GetSharedSecret(id, secret));
    EXPECT_EQ(meta->LastErrorText(), "No shared secret found");
    EXPECT_EQ(OnlyStatementWith("ta_type = 'Z'"),
              "SELECT ta_val_1 AS secret_id, ta_text_1 AS secret   FROM dbo.qx_table_attributes  WHERE ta_type = 'Z'  "
              "  AND ta_obj_key = 0 ORDER BY ta_val_1");

    odbc->On("ta_type = 'Z'").Columns({"id", "secret"}).Rows({{3, "older"}, {4, "newest"}});
    ASSERT_TRUE(meta->GetSharedSecret(id, secret));
    EXPECT_EQ(id, 4);
    EXPECT_EQ(secret, "newest");
    EXPECT_EQ(meta->LastErrorText(), "");
}

TEST_F(TableAttributes, SourceMappingAttributes)
{
    struct Case {
        int request;
        std::string sql;
    };
    const Case cases[] = {
        {2, "SELECT sma_build_parameter FROM dbo.qx_source_mapping_att WHERE sma_source_mapping_key = 9;"},
        {11,
         "SELECT sma_autoadd_1, sma_autoadd_2, sma_autoadd_3, sma_autoadd_4, sma_autoadd_5 FROM "
         "dbo.qx_source_mapping_att WHERE sma_source_mapping_key = 9;"},
        {20,
         "SELECT smx_custom_where_extend_1, smx_custom_where_extend_2 FROM dbo.qx_source_mapping_xat WHERE "
         "smx_source_mapping_key = 9;"},
    };
    for (const auto& c : cases) {
        odbc->Reset();
        std::string text = "stale";
        EXPECT_TRUE(meta->GetSourceMappingAttribute(9, c.request, text));
        EXPECT_EQ(text, "");
        EXPECT_EQ(OnlyStatementWith("qx_source_mapping"), c.sql);
    }
    odbc->On("qx_source_mapping_xat").Columns({"a", "b"}).Rows({{"where a", " and b"}});
    std::string text;
    EXPECT_TRUE(meta->GetSourceMappingAttribute(9, 20, text));
    EXPECT_EQ(text, "where a and b");
}
