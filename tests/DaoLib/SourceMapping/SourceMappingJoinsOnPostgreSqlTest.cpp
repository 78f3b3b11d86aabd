// The source-mapping joins, the import and the parent links on the
// PostgreSQL fixture: a mapping applied to a dimension and cleared again
// end to end.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/SourceMapping/InsertImportedSourceMappingsJoin.h"
#include "DaoLib/SourceMapping/SourceMappingEntityJoin.h"
#include "DaoLib/SourceMapping/SourceMappingParentColTable.h"
#include "DaoLib/SourceMapping/SourceMappingParentTabTable.h"
#include "DaoLib/SourceMapping/SourceMappingProceduresJoin.h"
#include "DaoLib/SourceMapping/SourceMappingSourceCol.h"
#include "DaoLib/SourceMapping/TasksForObjectAndSourceMappingsJoin.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

using SourceMappingJoinsOnPostgreSql = RepositoryOnPostgreSql;

// A task belongs to an object either directly, by the object's key and type, or through one of the
// object's mappings, by the mapping's key and type 69. ListTasks has to find both sorts, and its
// rows can be handed on to DeleteTasks.
TEST_F(SourceMappingJoinsOnPostgreSql, TasksOfAnObjectAndItsMappings)
{
    UseTables({"SourceMapping/source_mappings.sql"});
    pg.Execute("INSERT INTO qx_wrk_job_ctrl (wjc_job_key, wjc_name) VALUES (1, 'nightly'), (2, 'weekly')");
    pg.Execute(
        "INSERT INTO qx_source_mapping_tab (smt_source_mapping_key, smt_parent_obj_key) VALUES (30, 7), (31, 8)");
    // Only tasks 100 and 102 belong to object 7 of type 6. Each other row fails in one point: 101
    // has another type, 103 has mapping 30's key but not type 69, 104 is for a mapping of object
    // 8, and the job 9 of task 105 does not exist.
    pg.Execute("INSERT INTO qx_wrk_task_ctrl (wtc_task_key, wtc_job_key, wtc_obj_key, wtc_obj_type, wtc_name) VALUES "
               "(100, 1, 7, 6, 'own'), (101, 1, 7, 5, 'other type'), (102, 2, 30, 69, 'mapping'), "
               "(103, 2, 30, 6, 'not a mapping task'), (104, 2, 31, 69, 'other object'), (105, 9, 7, 6, 'no job')");
    pg.Execute("INSERT INTO qx_wrk_dependency VALUES (1, 100, 101), (1, 101, 100), (1, 101, 104), (2, 100, 102)");
    std::shared_ptr<ITasksForObjectAndSourceMappingsJoin> tasks =
        factory->CreateTasksForObjectAndSourceMappingsJoin(nullptr);

    // The rows are copied out of the row set, because they are needed again further down as the
    // argument of DeleteTasks.
    std::vector<TasksForObjectAndSourceMappingsJoinRow> found =
        CollectRows(tasks->ListTasks(7, 6), [](const TasksForObjectAndSourceMappingsJoinRow& row) { return row; });
    // A set, so the check does not depend on the order in which the database returns the rows.
    std::set<std::wstring> names;
    for (const TasksForObjectAndSourceMappingsJoinRow& row : found)
        names.insert(Rdbms::ToWString(row.wjc_name) + L":" + std::to_wstring(row.wtc_task_key.GetValue()));
    EXPECT_EQ(names, (std::set<std::wstring> {L"nightly:100", L"weekly:102"}));
    EXPECT_TRUE(tasks->ListTasks(9, 6)->IsEmpty());

    // Task 100 is the parent in one row of job 1 and the child in another, and both go. The row
    // (1, 101, 104) does not name it, and (2, 100, 102) belongs to job 2, so these two stay.
    tasks->DeleteTaskDependencies(1, 100);
    EXPECT_EQ(pg.Query("SELECT wdp_job_key, wdp_parent_task_key, wdp_child_task_key FROM qx_wrk_dependency ORDER BY 1, "
                       "2"),
              (Rows {{"1", "101", "104"}, {"2", "100", "102"}}))
        << "the job's rows naming the task as parent or child";
    // Deletes 100 and 102, the tasks listed above. Tasks 101 and 103 share an object key with them
    // and must survive, since the delete goes by task key alone.
    tasks->DeleteTasks(found);
    EXPECT_EQ(pg.Query("SELECT wtc_task_key FROM qx_wrk_task_ctrl ORDER BY 1"),
              (Rows {{"101"}, {"103"}, {"104"}, {"105"}}));
}

