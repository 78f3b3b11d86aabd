// The cross-table lookups, load tables, catalogue columns and settings
// tables against a schema of their own on the PostgreSQL fixture. The texts
// run as the Teradata variants write them. Reads bind every column, so a
// column whose name, position or width is off fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/CrossTable/ColumnListJoins.h"
#include "DaoLib/CrossTable/LineageByNameJoins.h"
#include "DaoLib/CrossTable/LoadTabTable.h"
#include "DaoLib/CrossTable/LoadTableAndTargetJoins.h"
#include "DaoLib/CrossTable/MetaAdminTable.h"
#include "DaoLib/CrossTable/MetaDbFunctionsTable.h"
#include "DaoLib/CrossTable/MetaNamesTable.h"
#include "DaoLib/CrossTable/MetaTable.h"
#include "DaoLib/CrossTable/MetaTablesTable.h"
#include "DaoLib/CrossTable/ObjectProjectAndJobJoins.h"
#include "DaoLib/CrossTable/ScriptWithScriptLanguageJoin.h"
#include "DaoLib/CrossTable/SourceLookupJoins.h"
#include "DaoLib/CrossTable/SysColumnsTable.h"
#include "common/TextConversion.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

// Checks the data access interfaces for cross-table reads and for the load, catalogue and settings
// tables by running them on real rows. Each test writes its rows with plain SQL through pg or
// through the interface itself, takes that interface from factory, and compares the outcome as
// text, with a NULL shown as "NULL" and so distinct from an empty text. Sorted is used where the
// order of rows does not matter, Read where it does or where just one row or a count is expected.
// Names and texts often hold a quote or differ in letter case from the stored ones, so quoting and
// case-blind matching are checked along the way.
class CrossTableOnPostgreSql : public RepositoryOnPostgreSql {
protected:
    // The tests reuse the same small keys, and some expect a table to be empty when they start, so
    // the tables have to be set up anew for each test.
    void SetUp() override { UseTables({"CrossTable/crosstable-tables.sql"}); }
};

TEST_F(CrossTableOnPostgreSql, LoadTablesLoadingFromAWarehouseTable)
{
    // dw'tab is a registered object whose target is on connection 50;
    // plain_src is no object.
    pg.Execute("INSERT INTO qx_dbc_target (dt_target_key, dt_name, dt_connect_key) VALUES (5, 't', 50)");
    // The object's name is in upper case while the load columns below mostly name it in lower
    // case, so a match has to ignore case.
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key, oo_target_key) VALUES (1, 'DW''TAB', 5, "
               "5), (2, 'load_a', 8, NULL), (3, 'load_b', 8, NULL), (4, 'load_c', 8, NULL)");
    // load_b and load_c are on connection 60, load_a on 50. Object 1 is entered as a load table
    // too, so that it can turn up as a reader of itself.
    pg.Execute("INSERT INTO qx_load_tab (lt_obj_key, lt_table_name, lt_connect_key) VALUES (2, 'load_a', 50), "
               "(3, 'load_b', 60), (4, 'load_c', 60), (1, 'dw''tab', 50)");
    // The two a1 rows of load_a differ just in letter case and must come back as one.
    pg.Execute("INSERT INTO qx_load_col (lc_obj_key, lc_col_name, lc_src_table, lc_src_column) VALUES "
               "(2, 'a1', 'dw''tab', 'COL'), (2, 'a1', 'DW''TAB', 'col'), (3, 'b1', 'dw''tab', 'col'), "
               "(4, 'c1', 'plain_src', 'col'), (1, 'self', 'dw''tab', 'col')");
    std::shared_ptr<IListLoadTablesLoadingFromDwJoin> join = factory->CreateListLoadTablesLoadingFromDwJoin(nullptr);
    using R = ListLoadTablesLoadingFromDwJoinRow;
    // The call passes connection 60, yet load_a on 50 is expected and load_b on 60 is not: the
    // name leads to object 1, then to target 5, then to connection 50. The oo_ columns describe
    // the table being read, while lc_col_name comes from the load table reading it.
    EXPECT_EQ(Sorted(join->GetBySourceTableAndColumn(L"Dw'Tab", L"col", 60), &R::oo_obj_key, &R::oo_type_key,
                     &R::oo_name, &R::lc_col_name),
              (Rows {{"1", "5", "DW'TAB", "a1"}}))
        << "the target's connection counts, not the one given; the object itself and repeats are left out";
    // With no object of that name there is no target to follow, so the connection passed in
    // decides: load_c is on 60 and is found, with the object columns NULL. The same call with 50
    // finds nothing.
    EXPECT_EQ(Sorted(join->GetBySourceTableAndColumn(L"plain_src", L"COL", 60), &R::oo_obj_key, &R::lc_col_name),
              (Rows {{"NULL", "c1"}}));
    EXPECT_TRUE(join->GetBySourceTableAndColumn(L"plain_src", L"col", 50)->IsEmpty());
}

