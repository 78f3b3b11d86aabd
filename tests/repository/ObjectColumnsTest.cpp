/*
 * Reads column, indicator and relationship metadata through meta and checks how raw repository
 * rows turn into ObjectColumnList entries, comma-separated names and SpineRelationship groups.
 * Rows are built by column name and laid out in the order of the SELECT list, then answered by a
 * scripted statement. The object passed to GetColumnInfo says what is being read, while the list
 * carries its own type and key and receives the result. Statement texts are compared whole where
 * the dialect or the kind of object changes them.
 */
#include "tests/repository/ScriptedReaderTest.h"

#include <map>

using qxtest::Cell;
using qxtest::Null;
using qxtest::Row;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {
// The order must follow the SELECT list of the column query, because ColumnRow lays out its cells
// by it: 24 fixed columns and 16 document columns make 40 cells.
std::vector<std::string> ColumnNames()
{
    std::vector<std::string> names = {
        "col_key",    "col_name",        "data_type",      "nulls_flag",     "format",       "display_name",
        "case_flag",  "compress_flag",   "compress_value", "default_value",  "numeric_flag", "src_table",
        "src_column", "src_strategy",    "transform_type", "transform_code", "attributes",   "join_flag",
        "key_type",   "pre_join_source", "additive_flag",  "zero_key_value", "eul_flag",     "artificial_key_ind"};
    for (int n = 1; n <= 16; ++n)
        names.push_back("doc_" + std::to_string(n));
    return names;
}

// Columns not named in the map become null, so a test states only what it needs. A misspelt name
// is not reported; its column just stays null.
Row ColumnRow(const std::map<std::string, Cell>& values)
{
    Row row;
    for (const auto& column : ColumnNames()) {
        const auto value = values.find(column);
        row.push_back(value == values.end() ? Null : value->second);
    }
    return row;
}

class ObjectColumns : public ScriptedReaderTest {
protected:
    void ScriptColumns(std::vector<Row> rows) { odbc->On("_col_key").Columns(ColumnNames()).Rows(std::move(rows)); }

    // The defaults match Table(). Passing another type or key makes the list differ from the
    // object, as the source mapping tests need.
    std::unique_ptr<ObjectColumnList> Read(const structQxlObject& object, int32_t objectType = 5, int32_t key = 42,
                                           int32_t targetDbType = -1)
    {
        auto list = std::make_unique<ObjectColumnList>();
        list->objectType = objectType;
        list->objectKey = key;
        list->targetDbType = targetDbType;
        EXPECT_TRUE(meta->GetColumnInfo(object, *list)) << meta->LastErrorText();
        EXPECT_TRUE(list->valid);
        return list;
    }

    structQxlObject Table(const std::string& name = "sales_fact")
    {
        structQxlObject object;
        object.objectKey = 42;
        object.objectType = 5;
        object.name = name;
        return object;
    }
};

// Each name brings its own leading comma, so the result is appended straight after the last fixed
// column.
std::string Documents(const std::string& prefix)
{
    std::string list;
    for (int n = 1; n <= 16; ++n)
        list += ", " + prefix + "_doc_" + std::to_string(n);
    return list;
}
}  // namespace