// Lists the procedures of an object's mappings, then deletes those mappings with their dependent
// rows. Mapping 32 of object 8 is there to show that neither step reaches beyond the object asked
// for.
TEST_F(SourceMappingJoinsOnPostgreSql, AnObjectsMappingsGoWithTheirRows)
{
    UseTables({"SourceMapping/source_mappings.sql"});
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (50, 'build', 1)");
    // Object 50 is the only procedure that exists. Mapping 30 names it and has no update key,
    // while mapping 31 has a build key of 0 and an update key of 51, neither of which leads to an
    // object.
    pg.Execute("INSERT INTO qx_source_mapping_tab (smt_source_mapping_key, smt_parent_obj_key, smt_build_key, "
               "smt_update_key) VALUES (30, 7, 50, NULL), (31, 7, 0, 51), (32, 8, 50, 50)");
    // Gives each mapping one row in each of the three dependent tables, so a delete that skips a
    // table or takes too much shows up in the final query.
    for (const char* key : {"30", "31", "32"}) {
        pg.Execute(
            std::string("INSERT INTO qx_source_mapping_col (smc_source_mapping_key, smc_parent_col_key) VALUES (") +
            key + ", 1)");
        pg.Execute(std::string("INSERT INTO qx_source_mapping_att (sma_source_mapping_key) VALUES (") + key + ")");
        pg.Execute(std::string("INSERT INTO qx_source_mapping_xat (smx_source_mapping_key) VALUES (") + key + ")");
    }

    RowSet<SourceMappingProceduresJoinRow> procedures =
        factory->CreateSourceMappingProceduresJoin(nullptr)->ListProcedures(7);
    std::set<std::wstring> listed;
    for (const SourceMappingProceduresJoinRow& row : procedures) {
        // Puts a row into one text: mapping key, type and name of the build procedure, update key,
        // name of the update procedure. A NULL number is written as -1 and a NULL name as NULL, so
        // a missing value cannot pass for a real one.
        listed.insert(std::to_wstring(row.smt_source_mapping_key.GetValue()) + L" " +
                      std::to_wstring(ValueOr(row.obj_build_oo_type_key, -1)) + L" " +
                      (row.obj_build_oo_name.IsNull() ? L"NULL" : Rdbms::ToWString(row.obj_build_oo_name)) + L" " +
                      std::to_wstring(ValueOr(row.smt_update_key, -1)) + L" " +
                      (row.obj_update_oo_name.IsNull() ? L"NULL" : Rdbms::ToWString(row.obj_update_oo_name)));
    }
    // Both mappings are listed although neither has two existing procedures. For mapping 31 the
    // update key 51 is still returned beside a NULL name, which lets a caller tell a dangling key
    // from one that was not set.
    EXPECT_EQ(listed, (std::set<std::wstring> {L"30 1 build -1 NULL", L"31 -1 NULL 51 NULL"}));

    factory->CreateSourceMappingEntityJoin(nullptr)->DeleteByParentObject(7);
    // Object 9 has no mappings. Deleting them must pass without an exception and leave the other
    // rows alone.
    factory->CreateSourceMappingEntityJoin(nullptr)->DeleteByParentObject(9);
    // One row with the remaining keys of the four tables. string_agg over no rows gives NULL, so a
    // table emptied by mistake would show as NULL in place of 32.
    EXPECT_EQ(pg.Query("SELECT (SELECT string_agg(smt_source_mapping_key::text, ',') FROM qx_source_mapping_tab), "
                       "(SELECT string_agg(smc_source_mapping_key::text, ',') FROM qx_source_mapping_col), "
                       "(SELECT string_agg(sma_source_mapping_key::text, ',') FROM qx_source_mapping_att), "
                       "(SELECT string_agg(smx_source_mapping_key::text, ',') FROM qx_source_mapping_xat)"),
              (Rows {{"32", "32", "32", "32"}}));
}