TEST_F(CrossTableOnPostgreSql, OlapMeasuresAndAttributesReadingATable)
{
    // Types 23 and 24 tell cubes from dimensions here. No object has key 99, which is used below
    // for a source row.
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (10, 'cube_a', 23), "
               "(11, 'cube_b', 23), (20, 'dim_a', 24)");
    pg.Execute("INSERT INTO qx_olap_mgp VALUES (10, 'it''s'), (11, 'IT''S')");
    pg.Execute("INSERT INTO qx_olap_mgp_mea VALUES (10, 'm1', 'c', 1), (10, 'm2', 'other', 2), (11, 'm3', 'C', 1)");
    pg.Execute("INSERT INTO qx_olap_dim_att VALUES (20, 'att', 7, 1), (20, 'other', 8, 2)");
    // The first source row carries object key 99 but attribute key 7, which belongs to dimension
    // 20. That shows which of the two keys the join follows.
    pg.Execute("INSERT INTO qx_olap_dim_att_src VALUES (99, 7, 'it''s', 'c', 1), (20, 8, 'it''s', 'c', 2)");

    using M = ListOlapCubeMeasuresWithNameJoinRow;
    std::shared_ptr<IListOlapCubeMeasuresWithNameJoin> measures =
        factory->CreateListOlapCubeMeasuresWithNameJoin(nullptr);
    // A key of -1 leaves no object out. Both cubes match although table and column are stored in
    // different case; m2 drops out because it reads another column.
    EXPECT_EQ(
        Sorted(measures->GetBySourceTableAndColumn(-1, L"It's", L"c"), &M::omm_obj_key, &M::oo_name, &M::omm_name),
        (Rows {{"10", "cube_a", "m1"}, {"11", "cube_b", "m3"}}));
    // A real key leaves that object's own measures out: without cube 10 just m3 of cube 11
    // remains.
    EXPECT_EQ(Sorted(measures->GetBySourceTableAndColumn(10, L"it's", L"c"), &M::omm_name), (Rows {{"m3"}}));

    using A = ListOlapDimAttribSourcesWithNameJoinRow;
    std::shared_ptr<IListOlapDimAttribSourcesWithNameJoin> attributes =
        factory->CreateListOlapDimAttribSourcesWithNameJoin(nullptr);
    // The attribute is found through its attribute key, so the row with source key 99 still gets
    // the name dim_a from dimension 20. odas_obj_key is returned as the source row holds it.
    EXPECT_EQ(Sorted(attributes->GetBySourceTableAndColumn(-1, L"IT'S", L"C"), &A::odas_obj_key, &A::oo_type_key,
                     &A::oo_name, &A::oda_att_name),
              (Rows {{"20", "24", "dim_a", "other"}, {"99", "24", "dim_a", "att"}}))
        << "a name holding a quote finds its rows";
    // The key given is compared with the key of the source row, not with that of the attribute.
    // Passing 20 drops "other" and keeps "att", whose source row says 99.
    EXPECT_EQ(Sorted(attributes->GetBySourceTableAndColumn(20, L"it's", L"c"), &A::oda_att_name), (Rows {{"att"}}));
}

TEST_F(CrossTableOnPostgreSql, SourceOfAColumnByObjectType)
{
    // SRC_A is the one source that is also an object; it is needed for the source table lookup at
    // the end of the test.
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (1, 'sales', 5), "
               "(10, 'cube', 23), (20, 'dim', 24), (30, 'SRC_A', 7)");
    pg.Execute("INSERT INTO qx_fact_tab (ft_obj_key, ft_table_name) VALUES (1, 'SALES')");
    // Three columns name src_a, and just the first has a transformation, so the later lookup has
    // repeats to return.
    pg.Execute("INSERT INTO qx_fact_col (fc_obj_key, fc_col_name, fc_src_table, fc_src_column, fc_transform_code, "
               "fc_order) VALUES (1, 'amount', 'src_a', 'amt', 'x * 2', 1), (1, 'other', 'src_a', 'o', NULL, 2), "
               "(1, 'third', 'src_a', 'o', NULL, 3)");
    // Two mappings belong to the same fact table, which doubles the row found for each of its
    // columns.
    pg.Execute("INSERT INTO qx_source_mapping_tab VALUES (500, 1, 'map_one'), (501, 1, 'map_two')");
    pg.Execute("INSERT INTO qx_source_mapping_col VALUES (500, 'src_m', 'mc', 'upper(mc)')");
    pg.Execute("INSERT INTO qx_load_tab (lt_obj_key, lt_table_name, lt_type, lt_connect_key) VALUES "
               "(2, 'load_a', 'D', 70)");
    pg.Execute("INSERT INTO qx_load_col (lc_obj_key, lc_col_name, lc_src_table, lc_src_column, lc_order) VALUES "
               "(2, 'a1', 'remote', 'r1', 1)");
    pg.Execute("INSERT INTO qx_olap_mgp VALUES (10, 'mgp_src')");
    pg.Execute("INSERT INTO qx_olap_mgp_mea VALUES (10, 'Measure', 'mcol', 1)");
    pg.Execute("INSERT INTO qx_olap_dim_att VALUES (20, 'Att', 7, 1)");
    pg.Execute("INSERT INTO qx_olap_dim_att_src VALUES (20, 7, 'dsrc', 'dcol', 1)");

    std::shared_ptr<IGetSourceColumnJoin> sources = factory->CreateGetSourceColumnJoin(nullptr);
    using R = GetSourceColumnRow;
    // The same seven columns are read for each object type, so the checks also pin down what a
    // type without a value of its own returns: -1 for a key, and an empty text or NULL for a text.
    const auto read = [](RowSet<R> rows) {
        return Sorted(std::move(rows), &R::src_table, &R::src_column, &R::transform_code, &R::connect_key,
                      &R::smt_table_name, &R::oo_type_key, &R::lt_type);
    };
    EXPECT_EQ(read(sources->GetByTableAndColumnName(5, L"sales", L"AMOUNT")),
              (Rows {{"src_a", "amt", "x * 2", "-1", "map_one", "5", "NULL"},
                     {"src_a", "amt", "x * 2", "-1", "map_two", "5", "NULL"}}))
        << "once per source mapping of the fact table";
    // For a load table the connection and the load type come from its own row: 70 and D. The
    // transformation was not given in the insert and comes back as NULL.
    EXPECT_EQ(read(sources->GetByTableAndColumnName(8, L"LOAD_A", L"a1")),
              (Rows {{"remote", "r1", "NULL", "70", "", "-1", "D"}}));
    // Type 69 looks the name up among the source mappings, so "map_one" is the mapping's own name
    // here and not a table's.
    EXPECT_EQ(read(sources->GetByTableAndColumnName(69, L"map_one", L"MC")),
              (Rows {{"src_m", "mc", "upper(mc)", "-1", "", "-1", "NULL"}}));
    // For a cube the source table is stored once in qx_olap_mgp and the source column with each
    // measure. The transformation is an empty text here, not NULL as for the load table.
    EXPECT_EQ(read(sources->GetByTableAndColumnName(23, L"CUBE", L"measure")),
              (Rows {{"mgp_src", "mcol", "", "-1", "", "-1", "NULL"}}));
    EXPECT_EQ(read(sources->GetByTableAndColumnName(24, L"dim", L"ATT")),
              (Rows {{"dsrc", "dcol", "", "-1", "", "-1", "NULL"}}));

    using T = GetSourceTableRow;
    std::shared_ptr<IGetSourceTableJoin> tables = factory->CreateGetSourceTableJoin(nullptr);
    // Object 1 has three columns reading src_a, and each leads to object 30, so the same row comes
    // three times. A caller that wants distinct sources has to remove the repeats itself.
    EXPECT_EQ(Read(tables->GetByObjectKey(1, 5), &T::oo_obj_key, &T::oo_type_key),
              (Rows {{"30", "7"}, {"30", "7"}, {"30", "7"}}))
        << "once per column naming it, case-blind";
    // Key 2 belongs to a load table; asked for as type 5 it finds no fact table columns.
    EXPECT_TRUE(tables->GetByObjectKey(2, 5)->IsEmpty());
}