TEST_F(ObjectColumns, StatementOfATableAndOfASourceMapping)
{
    // These columns come from the fact column table in both statements; only the source and join
    // columns switch to the mapping's table.
    const std::string head = "SELECT fc_col_key, fc_col_name, fc_data_type, fc_nulls_flag, fc_format, fc_display_name,"
                             "fc_case_flag, fc_compress_flag, fc_compress_value, fc_default_value, fc_numeric_flag, ";
    Read(Table());
    EXPECT_EQ(OnlyStatementWith("_col_key"),
              head +
                  "fc_src_table, fc_src_column, fc_src_strategy, fc_transform_type, fc_transform_code, "
                  "fc_attributes ,fc_join_flag ,fc_key_type, fc_pre_join_source, fc_additive_flag, fc_zero_key_value, "
                  "fc_eul_flag, fc_artificial_key_ind" +
                  Documents("fc") + " FROM dbo.qx_fact_col WHERE fc_obj_key = 42 ORDER BY fc_order;");

    // A source mapping reads its parent table's columns, the source columns
    // from its own column table.
    odbc->Reset();
    UseRepository(5);
    auto mapping = Table();
    // The mapping has its own key 900, and its parent is table 42. The left join keeps parent
    // columns that the mapping does not cover, with null sources. Key 900 is tested in the ON
    // clause because a test in WHERE would discard exactly those columns.
    mapping.objectKey = 900;
    mapping.objectType = 69;
    mapping.parentKey = 42;
    mapping.parentType = 5;
    Read(mapping, 69, 900);
    EXPECT_EQ(OnlyStatementWith("_col_key"),
              head +
                  "smc_src_table, smc_src_column, smc_src_strategy, smc_transform_type, smc_transform_code, "
                  "smc_attributes ,smc_join_flag ,fc_key_type, smc_pre_join_source, fc_additive_flag, "
                  "fc_zero_key_value, fc_eul_flag, fc_artificial_key_ind" +
                  Documents("fc") +
                  " FROM qx_fact_col LEFT JOIN qx_source_mapping_col ON fc_col_key = smc_parent_col_key AND "
                  "smc_source_mapping_key = 900 WHERE fc_obj_key = 42 ORDER BY fc_order");
}

// When the list asks for a mapping but the object is a plain table, the object's own key takes the
// parent's place.
TEST_F(ObjectColumns, SourceMappingWithoutParentFallsBackToTheObject)
{
    Read(Table(), 69, 900);
    EXPECT_THAT(OnlyStatementWith("_col_key"), HasSubstr("smc_source_mapping_key = 900 WHERE fc_obj_key = 42 "));

    odbc->Reset();
    // A mapping with no parent set leaves no table to read from, so the call is refused.
    structQxlObject mapping;
    mapping.objectKey = 900;
    mapping.objectType = 69;
    ObjectColumnList list;
    list.objectType = 69;
    list.objectKey = 900;
    EXPECT_FALSE(meta->GetColumnInfo(mapping, list));
    EXPECT_EQ(meta->LastErrorText(), "Invalid Key or Object Type passed to GetColumn Info");
    // A usable type with key 0 is refused as well; both refusals come before anything is sent.
    list.objectType = 5;
    list.objectKey = 0;
    EXPECT_FALSE(meta->GetColumnInfo(mapping, list));
    EXPECT_TRUE(odbc->Statements().empty());
}

// One row is filled with untidy values, the other mostly with nulls, to show trimming, case
// folding and the values derived from the attribute text.
TEST_F(ObjectColumns, ColumnValuesTrimmedAndDerived)
{
    ScriptColumns({ColumnRow({{"col_key", 11},
                              {"col_name", "  amount "},
                              {"data_type", " decimal(10,2) "},
                              {"nulls_flag", "n"},
                              {"case_flag", "b"},
                              {"compress_flag", "Y"},
                              {"compress_value", " 0 "},
                              {"numeric_flag", "y"},
                              {"src_table", "src"},
                              {"src_column", "amt"},
                              {"transform_code", "-- only a comment"},
                              {"attributes", "QxPartFlag~;QxClust~=2;QxSkew~=x;CSET=0007;LATIN  "},
                              {"key_type", "a"},
                              {"additive_flag", "Y"},
                              {"artificial_key_ind", "N"},
                              {"doc_16", "last doc"}}),
                   ColumnRow({{"col_key", Null},
                              {"col_name", "code"},
                              {"compress_flag", "N"},
                              {"compress_value", "dropped"},
                              {"transform_code", "upper(x) -- cut\n|| y -- tail"}})});
    const auto list = Read(Table(), 5, 42, 4);
    ASSERT_EQ(list->count, 2);
    // Columns are numbered from 1, so with a count of 2 the entries are columns[1] and columns[2].
    const auto& amount = list->columns[1];
    EXPECT_EQ(amount.columnKey, 11);
    EXPECT_EQ(amount.name, "amount");
    EXPECT_EQ(amount.dataType, "decimal(10,2)");
    EXPECT_EQ(amount.nullsFlag, "N");
    EXPECT_EQ(amount.caseFlag, "B");
    EXPECT_EQ(amount.caseText, "UPPERCASE NOT CASESPECIFIC");
    EXPECT_TRUE(amount.compress);
    EXPECT_EQ(amount.compressValue, "0");
    EXPECT_EQ(amount.numericFlag, "Y");
    // The key type keeps its lower case, unlike the nulls, case and numeric flags.
    EXPECT_EQ(amount.keyType, "a");
    // A transformation that holds nothing but a comment counts as none, so the source table and
    // column are used.
    EXPECT_EQ(amount.sourceReference, "src.amt");
    // The length 0007 covers "LATIN" and its two blanks, which are then trimmed.
    EXPECT_EQ(amount.characterSet, "LATIN");
    EXPECT_TRUE(amount.partitionColumn);
    EXPECT_EQ(amount.clusterPosition, 2);
    // The skew attribute is present, but its value x is not a number and reads as 0.
    EXPECT_EQ(amount.skewPosition, 0);
    EXPECT_TRUE(amount.additive);
    EXPECT_FALSE(amount.artificialKey);
    EXPECT_EQ(amount.documents[15], "last doc");
    const auto& code = list->columns[2];
    EXPECT_EQ(code.columnKey, 0);
    EXPECT_FALSE(code.compress);
    // The stored value is discarded when the compress flag is off.
    EXPECT_EQ(code.compressValue, "");
    EXPECT_EQ(code.caseText, "");
    // Each comment is removed up to the end of its line while the line break stays, so the rest of
    // the expression is not swallowed.
    EXPECT_EQ(code.sourceReference, "upper(x) \n|| y");
}