// Follows an import from the new mapping to its attribute, custom and column rows. The key
// returned for the mapping is used by the later inserts, so the mapping has to be inserted first.
TEST_F(SourceMappingJoinsOnPostgreSql, ImportFindsObjectsAndColumnsByName)
{
    UseTables({"SourceMapping/source_mappings.sql", "SourceMapping/object_tables.sql"});
    // The stored names differ in case from the imported ones, and one holds an apostrophe, so both
    // the comparison and the quoting are tried on a real database.
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (50, 'Build_Proc', 1), "
               "(51, 'O''Brien', 1), (60, 'Update Template', 3)");
    // Objects 7 and 8 both have a column that matches 'NAME' when case is ignored. Only the one of
    // object 7, the mapping's parent, may be found; a lookup by name alone would meet two rows.
    pg.Execute("INSERT INTO qx_dim_col (dc_obj_key, dc_col_key, dc_col_name) VALUES (7, 71, 'Name'), (8, 81, 'name')");
    std::shared_ptr<IInsertImportedSourceMappingsJoin> import =
        factory->CreateInsertImportedSourceMappingsJoin(nullptr);

    ImportedSourceMappingTabRow mapping;
    Rdbms::AssignWString(mapping.tableName, L"imported");
    Rdbms::AssignWString(mapping.buildProcedureName, L"BUILD_proc");
    Rdbms::AssignWString(mapping.updateProcedureName, L"o'brien");
    Rdbms::AssignWString(mapping.docs[15], L"sixteen");
    // The key is the one the database gave the new row. BUILD_proc and o'brien are resolved to 50
    // and 51, and the short name, which was not set, is stored as an empty text and not as NULL.
    const int32_t key = import->InsertSourceMapping(7, mapping);
    EXPECT_GT(key, 0);
    const std::string k = std::to_string(key);
    EXPECT_EQ(pg.Query("SELECT smt_parent_obj_key, smt_table_name, smt_short_name, smt_build_key, smt_update_key, "
                       "smt_doc_16 FROM qx_source_mapping_tab"),
              (Rows {{"7", "imported", "", "50", "51", "sixteen"}}));

    // autoAdds counts from 0, so index 4 is stored in sma_autoadd_5. The update template is found
    // as object 60. The custom template's name matches no object, its subselect returns no row,
    // and the key becomes NULL without an error.
    ImportedSourceMappingAttRow attributes;
    Rdbms::AssignWString(attributes.autoAdds[4], L"five");
    Rdbms::AssignWString(attributes.updateTemplateName, L"update template");
    Rdbms::AssignWString(attributes.customTemplateName, L"no such template");
    import->InsertAttributes(key, attributes);
    // The quotes in the custom condition must come back as they went in, which shows that they are
    // doubled only in the SQL text.
    ImportedSourceMappingXatRow custom;
    Rdbms::AssignWString(custom.customWhere, L"a = 'b'");
    import->InsertCustomSpecifications(key, custom);
    EXPECT_EQ(pg.Query("SELECT sma_autoadd_5, sma_autoadd_proc, sma_update_template_key, sma_custom_template_key, "
                       "smx_custom_where FROM qx_source_mapping_att JOIN qx_source_mapping_xat ON "
                       "sma_source_mapping_key = smx_source_mapping_key WHERE sma_source_mapping_key = " +
                       k),
              (Rows {{"five", "", "60", "NULL", "a = 'b'"}}));

    ImportedSourceMappingColRow column;
    Rdbms::AssignWString(column.parentColumnName, L"NAME");
    Rdbms::AssignWString(column.srcTable, L"src");
    import->InsertColumnMapping(key, 6, column);
    // The record is used again with only the parent name changed, so the second row has the same
    // source table. A name the parent lacks does not stop the insert: the row is written with a
    // NULL column key. PostgreSQL sorts NULL last in ascending order, hence its place in the
    // expected rows.
    Rdbms::AssignWString(column.parentColumnName, L"missing");
    import->InsertColumnMapping(key, 6, column);
    EXPECT_EQ(pg.Query("SELECT smc_parent_col_key, smc_src_table FROM qx_source_mapping_col ORDER BY 1"),
              (Rows {{"71", "src"}, {"NULL", "src"}}))
        << "the column of the mapping's own parent; a name it lacks gives NULL";
}

