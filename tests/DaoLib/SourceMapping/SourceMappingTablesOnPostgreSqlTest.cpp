// The source mappings, their column, attribute and custom generation rows
// and their versions on the PostgreSQL fixture. Reads bind every column, so
// a column whose name, order or width is off fails here.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/SourceMapping/SourceMappingAttTable.h"
#include "DaoLib/SourceMapping/SourceMappingColTable.h"
#include "DaoLib/SourceMapping/SourceMappingTabTable.h"
#include "DaoLib/SourceMapping/SourceMappingVTables.h"
#include "DaoLib/SourceMapping/SourceMappingXatTable.h"
#include "tests/DaoLib/FullWidthValues.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

using SourceMappingTablesOnPostgreSql = RepositoryOnPostgreSql;

// Runs the source mapping table classes against a real PostgreSQL database. A test first creates
// its tables from SQL scripts with UseTables, then gets the table classes from the factory, calls
// them, and checks the outcome either through their own reads or with plain SQL through pg. The
// plain SQL matters because a write and a read that share one mistake would otherwise agree with
// each other. Result sets are mostly compared as multisets of one number column, so row order is
// free but a duplicate row shows. NULL reads back from pg as the text NULL, which keeps it apart
// from an empty string.
TEST_F(SourceMappingTablesOnPostgreSql, MappingKeepsEveryValueAtFullWidthAndCopiesItsTexts)
{
    UseTables({"SourceMapping/source_mappings.sql"});
    std::shared_ptr<ISourceMappingTabTable> mappings = factory->CreateSourceMappingTabTable(nullptr);
    SourceMappingTabValues values;
    FullWidthValues filler;
    // Fills values column by column while the filler keeps what it put there, so that ExpectRow
    // can later compare the row read back against the same values.
    QX_SOURCE_MAPPING_TAB_COLUMNS(QX_FILL)

    const int32_t key = mappings->Insert(values);
    RowSet<SourceMappingTabTableRow> rows = mappings->GetByKey(key);
    ASSERT_FALSE(rows->IsEmpty());
    // The key is exempt from the comparison because Insert returns a key of its own rather than
    // storing the one the filler put in values.
    filler.ExpectRow(SourceMappingTabTableRow::GetColumnDescriptors(rows->GetRow()), {L"smt_source_mapping_key"});

    // The arguments are the new parent object, the new table name, the new short name and the key
    // of the mapping to copy.
    const int32_t copy = mappings->Copy(8, L"copy", L"c", key);
    EXPECT_NE(copy, key);
    // The copy takes parent 8 and the new name, and starts with both procedure keys at 0. The
    // length of 12000 shows that the long where text was not cut, and smt_doc_16 is compared
    // inside the database, where a match comes back as 1.
    EXPECT_EQ(pg.Query("SELECT smt_parent_obj_key, smt_table_name, smt_build_key, smt_update_key, length(smt_where), "
                       "smt_doc_16 = (SELECT smt_doc_16 FROM qx_source_mapping_tab WHERE smt_source_mapping_key = " +
                       std::to_string(key) +
                       ") FROM qx_source_mapping_tab WHERE smt_source_mapping_key = " + std::to_string(copy)),
              (Rows {{"8", "copy", "0", "0", "12000", "1"}}));

    // A copy without a source reports -1 instead of throwing, and so does a copy from a version
    // that was not stored.
    EXPECT_EQ(mappings->Copy(8, L"none", L"n", -5), -1) << "no mapping to copy";
    EXPECT_EQ(mappings->CopyFromVersion(8, L"none", L"n", key, 1), -1) << "no version stored";
    // Two rows, the inserted one and its copy: the two failed copies left nothing behind.
    EXPECT_EQ(pg.Query("SELECT count(*) FROM qx_source_mapping_tab"), (Rows {{"2"}}));
}

TEST_F(SourceMappingTablesOnPostgreSql, NewKeysAreOfTheRowJustInserted)
{
    UseTables({"SourceMapping/source_mappings.sql"});
    std::shared_ptr<ISourceMappingTabTable> mappings = factory->CreateSourceMappingTabTable(nullptr);
    // Both names sit under parent 7 and differ just in letter case, so a case-blind search by name
    // matches both rows. The second call must still return the key of its own row.
    const int32_t first = mappings->InsertNamesOnly(7, L"O'Brien", L"ob");
    const int32_t second = mappings->InsertNamesOnly(7, L"O'BRIEN", L"OB");
    EXPECT_GT(first, 0);
    EXPECT_NE(second, first) << "the newest mapping of the name, not an older one";
    // A mapping inserted by names alone has build key 0 and an empty description, not a NULL one.
    EXPECT_EQ(pg.Query("SELECT smt_table_name, smt_build_key, smt_description FROM qx_source_mapping_tab WHERE "
                       "smt_source_mapping_key = " +
                       std::to_string(first)),
              (Rows {{"O'Brien", "0", ""}}));

    std::shared_ptr<ISourceMappingTabVTable> versions = factory->CreateSourceMappingTabVTable(nullptr);
    // Stores the mappings of object 7 under version 3. This has to come before CopyFromVersion,
    // which finds the row by its old key and that version.
    versions->CopyToVersion(3, 7);
    // Restores the stored row of mapping second as a new mapping under parent 9, with a new name
    // and a new key.
    const int32_t restored = mappings->CopyFromVersion(9, L"restored", L"r", second, 3);
    EXPECT_EQ(NumberSet(mappings->ListByParent(9), &SourceMappingTabTableRow::smt_source_mapping_key),
              std::multiset<int32_t> {restored});
}