// rowJoinState is what the row itself says; joinState also takes in other columns read from the
// same source table.
TEST_F(ObjectColumns, JoinStates)
{
    ScriptColumns({
        ColumnRow({{"col_name", "same"},
                   {"src_table", "s"},
                   {"src_column", "a"},
                   {"join_flag", "Y"},
                   {"pre_join_source", "sales_fact"}}),
        ColumnRow({{"col_name", "other"},
                   {"src_table", "s"},
                   {"src_column", "b"},
                   {"join_flag", "Y"},
                   {"pre_join_source", "stage"}}),
        ColumnRow({{"col_name", "manual"},
                   {"src_table", "m"},
                   {"src_column", "c"},
                   {"join_flag", "Y"},
                   {"attributes", "MANUAL_JOIN;"}}),
        ColumnRow({{"col_name", "sibling"}, {"src_table", "m"}, {"src_column", "d"}}),
        ColumnRow({{"col_name", "plain"}, {"src_column", "e"}, {"pre_join_source", "stage"}}),
    });
    const auto list = Read(Table());
    ASSERT_EQ(list->count, 5);
    struct Expected {
        int32_t joinState;
        int32_t rowJoinState;
        std::string sourceReference;
    };
    // A pre-join source equal to the object's own name gives 1 and keeps s.a; the different name
    // stage gives 3 and replaces the table in the reference. MANUAL_JOIN gives 2, which "sibling"
    // takes over through the shared table m while its own row stays 0. "plain" has no join flag,
    // so its pre-join source is ignored.
    const Expected expected[] = {{1, 1, "s.a"}, {3, 3, "stage.b"}, {2, 2, "m.c"}, {2, 0, "m.d"}, {0, 0, "e"}};
    for (int n = 0; n < 5; ++n) {
        const auto& column = list->columns[static_cast<size_t>(n + 1)];
        EXPECT_EQ(column.joinState, expected[n].joinState) << column.name;
        EXPECT_EQ(column.rowJoinState, expected[n].rowJoinState) << column.name;
        EXPECT_EQ(column.sourceReference, expected[n].sourceReference) << column.name;
    }
}

// The list has to grow with the rows: entry 2050 is the last one, and the checks on both sides of
// 2048 would show a fixed limit or an overwritten entry there.
TEST_F(ObjectColumns, KeepsEveryColumnOfAWideTable)
{
    std::vector<Row> rows;
    for (int n = 1; n <= 2050; ++n)
        rows.push_back(ColumnRow({{"col_key", n}, {"col_name", "c" + std::to_string(n)}}));
    ScriptColumns(rows);
    const auto list = Read(Table());
    ASSERT_EQ(list->count, 2050);
    EXPECT_EQ(list->columns[2048].name, "c2048");
    EXPECT_EQ(list->columns[2049].name, "c2049");
    EXPECT_EQ(list->columns[2050].name, "c2050");
}