// Two comparisons with different rules meet in this query: the mapping's name ignores case, the
// source table's name does not.
TEST_F(SourceMappingJoinsOnPostgreSql, SourceColumnsOfAMappingByName)
{
    UseTables({"SourceMapping/source_mappings.sql"});
    // Two objects share the name 'orders' with different types, so a source column of that table
    // comes back once for each. ORDERS_X differs from the mapping's 'orders_x' only in case and
    // must not match.
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (50, 'orders', 7), "
               "(51, 'orders', 8), (52, 'ORDERS_X', 7)");
    pg.Execute("INSERT INTO qx_source_mapping_tab (smt_source_mapping_key, smt_parent_obj_key, smt_table_name) VALUES "
               "(30, 7, 'It''s'), (31, 8, 'it''s'), (32, 9, 'other')");
    pg.Execute("INSERT INTO qx_source_mapping_col (smc_source_mapping_key, smc_parent_col_key, smc_src_table, "
               "smc_src_column) VALUES (30, 1, 'orders', 'a'), (31, 2, 'orders_x', 'b'), (32, 3, 'orders', 'c')");
    // IT'S finds mappings 30 and 31, which spell the name differently and belong to different
    // objects. Mapping 32 has another name and stays out.
    RowSet<SourceMappingSourceColRow> rows =
        factory->CreateSourceMappingSourceCol(nullptr)->GetBySourceMappingName(L"IT'S");
    // A multiset, so that a row returned twice by mistake would make the comparison fail, which a
    // set would hide.
    std::multiset<std::wstring> found;
    for (const SourceMappingSourceColRow& row : rows) {
        found.insert(Rdbms::ToWString(row.smc_src_column) + L" " + std::to_wstring(ValueOr(row.oo_type_key, -1)) +
                     L" " + std::to_wstring(row.smc_parent_col_key.GetValue()));
    }
    // Column a appears with types 7 and 8, one row for each object named 'orders'. Column b keeps
    // its row without a matching object, and its NULL type is written as -1.
    EXPECT_EQ(found, (std::multiset<std::wstring> {L"a 7 1", L"a 8 1", L"b -1 2"}))
        << "both mappings of the name; the object name compares exactly";
    EXPECT_TRUE(factory->CreateSourceMappingSourceCol(nullptr)->GetBySourceMappingName(L"none")->IsEmpty());
}

// Dimension 7 (qx_dim_tab / qx_dim_col) with three columns and a template
// link of kind 4 in slot 1; mapping 30 of the dimension with a row for each
// column, its attribute row and its custom generation row.
class ApplyAndClearOnADimension : public RepositoryOnPostgreSql {
protected:
    // Starts the dimension with values of its own, so that a test can tell a value taken from the
    // mapping from one left alone. No 'P', 'A' or 'C' rows are created; the only attribute row is
    // the 'L' row with the link.
    void SetUp() override
    {
        UseTables({"SourceMapping/source_mappings.sql", "SourceMapping/object_tables.sql"});
        pg.Execute("INSERT INTO qx_dim_tab (dt_obj_key, dt_table_name, dt_build_key, dt_update_key, dt_gen_spec, "
                   "dt_where) VALUES (7, 'dim_customer', 5, 6, 'own spec', 'own where')");
        pg.Execute("INSERT INTO qx_dim_col (dc_obj_key, dc_col_key, dc_col_name, dc_src_table, dc_src_strategy, "
                   "dc_attributes) VALUES (7, 71, 'id', 'old', 'own strategy', 'A;'), (7, 72, 'name', 'old', "
                   "'own strategy', NULL), (7, 73, 'city', 'old', 'own strategy', NULL)");
        pg.Execute("INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_ind_1, ta_val_1, ta_text_1) VALUES "
                   "(7, 'L', '4', 400, 'load')");
        pg.Execute("INSERT INTO qx_source_mapping_tab (smt_source_mapping_key, smt_parent_obj_key, smt_gen_spec, "
                   "smt_where, smt_build_key) VALUES (30, 7, 'mapped spec', 'mapped where', 9)");
        // One row for each outcome of the strategy rule. Column 71 has an empty pre-join source
        // and no marker, so it takes the mapping's strategy. Column 72 carries the marker and 73
        // names another table as its pre-join source, so both keep their own.
        pg.Execute("INSERT INTO qx_source_mapping_col (smc_source_mapping_key, smc_parent_col_key, smc_src_table, "
                   "smc_src_column, smc_transform_type, smc_join_flag, smc_src_strategy, smc_pre_join_source, "
                   "smc_attributes) VALUES "
                   "(30, 71, 'src', 'sid', 'T', 'Y', 'by id', '', NULL), "
                   "(30, 72, 'src', 'sname', NULL, 'Y', 'by name', NULL, 'MANUAL_JOIN;'), "
                   "(30, 73, 'src', 'scity', NULL, 'Y', 'by city', 'elsewhere', NULL)");
        // The template keys 100 and 200 turn up later as links of kind 1 and kind 2.
        pg.Execute("INSERT INTO qx_source_mapping_att (sma_source_mapping_key, sma_gen_spec_extend_1, "
                   "sma_build_parameter, sma_autoadd_1, sma_autoadd_proc, sma_update_template_key, "
                   "sma_custom_template_key) VALUES (30, 'g1', 'param', 'add', 'proc', 100, 200)");
        pg.Execute("INSERT INTO qx_source_mapping_xat (smx_source_mapping_key, smx_custom_gen_spec, "
                   "smx_custom_where_extend_2) VALUES (30, 'custom', 'cw2')");
        columns = factory->CreateSourceMappingParentColTable(nullptr);
        table = factory->CreateSourceMappingParentTabTable(nullptr);
    }