TEST_F(CrossTableOnPostgreSql, ArtificialKeysAndColumnNames)
{
    // The cube gets an object row but no qx_olap_mgp row, so its measures have to be found through
    // the object's name. The fact tables below have no object row and are found by their own table
    // name.
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (10, 'cube', 23)");
    pg.Execute("INSERT INTO qx_fact_tab (ft_obj_key, ft_table_name, ft_artificial_seq) VALUES (1, 'Sales', 'seq_1'), "
               "(2, 'other', 'seq_2')");
    // k2 is inserted before k1 although its order is higher, so rows returned in insertion order
    // would fail the ordered check below. Table 2 has a key column of its own that must not show
    // up for table 1.
    pg.Execute("INSERT INTO qx_fact_col (fc_obj_key, fc_col_name, fc_data_type, fc_artificial_key_ind, fc_order) "
               "VALUES (1, 'k2', 'integer', 'Y', 2), (1, 'k1', 'bigint', 'Y', 1), (1, 'small', 'integer', 'y', 3), "
               "(1, 'none', 'text', NULL, 4), (2, 'k', 'integer', 'Y', 1)");
    pg.Execute("INSERT INTO qx_olap_mgp_mea VALUES (10, 'second', 'c', 2), (10, 'first', 'c', 1)");

    using K = ArtificialKeyJoinRow;
    // The sequence belongs to the table, not to the column, so both key columns of table 1 carry
    // seq_1. "small" is marked with a lower-case y and is left out.
    EXPECT_EQ(Sorted(factory->CreateArtificialKeyJoin(nullptr)->GetByObjectTypeAndKey(5, 1), &K::col_name,
                     &K::data_type, &K::artificial_seq),
              (Rows {{"k1", "bigint", "seq_1"}, {"k2", "integer", "seq_1"}}))
        << "only an upper-case Y marks a key";

    std::shared_ptr<IGetColumnsJoin> columns = factory->CreateGetColumnsJoin(nullptr);
    using C = GetColumnsRow;
    // Read keeps the order of the rows: fc_order 1 to 4 gives k1, k2, small, none, not the order
    // of insertion.
    EXPECT_EQ(Read(columns->GetByTableName(5, L"SALES"), &C::col_name), (Rows {{"k1"}, {"k2"}, {"small"}, {"none"}}));
    EXPECT_EQ(Read(columns->GetByTableName(23, L"Cube"), &C::col_name), (Rows {{"first"}, {"second"}}));
    EXPECT_TRUE(columns->GetByTableName(5, L"nothing")->IsEmpty());
}

TEST_F(CrossTableOnPostgreSql, ObjectsWithProjectsAndShortNames)
{
    pg.Execute("INSERT INTO qx_dbc_target (dt_target_key, dt_name, dt_connect_key) VALUES (5, 'tgt', 50)");
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key, oo_target_key) VALUES "
               "(1, 'O''Neil', 5, 5), (2, 'alone', 8, NULL), (3, 'load_b', 8, NULL)");
    pg.Execute("INSERT INTO qx_obj_project VALUES (1, 'p1'), (2, 'p2')");
    pg.Execute("INSERT INTO qx_obj_group VALUES (7, 'g7'), (8, 'g8')");
    // Object 1 is in both projects, and project 1 is in both groups while project 2 is in none.
    // That gives two rows for p1 and one for p2.
    pg.Execute("INSERT INTO qx_obj_pro_map VALUES (1, 1), (1, 2)");
    pg.Execute("INSERT INTO qx_pro_gro_map VALUES (1, 7), (1, 8)");

    using P = ListObjectsAndProjectsJoinRow;
    std::shared_ptr<IListObjectsAndProjectsJoin> projects = factory->CreateListObjectsAndProjectsJoin(nullptr);
    // One row comes back per pairing of project and group. p2 keeps its row with a NULL group, so
    // a project without a group must not be dropped.
    EXPECT_EQ(Sorted(projects->GetByObjectName(L"o'neil"), &P::oo_obj_key, &P::dt_name, &P::op_description,
                     &P::og_description),
              (Rows {{"1", "tgt", "p1", "g7"}, {"1", "tgt", "p1", "g8"}, {"1", "tgt", "p2", "NULL"}}));
    // An object with neither target nor project still returns one row, with those columns NULL.
    EXPECT_EQ(Read(projects->GetByObjectName(L"ALONE"), &P::oo_name, &P::oo_type_key, &P::dt_target_key,
                   &P::op_project_key, &P::og_group_key),
              (Rows {{"alone", "8", "NULL", "NULL", "NULL"}}));

    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (4, 'unnamed', 8)");
    // The short names differ in case and all three match. Row 4 has no table name, which matters
    // for the exclusion below.
    pg.Execute("INSERT INTO qx_load_tab (lt_obj_key, lt_table_name, lt_short_name) VALUES (2, 'alone', 'S''N'), "
               "(3, 'load_b', 's''n'), (4, NULL, 's''n')");
    using S = ShortNameJoinRow;
    std::shared_ptr<IShortNameJoin> shortNames = factory->CreateShortNameJoin(nullptr);
    const Rows all {{"2", "alone", "S'N"}, {"3", "load_b", "s'n"}, {"4", "NULL", "s'n"}};
    // The table to search and the prefix of its column names are parameters: "lt" goes with
    // lt_table_name and lt_short_name. No exclusion is given here.
    EXPECT_EQ(Sorted(shortNames->GetByShortName(L"s'n", std::nullopt, L"qx_load_tab", L"lt"), &S::oo_obj_key,
                     &S::table_name, &S::short_name),
              all);
    EXPECT_EQ(Sorted(shortNames->GetByShortName(L"s'n", L"", L"qx_load_tab", L"lt"), &S::oo_obj_key, &S::table_name,
                     &S::short_name),
              all)
        << "an empty exclusion excludes nothing";
    // The exclusion ignores case, so ALONE removes "alone". In SQL a NULL compared with a name is
    // neither equal nor unequal, so a plain inequality would also lose row 4; it has to be kept.
    EXPECT_EQ(Sorted(shortNames->GetByShortName(L"s'n", L"ALONE", L"qx_load_tab", L"lt"), &S::oo_obj_key),
              (Rows {{"3"}, {"4"}}))
        << "a row without table name is not the excluded one";
}