TEST_F(SourceMappingTablesOnPostgreSql, MappingLookUps)
{
    UseTables({"SourceMapping/source_mappings.sql"});
    // Object 7 is named Customer while its mapping below is named CUSTOMER, so a look-up by the
    // parent's name and one by the mapping's own name can be told apart.
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (7, 'Customer', 6), "
               "(8, 'O''Brien', 6)");
    pg.Execute("INSERT INTO qx_obj_project VALUES (1, 'Sales'), (2, 'Finance'), (3, 'Other')");
    // Object 7 belongs to projects 1 and 2 and object 8 to project 3. Projects 1 and 2 share group
    // 10, so object 7 is reached twice through the group.
    pg.Execute("INSERT INTO qx_obj_pro_map VALUES (7, 1), (7, 2), (8, 3)");
    pg.Execute("INSERT INTO qx_obj_group VALUES (10, 'All''s')");
    pg.Execute("INSERT INTO qx_pro_gro_map VALUES (1, 10), (2, 10)");
    std::shared_ptr<ISourceMappingTabTable> mappings = factory->CreateSourceMappingTabTable(nullptr);
    const int32_t a = mappings->InsertNamesOnly(7, L"CUSTOMER", L"CU");
    const int32_t b = mappings->InsertNamesOnly(8, L"it's", L"its");
    // No object has the key 99, which makes this mapping an orphan.
    const int32_t orphan = mappings->InsertNamesOnly(99, L"c", L"C");
    using Row = SourceMappingTabTableRow;
    const auto keys = [](RowSet<Row> rows) { return NumberSet(std::move(rows), &Row::smt_source_mapping_key); };

    // The mapping's own table name and short name are compared without regard to case, in contrast
    // to the parent's name further down.
    EXPECT_EQ(keys(mappings->GetByParentAndTableName(7, L"customer")), std::multiset<int32_t> {a});
    EXPECT_EQ(keys(mappings->ListByTableName(L"IT'S")), std::multiset<int32_t> {b});
    EXPECT_EQ(keys(mappings->ListByShortName(L"cu")), std::multiset<int32_t> {a});
    EXPECT_EQ(keys(mappings->ListByParentName(L"O'Brien")), std::multiset<int32_t> {b});
    EXPECT_TRUE(mappings->ListByParentName(L"customer")->IsEmpty()) << "the parent's name compares exactly";
    // Object 12 has no mapping and simply adds nothing, while the missing object 99 still yields
    // its mapping, since the search goes by the parent key alone.
    EXPECT_EQ(keys(mappings->ListByParents({8, 99, 12})), (std::multiset<int32_t> {b, orphan}));
    EXPECT_EQ(keys(mappings->ListAll()), (std::multiset<int32_t> {a, b, orphan}));
    EXPECT_EQ(keys(mappings->ListOrphans()), std::multiset<int32_t> {orphan});
    EXPECT_EQ(mappings->CountByParent(7), 1);
    EXPECT_EQ(mappings->CountByParent(5), 0);
    // A row set without rows reports both empty and at its end, so a caller's loop over it does
    // not start.
    RowSet<Row> none = mappings->GetByKey(-1);
    EXPECT_TRUE(none->IsEmpty() && none->IsEnd());

    // The result holds zero-based positions in the list passed in, not keys. Position 0, A, is
    // unused; It's, C and customer match the stored it's, c and CUSTOMER whatever their case.
    EXPECT_EQ(NumberSet(mappings->FindUsedTableNames({L"A", L"It's", L"C", L"customer"}),
                        &SourceMappingTabTableUsedNameRow::source_mapping_array_index),
              (std::multiset<int32_t> {1, 2, 3}));
    // The short name c at position 0 matches the C of the orphan, so a mapping without a parent
    // object still occupies its name.
    EXPECT_EQ(NumberSet(mappings->FindUsedShortNames({L"c", L"x"}),
                        &SourceMappingTabTableUsedNameRow::source_mapping_array_index),
              std::multiset<int32_t> {0});

    // Project 1 is stored as Sales, so the project description is matched case-blind too, and so
    // is the group's.
    EXPECT_EQ(keys(mappings->ListByProjectDescription(L"SALES")), std::multiset<int32_t> {a});
    EXPECT_EQ(keys(mappings->ListByGroupDescription(L"all's")), (std::multiset<int32_t> {a, a}))
        << "once for each project of the group";

    // The row of mapping a has its mapping and must stay out of the result. The other two, with
    // keys -4 and -4 - 1 = -5, have none and are the orphans expected below.
    pg.Execute("INSERT INTO qx_source_mapping_att (sma_source_mapping_key) VALUES (" + std::to_string(a) +
               "), (-4), (-4 - 1)");
    // Key -6 is used in this table alone, so a query that read the attribute rows by mistake would
    // return other keys.
    pg.Execute("INSERT INTO qx_source_mapping_xat (smx_source_mapping_key) VALUES (-6)");
    EXPECT_EQ(NumberSet(mappings->ListOrphanAttributes(), &SourceMappingTabTableOrphanAttRow::sma_source_mapping_key),
              (std::multiset<int32_t> {-5, -4}));
    EXPECT_EQ(NumberSet(mappings->ListOrphanCustomSpecifications(),
                        &SourceMappingTabTableOrphanXatRow::smx_source_mapping_key),
              std::multiset<int32_t> {-6});
}