    Rows Columns()
    {
        return pg.Query("SELECT dc_col_key, dc_src_table, dc_src_column, dc_transform_type, dc_join_flag, "
                        "dc_src_strategy, dc_pre_join_source, dc_attributes FROM qx_dim_col ORDER BY 1");
    }
    Rows Table()
    {
        return pg.Query(
            "SELECT dt_build_key, dt_update_key, dt_gen_spec, dt_where FROM qx_dim_tab ORDER BY dt_obj_key");
    }
    // Leaves out the 'L' row, which Links() reads. The same ta_text columns hold different things
    // for each ta_type, so the rows make sense only together with their type.
    Rows Attributes()
    {
        return pg.Query("SELECT ta_type, ta_text_1, ta_text_6, ta_text_10 FROM qx_table_attributes WHERE ta_type IN "
                        "('P', 'A', 'C') ORDER BY 1");
    }
    // A link is a pair of ta_ind_n, its kind, and ta_val_n, its key. The fourth kind is read too,
    // to show whether a repeated apply takes up another slot.
    Rows Links()
    {
        return pg.Query("SELECT ta_ind_1, ta_val_1, ta_text_1, ta_ind_2, ta_val_2, ta_ind_3, ta_val_3, ta_ind_4 FROM "
                        "qx_table_attributes WHERE ta_type = 'L'");
    }

    std::shared_ptr<ISourceMappingParentColTable> columns;
    std::shared_ptr<ISourceMappingParentTabTable> table;
};