TEST_F(ObjectColumns, FailedFetchLeavesTheListInvalid)
{
    ScriptColumns({ColumnRow({{"col_name", "a"}})});
    // The statement succeeds and only the fetch breaks, so an error while reading must not pass
    // for the normal end of the rows.
    odbc->OnCall("SQLFetch").Fails("08S01", "link failure");
    // A local list is used because Read expects success.
    ObjectColumnList list;
    list.objectType = 5;
    list.objectKey = 42;
    EXPECT_FALSE(meta->GetColumnInfo(Table(), list));
    EXPECT_FALSE(list.valid);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(meta->LastErrorText(), "Attempt to read meta columns has failed!\n");
}

TEST_F(ObjectColumns, CharacterSetOfAnAttributeText)
{
    // The four digits give how many characters to take after the semicolon, and blanks are trimmed
    // afterwards: 0003 cuts UNICODE to UNI. A length beyond the end takes what there is, while
    // zero or a value that is not a number gives an empty name.
    const std::pair<std::string, std::string> cases[] = {
        {"CSET=0007; LATIN", "LATIN"},
        {"x;CSET=0003;UNICODE", "UNI"},
        {"CSET=0000;LATIN", ""},
        {"CSET=abcd;LATIN", ""},
        {"no set", ""},
        {"CSET=0009;ab", "ab"},
    };
    for (const auto& [attributes, characterSet] : cases)
        EXPECT_EQ(CQxlMetaCom::ParseColumnCharacterSet(attributes), characterSet) << attributes;
}

// Types 2 and 3 share one text, type 4 trims with TRIM(BOTH FROM), and type 5 folds the blank test
// into NVL.
TEST_F(ObjectColumns, IndicatorColumnsInEveryDialect)
{
    const std::string head = "SELECT fc_col_name FROM dbo.qx_fact_col WHERE fc_obj_key = 42 ";
    const std::pair<int32_t, std::string> cases[] = {
        {2,
         head +
             "AND COALESCE(fc_ind_1,'N') <> 'N' AND COALESCE( LTRIM ( RTRIM ( fc_ind_1)),'N') <> '' "
             "ORDER BY fc_ind_1;"},
        {3,
         head +
             "AND COALESCE(fc_ind_1,'N') <> 'N' AND COALESCE( LTRIM ( RTRIM ( fc_ind_1)),'N') <> '' "
             "ORDER BY fc_ind_1;"},
        {4,
         head +
             "AND COALESCE(fc_ind_1,'N') <> 'N' AND COALESCE( TRIM ( BOTH FROM fc_ind_1),'N') <> '' "
             "ORDER BY fc_ind_1;"},
        {5,
         "SELECT fc_col_name FROM qx_fact_col WHERE fc_obj_key = 42 AND NVL(LTRIM(RTRIM(fc_ind_1)),'N') <> 'N' "
         "ORDER BY fc_ind_1"},
    };
    for (const auto& [repositoryType, sql] : cases) {
        odbc->Reset();
        UseRepository(repositoryType);
        // Scripted after the Reset, which would otherwise remove it. Null and empty names are
        // skipped, so four rows give "a,b" with no stray commas.
        odbc->On("fc_col_name").Columns({"name"}).Rows({{"a "}, {Null}, {""}, {"b"}});
        std::string columns = "stale";
        ASSERT_TRUE(meta->GetIndicatorColumns(5, 42, columns));
        EXPECT_EQ(columns, "a,b");
        EXPECT_EQ(OnlyStatementWith("fc_col_name"), sql);
    }
}