TEST_F(SourceMappingTablesOnPostgreSql, MappingChangesAndDeleteWithItsRows)
{
    UseTables({"SourceMapping/source_mappings.sql"});
    std::shared_ptr<ISourceMappingTabTable> mappings = factory->CreateSourceMappingTabTable(nullptr);
    SourceMappingTabValues values;
    values.smt_parent_obj_key = 7;
    values.smt_table_name = L"T";
    values.smt_gen_spec = L"spec";
    values.smt_where = L"a = 'b'";
    const int32_t key = mappings->Insert(values);
    const int32_t other = mappings->InsertNamesOnly(7, L"U", L"u");

    // Update finds the row by the key inside values, so the key returned by Insert has to be put
    // there first.
    values.smt_source_mapping_key = key;
    values.smt_table_name = L"O'Brien";
    // Insert stored spec and a = 'b' in these two columns. Update does not write them, and the
    // text ignored must not turn up in the row.
    values.smt_gen_spec = L"ignored";
    values.smt_where = L"ignored";
    values.smt_doc_16 = L"doc";
    EXPECT_TRUE(mappings->Update(values));
    // An absent key leaves its column as it is: the first call sets the update key to 44, the
    // second sets the build key to 33, and both values stand at the end.
    EXPECT_TRUE(mappings->UpdateProcedureKeys(key, std::nullopt, 44));
    EXPECT_TRUE(mappings->UpdateProcedureKeys(key, 33, std::nullopt));
    EXPECT_EQ(pg.Query("SELECT smt_table_name, smt_gen_spec, smt_where, smt_doc_16, smt_build_key, smt_update_key "
                       "FROM qx_source_mapping_tab WHERE smt_source_mapping_key = " +
                       std::to_string(key)),
              (Rows {{"O'Brien", "spec", "a = 'b'", "doc", "33", "44"}}));
    // Key -1 matches no row, and both update methods report that as false rather than as an error.
    values.smt_source_mapping_key = -1;
    EXPECT_FALSE(mappings->Update(values));
    EXPECT_FALSE(mappings->UpdateProcedureKeys(-1, 1, 2));

    // Both mappings get one row in each of the three dependent tables, so the check can see
    // whether Delete removes too little or too much.
    for (int32_t mapping : {key, other}) {
        const std::string k = std::to_string(mapping);
        pg.Execute("INSERT INTO qx_source_mapping_col (smc_source_mapping_key, smc_parent_col_key) VALUES (" + k +
                   ", 1)");
        pg.Execute("INSERT INTO qx_source_mapping_att (sma_source_mapping_key) VALUES (" + k + ")");
        pg.Execute("INSERT INTO qx_source_mapping_xat (smx_source_mapping_key) VALUES (" + k + ")");
    }
    mappings->Delete(key);
    // Deleting a key that does not exist passes quietly and changes nothing.
    mappings->Delete(-1);
    const std::string o = std::to_string(other);
    // Each subquery joins the keys left in one table into a text. A single surviving row gives
    // just the key of other; a row left over from the deleted mapping would add a second key after
    // a comma.
    EXPECT_EQ(pg.Query("SELECT (SELECT string_agg(smt_source_mapping_key::text, ',') FROM qx_source_mapping_tab), "
                       "(SELECT string_agg(smc_source_mapping_key::text, ',') FROM qx_source_mapping_col), "
                       "(SELECT string_agg(sma_source_mapping_key::text, ',') FROM qx_source_mapping_att), "
                       "(SELECT string_agg(smx_source_mapping_key::text, ',') FROM qx_source_mapping_xat)"),
              (Rows {{o, o, o, o}}))
        << "the mapping went with its rows, the other stayed";
}