TEST_F(CrossTableOnPostgreSql, JobsActingOnAnObject)
{
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (1, 'sales', 5)");
    pg.Execute("INSERT INTO qx_wrk_job_ctrl (wjc_job_key, wjc_name) VALUES (10, 'nightly'), (11, 'weekly')");
    // Two jobs each act on object 1 with two tasks, one of which must be passed over: task 101 has
    // type J and task 102 has no type. That leaves task 100 in job 10 and task 103 in job 11.
    pg.Execute("INSERT INTO qx_wrk_task_ctrl (wtc_task_key, wtc_job_key, wtc_obj_key, wtc_name, wtc_type) VALUES "
               "(100, 10, 1, 'a', 'T'), (101, 10, 1, 'b', 'J'), (102, 11, 1, 'c', NULL), (103, 11, 1, 'd', 'S')");
    using J = ListJobsContainingObjectNameJoinRow;
    // Both joins have to give the same answer, so they share one expectation.
    const Rows expected {{"10", "100", "nightly"}, {"11", "103", "weekly"}};
    EXPECT_EQ(Sorted(factory->CreateListJobsContainingObjectNameJoin(nullptr)->GetByObjectName(L"SALES"),
                     &J::wtc_job_key, &J::wtc_task_key, &J::wjc_name),
              expected)
        << "neither a job task nor one without type";
    using T = TaskAndJobControlJoinRow;
    EXPECT_EQ(Sorted(factory->CreateTaskAndJobControlJoin(nullptr)->GetByObjectName(L"sales"), &T::wtc_job_key,
                     &T::wtc_task_key, &T::wjc_name),
              expected);
}

TEST_F(CrossTableOnPostgreSql, LoadTableConnectionsAndTargets)
{
    pg.Execute("INSERT INTO qx_dbc_connect (dc_obj_key, dc_name, dc_type, dc_db_type_ind) VALUES (50, 'b_conn', 'D', "
               "2), (60, 'a_conn', 'D', 5), (70, 'c_conn', 'O', NULL)");
    // Targets 1 and 2 share a connection, target 4 is on one without a database type, and target 5
    // points to connection 99, which does not exist.
    pg.Execute("INSERT INTO qx_dbc_target (dt_target_key, dt_name, dt_connect_key) VALUES (1, 'z', 50), (2, 'y', "
               "50), (3, 'x', 60), (4, 'w', 70), (5, 'v', 99)");
    // Just load table 1 has both type D and a connection of type D. Each of the others fails one
    // condition of the first lookup.
    pg.Execute("INSERT INTO qx_load_tab (lt_obj_key, lt_table_name, lt_type, lt_connect_key, lt_view_table) VALUES "
               "(1, 'linked', 'D', 50, 'v''t'), (2, 'file', 'F', 50, NULL), (3, 'other_conn', 'D', 70, NULL), "
               "(4, 'no_conn', 'D', 99, NULL)");

    using L = ListLoadTablesWithAConnectionJoinRow;
    std::shared_ptr<IListLoadTablesWithAConnectionJoin> loads =
        factory->CreateListLoadTablesWithAConnectionJoin(nullptr);
    EXPECT_EQ(Read(loads->GetByLoadTableKey(1), &L::lt_obj_key, &L::lt_connect_key, &L::dc_obj_key, &L::dc_name,
                   &L::lt_view_table, &L::dc_db_type_ind),
              (Rows {{"1", "50", "50", "b_conn", "v't", "2"}}));
    // 2 is of type F, 3 has a connection of type O, 4 names a connection that does not exist, and
    // 9 is no load table.
    for (int32_t key : {2, 3, 4, 9})
        EXPECT_TRUE(loads->GetByLoadTableKey(key)->IsEmpty()) << key;

    using E = GetExternalTargetsJoinRow;
    // Excluding type 5 removes target 3. Target 4 drops out because its type is NULL, and target 5
    // because it has no connection. Of the remaining two, y (key 2) sorts before z (key 1), the
    // reverse of their insertion.
    EXPECT_EQ(Read(factory->CreateGetExternalTargetsJoin(nullptr)->GetExcludingDbType(5), &E::dt_target_key,
                   &E::dc_db_type_ind),
              (Rows {{"2", "2"}, {"1", "2"}}))
        << "by connection, then target name; a NULL database type is not listed";

    using C = GetConnectionDbTypeFromTargetKeyJoinRow;
    std::shared_ptr<IGetConnectionDbTypeFromTargetKeyJoin> targets =
        factory->CreateGetConnectionDbTypeFromTargetKeyJoin(nullptr);
    EXPECT_EQ(Read(targets->GetByTargetKey(3), &C::dc_obj_key, &C::dc_db_type_ind), (Rows {{"60", "5"}}));
    EXPECT_TRUE(targets->GetByTargetKey(5)->IsEmpty()) << "its connection is missing";
    EXPECT_TRUE(targets->GetByTargetKey(-1)->IsEmpty());
}