// Rows with the same relationship key become one relationship with a join column per row. Object
// 42 is the parent in relationship 7 and the child in relationship 12, and both are returned.
TEST_F(ObjectColumns, RelationshipsGroupTheirParts)
{
    const std::vector<std::string> columns = {"rel",  "type", "prio", "ptype",    "pkey",     "ctype", "ckey",
                                              "ptab", "ctab", "join", "pcol_key", "ccol_key", "pcol",  "ccol"};
    odbc->On("tj.tj_relationship_key, tj.tj_join_type")
        .Columns(columns)
        .Rows({
            {Null, 1, 0, 5, 42, 6, 3, "orphan", "x", 2, 1, 1, "a", "b"},
            {7, 1, 1, 5, 42, 6, 3, "sales", "customer", 7, 100, 200, "cust_key", "cust_key"},
            {7, 1, 1, 5, 42, 6, 3, "sales", "customer", 8, 101, 201, "region", "region"},
            {7, 1, 1, 5, 42, 6, 3, "sales", "customer", 9, 102, 202, "valid_from", "valid_from"},
            {12, 2, 0, 6, 9, 5, 42, "product", "sales", 12, 300, 400, "prod_key", "prod_key"},
        });
    // The vector starts with three entries; two at the end show that it is replaced, not appended
    // to.
    std::vector<SpineRelationship> relationships(3);
    ASSERT_TRUE(meta->GetRelationships(42, relationships));
    ASSERT_EQ(relationships.size(), 2u);
    const auto& first = relationships[0];
    EXPECT_EQ(first.relationshipKey, 7);
    EXPECT_TRUE(first.priority);
    EXPECT_EQ(first.parentTable, "sales");
    EXPECT_EQ(first.childObjectKey, 3);
    ASSERT_EQ(first.joinColumns.size(), 3u);
    EXPECT_EQ(first.joinColumns[2].joinKey, 9);
    EXPECT_EQ(first.joinColumns[2].childColumn, "valid_from");
    EXPECT_EQ(relationships[1].relationshipKey, 12);
    EXPECT_FALSE(relationships[1].priority);
    EXPECT_EQ(relationships[1].joinColumns.size(), 1u);

    // The last part of a join gives the key of its first: a three-part join ending at key 9 has
    // group key 9-3+1 = 7 and covers 7 to 9, while a single part at 12 gives 12-1+1 = 12.
    const std::string groups =
        "SELECT DISTINCT tj2.tj_join_key-tj2.tj_max_part+1 tj_part_group_key, tj1.* FROM dbo.qx_table_joins tj1 "
        "JOIN dbo.qx_table_joins tj2 ON tj1.tj_join_key>=tj2.tj_join_key-tj2.tj_max_part+1 AND "
        "tj1.tj_join_key<=tj2.tj_join_key WHERE tj2.tj_part=tj2.tj_max_part";
    // The lowest join key in a group serves as its relationship key. Sorting by that key and then
    // by join key keeps the rows of a relationship together and its parts in order.
    EXPECT_EQ(OnlyStatementWith("tj_relationship_key"),
              "SELECT tj.tj_relationship_key, tj.tj_join_type, tj.tj_priority, tj.tj_parent_obj_type, "
              "tj.tj_parent_obj_key, tj.tj_child_obj_type, tj.tj_child_obj_key, tj.tj_parent_table, "
              "tj.tj_child_table, tj.tj_join_key, tj.tj_parent_col_key, tj.tj_child_col_key, tj.tj_parent_column, "
              "tj.tj_child_column FROM (SELECT tj1.tj_relationship_key, tj2.* FROM (SELECT MIN(tj.tj_join_key) "
              "tj_relationship_key, tj.tj_part_group_key, tj.tj_parent_obj_key, tj.tj_child_obj_key FROM (" +
                  groups + ") tj GROUP BY tj.tj_part_group_key, tj.tj_parent_obj_key, tj.tj_child_obj_key) tj1 JOIN (" +
                  groups +
                  ") tj2 ON tj1.tj_part_group_key=tj2.tj_part_group_key AND "
                  "tj1.tj_parent_obj_key=tj2.tj_parent_obj_key AND tj1.tj_child_obj_key=tj2.tj_child_obj_key) tj "
                  "WHERE tj.tj_parent_obj_key=42 OR tj.tj_child_obj_key=42 ORDER BY tj.tj_relationship_key, "
                  "tj.tj_join_key;");
}

// Finding no joins is a success, and the entries already in the vector must still be cleared.
TEST_F(ObjectColumns, NoJoinsGiveAnEmptyList)
{
    std::vector<SpineRelationship> relationships(2);
    EXPECT_TRUE(meta->GetRelationships(42, relationships));
    EXPECT_TRUE(relationships.empty());
}