TEST_F(SourceMappingTablesOnPostgreSql, AFailedDeleteLeavesEveryRow)
{
    UseTables({"SourceMapping/source_mappings.sql"});
    pg.Execute("INSERT INTO qx_source_mapping_tab (smt_source_mapping_key, smt_parent_obj_key) VALUES (1, 7)");
    pg.Execute("INSERT INTO qx_source_mapping_col (smc_source_mapping_key, smc_parent_col_key) VALUES (1, 10)");
    pg.Execute("INSERT INTO qx_source_mapping_att (sma_source_mapping_key) VALUES (1)");
    // With this table gone, the delete that reaches it fails, while the rows of the other three
    // tables are there to be deleted.
    pg.Execute("DROP TABLE qx_source_mapping_xat");
    // Delete has to pass the database error on to its caller and undo its work, since a mapping
    // that lost just some of its rows would be left inconsistent.
    EXPECT_THROW(factory->CreateSourceMappingTabTable(nullptr)->Delete(1), std::runtime_error);
    EXPECT_EQ(pg.Query("SELECT (SELECT count(*) FROM qx_source_mapping_tab), (SELECT count(*) FROM "
                       "qx_source_mapping_col), (SELECT count(*) FROM qx_source_mapping_att)"),
              (Rows {{"1", "1", "1"}}))
        << "the rows deleted before the failure are back";
}

TEST_F(SourceMappingTablesOnPostgreSql, GenerationSettingsComeFromTheObject)
{
    UseTables({"SourceMapping/source_mappings.sql", "SourceMapping/object_tables.sql"});
    // Object 7 has a generation text and a where text; object 8 has no where text and gets no
    // attribute rows at all.
    pg.Execute("INSERT INTO qx_dim_tab (dt_obj_key, dt_gen_spec, dt_where) VALUES (7, 'spec', 'w'), (8, 'bare', NULL)");
    // The P row supplies the build parameter from ta_text_1, the where extensions from ta_text_3
    // and ta_text_4, and the generation extensions from ta_text_6 and ta_text_7.
    pg.Execute("INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_text_1, ta_text_3, ta_text_4, ta_text_6, "
               "ta_text_7) VALUES (7, 'P', 'build', 'w1', 'w2', 'g1', 'g2')");
    // The A row supplies the autoadd texts from the fields of the same number, and the procedure
    // from ta_text_10. ta_text_2 is left out, so sma_autoadd_2 is expected to be NULL.
    pg.Execute("INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_text_1, ta_text_5, ta_text_10) VALUES "
               "(7, 'A', 'a1', 'a5', 'proc')");
    // The C row feeds the custom generation table: ta_text_1 becomes the custom text and ta_text_6
    // the second where extension.
    pg.Execute(
        "INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_text_1, ta_text_6) VALUES (7, 'C', 'c1', 'c6')");
    // The L row holds slots of an indicator and a template key. Indicator 1 marks the update
    // template and occurs in slots 4 and 9, where slot 4 wins with 40. Indicator 2 in slot 6 gives
    // the custom template 60, and indicator 4 in slot 2 is used for neither.
    pg.Execute("INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_ind_2, ta_val_2, ta_ind_4, ta_val_4, "
               "ta_ind_6, ta_val_6, ta_ind_9, ta_val_9) VALUES (7, 'L', '4', 20, '1', 40, '2', 60, '1', 90)");
    std::shared_ptr<ISourceMappingTabTable> mappings = factory->CreateSourceMappingTabTable(nullptr);
    const int32_t key = mappings->InsertNamesOnly(7, L"T", L"t");
    const int32_t bare = mappings->InsertNamesOnly(8, L"B", L"b");
    // Gives both procedure keys values other than 0, so that their reset by the merge can be seen.
    mappings->UpdateProcedureKeys(key, 5, 6);
    const std::string k = std::to_string(key);

    EXPECT_TRUE(mappings->MergeGenerationSettings(6, 7, key));
    // The texts come from the object's row, and both procedure keys fall from 5 and 6 back to 0.
    EXPECT_EQ(pg.Query("SELECT smt_gen_spec, smt_where, smt_build_key, smt_update_key FROM qx_source_mapping_tab "
                       "WHERE smt_source_mapping_key = " +
                       k),
              (Rows {{"spec", "w", "0", "0"}}));
    EXPECT_EQ(pg.Query("SELECT sma_gen_spec_extend_1, sma_gen_spec_extend_2, sma_where_extend_1, sma_where_extend_2, "
                       "sma_build_parameter, sma_autoadd_1, sma_autoadd_2, sma_autoadd_5, sma_autoadd_proc, "
                       "sma_update_template_key, sma_custom_template_key FROM qx_source_mapping_att"),
              (Rows {{"g1", "g2", "w1", "w2", "build", "a1", "NULL", "a5", "proc", "40", "60"}}))
        << "the update template of the first slot of its kind";
    EXPECT_EQ(pg.Query("SELECT smx_custom_gen_spec, smx_custom_gen_spec_extend_1, smx_custom_where_extend_2 FROM "
                       "qx_source_mapping_xat"),
              (Rows {{"c1", "NULL", "c6"}}));
    EXPECT_TRUE(mappings->MergeGenerationSettings(6, 7, key)) << "the rows are updated the second time";
    // A second merge must not add another attribute row for the same mapping.
    EXPECT_EQ(pg.Query("SELECT count(*) FROM qx_source_mapping_att"), (Rows {{"1"}}));

    // Each of these calls lacks one side: object 9 has no row of its own, and mapping -1 does not
    // exist although object 8 does. The count below shows that neither wrote an attribute row.
    EXPECT_FALSE(mappings->MergeGenerationSettings(6, 9, bare)) << "no object row";
    EXPECT_FALSE(mappings->MergeGenerationSettings(6, 8, -1)) << "no mapping";
    EXPECT_EQ(pg.Query("SELECT count(*) FROM qx_source_mapping_att"), (Rows {{"1"}}));

    EXPECT_TRUE(mappings->MergeGenerationSettings(6, 8, bare));
    // The inner join returns a row just when both tables have one for this mapping, so the result
    // also proves that the merge created both.
    EXPECT_EQ(pg.Query("SELECT sma_build_parameter, sma_update_template_key, smx_custom_gen_spec FROM "
                       "qx_source_mapping_att JOIN qx_source_mapping_xat ON sma_source_mapping_key = "
                       "smx_source_mapping_key WHERE sma_source_mapping_key = " +
                       std::to_string(bare)),
              (Rows {{"NULL", "NULL", "NULL"}}))
        << "an object without attribute rows gives NULLs";
}