TEST_F(CrossTableOnPostgreSql, ScriptsWithTheirLanguage)
{
    pg.Execute("INSERT INTO qx_script_language (sl_key, sl_name, sl_command) VALUES (1, 'PowerShell', 'pwsh')");
    // The three scripts cover a language that exists, one that does not (9), and none at all.
    pg.Execute("INSERT INTO qx_scr_header (sh_obj_key, sh_name, sh_script_language_key) VALUES (10, 'Load''s', 1), "
               "(11, 'LOAD''S', 9), (12, 'other', NULL)");
    std::shared_ptr<IScriptWithScriptLanguageJoin> scripts = factory->CreateScriptWithScriptLanguageJoin(nullptr);
    using R = ScriptWithScriptLanguageJoinRow;
    EXPECT_EQ(Sorted(scripts->GetByName(L"load's"), &R::sh_obj_key, &R::sh_script_language_key, &R::sl_key, &R::sl_name,
                     &R::sl_command),
              (Rows {{"10", "1", "1", "PowerShell", "pwsh"}, {"11", "9", "NULL", "NULL", "NULL"}}))
        << "a missing language leaves the script's own key as it is stored";
    // The script whose language is NULL is listed as well; a join that demanded a language would
    // return one row instead of three.
    EXPECT_EQ(Read(scripts->GetAll(), &R::sh_obj_key).size(), 3u);
}

TEST_F(CrossTableOnPostgreSql, CatalogueColumnsInColumnOrder)
{
    // A stand-in for the Teradata catalogue view over PostgreSQL's own.
    pg.Execute("CREATE SCHEMA IF NOT EXISTS dbc");
    // ordinal_position takes the part of the column id, which gives the order in which a table's
    // columns were declared. The view lies outside the test's own schema and may already exist,
    // hence OR REPLACE.
    pg.Execute("CREATE OR REPLACE VIEW dbc.columnsv AS SELECT CAST(column_name AS varchar(128)) AS columnname, "
               "table_name AS tablename, table_schema AS databasename, ordinal_position AS columnid FROM "
               "information_schema.columns");
    const std::string longName(63, 'z');  // the longest name PostgreSQL keeps
    // The double quotes keep the capitals and the apostrophe in the table name. The columns are
    // declared as b, z..., a, which is not alphabetical, so a sort by name would be noticed.
    pg.Execute("CREATE TABLE \"Mixed'Case\" (b integer, \"" + longName + "\" integer, a integer)");
    std::shared_ptr<ISysColumnsTable> catalogue = factory->CreateSysColumnsTable(nullptr);
    // The view covers each schema the user can see, so the schema name is needed to pick out this
    // test's table.
    const std::wstring schemaName = FromUtf8(schema->Name());
    EXPECT_EQ(catalogue->GetByTableNameAndDatabaseName(L"Mixed'Case", schemaName),
              (std::vector<std::wstring> {L"b", FromUtf8(longName), L"a"}));
    EXPECT_TRUE(catalogue->GetByTableNameAndDatabaseName(L"mixed'case", schemaName).empty())
        << "Teradata names compare exactly";
}

// A load-table row with every text as long as its column takes.
std::string FullWidthLoadTableInsert(int32_t key, const std::string& name)
{
    // The row carries no data here. It is needed because the descriptors give each column's name,
    // width and buffer, and the type of the buffer tells what kind of value to write.
    LoadTabTableRow row;
    std::string columns, values;
    // Building the statement from the descriptors ties it to the row type: a descriptor naming a
    // column the table does not have makes the insert fail.
    for (const ColumnDescriptor& column : LoadTabTableRow::GetColumnDescriptors(row)) {
        const std::string columnName = ToUtf8(column.columnName);
        columns += (columns.empty() ? "" : ", ") + columnName;
        // A text is written as an opening quote, a doubled quote, width - 1 times x and a closing
        // quote. For a width of 4 that is '''xxx', stored as 'xxx with 4 characters, so the value
        // fills the column and holds a quote as well.
        std::string value;
        // The key and the table name are handled by name before the checks by type, because the
        // tests look rows up by them. The name is put between quotes as it stands and so must not
        // hold a quote itself.
        if (columnName == "lt_obj_key")
            value = std::to_string(key);
        else if (columnName == "lt_table_name")
            value = "'" + name + "'";
        else if (dynamic_cast<Rdbms::LongDataType*>(column.buffer))
            value = "7";
        else if (dynamic_cast<Rdbms::TimestampDataType*>(column.buffer))
            value = "'2024-02-29 23:59:58'";
        else
            value = "'''" + std::string(column.width - 1, 'x') + "'";
        values += (values.empty() ? "" : ", ") + value;
    }
    return "INSERT INTO qx_load_tab (" + columns + ") VALUES (" + values + ")";
}