// Takes the dimension through its whole cycle. The second round must give the same result as the
// first, and the clear then starts from a dimension that has been applied twice.
TEST_F(ApplyAndClearOnADimension, ApplyTwiceThenClear)
{
    RowSet<SourceMappingParentTabTableRow> keys = table->GetByObjectKey(6, 7);
    ASSERT_FALSE(keys->IsEmpty());
    EXPECT_EQ(keys->GetRow().buildKey.GetValue(), 5);
    EXPECT_TRUE(table->GetByObjectKey(6, 8)->IsEmpty());

    // Columns 71, 72 and 73 start with the attributes 'A;', NULL and NULL. The mapping has a text
    // only for 72, so 72 gains the marker and the other two stay as they were. The empty pre-join
    // source of 71 is copied as an empty text, not turned into NULL.
    const Rows applied = {
        {"71", "src", "sid", "T", "Y", "by id", "", "A;"},
        {"72", "src", "sname", "NULL", "Y", "own strategy", "NULL", "MANUAL_JOIN;"},
        {"73", "src", "scity", "NULL", "Y", "own strategy", "elsewhere", "NULL"},
    };
    // In the second round the attribute text, the 'P', 'A' and 'C' rows and the links are already
    // there. Applying again must neither append the marker a second time nor add rows or links.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("apply round " + std::to_string(round));
        EXPECT_TRUE(columns->ApplySourceMapping(6, 7, 30));
        EXPECT_TRUE(table->ApplySourceMapping(6, 7, 30));
        EXPECT_EQ(Columns(), applied) << "the mapping's attribute text once";
        // The specification and condition come from the mapping, but its build key 9 does not:
        // both procedure keys are set to 0.
        EXPECT_EQ(Table(), (Rows {{"0", "0", "mapped spec", "mapped where"}}));
        // The first round has to create these three rows, as the dimension starts without them.
        // The mapping's attribute row feeds 'P' and 'A', its custom row feeds 'C'.
        EXPECT_EQ(Attributes(),
                  (Rows {{"A", "add", "NULL", "proc"}, {"C", "custom", "cw2", "NULL"}, {"P", "param", "g1", "NULL"}}));
        // Kind 4 already holds slot 1, so kinds 1 and 2 go into the free slots 2 and 3. In the
        // second round they are found where they are; slot 4 would be filled if they were added
        // again.
        EXPECT_EQ(Links(), (Rows {{"4", "400", "load", "1", "100", "2", "200", "NULL"}}))
            << "each link in the slot of its kind";
    }

    // The columns and the table are cleared by separate calls, and neither is told which mapping
    // was applied.
    EXPECT_TRUE(columns->ClearSourceMapping(6, 7));
    EXPECT_TRUE(table->ClearSourceMapping(6, 7));
    // A clear does not bring back the state before the apply: dc_src_table becomes NULL, not
    // 'old'. Columns 72 and 73 keep the strategy that the apply had also left alone, because the
    // marker and the foreign pre-join source are still there when the rule is worked out. Cutting
    // the marker from 72 leaves an empty text, not NULL.
    EXPECT_EQ(Columns(),
              (Rows {
                  {"71", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "A;"},
                  {"72", "NULL", "NULL", "NULL", "NULL", "own strategy", "NULL", ""},
                  {"73", "NULL", "NULL", "NULL", "NULL", "own strategy", "NULL", "NULL"},
              }))
        << "71 was joined from the table: its strategy goes; the marker is cut out";
    EXPECT_EQ(Table(), (Rows {{"NULL", "NULL", "NULL", "NULL"}}));
    // The three attribute rows remain and only their values are set to NULL, so a later apply
    // finds them in place.
    EXPECT_EQ(Attributes(),
              (Rows {{"A", "NULL", "NULL", "NULL"}, {"C", "NULL", "NULL", "NULL"}, {"P", "NULL", "NULL", "NULL"}}));
    // Slots 2 and 3 are emptied because they hold kinds 1 and 2. The link of kind 4 keeps its
    // slot, key and text.
    EXPECT_EQ(Links(), (Rows {{"4", "400", "load", "NULL", "NULL", "NULL", "NULL", "NULL"}}))
        << "links of other kinds stay";
}

// A call that finds no matching mapping or row answers false and leaves the data as it was; an
// object type that cannot be handled is an error and throws.
TEST_F(ApplyAndClearOnADimension, NothingChangesWithoutTheObjectsMappingOrRows)
{
    // Object 8 gets a table row of its own, so the false below is due to the mapping's owner and
    // not to a missing dimension.
    pg.Execute("INSERT INTO qx_dim_tab (dt_obj_key) VALUES (8)");
    EXPECT_FALSE(table->ApplySourceMapping(6, 8, 30)) << "the mapping is not object 8's";
    // Mapping 99 does not exist. To the apply this is the same as a mapping of another object: its
    // first statement finds no source row.
    EXPECT_FALSE(table->ApplySourceMapping(6, 7, 99));
    EXPECT_FALSE(columns->ApplySourceMapping(6, 8, 30));
    EXPECT_EQ(Table(), (Rows {{"5", "6", "own spec", "own where"}, {"NULL", "NULL", "NULL", "NULL"}}));
    // Only the 'L' row from SetUp is left, so the refused applies have added no attribute rows.
    EXPECT_EQ(pg.Query("SELECT count(*) FROM qx_table_attributes"), (Rows {{"1"}}));

    // No mapping has been applied yet. The clear first sets the keys and texts of qx_dim_tab to
    // NULL, then misses the 'P' row and rolls back, which is why the table row below still has its
    // own values.
    EXPECT_FALSE(table->ClearSourceMapping(6, 7)) << "the object has no 'P' row";
    EXPECT_EQ(Table(), (Rows {{"5", "6", "own spec", "own where"}, {"NULL", "NULL", "NULL", "NULL"}}))
        << "a clear that answers false keeps the table row";
    EXPECT_EQ(Links(), (Rows {{"4", "400", "load", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
    EXPECT_FALSE(columns->ClearSourceMapping(6, 9)) << "an object without columns";
    // Unlike a missing row, type 11 is refused with an exception, although object 7 and mapping 30
    // exist.
    EXPECT_THROW(table->ApplySourceMapping(11, 7, 30), std::logic_error);
}

}  // namespace
}  // namespace Quorix::Dao::Testing