// Fixture for the column rows. Each test starts with two objects whose columns share the names
// name and city but not their keys, and with one mapping for each object, so rows can be copied
// from one object's mapping to the other's. The mappings have no column rows yet.
class SourceMappingColumnsOnPostgreSql : public RepositoryOnPostgreSql {
protected:
    // Dimension 7 with the columns 71 id, 72 name and 73 city; fact 8 with
    // the columns 81 name and 82 city; mapping 1 of the dimension.
    void SetUp() override
    {
        UseTables({"SourceMapping/source_mappings.sql", "SourceMapping/object_tables.sql"});
        pg.Execute("INSERT INTO qx_dim_tab (dt_obj_key, dt_table_name) VALUES (7, 'dim_customer')");
        pg.Execute("INSERT INTO qx_dim_col (dc_obj_key, dc_col_key, dc_col_name) VALUES (7, 71, 'id'), "
                   "(7, 72, 'name'), (7, 73, 'city')");
        pg.Execute("INSERT INTO qx_fact_col VALUES (8, 81, 'name'), (8, 82, 'city')");
        // Mapping 2 belongs to fact 8 and serves as the target of copies and as the other object's
        // mapping that deletes must spare.
        pg.Execute("INSERT INTO qx_source_mapping_tab (smt_source_mapping_key, smt_parent_obj_key, smt_table_name) "
                   "VALUES (1, 7, 'm1'), (2, 8, 'm2')");
        columns = factory->CreateSourceMappingColTable(nullptr);
    }

    // Reads the column rows of one mapping, with the column key first and the requested columns
    // after it. The order by column key is what lets tests use back() for the highest key and [0]
    // for the lowest. The column list goes into the SQL as it stands.
    Rows Mapped(int32_t mapping, const std::string& columnList = "smc_src_table")
    {
        return pg.Query("SELECT smc_parent_col_key, " + columnList +
                        " FROM qx_source_mapping_col WHERE "
                        "smc_source_mapping_key = " +
                        std::to_string(mapping) + " ORDER BY smc_parent_col_key");
    }

    std::shared_ptr<ISourceMappingColTable> columns;
};

TEST_F(SourceMappingColumnsOnPostgreSql, ColumnRowKeepsEveryValueAtFullWidth)
{
    SourceMappingColValues values;
    FullWidthValues filler;
    // Unlike a mapping, a column row has no generated key: the caller supplies mapping and column
    // key, so the row is found again by the filled values and no column is exempt from the
    // comparison.
    QX_SOURCE_MAPPING_COL_COLUMNS(QX_FILL)
    EXPECT_TRUE(columns->Insert(values));
    RowSet<SourceMappingColTableRow> rows =
        columns->GetByMappingAndColumn(values.smc_source_mapping_key, values.smc_parent_col_key);
    ASSERT_FALSE(rows->IsEmpty());
    filler.ExpectRow(SourceMappingColTableRow::GetColumnDescriptors(rows->GetRow()));
}