TEST_F(CrossTableOnPostgreSql, LoadTableRowsCountsAndUpdates)
{
    pg.Execute(FullWidthLoadTableInsert(1, "LOAD_A"));
    std::shared_ptr<ILoadTabTable> loads = factory->CreateLoadTabTable(nullptr);
    {
        RowSet<LoadTabTableRow> rows = loads->GetByTableName(L"load_a");
        ASSERT_FALSE(rows->IsEmpty());
        // row refers into the row set, so its fields are checked before MoveNext and not used
        // after the block.
        LoadTabTableRow& row = rows->GetRow();
        // Descriptors taken from the row just read point to its filled buffers. The trace names
        // the column when a check in the loop fails.
        for (const ColumnDescriptor& column : LoadTabTableRow::GetColumnDescriptors(row)) {
            SCOPED_TRACE(ToUtf8(column.columnName));
            // A text shorter than its column's width would mean that it was cut on the way. The
            // table name is passed over since it was written as LOAD_A and not at full width, and
            // so are one-character columns.
            if (auto* text = dynamic_cast<Rdbms::WStringDataType*>(column.buffer);
                text && column.width > 1 && column.columnName != L"lt_table_name") {
                EXPECT_EQ(Rdbms::ToWString(*text).size(), column.width);
            }
        }
        EXPECT_EQ(row.lt_updated.GetValue().day, 29);
        EXPECT_EQ(row.lt_script_connect_key.GetValue(), 7);
        // One step past the first row has to be the end, which proves that just one row matched.
        rows->MoveNext();
        EXPECT_TRUE(rows->IsEnd());
    }
    EXPECT_TRUE(loads->GetByKey(-1)->IsEmpty());

    // Two connections (type 11) have names that differ in case; object 52 has the same name but
    // another type.
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (50, 'Conn''s', 11), "
               "(51, 'CONN''S', 11), (52, 'conn''s', 8)");
    // For type F the name "twice" occurs twice, once with a lower-case f. Table 5 has the same
    // name but type D and must not count.
    pg.Execute("INSERT INTO qx_load_tab (lt_obj_key, lt_table_name, lt_type, lt_connect_key) VALUES "
               "(2, 'twice', 'f', 50), (3, 'TWICE', 'F', 51), (4, 'once', 'F', 52), (5, 'twice', 'D', 52)");
    // The result is true for exactly one match. A false can therefore mean none or several, so it
    // does not show that a name is free.
    EXPECT_FALSE(loads->ExistsOnceByTableNameAndType(L"twice", L"F")) << "two of them";
    EXPECT_TRUE(loads->ExistsOnceByTableNameAndType(L"ONCE", L"f"));
    EXPECT_FALSE(loads->ExistsOnceByTableNameAndType(L"none", L"F"));
    // Load tables 2 and 3 are counted through connections 50 and 51. Tables 4 and 5 point to
    // object 52, which is no connection.
    EXPECT_EQ(loads->CountByConnectionName(L"conn's"), 2) << "every connection of that name, no other object";
    // The whole text has to be taken as a name. If its quote ended the SQL text, the OR condition
    // would hold and the count would not be 0.
    EXPECT_EQ(loads->CountByConnectionName(L"x' OR '1'='1"), 0);

    loads->UpdateViewAndFromTable(4, L"it's", L"");
    // A key without a row changes nothing and raises no error.
    loads->UpdateViewAndFromTable(99, L"v", L"f");
    // Row 1 is left out because its view table was filled by the full-width insert. The empty
    // from-table of row 4 is stored as an empty text, not as NULL.
    EXPECT_EQ(pg.Query("SELECT lt_obj_key, lt_view_table, lt_from_table FROM qx_load_tab WHERE lt_view_table IS NOT "
                       "NULL AND lt_obj_key > 1"),
              (Rows {{"4", "it's", ""}}));
}

TEST_F(CrossTableOnPostgreSql, AdministrationSettingsByType)
{
    std::shared_ptr<IMetaAdminTable> settings = factory->CreateMetaAdminTable(nullptr);
    MetaAdminValues values;
    // The arrays count from 0 and the columns from 1: texts[0] goes to ma_text_1, texts[11] to
    // ma_text_12, and numbers[11] to ma_val_12.
    values.texts[0] = L"it's";
    values.texts[11] = std::wstring(4000, L'x');
    values.indicators[0] = L"Y";
    values.numbers[11] = -12;
    settings->Insert(L"a", values);
    // A second row whose type differs just in case is accepted, so the reads, updates and deletes
    // by type below act on both.
    settings->Insert(L"A", values);
    settings->Insert(L"b", values);

    using R = MetaAdminTableRow;
    EXPECT_EQ(Read(settings->GetByType(L"A"), &R::ma_type, &R::ma_text_1, &R::ma_text_2, &R::ma_ind_1, &R::ma_ind_12,
                   &R::ma_val_12)
                  .size(),
              2u);
    {
        RowSet<R> rows = settings->GetByType(L"b");
        EXPECT_EQ(Rdbms::ToWString(rows->GetRow().ma_text_12).size(), 4000u);
        EXPECT_EQ(Value(rows->GetRow().ma_text_1), "it's");
        EXPECT_EQ(Value(rows->GetRow().ma_text_2), "") << "written as an empty text, not NULL";
    }

    // An update replaces the whole set of values, not just those filled in. ma_text_1 goes from
    // "it's" to an empty text and ma_val_12 from -12 to 0, so a caller has to pass on whatever
    // should stay.
    MetaAdminValues changed;
    changed.texts[1] = L"new";
    changed.numbers[0] = 3;
    settings->UpdateByType(L"a", changed);
    EXPECT_EQ(Sorted(settings->GetByType(L"a"), &R::ma_type, &R::ma_text_1, &R::ma_text_2, &R::ma_ind_1, &R::ma_val_1,
                     &R::ma_val_12),
              (Rows {{"A", "", "new", "", "3", "0"}, {"a", "", "new", "", "3", "0"}}));
    // An update for a type without rows adds none; the last query would show it.
    settings->UpdateByType(L"z", changed);
    settings->DeleteByType(L"A");
    EXPECT_EQ(pg.Query("SELECT ma_type, ma_text_1 FROM qx_meta_admin"), (Rows {{"b", "it's"}}));
}

TEST_F(CrossTableOnPostgreSql, NamingDefaults)
{
    std::shared_ptr<IMetaNamesTable> names = factory->CreateMetaNamesTable(nullptr);
    EXPECT_TRUE(names->GetAll()->IsEmpty());
    // The name is the last argument, the object it stands for the first. The first and third rows
    // share a name apart from case, the first and second an object, so each lookup below finds a
    // different pair.
    names->Insert(L"dss_load_date", L"Y", L"", L"", L"Load'Date");
    names->Insert(L"DSS_LOAD_DATE", L"N", L"p", L"q", L"other");
    names->Insert(L"dss_change_hash", L"N", L"", L"", L"load'date");

    using R = MetaNamesTableRow;
    EXPECT_EQ(Sorted(names->GetByObject(L"Dss_Load_Date"), &R::mn_object, &R::mn_default, &R::mn_name),
              (Rows {{"DSS_LOAD_DATE", "N", "other"}, {"dss_load_date", "Y", "Load'Date"}}));
    // This finds rows by name and changes their object, default, prefix and postfix but not the
    // name. The new object holds a quote and a whole statement, and has to be stored as plain
    // text.
    EXPECT_TRUE(names->UpdateByName(L"LOAD'DATE", L"x'); DELETE FROM qx_meta_names; --", L"D", L"pre", L"post"));
    EXPECT_EQ(Sorted(names->GetByName(L"load'date"), &R::mn_object, &R::mn_default, &R::mn_prefix, &R::mn_postfix),
              (Rows {{"x'); DELETE FROM qx_meta_names; --", "D", "pre", "post"},
                     {"x'); DELETE FROM qx_meta_names; --", "D", "pre", "post"}}));
    // The update by name has moved two rows to another object, so just the second row still
    // belongs to DSS_LOAD_DATE. It gets the name m here and is deleted below; run earlier, these
    // calls would hit the first row too.
    EXPECT_TRUE(names->UpdateByObject(L"dss_load_date", L"n", L"", L""));
    EXPECT_TRUE(names->UpdateNameByObject(L"DSS_load_DATE", L"m"));
    // The changing methods return whether a row was found, so a missing object or name gives false
    // and no error.
    EXPECT_FALSE(names->UpdateNameByObject(L"missing", L"m"));
    EXPECT_FALSE(names->UpdateByName(L"missing", L"o", L"Y", L"", L""));
    EXPECT_TRUE(names->DeleteByName(L"M"));
    EXPECT_FALSE(names->DeleteByName(L"M"));
    // The two rows that are left still have their names in the original case, which shows that the
    // update by name did not touch them.
    EXPECT_EQ(Sorted(names->GetAll(), &R::mn_name), (Rows {{"Load'Date"}, {"load'date"}}));

    pg.Execute("INSERT INTO qx_meta_tables VALUES ('Tab''s', 'dbo', 't1', 3), ('TAB''S', NULL, 't2', NULL), "
               "('other', 's', 't', 1)");
    using T = MetaTablesTableRow;
    EXPECT_EQ(Sorted(factory->CreateMetaTablesTable(nullptr)->GetByName(L"tab's"), &T::mt_name, &T::mt_schema,
                     &T::mt_table, &T::mt_version),
              (Rows {{"TAB'S", "NULL", "t2", "NULL"}, {"Tab's", "dbo", "t1", "3"}}));
}

TEST_F(CrossTableOnPostgreSql, RepositorySettingsRow)
{
    std::shared_ptr<IMetaTable> meta = factory->CreateMetaTable(nullptr);
    // An empty table gives no value rather than an exception, in contrast to the case of two rows
    // at the end of the test.
    EXPECT_FALSE(meta->GetFlagsMarker().has_value());
    EXPECT_FALSE(meta->GetVersionFlags().has_value());
    meta->SetFlagsMarker({true, true, 1, 1});  // no row: changes nothing
    EXPECT_EQ(pg.Query("SELECT COUNT(*) FROM qx_meta"), (Rows {{"0"}}));

    MetaTableValues values;
    values.meta_name = L"O'Neil";
    values.meta_type_code = L"w";
    // The marker is the part between "~CO" and "CO": two Y or N switches and a number of months,
    // here N, N and 5. The text on both sides of it has to survive a change.
    values.meta_flags = L"~XXyXX;~CON-N-5CO;tail";
    values.meta_version_table_create = L"y";
    values.meta_version_index_delete = L"Y";
    values.meta_version_template_delete = L"N";
    values.meta_icon_set = 2;
    meta->Insert(values);
    // This column is set by SQL so that the last query can show that none of the updates below
    // resets it.
    pg.Execute("UPDATE qx_meta SET meta_wizard_set_key = 9");

    const std::optional<MetaFlagsMarker> marker = meta->GetFlagsMarker();
    ASSERT_TRUE(marker.has_value());
    EXPECT_EQ(marker->months, 5u);
    // A lower-case y counts as set here, unlike the mark of an artificial key. N and an empty text
    // both count as not set.
    const std::optional<MetaVersionFlags> flags = meta->GetVersionFlags();
    ASSERT_TRUE(flags.has_value());
    EXPECT_TRUE(flags->tableCreate);
    EXPECT_TRUE(flags->indexDelete);
    EXPECT_FALSE(flags->tableDelete) << "an empty text";
    EXPECT_FALSE(flags->templateDelete);

    // The third value counts years and the fourth months: 1 * 12 + 6 = 18, so the marker becomes
    // ~COY-N-18CO.
    meta->SetFlagsMarker({true, false, 1, 6});
    // The type code is passed as a lower-case q and expected as Q.
    meta->UpdateNameAndSchema(L"New'Name", L'q', L"dss");
    meta->SetSatelliteIndicator(true);
    // The switches are written as a set: those not turned on here become N, so the table create
    // switch goes from y to N.
    MetaVersionFlags switches;
    switches.scriptSave = true;
    meta->SetVersionFlags(switches);
    EXPECT_EQ(pg.Query("SELECT meta_name, meta_type_code, meta_dss_schema, meta_satellite_ind, meta_flags, "
                       "meta_version_table_create, meta_version_script_save, meta_wizard_set_key FROM qx_meta"),
              (Rows {{"New'Name", "Q", "dss", "A", "~XXyXX;~COY-N-18CO;tail", "N", "Y", "9"}}))
        << "only the marker changes inside meta_flags";

    // The months must be below 12. Twelve is refused rather than carried over into a year.
    EXPECT_THROW(meta->SetFlagsMarker({false, false, 0, 12}), std::invalid_argument);
    // 200000000 * 12 is 2400000000, more than a signed 32-bit number holds.
    EXPECT_THROW(meta->SetFlagsMarker({false, false, 200000000, 0}), std::invalid_argument);
    // This text has no marker, so one would have to be added, at least ten characters as in
    // ~CON-N-0CO. The call has to refuse before it writes: the length is still 55 afterwards.
    pg.Execute("UPDATE qx_meta SET meta_flags = '" + std::string(55, 'f') + "'");
    EXPECT_THROW(meta->SetFlagsMarker({false, false, 0, 0}), std::invalid_argument) << "it would not fit beside";
    EXPECT_EQ(pg.Query("SELECT LENGTH(meta_flags) FROM qx_meta"), (Rows {{"55"}}));

    // A second settings row can be inserted, and GetAll lists both. The two reads that expect a
    // single row throw, as they cannot tell which one applies.
    meta->Insert(values);
    EXPECT_EQ(Read(meta->GetAll(), &MetaTableRow::meta_name).size(), 2u);
    EXPECT_THROW(meta->GetFlagsMarker(), std::runtime_error);
    EXPECT_THROW(meta->GetVersionFlags(), std::runtime_error);
}