TEST_F(SourceMappingColumnsOnPostgreSql, RowsForColumnsAndCopiesToOtherObjects)
{
    EXPECT_TRUE(columns->InsertForObjectColumns(6, 7, 1));
    // One row for each of the object's three columns, with an empty source table rather than NULL.
    EXPECT_EQ(Mapped(1), (Rows {{"71", ""}, {"72", ""}, {"73", ""}}));
    EXPECT_FALSE(columns->InsertForObjectColumns(6, 9, 1)) << "an object without columns";
    // Type 11 is refused as a logic_error, whereas a missing object above just returns false.
    EXPECT_THROW(columns->InsertForObjectColumns(11, 7, 1), std::logic_error);

    // Adds a row for column 74 to the mappings of object 7. The column need not exist in
    // qx_dim_col, and its source table stays NULL, unlike in the rows made by
    // InsertForObjectColumns.
    EXPECT_TRUE(columns->InsertColumnIntoMappings(7, 74));
    EXPECT_FALSE(columns->InsertColumnIntoMappings(9, 74)) << "an object without mappings";
    EXPECT_EQ(Mapped(1).back(), (std::vector<std::string> {"74", "NULL"}));

    ISourceMappingColTable::ColumnsToUpdate update;
    update.smc_src_table = L"O'Brien";
    // An empty text counts as a value to write, so the column becomes '' instead of keeping its
    // NULL.
    update.smc_doc_16 = L"";
    EXPECT_TRUE(columns->UpdateColumns(1, 72, update));
    EXPECT_FALSE(columns->UpdateColumns(1, 99, update));
    // The arguments are the column to copy, the new column and the object. Column 75 takes over
    // what UpdateColumns has just written to column 72.
    EXPECT_TRUE(columns->CopyColumn(72, 75, 7));
    EXPECT_EQ(Mapped(1, "smc_src_table, smc_doc_16").back(), (std::vector<std::string> {"75", "O'Brien", ""}));

    // The arguments end with the target object 8, its mapping 2 and the source mapping 1. Rows
    // pair up by column name: 72 and 81 are both name, 73 and 82 both city. Columns 74 and 75 have
    // no row in qx_dim_col and therefore no name to match.
    columns->CopyToObject(6, 5, 8, 2, 1);
    EXPECT_EQ(Mapped(2), (Rows {{"81", "O'Brien"}, {"82", ""}})) << "by column name; id has no namesake";

    std::shared_ptr<ISourceMappingColVTable> versions = factory->CreateSourceMappingColVTable(nullptr);
    versions->CopyToVersion(3, 7);
    // The object's own columns are stored under version 3 as well, because matching by name needs
    // them beside the stored mapping rows.
    pg.Execute("INSERT INTO qx_dim_col_v (dc_version_no, dc_obj_key, dc_col_key, dc_col_name) "
               "SELECT 3, dc_obj_key, dc_col_key, dc_col_name FROM qx_dim_col");
    // Changes the live rows, so that O'Brien can come back from the stored version alone.
    pg.Execute("UPDATE qx_source_mapping_col SET smc_src_table = 'changed'");
    // Empties the target mapping, so that the rows seen afterwards come from the versioned copy.
    EXPECT_TRUE(columns->DeleteByMapping(2));
    columns->CopyToObjectFromVersion(6, 5, 8, 2, 1, 3);
    EXPECT_EQ(Mapped(2), (Rows {{"81", "O'Brien"}, {"82", ""}}));
    columns->CopyToObjectFromVersion(6, 5, 8, 2, 1, 4);
    EXPECT_EQ(Mapped(2).size(), 2u) << "no rows stored under version 4";

    EXPECT_EQ(NumberSet(columns->ListByMapping(2), &SourceMappingColTableRow::smc_parent_col_key),
              (std::multiset<int32_t> {81, 82}));
    EXPECT_TRUE(columns->GetByMappingAndColumn(2, 71)->IsEmpty());
}

TEST_F(SourceMappingColumnsOnPostgreSql, SourceTablesAndDeletes)
{
    columns->InsertForObjectColumns(6, 7, 1);
    // The three rows now cover the cases: column 71 has NULL, 72 still has the empty text from the
    // insert, and 73 has a source table. The first two both count as empty.
    pg.Execute("UPDATE qx_source_mapping_col SET smc_src_table = NULL WHERE smc_parent_col_key = 71");
    pg.Execute("UPDATE qx_source_mapping_col SET smc_src_table = 'Src' WHERE smc_parent_col_key = 73");
    EXPECT_TRUE(columns->SetSourceTableWhereEmpty(1, L"first"));
    EXPECT_EQ(Mapped(1), (Rows {{"71", "first"}, {"72", "first"}, {"73", "Src"}}));
    // The old name is matched case-blind, so SRC finds Src in column 73; the new name is stored as
    // given.
    EXPECT_TRUE(columns->RenameSourceTable(1, L"SRC", L"O'Brien"));
    EXPECT_FALSE(columns->RenameSourceTable(1, L"none", L"x"));
    EXPECT_TRUE(columns->SetSourceTableForColumns(1, {71, 72}, L"both"));
    EXPECT_EQ(Mapped(1), (Rows {{"71", "both"}, {"72", "both"}, {"73", "O'Brien"}}));
    // The result tells whether a row was changed: no row has column 99 here, and mapping 5 has no
    // rows for SetSourceTable further down.
    EXPECT_FALSE(columns->SetSourceTableForColumns(1, {99}, L"x"));
    EXPECT_FALSE(columns->SetSourceTableWhereEmpty(1, L"x")) << "no row without source table";
    EXPECT_TRUE(columns->SetSourceTable(1, L"all"));
    EXPECT_FALSE(columns->SetSourceTable(5, L"all"));

    // The first row joins an existing mapping to a column its object does not have; the second
    // belongs to a mapping that does not exist. Each must be found by a different one of the two
    // searches below.
    pg.Execute("INSERT INTO qx_source_mapping_col (smc_source_mapping_key, smc_parent_col_key) VALUES (2, 72), "
               "(5, 71)");
    EXPECT_EQ(NumberSet(columns->ListWithoutMapping(), &SourceMappingColTableRow::smc_source_mapping_key),
              std::multiset<int32_t> {5});
    pg.Execute("DELETE FROM qx_dim_col WHERE dc_col_key = 73");
    // Each pair names the column prefix of a table and the table itself. A row is listed when its
    // column key is not found for its mapping's object in the tables given.
    EXPECT_EQ(NumberSet(columns->ListWithoutParentColumn({{L"dc", L"qx_dim_col"}, {L"fc", L"qx_fact_col"}}),
                        &SourceMappingColTableRow::smc_parent_col_key),
              (std::multiset<int32_t> {72, 73}))
        << "column 73 is gone and mapping 2's object has no column 72; mapping 5 does not exist";

    // Deletes the rows of column 72 in the mappings of object 7. Mapping 2 also has a row for
    // column 72 but belongs to object 8. The repeated call finds nothing and returns false.
    EXPECT_TRUE(columns->DeleteByColumnAndObject(72, 7));
    EXPECT_FALSE(columns->DeleteByColumnAndObject(72, 7));
    EXPECT_EQ(Mapped(2).size(), 1u) << "another object's row of that column stays";
    EXPECT_TRUE(columns->DeleteByMappingAndColumn(1, 71));
    EXPECT_FALSE(columns->DeleteByMappingAndColumn(1, 71));
    // Column 73 keeps its row with the text set by SetSourceTable, although the column itself was
    // deleted from the object.
    EXPECT_EQ(Mapped(1), (Rows {{"73", "all"}}));
}