TEST_F(CrossTableOnPostgreSql, FunctionCatalogue)
{
    std::shared_ptr<IMetaDbFunctionsTable> functions = factory->CreateMetaDbFunctionsTable(nullptr);
    MetaDbFunctionValues function;
    function.name = L"SUBSTR";
    function.setName = L"abc";
    // The database name and the model below are long texts, so a column bound too narrow shows up
    // when they are read back.
    function.dbName = std::wstring(128, L'd');
    function.group = L"text";
    function.groupOrder = 2;
    function.funcOrder = 1;
    function.description = L"it's";
    function.model = std::wstring(4000, L'm');
    function.updated = {2021, 3, 17, 5, 30, 22, 0};
    const int32_t first = functions->Insert(function);
    // The second function differs from the first just in its group. A new key looked up by name,
    // set and database alone could return the first one's.
    function.group = L"other";
    const int32_t second = functions->Insert(function);
    EXPECT_NE(first, second) << "an earlier function of the same name, set and database is not the new one";
    function.name = L"LEFT";
    function.groupOrder = 1;
    function.funcOrder = 5;
    const int32_t third = functions->Insert(function);

    using R = MetaDbFunctionsTableRow;
    // The third function leads because its group order is 1, although its function order is 5. The
    // first two tie on both orders and are expected as they were inserted.
    EXPECT_EQ(
        Read(functions->GetBySetName(L"ABC"), &R::mdf_func_key, &R::mdf_group),
        (Rows {{std::to_string(third), "other"}, {std::to_string(first), "text"}, {std::to_string(second), "other"}}));
    {
        RowSet<R> rows = functions->GetByKey(first);
        EXPECT_EQ(Rdbms::ToWString(rows->GetRow().mdf_db_name), function.dbName) << "read whole";
        EXPECT_EQ(Rdbms::ToWString(rows->GetRow().mdf_model).size(), 4000u);
        EXPECT_EQ(rows->GetRow().mdf_updated.GetValue().minute, 30);
    }
    // The group is what tells the first function from the second here, and name and group are
    // matched without regard to case.
    EXPECT_EQ(
        Read(functions->GetByNameGroupSetAndDatabase(L"substr", L"TEXT", L"abc", function.dbName), &R::mdf_func_key),
        (Rows {{std::to_string(first)}}));

    function.name = L"MID";
    function.updated = {2022, 1, 2, 3, 4, 5, 0};
    // Update takes the whole set of values for one key and returns whether that key exists, so -1
    // gives false.
    EXPECT_TRUE(functions->Update(third, function));
    EXPECT_FALSE(functions->Update(-1, function));
    EXPECT_EQ(pg.Query("SELECT mdf_name, mdf_updated FROM qx_meta_db_functions WHERE mdf_func_key = " +
                       std::to_string(third)),
              (Rows {{"MID", "2022-01-02 03:04:05"}}));

    // All three functions belong to the set and move together, so the second call no longer finds
    // a set of the old name.
    EXPECT_TRUE(functions->RenameSet(L"ABC", L"New Set"));
    EXPECT_FALSE(functions->RenameSet(L"abc", L"x"));
    using S = MetaDbFunctionsSetName;
    // The three functions share one set and one database, so each list has to name it once.
    EXPECT_EQ(Read(functions->ListSetNames(), &S::mdf_set_name), (Rows {{"New Set"}}));
    using D = MetaDbFunctionsDatabaseName;
    EXPECT_EQ(Read(functions->ListDatabaseNames(), &D::mdf_db_name).size(), 1u);
    EXPECT_TRUE(functions->DeleteBySetName(L"new set"));
    EXPECT_FALSE(functions->DeleteBySetName(L"new set"));
    EXPECT_TRUE(functions->ListSetNames()->IsEmpty());
}

}  // namespace
}  // namespace Quorix::Dao::Testing