TEST_F(SourceMappingColumnsOnPostgreSql, RefreshFromTheObjectsColumnsKeepsOtherAttributeText)
{
    columns->InsertForObjectColumns(6, 7, 1);
    pg.Execute("UPDATE qx_dim_col SET dc_src_table = 'S', dc_src_column = 'c', dc_transform_type = 'T', "
               "dc_join_flag = 'Y', dc_src_strategy = 'strategy', dc_pre_join_source = NULL");
    // Of these attributes the merge takes over just MANUAL_JOIN; X and Y must not reach the
    // mapping row.
    pg.Execute("UPDATE qx_dim_col SET dc_attributes = 'X;MANUAL_JOIN;Y;' WHERE dc_col_key = 71");
    // This is the table name of the object itself. Column 72 takes over the source strategy, while
    // columns 71 and 73, whose pre-join source is NULL, get a NULL strategy.
    pg.Execute("UPDATE qx_dim_col SET dc_pre_join_source = 'dim_customer' WHERE dc_col_key = 72");
    pg.Execute("UPDATE qx_dim_col SET dc_join_flag = 'N' WHERE dc_col_key = 73");
    pg.Execute("UPDATE qx_source_mapping_col SET smc_attributes = 'KEEP;', smc_doc_1 = 'doc'");
    // Column 72 carries the marker in the mapping but not in the object, so the merge has to
    // remove it and leave KEEP; alone.
    pg.Execute("UPDATE qx_source_mapping_col SET smc_attributes = 'KEEP;MANUAL_JOIN;' WHERE smc_parent_col_key = 72");

    EXPECT_TRUE(columns->MergeFromObjectColumns(6, 7, 1));
    // Column 71 gains the marker behind its own KEEP; text, and smc_doc_1 stays as it was because
    // the merge does not write it.
    EXPECT_EQ(Mapped(1,
                     "smc_src_table, smc_src_column, smc_transform_type, smc_join_flag, smc_src_strategy, "
                     "smc_attributes, smc_doc_1"),
              (Rows {{"71", "S", "c", "T", "Y", "NULL", "KEEP;MANUAL_JOIN;", "doc"},
                     {"72", "S", "c", "T", "Y", "strategy", "KEEP;", "doc"},
                     {"73", "S", "c", "T", "N", "NULL", "KEEP;", "doc"}}));
    EXPECT_TRUE(columns->MergeFromObjectColumns(6, 7, 1));
    EXPECT_EQ(Mapped(1, "smc_attributes")[0][1], "KEEP;MANUAL_JOIN;") << "the marker is not added twice";
    // The merge updates rows that are there and adds none, so a mapping without column rows gives
    // false.
    EXPECT_FALSE(columns->MergeFromObjectColumns(6, 7, 2)) << "the mapping has no rows";
}

TEST_F(SourceMappingTablesOnPostgreSql, AttributeAndCustomRowsCopiedLiveAndFromVersions)
{
    UseTables({"SourceMapping/source_mappings.sql"});
    pg.Execute("INSERT INTO qx_source_mapping_tab (smt_source_mapping_key, smt_parent_obj_key) VALUES (1, 7)");
    std::shared_ptr<ISourceMappingAttTable> attributes = factory->CreateSourceMappingAttTable(nullptr);
    std::shared_ptr<ISourceMappingXatTable> custom = factory->CreateSourceMappingXatTable(nullptr);
    SourceMappingAttTexts texts;
    texts.sma_autoadd_proc = L"it's";
    // The last two arguments are the update and custom template keys; the absent one is stored as
    // NULL, while texts left unset are stored as empty.
    attributes->Insert(1, texts, 12, std::nullopt);
    SourceMappingXatTexts customTexts;
    customTexts.smx_custom_where_extend_2 = L"a = 'b'";
    custom->Insert(1, customTexts);

    RowSet<SourceMappingAttTableRow> row = attributes->ListByMapping(1);
    ASSERT_FALSE(row->IsEmpty());
    EXPECT_EQ(Rdbms::ToWString(row->GetRow().sma_autoadd_proc), L"it's");
    EXPECT_FALSE(row->GetRow().sma_gen_spec_extend_1.IsNull()) << "an empty text is '', not NULL";
    EXPECT_EQ(row->GetRow().sma_update_template_key.GetValue(), 12);
    EXPECT_TRUE(row->GetRow().sma_custom_template_key.IsNull());
    EXPECT_TRUE(attributes->ListByMapping(2)->IsEmpty());

    // The target mapping comes first and the source second. Mapping 2 has no row in
    // qx_source_mapping_tab, and the copy does not need one.
    attributes->Copy(2, 1);
    custom->Copy(2, 1);
    // Mapping 9 has no attribute row, so nothing is copied and key 3 is missing from the result
    // below. The same holds for key 6 and the version 3 that was not stored.
    attributes->Copy(3, 9);
    // The version is taken by object: the row of mapping 1 is stored because that mapping's parent
    // is object 7.
    factory->CreateSourceMappingAttVTable(nullptr)->CopyToVersion(5, 7);
    factory->CreateSourceMappingXatVTable(nullptr)->CopyToVersion(5, 7);
    // Changes the live rows 1 and 2 after the version was stored, so mapping 4 shows whether its
    // text came from the version.
    pg.Execute("UPDATE qx_source_mapping_att SET sma_autoadd_proc = 'changed'");
    attributes->CopyFromVersion(4, 1, 5);
    custom->CopyFromVersion(4, 1, 5);
    custom->CopyFromVersion(6, 1, 3);
    EXPECT_EQ(pg.Query("SELECT sma_source_mapping_key, sma_autoadd_proc, sma_update_template_key, "
                       "sma_custom_template_key FROM qx_source_mapping_att ORDER BY 1"),
              (Rows {{"1", "changed", "12", "NULL"}, {"2", "changed", "12", "NULL"}, {"4", "it's", "12", "NULL"}}));
    EXPECT_EQ(
        pg.Query("SELECT smx_source_mapping_key, smx_custom_where_extend_2 FROM qx_source_mapping_xat ORDER BY 1"),
        (Rows {{"1", "a = 'b'"}, {"2", "a = 'b'"}, {"4", "a = 'b'"}}));
    RowSet<SourceMappingXatTableRow> customRow = custom->ListByMapping(4);
    ASSERT_FALSE(customRow->IsEmpty());
    EXPECT_EQ(Rdbms::ToWString(customRow->GetRow().smx_custom_where_extend_2), L"a = 'b'");
}

TEST_F(SourceMappingTablesOnPostgreSql, VersionsHoldTheObjectsRowsUnderTheirNumber)
{
    UseTables({"SourceMapping/source_mappings.sql"});
    pg.Execute("INSERT INTO qx_source_mapping_tab (smt_source_mapping_key, smt_parent_obj_key, smt_table_name) "
               "VALUES (1, 7, 'a'), (2, 7, 'b'), (3, 8, 'c')");
    pg.Execute("INSERT INTO qx_source_mapping_col (smc_source_mapping_key, smc_parent_col_key) VALUES (1, 10), "
               "(2, 20), (3, 30)");
    std::shared_ptr<ISourceMappingTabVTable> mappings = factory->CreateSourceMappingTabVTable(nullptr);
    std::shared_ptr<ISourceMappingColVTable> columns = factory->CreateSourceMappingColVTable(nullptr);
    // Version 1 holds the two mappings of object 7 and version 2 those of objects 7 and 8. Column
    // rows are stored for version 1 alone, which leaves version 2 without any.
    mappings->CopyToVersion(1, 7);
    mappings->CopyToVersion(2, 7);
    mappings->CopyToVersion(2, 8);
    columns->CopyToVersion(1, 7);

    EXPECT_EQ(NumberSet(mappings->GetByVersion(2), &SourceMappingTabVTableRow::smt_source_mapping_key),
              (std::multiset<int32_t> {1, 2, 3}));
    RowSet<SourceMappingTabVTableRow> ofObject = mappings->GetByVersionAndParentObjectKey(1, 7);
    ASSERT_FALSE(ofObject->IsEmpty());
    EXPECT_EQ(ofObject->GetRow().smt_version_no.GetValue(), 1);
    // Two mappings in each of two versions make four rows, and the mapping of object 8 stays out.
    EXPECT_EQ(NumberSet(mappings->GetByParentObjectKey(7), &SourceMappingTabVTableRow::smt_version_no),
              (std::multiset<int32_t> {1, 1, 2, 2}));
    EXPECT_EQ(NumberSet(columns->GetByVersion(1), &SourceMappingColVTableRow::smc_parent_col_key),
              (std::multiset<int32_t> {10, 20}))
        << "only the rows of the object's mappings";
    EXPECT_TRUE(columns->GetByVersion(2)->IsEmpty());
}

}  // namespace
}  // namespace Quorix::Dao::Testing
