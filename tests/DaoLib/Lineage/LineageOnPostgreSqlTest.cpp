// The lineage, join and column-relationship tables against a schema of
// their own on the PostgreSQL fixture. The texts run as the Teradata
// variants write them (the join tables exist only there). Reads bind every
// column, so a column whose name or type is off fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "DaoLib/Lineage/BasicColumnInfo.h"
#include "DaoLib/Lineage/CollectAutoAddJoins.h"
#include "DaoLib/Lineage/ColumnRelationshipTable.h"
#include "DaoLib/Lineage/DataVaultRelationshipJoin.h"
#include "DaoLib/Lineage/FindDeprecatedObjectUsageJoin.h"
#include "DaoLib/Lineage/GetDerivedKeyAndColumn.h"
#include "DaoLib/Lineage/GetExternalTableSources.h"
#include "DaoLib/Lineage/GetTableSources.h"
#include "DaoLib/Lineage/JoinColTable.h"
#include "DaoLib/Lineage/JoinTabTable.h"
#include "DaoLib/Lineage/SourceMappingListJoin.h"
#include "DaoLib/Lineage/SourceMappingParentJoin.h"
#include "DaoLib/Lineage/SourceMappingWithParentColJoin.h"
#include "DaoLib/Lineage/StageColumnRelationshipJoins.h"
#include "DaoLib/Lineage/TemplateAndScriptUsageJoins.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

// Every test here fills the tables itself and counts on finding them empty: keys such as 1, 10 or
// 100 are reused with other meanings from test to test, and several checks compare whole-table
// counts. A row left over from another test, or seeded by the table script, would break them.
class LineageOnPostgreSql : public RepositoryOnPostgreSql {
protected:
    void SetUp() override { UseTables({"Lineage/lineage-tables.sql"}); }
};

// One set of relationship rows is read back through the table itself, then through the three joins
// to the stage columns, and then changed and deleted. The steps depend on each other: the updates
// rewrite the rows that the reads above them need, and the deletes name the keys those updates
// have set.
TEST_F(LineageOnPostgreSql, ColumnRelationshipsAndTheirStageJoins)
{
    std::shared_ptr<IColumnRelationshipTable> relationships = factory->CreateColumnRelationshipTable(nullptr);
    // The arguments are object, column, type, order and related column. Orders go in as 2, 1, 3,
    // so a read that returned rows as inserted instead of by cr_order would give 11, 12, 12 and
    // fail the first check.
    relationships->Insert(1, 10, L"#", 2, 11);
    relationships->Insert(1, 10, L"#", 1, 12);
    relationships->Insert(1, 10, L"#", 3, 12);  // the same related column again
    // A single quote is itself a relationship type here, so each statement that carries the type
    // has to cope with a quote inside the value.
    relationships->Insert(1, 10, L"'", 4, 13);
    relationships->Insert(1, 14, L"#", 5, 10);  // its own column has no stage row
    relationships->Insert(2, 20, L"m", 1, 21);
    // The gaps in these rows matter. Column 12 has no name, 11 and 13 have no display name, and 14
    // has no row, which shows how each join treats a missing value as opposed to a missing row.
    pg.Execute("INSERT INTO qx_stage_col (sc_obj_key, sc_col_key, sc_col_name, sc_display_name, sc_key_type) VALUES "
               "(1, 10, 'cust_id', 'Customer', 'A'), (1, 11, 'cust_name', NULL, 'B'), (1, 12, NULL, 'Code', 'C'), "
               "(1, 13, 'quoted', NULL, NULL), (2, 20, 'x', NULL, NULL)");

    using R = ColumnRelationshipTableRow;
    EXPECT_EQ(Read(relationships->GetByObjectColumnAndType(1, 10, L"#"), &R::cr_order, &R::cr_rel_col_key),
              (Rows {{"1", "12"}, {"2", "11"}, {"3", "12"}}));
    EXPECT_EQ(Read(relationships->GetByObjectColumnAndType(1, 10, L"'"), &R::cr_rel_col_key), (Rows {{"13"}}));
    // This looks from the other end: column 10 is the related column of just one row, the one
    // owned by column 14. The rows that column 10 owns must not appear.
    EXPECT_EQ(Read(relationships->GetByRelatedColumnKey(10), &R::cr_col_key), (Rows {{"14"}}));
    EXPECT_TRUE(relationships->GetByColumnKey(99)->IsEmpty());

    // The map is keyed by the owning column's key and name, with its related columns as a list.
    // Column 12 has a NULL name in the stage table and arrives as an empty string, whereas the row
    // joins further down still report NULL.
    const ColumnRelationshipMap hashes =
        factory->CreateAllStageColumnRelationshipsJoin(nullptr)->GetHashTypeRelationships(1);
    const ColumnRelationshipMap expected {{{10, L"cust_id"}, {{12, L""}, {11, L"cust_name"}, {12, L""}}}};
    EXPECT_EQ(hashes, expected) << "in relationship order, repeats kept, a column without a stage row left out";
    EXPECT_TRUE(factory->CreateAllStageColumnRelationshipsJoin(nullptr)->GetSTypeRelationships(1).empty());

    using S = ColumnRelationshipStageColJoinRow;
    // Here the join runs from the related column back to its owner. Column 12 is related to column
    // 10 at orders 1 and 3, so the stage row of cust_id comes back twice, once for each
    // relationship.
    EXPECT_EQ(Read(factory->CreateColumnRelationshipStageColJoin(nullptr)->GetByRelatedColumnAndType(1, 12, '#'),
                   &S::sc_col_name, &S::cr_order),
              (Rows {{"cust_id", "1"}, {"cust_id", "3"}}));
    EXPECT_EQ(Read(factory->CreateColumnRelationshipStageColJoin(nullptr)->GetByRelatedColumnAndType(1, 13, '\''),
                   &S::sc_key_type),
              (Rows {{"A"}}));

    std::shared_ptr<IStageColColumnRelationshipJoin> related = factory->CreateStageColColumnRelationshipJoin(nullptr);
    using C = StageColColumnRelationshipJoinRow;
    // Both calls below must agree: the hash-only call is the same query as the general one with
    // type # passed in. Key 12 appears twice because it is related at orders 1 and 3.
    const Rows hashRelated {{"12", "NULL", "Code"}, {"11", "cust_name", "NULL"}, {"12", "NULL", "Code"}};
    EXPECT_EQ(Read(related->GetHashTypeRelatedColumns(1, 10), &C::cr_rel_col_key, &C::sc_col_name, &C::sc_display_name),
              hashRelated);
    EXPECT_EQ(
        Read(related->GetRelatedColumnsOfType(1, 10, L"#"), &C::cr_rel_col_key, &C::sc_col_name, &C::sc_display_name),
        hashRelated);
    // Without a type the three # rows and the single quote row of column 10 come back together,
    // which makes 4. The # row owned by column 14 is not among them.
    EXPECT_EQ(Read(related->GetRelatedColumns(1, 10), &C::cr_rel_type).size(), 4u);

    // The first argument picks the rows and the rest are new values. Object 2's row has column 20,
    // so it takes type s, order 7 and related column 22, while the 99 passed as object key is
    // ignored. The result says whether a row was hit, hence false for related column 99 below.
    EXPECT_TRUE(relationships->UpdateByColumnKey(20, 99, L"s", 7, 22));
    // Object 1 has five rows and all of them become column 15, type x, order 9, related column 16.
    // That is why the query below can use DISTINCT and expect a single line for the object.
    EXPECT_TRUE(relationships->UpdateByObjectKey(1, 15, L"x", 9, 16));
    EXPECT_FALSE(relationships->UpdateByRelatedColumnKey(99, 1, 1, L"x", 1));
    EXPECT_EQ(pg.Query("SELECT DISTINCT cr_obj_key, cr_col_key, cr_rel_type, cr_order, cr_rel_col_key FROM "
                       "qx_column_relationship ORDER BY cr_obj_key"),
              (Rows {{"1", "15", "x", "9", "16"}, {"2", "20", "s", "7", "22"}}))
        << "every row of the object alike; the object key stays whatever is passed";

    // This one delete takes all five rows of object 1, since the update gave them the same column
    // key. The next two deletes therefore find nothing and return false, and the row of object 2
    // remains for the last one.
    EXPECT_TRUE(relationships->DeleteByObjectAndColumnKey(1, 15));
    EXPECT_FALSE(relationships->DeleteByObjectKey(1));
    EXPECT_FALSE(relationships->DeleteByRelatedColumnKey(16));
    EXPECT_TRUE(relationships->DeleteByRelatedColumnKey(22));
    EXPECT_EQ(pg.Query("SELECT COUNT(*) FROM qx_column_relationship"), Rows {{"0"}});
}

// The last argument of the lookup chooses by nc_artificial_key_ind: 0 takes the columns marked Y,
// 1 takes the others. Object type, column name and key type have to match as well.
TEST_F(LineageOnPostgreSql, DataVaultKeyColumns)
{
    pg.Execute(
        "INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (1, 'hub_a', 28), (2, 'hub_b', 28), "
        "(3, 'sat_c', 29)");
    // Each row differs from a match in one respect: 21 in the case of its name, 22 in its key
    // type, and 30 in belonging to an object of type 29. Should one of them turn up in a result,
    // it shows which condition was lost.
    pg.Execute("INSERT INTO qx_normal_col (nc_obj_key, nc_col_key, nc_col_name, nc_key_type, nc_artificial_key_ind) "
               "VALUES (1, 10, 'hk', 'h', 'Y'), (1, 11, 'hk', 'h', 'N'), (2, 20, 'hk', 'h', NULL), (2, 21, 'HK', 'h', "
               "'Y'), (2, 22, 'hk', 'b', 'Y'), (3, 30, 'hk', 'h', 'Y'), (1, 12, 'o''k', 'h', 'x')");
    std::shared_ptr<IDataVaultRelationshipJoin> join = factory->CreateDataVaultRelationshipJoin(nullptr);
    using R = DataVaultRelationshipJoinRow;
    EXPECT_EQ(Sorted(join->GetObjectsWithKeyColumn(28, L"hk", L'h', 0), &R::oo_name, &R::nc_col_key),
              (Rows {{"hub_a", "10"}}));
    EXPECT_EQ(Sorted(join->GetObjectsWithKeyColumn(28, L"hk", L'h', 1), &R::oo_name, &R::nc_col_key),
              (Rows {{"hub_a", "11"}, {"hub_b", "20"}}))
        << "NULL counts as N; the name compares exactly; another key type is not taken";
    // The indicator of column 12 is x, neither Y nor N, and it is still found with 1. So 1 means
    // not Y, and not equal to N. The name also carries a quote through the condition.
    EXPECT_EQ(Sorted(join->GetObjectsWithKeyColumn(28, L"o'k", L'h', 1), &R::nc_col_key), (Rows {{"12"}}));
}

// Two dimensions: 100 in project 1 (group 7) with a source mapping, 200 in
// project 2 with one column sourced from table src_a and one join column
// sourced from src_b.
void AddDimensions(qxtest::FixtureConnection& pg)
{
    // The names of the two source objects differ in case from some of the references to them
    // below. This lets the tests tell lookups that ignore case from those that compare exactly.
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (1, 'src_a', 7), (2, 'SRC_B', 7), "
               "(3, 'update_dim', 1), (100, 'dim_one', 6), (200, 'dim_two', 6)");
    pg.Execute("INSERT INTO qx_obj_pro_map VALUES (100, 1), (200, 2), (1, 1), (2, 2)");
    pg.Execute("INSERT INTO qx_pro_gro_map VALUES (1, 7), (2, 8)");
    pg.Execute("INSERT INTO qx_dim_tab (dt_obj_key, dt_update_key) VALUES (100, 3), (200, 3)");
    // The join flag is NULL on one ordinary column and n on another; both count as not joined, and
    // y marks the join column. Column 1 of object 100 names a source of its own although the
    // object also has a mapping, so the tests can see which of the two is reported.
    pg.Execute("INSERT INTO qx_dim_col (dc_obj_key, dc_col_key, dc_col_name, dc_src_table, dc_src_column, "
               "dc_join_flag) VALUES (100, 1, 'a', 'src_a', 'c1', NULL), (200, 2, 'b', 'SRC_A', 'c1', 'n'), "
               "(200, 3, 'j', 'src_b', 'c2', 'y')");
    pg.Execute("INSERT INTO qx_source_mapping_tab (smt_source_mapping_key, smt_parent_obj_key, smt_table_name) VALUES "
               "(500, 100, 'map_one')");
    // Both mapping rows feed the same parent column 1, from two different tables. In a lookup by
    // source column, src_a.c1 thus reaches object 100 through the mapping as well as through its
    // own column.
    pg.Execute("INSERT INTO qx_source_mapping_col (smc_source_mapping_key, smc_parent_col_key, smc_src_table, "
               "smc_src_column) VALUES (500, 1, 'src_a', 'c1'), (500, 1, 'SRC_B', 'c2')");
}

// From the calls, GetSources takes the object type, one object key, a group, a project and a
// connection, where 0 means no restriction, and a flag that lets join columns count as sources.
TEST_F(LineageOnPostgreSql, TableSourcesOfDimensionsAndMappings)
{
    AddDimensions(pg);
    std::shared_ptr<IGetTableSources> sources = factory->CreateGetTableSources(nullptr);
    using R = GetTableSourcesRow;
    // Object 100 gets a row for mapping 500, reported with type 69, and none for src_a, although
    // its own column names that table. Object 200 has no mapping, so its column source src_a is
    // reported directly, found despite being written SRC_A.
    EXPECT_EQ(Sorted(sources->GetSources(6, 0, 0, 0, 0, false), &R::obj_key, &R::obj_type, &R::table_name,
                     &R::update_name, &R::derived_obj_key),
              (Rows {{"1", "7", "src_a", "update_dim", "200"}, {"500", "69", "map_one", "update_dim", "100"}}))
        << "a mapped object reports its mapping; a join column is no source";
    // With the flag set, the join column of object 200 counts too, so src_b is added to src_a. Its
    // name is found as SRC_B, regardless of case.
    EXPECT_EQ(Sorted(sources->GetSources(6, 200, 0, 0, 0, true), &R::obj_key, &R::derived_obj_key),
              (Rows {{"1", "200"}, {"2", "200"}}));

    // A project narrows the mappings, by their parent's projects, as it
    // narrows the column sources.
    EXPECT_EQ(Sorted(sources->GetSources(6, 0, 0, 2, 0, true), &R::obj_key, &R::derived_obj_key),
              (Rows {{"2", "200"}}));
    // For column sources it is the source object's project that counts, not that of the derived
    // one. Group 7 covers project 1, which holds src_a, so the pair 1 and 200 is listed although
    // object 200 itself is in project 2. The project 2 call above leaves the same pair out for
    // that reason.
    EXPECT_EQ(Sorted(sources->GetSources(6, 0, 7, 0, 0, true), &R::obj_key, &R::derived_obj_key),
              (Rows {{"1", "200"}, {"500", "100"}}));

    // When a mapping is asked for its own sources, the derived key is the mapping's key 500, not
    // the parent object 100. The names match here because the mapping rows are spelled just like
    // the objects.
    EXPECT_EQ(Sorted(sources->GetSourceMappingSources(500), &R::obj_key, &R::table_name, &R::derived_obj_key),
              (Rows {{"1", "src_a", "500"}, {"2", "SRC_B", "500"}}))
        << "mapping sources compare names exactly";
    // Type 69 with no object key runs over the mappings themselves. There is one mapping with two
    // sources, so two rows are expected.
    EXPECT_EQ(Sorted(sources->GetSources(69, 0, 0, 0, 0, false), &R::obj_key).size(), 2u);
}

TEST_F(LineageOnPostgreSql, TableSourcesOfLoadTablesCubesAndOlap)
{
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (1, 'ext_orders', 8), (2, "
               "'fact_sales', 5), (10, 'load_dw', 8), (11, 'load_tgt', 8), (12, 'load_other', 8), (20, 'cube', 15), "
               "(23, 'mgp', 23)");
    // The second target has no connection key. A NULL in this list must neither match a load table
    // nor hide the match on connection 50.
    pg.Execute("INSERT INTO qx_dbc_target (dt_target_key, dt_connect_key) VALUES (1, 50), (2, NULL)");
    // The three load tables differ in their connection alone: 40 is passed as the warehouse below,
    // 50 belongs to a target, and 60 is neither. The last one must be missing from the answer.
    pg.Execute("INSERT INTO qx_load_tab (lt_obj_key, lt_connect_key) VALUES (10, 40), (11, 50), (12, 60)");
    pg.Execute("INSERT INTO qx_load_col (lc_obj_key, lc_src_table) VALUES (10, 'EXT_ORDERS'), (11, 'ext_orders'), "
               "(12, 'ext_orders')");
    // Cube 21 has no row in qx_obj_object, unlike cube 20. It is still returned as a derived key
    // below, so the query must not depend on the derived cube having an object row.
    pg.Execute("INSERT INTO qx_cube_tab VALUES (20, 'FACT_SALES'), (21, 'fact_sales')");
    pg.Execute("INSERT INTO qx_olap_mgp VALUES (23, 'fact_sales')");
    std::shared_ptr<IGetTableSources> sources = factory->CreateGetTableSources(nullptr);
    using R = GetTableSourcesRow;
    EXPECT_EQ(Sorted(sources->GetSources(8, 0, 0, 0, 40, false), &R::obj_key, &R::update_name, &R::derived_obj_key),
              (Rows {{"1", "NULL", "10"}, {"1", "NULL", "11"}}))
        << "from the warehouse connection or a target's";
    EXPECT_EQ(Sorted(sources->GetSources(15, 21, 0, 0, 0, true), &R::obj_key, &R::derived_obj_key),
              (Rows {{"2", "21"}}));
    // The update name of an OLAP measure group is a fixed text from the query, not the name of a
    // stored procedure. For load tables the same column is NULL.
    EXPECT_EQ(Sorted(sources->GetSources(23, 0, 0, 0, 0, true), &R::obj_key, &R::update_name, &R::derived_obj_key),
              (Rows {{"2", "OLAP Process", "23"}}));
}

// One source column, src_a.c1, is looked up across dimensions, mappings, stage and load tables and
// OLAP objects. The setup gives each kind a column that should match, plus near misses that should
// not.
TEST_F(LineageOnPostgreSql, DerivedColumnsOfEveryKind)
{
    AddDimensions(pg);
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (300, 'stage_merge', 7), "
               "(301, 'stage_fifty', 7), (302, 'stage_plain', 7), (400, 'load_x', 8), (600, 'mgp', 23), "
               "(700, 'olap_dim', 24)");
    pg.Execute("INSERT INTO qx_obj_pro_map VALUES (300, 1)");
    // The setting stands in mixed case in the middle of one text and at the start of another. A
    // search for sbtype=2 that ignores what follows the digit would also accept sbtype=20 and
    // wrongly take object 301 for a merge table.
    pg.Execute("INSERT INTO qx_stage_tab (st_obj_key, st_gen_spec) VALUES (300, 'a=1;SBTYPE=2;b'), "
               "(301, 'sbtype=20'), (302, 'nothing')");
    // The first two rows have the source column other, so they can match c1 by their own name and
    // in no other way. Object 302 is the reverse: its own name is plain and its source column is
    // c1.
    pg.Execute("INSERT INTO qx_stage_col (sc_obj_key, sc_col_key, sc_col_name, sc_src_table, sc_src_column) VALUES "
               "(300, 1, 'c1', 'src_a', 'other'), (301, 2, 'c1', 'src_a', 'other'), (302, 3, 'plain', 'src_a', 'c1')");
    pg.Execute("INSERT INTO qx_load_tab (lt_obj_key, lt_connect_key) VALUES (400, 9)");
    pg.Execute("INSERT INTO qx_load_col (lc_obj_key, lc_col_name, lc_src_table, lc_src_column) VALUES "
               "(400, 'lc', 'src_a', 'C1')");
    pg.Execute("INSERT INTO qx_olap_mgp VALUES (600, 'src_a')");
    pg.Execute("INSERT INTO qx_olap_mgp_mea (omm_obj_key, omm_name, omm_source_column) VALUES (600, 'measure', 'c1')");
    // An OLAP attribute reaches its source in two steps: its name column key 5 leads to the source
    // row with key 5, which holds the table and column.
    pg.Execute("INSERT INTO qx_olap_dim_att (oda_obj_key, oda_att_name, oda_name_column_key) VALUES (700, 'att', 5)");
    pg.Execute("INSERT INTO qx_olap_dim_att_src (odas_obj_key, odas_src_key, odas_table, odas_column) VALUES "
               "(700, 5, 'SRC_A', 'c1')");

    std::shared_ptr<IGetDerivedKeyAndColumn> derived = factory->CreateGetDerivedKeyAndColumn(nullptr);
    using R = GetDerivedKeyAndColumnRow;
    // Object 100 is listed twice, once through mapping 500 and once through its own column, where
    // source key and name are NULL. Object 301 is absent because neither its source column nor the
    // merge rule gives c1.
    const Rows everyKind {
        {"100", "6", "a", "500", "map_one"},      {"100", "6", "a", "NULL", "NULL"},
        {"200", "6", "b", "NULL", "NULL"},        {"300", "7", "c1", "NULL", "NULL"},
        {"302", "7", "plain", "NULL", "NULL"},    {"400", "8", "lc", "NULL", "NULL"},
        {"600", "23", "measure", "NULL", "NULL"}, {"700", "24", "att", "NULL", "NULL"},
    };
    // sbtype=2 marks a merge stage table on Teradata, whose columns count by
    // their own name; sbtype=20 does not.
    EXPECT_EQ(Sorted(derived->GetBySourceColumn(L"src_a", L"c1", 9, 0, 0), &R::obj_key, &R::obj_type, &R::col_name,
                     &R::source_key, &R::source_name),
              everyKind);
    // The last argument is a project, and here it restricts the derived object. Project 1 holds
    // 100 and 300; objects such as 302 or 400, which belong to no project, drop out as soon as one
    // is given.
    EXPECT_EQ(Sorted(derived->GetBySourceColumn(L"src_a", L"c1", 9, 0, 1), &R::obj_key, &R::source_key),
              (Rows {{"100", "500"}, {"100", "NULL"}, {"300", "NULL"}}));
    // Group 8 leads to project 2 and so to object 200 alone. The third argument is the connection
    // compared with that of the load table, which is 9.
    EXPECT_EQ(Sorted(derived->GetBySourceColumn(L"src_a", L"c1", 8, 8, 0), &R::obj_key), (Rows {{"200"}}))
        << "the load table loads from another connection than the source's";
    // Empty names lift the restriction on the source instead of matching nothing, so this call
    // returns more rows than the eight for src_a.c1.
    EXPECT_EQ(Sorted(derived->GetBySourceColumn(L"", L"", 9, 0, 0), &R::obj_key).size(), 12u)
        << "every derived column whose source is not its own object";
}

TEST_F(LineageOnPostgreSql, AutoAddTables)
{
    // The four texts try the two accepted spellings, autoadd and auto_add. Object 3 has autoXadd,
    // which would be found if the underscore were passed to LIKE unescaped, since there it stands
    // for any one character.
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (1, 'st', 7), (2, 'ft', 5), "
               "(3, 'vt', 18), (4, 'dt', 6), (9, 'upd', 1)");
    pg.Execute("INSERT INTO qx_stage_tab (st_obj_key, st_update_key, st_gen_spec) VALUES (1, 9, 'x autoadd y')");
    pg.Execute("INSERT INTO qx_fact_tab (ft_obj_key, ft_update_key, ft_gen_spec) VALUES (2, 99, 'auto_add')");
    pg.Execute("INSERT INTO qx_view_tab (vt_obj_key, vt_gen_spec) VALUES (3, 'autoXadd')");
    pg.Execute("INSERT INTO qx_dim_tab (dt_obj_key, dt_gen_spec) VALUES (4, 'autoadd')");
    pg.Execute("INSERT INTO qx_obj_pro_map VALUES (1, 1), (1, 2), (2, 2)");
    pg.Execute("INSERT INTO qx_pro_gro_map VALUES (2, 12)");
    std::shared_ptr<ICollectAutoAddJoins> joins = factory->CreateCollectAutoAddJoins(nullptr);
    using R = CollectAutoAddJoinsRow;
    // Object 1 is in projects 1 and 2 and so appears twice, while object 4 is in no project and
    // still appears. An update key without an object, such as 99, gives a NULL name and does not
    // drop the row.
    EXPECT_EQ(Sorted(joins->GetAutoAddTables(0, 0), &R::obj_key, &R::obj_type, &R::update_name),
              (Rows {{"1", "7", "upd"}, {"1", "7", "upd"}, {"2", "5", "NULL"}, {"4", "6", "NULL"}}))
        << "once per project pairing; the underscore is no wildcard";
    // Group 12 holds project 2 alone, so object 1 now comes back once and object 4, having no
    // project, is left out.
    EXPECT_EQ(Sorted(joins->GetAutoAddTables(12, 0), &R::obj_key), (Rows {{"1"}, {"2"}}));
}

TEST_F(LineageOnPostgreSql, ExternalSources)
{
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (5, 'load_script', 3)");
    pg.Execute("INSERT INTO qx_dbc_connect (dc_obj_key, dc_name, dc_type, dc_odbc_source) VALUES (60, 'Source', 'O', "
               "'src_dsn')");
    // A target without a connection key must not empty the answer.
    pg.Execute("INSERT INTO qx_dbc_target (dt_target_key, dt_connect_key) VALUES (1, 50), (2, NULL)");
    // Load tables 11 and 12 read from a target and from the warehouse, so they are not external,
    // and 13 has no connection. Table 14 uses connection 61, which has no row of its own. In SQL a
    // NOT IN over 50 and NULL is never true, so the NULL target key would drop every row if it
    // were not filtered out.
    pg.Execute("INSERT INTO qx_load_tab (lt_obj_key, lt_connect_key, lt_type, lt_script_key) VALUES (10, 60, 'O', 5), "
               "(11, 50, 'O', NULL), (12, 40, 'O', NULL), (13, NULL, 'O', NULL), (14, 61, 'F', NULL)");
    pg.Execute("INSERT INTO qx_load_col (lc_obj_key, lc_src_table) VALUES (10, 'orders'), (10, 'orders'), (10, ''), "
               "(10, NULL), (11, 'tgt'), (12, 'dw'), (13, 'none'), (14, 'file')");
    pg.Execute("INSERT INTO qx_retro_tab (rt_obj_key, rt_source_connect_key, rt_source_schema) VALUES (30, 60, 'sch')");
    pg.Execute("INSERT INTO qx_retro_col (rc_obj_key, rc_src_table) VALUES (30, 'hist')");
    std::shared_ptr<IGetExternalTableSources> sources = factory->CreateGetExternalTableSources(nullptr);
    using R = GetExternalTableSourceRow;
    // The two orders columns make one row, and the empty and NULL source tables make none. Table
    // 14 is kept with NULL connection details, so the connection has to be joined as optional.
    EXPECT_EQ(Sorted(sources->GetSources(0, 8, 40), &R::ext_name, &R::script_key, &R::script_name, &R::con_name,
                     &R::odbc_source, &R::derived_obj_key),
              (Rows {{"file", "NULL", "NULL", "NULL", "NULL", "14"},
                     {"orders", "5", "load_script", "Source", "src_dsn", "10"}}));
    // The same load table as above, but now its connection 60 is passed as the warehouse's. Its
    // source then counts as internal and nothing is left.
    EXPECT_EQ(Sorted(sources->GetSources(10, 8, 60), &R::ext_name), Rows {});
    // Retro tables have no load type or script: the type comes back as NULL but the script key as
    // 0, unlike a load table without a script, whose key is NULL.
    EXPECT_EQ(Sorted(sources->GetSources(30, 22, 0), &R::ext_name, &R::load_type, &R::source_schema, &R::script_key,
                     &R::con_type),
              (Rows {{"hist", "NULL", "sch", "0", "O"}}));
}

TEST_F(LineageOnPostgreSql, BasicColumnsReadWholeInColumnOrder)
{
    // The name has 4000 characters so that a read buffer that is too short shows up as a cut-off
    // value in the comparison.
    const std::string longName(4000, 'm');
    pg.Execute("INSERT INTO qx_olap_mgp_mea (omm_obj_key, omm_name, omm_data_type, omm_order) VALUES (1, '" + longName +
               "', 'decimal(18,2)', 1)");
    pg.Execute("INSERT INTO qx_stage_col (sc_obj_key, sc_col_name, sc_data_type, sc_order) VALUES (7, 'b', 'int', 2), "
               "(7, 'a', NULL, 1)");
    std::shared_ptr<IBasicColumnInfo> columns = factory->CreateBasicColumnInfo(nullptr);
    using R = BasicColumnInfoRow;
    // The second argument is the object type and decides which column table is read: 23 the OLAP
    // measures, 7 the stage columns.
    EXPECT_EQ(Read(columns->GetColumns(1, 23), &R::name, &R::data_type), (Rows {{longName, "decimal(18,2)"}}));
    EXPECT_EQ(Read(columns->GetColumns(7, 7), &R::name, &R::data_type), (Rows {{"a", "NULL"}, {"b", "int"}}));
    EXPECT_TRUE(columns->GetColumns(8, 7)->IsEmpty());
}

TEST_F(LineageOnPostgreSql, JoinIndexColumnsAndTable)
{
    const std::string longCode(4000, 'x');
    // Column 10 is plain, 11 is a sum and 12 is calculated. The transform code is NULL on one
    // untransformed column and empty on the other, and both must count as no transformation.
    pg.Execute("INSERT INTO qx_join_col (jc_obj_key, jc_col_key, jc_col_name, jc_src_table, jc_order, jc_order_by, "
               "jc_transform_code, jc_sum_flag, jc_count_flag, jc_group_flag, jc_doc_16) VALUES "
               "(1, 10, 'o''key', 'tab_a', 2, 1, NULL, NULL, NULL, NULL, '" +
               longCode +
               "'), (1, 11, 'amount', 'tab_a', 1, 0, '', 'Y', NULL, NULL, NULL), "
               "(1, 12, 'calc', NULL, 3, NULL, 'a+b', NULL, NULL, NULL, NULL), (2, 20, 'sum', 'tab_b', 1, 1, '', 'Y', "
               "NULL, NULL, NULL)");
    std::shared_ptr<IJoinColTable> columns = factory->CreateJoinColTable(nullptr);
    using R = JoinColTableRow;
    // For object 1 the first answer comes from column 11 and the second from column 10. Object 2
    // has nothing but a sum, so the non-aggregate question is false, and object 3 has no columns
    // at all.
    EXPECT_TRUE(columns->HasAnyNonTransformationAggregateColumnsByObjKey(1));
    EXPECT_TRUE(columns->HasAnyNonTransformationNonAggregateColumnsByObjKey(1));
    EXPECT_FALSE(columns->HasAnyNonTransformationNonAggregateColumnsByObjKey(2));
    EXPECT_FALSE(columns->HasAnyNonTransformationAggregateColumnsByObjKey(3));
    EXPECT_EQ(Read(columns->GetByObjKey(1), &R::jc_col_key, &R::jc_doc_16),
              (Rows {{"11", "NULL"}, {"10", longCode}, {"12", "NULL"}}));
    // Just a positive jc_order_by makes a column part of the ordering here; the 0 of column 11 and
    // the NULL of column 12 do not.
    EXPECT_EQ(Read(columns->GetOrderByColumnsByObjKey(1), &R::jc_col_key), (Rows {{"10"}}));
    EXPECT_EQ(Read(columns->GetByColName(L"O'KEY"), &R::jc_col_key), (Rows {{"10"}}));
    EXPECT_EQ(Read(columns->GetByColKey(20), &R::jc_col_name), (Rows {{"sum"}}));
    // Two columns share tab_a, which is listed once. The calculated column has no source table,
    // and its NULL stays in the list, so a caller must be ready for it.
    EXPECT_EQ(Sorted(columns->GetSourceTablesByObjKey(1), &JoinColTableSourceRow::jc_src_table),
              (Rows {{"NULL"}, {"tab_a"}}));
    // Only column 10 gets the flag: 11 is already an aggregate and 12 has a transform code. A
    // grouped column counts as an aggregate afterwards, which turns the question that was true
    // above into false.
    columns->SetGroupFlagOnNonAggregateColumnsByObjKey(1);
    EXPECT_FALSE(columns->HasAnyNonTransformationNonAggregateColumnsByObjKey(1));
    EXPECT_EQ(pg.Query("SELECT jc_col_key, jc_group_flag FROM qx_join_col WHERE jc_obj_key = 1 ORDER BY jc_col_key"),
              (Rows {{"10", "Y"}, {"11", "NULL"}, {"12", "NULL"}}));

    pg.Execute("INSERT INTO qx_join_tab (jt_obj_key, jt_table_name) VALUES (1, 'join_one')");
    std::shared_ptr<IJoinTabTable> table = factory->CreateJoinTabTable(nullptr);
    table->UpdateDbTimestampsByObjKey(1);
    const Rows first = pg.Query("SELECT jt_dbcreated_dt, jt_dbmodified_dt FROM qx_join_tab");
    // Both stamps are moved back one hour so that the second call can be seen to write them. A
    // stamp it left alone would be about 60 minutes old and fail the 30 minute limit below.
    pg.Execute("UPDATE qx_join_tab SET jt_dbmodified_dt = jt_dbmodified_dt - INTERVAL '1' HOUR, jt_dbcreated_dt = "
               "jt_dbcreated_dt - INTERVAL '1' HOUR");
    table->UpdateDbTimestampsByObjKey(1);
    // Key 99 has no row. The call must simply change nothing, and the count of 1 below would
    // notice an added row.
    table->UpdateDbTimestampsByObjKey(99);
    EXPECT_NE(first[0][0], "NULL");
    EXPECT_NE(first[0][1], "NULL");
    // Both stamps are overwritten every time: each moved forward again.
    EXPECT_EQ(pg.Query("SELECT COUNT(*) FROM qx_join_tab WHERE jt_dbcreated_dt > CURRENT_TIMESTAMP - INTERVAL '30' "
                       "MINUTE AND jt_dbmodified_dt > CURRENT_TIMESTAMP - INTERVAL '30' MINUTE"),
              Rows {{"1"}});
    RowSet<JoinTabTableRow> row = table->GetByObjKey(1);
    ASSERT_FALSE(row->IsEmpty());
    // The two stamps for the database object are separate from jt_created and jt_updated, which
    // the call must leave alone; they were never set here and stay NULL.
    EXPECT_TRUE(row->GetRow().jt_created.IsNull());
    EXPECT_TRUE(row->GetRow().jt_updated.IsNull());
    EXPECT_FALSE(row->GetRow().jt_dbmodified_dt.IsNull());
    EXPECT_TRUE(table->GetByObjKey(2)->IsEnd());
}

TEST_F(LineageOnPostgreSql, TemplateLocksAndScriptSearches)
{
    pg.Execute("INSERT INTO qx_user_adm (ua_user_key, ua_name) VALUES (3, 'ann')");
    pg.Execute("INSERT INTO qx_tem_header (th_obj_key, th_user_key) VALUES (1, 3), (2, NULL), (4, 44)");
    std::shared_ptr<IIsTemplateLockedForEditJoin> locks = factory->CreateIsTemplateLockedForEditJoin(nullptr);
    using L = IsTemplateLockedForEditJoinRow;
    // Four cases need telling apart: a lock by a known user, a template without a lock (one row of
    // NULLs), a lock by a user key without a user row (key but no name), and a template that does
    // not exist (no row). An empty result therefore does not mean unlocked.
    EXPECT_EQ(Read(locks->GetLockingUser(1), &L::th_user_key, &L::ua_name), (Rows {{"3", "ann"}}));
    EXPECT_EQ(Read(locks->GetLockingUser(2), &L::th_user_key, &L::ua_name), (Rows {{"NULL", "NULL"}}));
    EXPECT_EQ(Read(locks->GetLockingUser(4), &L::th_user_key, &L::ua_name), (Rows {{"44", "NULL"}}));
    EXPECT_TRUE(locks->GetLockingUser(5)->IsEmpty());

    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (10, 'load_dim', 3), "
               "(11, 'other', 3), (12, 'underscore', 3)");
    pg.Execute("INSERT INTO qx_scr_header (sh_obj_key, sh_name, sh_updated) VALUES (10, 'load_dim', "
               "'2024-01-02 03:04:05'), (11, 'other', NULL), (12, 'underscore', NULL)");
    pg.Execute("INSERT INTO qx_scr_line (sl_obj_key, sl_line_no, sl_line) VALUES (10, 2, 'insert into DIM_CUST'), "
               "(10, 1, 'select from dim_cust where x = ''y'''), (11, 1, 'dim_cust_v and dim_cust'), "
               "(11, 2, 'nothing'), (12, 1, 'dimXcust'), (12, 2, NULL)");
    std::shared_ptr<IListScriptsContainingObjectJoin> scripts = factory->CreateListScriptsContainingObjectJoin(nullptr);
    using S = ListScriptsContainingObjectJoinRow;
    EXPECT_EQ(Sorted(scripts->ListByLineText(L"Dim_Cust", {}), &S::oo_name), (Rows {{"load_dim"}, {"other"}}))
        << "case-blind, each script once, the underscore no wildcard";
    // The second argument holds texts that rule a line out. The one matching line of other
    // contains _v and is dropped, even though dim_cust also stands alone in it. The script
    // load_dim loses its insert line but stays because of its select line.
    EXPECT_EQ(Sorted(scripts->ListByLineText(L"dim_cust", {L"_v", L"insert"}), &S::oo_name), (Rows {{"load_dim"}}));
    EXPECT_EQ(Sorted(scripts->ListByLineText(L"x = 'y'", {}), &S::oo_name), (Rows {{"load_dim"}}));
    // An empty search text matches every script, including the one that has a NULL line.
    EXPECT_EQ(Sorted(scripts->ListByLineText(L"", {}), &S::oo_name).size(), 3u);
    EXPECT_EQ(Read(scripts->ListByLineText(L"insert", {}), &S::sh_updated), (Rows {{"2024-01-02 03:04:05"}}));

    std::shared_ptr<IGetScriptLineContainingObjectJoin> lines =
        factory->CreateGetScriptLineContainingObjectJoin(nullptr);
    EXPECT_EQ(Read(lines->GetLinesContaining(L"DIM_cust", 10), &GetScriptLineContainingObjectJoinRow::sl_line),
              (Rows {{"select from dim_cust where x = 'y'"}, {"insert into DIM_CUST"}}));
    // Script 12 has the line dimXcust, which a percent sign acting as wildcard would find. Taken
    // literally, dim% occurs nowhere.
    EXPECT_TRUE(lines->GetLinesContaining(L"dim%", 12)->IsEmpty());
}

// Which subtype letters count depends on the object type: D is reported for a view but not for a
// dimension.
TEST_F(LineageOnPostgreSql, DeprecatedObjectsOnTeradata)
{
    pg.Execute("INSERT INTO qx_stage_tab (st_obj_key, st_type_ind) VALUES (1, 'P'), (2, 'p'), (3, 'P'), (4, 'S')");
    pg.Execute("INSERT INTO qx_dim_tab (dt_obj_key, dt_type_ind) VALUES (5, 'M'), (6, 'D')");
    pg.Execute("INSERT INTO qx_view_tab (vt_obj_key, vt_type_ind) VALUES (7, 'D'), (8, 'm')");
    using R = FindDeprecatedObjectUsageJoinRow;
    std::vector<std::vector<std::string>> found;
    for (const R& row : factory->CreateFindDeprecatedObjectUsageJoin(nullptr)->ListDeprecatedTypesInUse())
        found.push_back({Value(row.ObjType), Value(row.SubType)});
    // The two stage tables with P give one entry, while p is listed separately, so letters are
    // matched in either case but reported as stored. The rows must come ordered by type, as
    // nothing sorts them here.
    EXPECT_EQ(found, (Rows {{"6", "M"}, {"7", "P"}, {"7", "p"}, {"18", "D"}, {"18", "m"}}));
}

TEST_F(LineageOnPostgreSql, SourceMappingParents)
{
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (100, 'dim_one', 6), (200, "
               "'dim_two', 6)");
    pg.Execute("INSERT INTO qx_source_mapping_tab (smt_source_mapping_key, smt_parent_obj_key, smt_table_name, "
               "smt_short_name) VALUES (1, 100, 'Map_A', 'ma'), (2, 100, 'map_b', 'mb'), (3, 100, 'map_c', 'mc'), "
               "(4, 200, 'map_d', 'md')");
    std::shared_ptr<ISourceMappingParentJoin> parents = factory->CreateSourceMappingParentJoin(nullptr);
    // Adding a parent column gives each of the three mappings of parent 100 a row for column 70.
    // Just the named mapping 2 receives the source table and column; its siblings get empty texts,
    // so the mappings of a parent keep the same set of columns.
    EXPECT_TRUE(parents->AddParentColumn(2, 100, 70, L"o'src", L"col"));
    EXPECT_EQ(pg.Query("SELECT smc_source_mapping_key, smc_parent_col_key, smc_src_table, smc_src_column FROM "
                       "qx_source_mapping_col ORDER BY smc_source_mapping_key"),
              (Rows {{"1", "70", "", ""}, {"2", "70", "o'src", "col"}, {"3", "70", "", ""}}));
    // The mapping must belong to the parent that is passed. Mapping 4 hangs on object 200, so the
    // call has to refuse before it writes rows for the siblings, as the count below confirms.
    EXPECT_FALSE(parents->AddParentColumn(4, 100, 71, L"x", L"y")) << "a mapping of another parent";
    EXPECT_FALSE(parents->AddParentColumn(9, 300, 71, L"x", L"y")) << "a parent without mappings";
    EXPECT_EQ(pg.Query("SELECT COUNT(*) FROM qx_source_mapping_col"), Rows {{"3"}}) << "nothing added";

    // Mapping 4 gets two rows that differ in case alone. The search below ignores case and would
    // find both, yet it must list the mapping once.
    pg.Execute("INSERT INTO qx_source_mapping_col (smc_source_mapping_key, smc_src_table, smc_src_column) VALUES "
               "(4, 'O''SRC', 'COL'), (4, 'o''src', 'col')");
    using R = SourceMappingParentJoinRow;
    EXPECT_EQ(
        Sorted(parents->ListBySourceColumn(L"O'Src", L"Col"), &R::smt_source_mapping_key, &R::oo_name, &R::oo_type_key),
        (Rows {{"2", "dim_one", "6"}, {"4", "dim_two", "6"}}));
    EXPECT_EQ(Read(parents->GetByTableName(L"Map_A"), &R::smt_table_name), (Rows {{"Map_A"}}));
    EXPECT_TRUE(parents->GetByTableName(L"map_a")->IsEmpty()) << "as stored";
    EXPECT_EQ(Read(parents->GetByShortName(L"md"), &R::smt_parent_obj_key), (Rows {{"200"}}));
    EXPECT_EQ(Sorted(parents->GetByParentObjectKey(100), &R::smt_source_mapping_key), (Rows {{"1"}, {"2"}, {"3"}}));
    EXPECT_EQ(Read(parents->GetBySourceMappingKey(4), &R::oo_name), (Rows {{"dim_two"}}));
}

TEST_F(LineageOnPostgreSql, SourceMappingListAndParentColumns)
{
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key, oo_target_key) VALUES (100, 'stage_one', "
               "7, 1), (200, 'dim_two', 6, NULL), (300, 'src_tab', 8, NULL), (301, 'src_tab', 18, NULL)");
    pg.Execute("INSERT INTO qx_dbc_target (dt_target_key, dt_name) VALUES (1, 'warehouse')");
    pg.Execute("INSERT INTO qx_obj_pro_map VALUES (100, 1), (100, 2), (200, 3)");
    pg.Execute("INSERT INTO qx_pro_gro_map VALUES (1, 9), (2, 9)");
    // Mapping 1 has an update key that belongs to a procedure and a build key that belongs to a
    // script. The 0 keys of the other two stand for none and must lead to NULL names, not to
    // missing rows.
    pg.Execute("INSERT INTO qx_source_mapping_tab (smt_source_mapping_key, smt_parent_obj_key, smt_table_name, "
               "smt_update_key, smt_build_key) VALUES (1, 100, 'b_map', 50, 60), (2, 100, 'a_map', 0, 0), (3, 200, "
               "'Dim_Map', 0, 0)");
    pg.Execute("INSERT INTO qx_source_mapping_att VALUES (1, 70, 71)");
    pg.Execute("INSERT INTO qx_tem_header (th_obj_key, th_name) VALUES (70, 'update_tpl'), (71, 'custom_tpl')");
    pg.Execute("INSERT INTO qx_pro_header (ph_obj_key, ph_name, ph_created, ph_updated) VALUES (50, 'update_proc', "
               "'2024-01-01 00:00', '2024-01-01 00:00')");
    pg.Execute("INSERT INTO qx_scr_header (sh_obj_key, sh_name, sh_created, sh_updated) VALUES (60, 'build_script', "
               "'2024-01-01 00:00', '2024-01-01 00:00')");

    std::shared_ptr<ISourceMappingListJoin> list = factory->CreateSourceMappingListJoin(nullptr);
    using L = SourceMappingListJoinRow;
    // The update key 50 is looked up among both procedures and scripts; it is found as a
    // procedure, so the script name stays NULL. Within type 7, a_map comes before b_map by name.
    EXPECT_EQ(Read(list->ListSourceMappings(0, 0, 0), &L::smt_table_name, &L::dt_name, &L::up_ph_name, &L::upt_th_name,
                   &L::up_modified, &L::us_sh_name, &L::us_modified, &L::bs_sh_name, &L::bst_th_name, &L::bs_modified),
              (Rows {{"Dim_Map", "NULL", "NULL", "NULL", "N", "NULL", "N", "NULL", "NULL", "N"},
                     {"a_map", "warehouse", "NULL", "NULL", "N", "NULL", "N", "NULL", "NULL", "N"},
                     {"b_map", "warehouse", "update_proc", "update_tpl", "Y", "NULL", "N", "build_script", "custom_tpl",
                      "N"}}))
        << "ordered by object type; equal times: a procedure counts as modified, a script not";
    EXPECT_EQ(Read(list->ListSourceMappings(0, 9, 0), &L::smt_source_mapping_key), (Rows {{"2"}, {"1"}}))
        << "once each although the parent is in two projects of the group";
    EXPECT_EQ(Read(list->ListSourceMappings(6, 0, 0), &L::smt_source_mapping_key), (Rows {{"3"}}));
    // The filters are combined: project 3 holds object 200 alone, which has type 6, so asking for
    // type 7 in that project leaves nothing.
    EXPECT_EQ(Read(list->ListSourceMappings(7, 0, 3), &L::smt_source_mapping_key), Rows {});

    pg.Execute(
        "INSERT INTO qx_stage_col (sc_obj_key, sc_col_key, sc_col_name, sc_display_name, sc_data_type, "
        "sc_order) VALUES (100, 1, 'id', 'Id', 'int', 2), (100, 2, 'name', NULL, 'text', 1), (100, 3, 'unmapped', "
        "NULL, NULL, 3)");
    pg.Execute("INSERT INTO qx_dim_col (dc_obj_key, dc_col_key, dc_col_name, dc_order) VALUES (200, 5, 'd', 1)");
    pg.Execute("INSERT INTO qx_source_mapping_col (smc_source_mapping_key, smc_parent_col_key, smc_src_table, "
               "smc_src_column, smc_doc_16) VALUES (1, 1, 'src_tab', 'id', 'note'), (1, 2, 'nowhere', 'name', NULL), "
               "(3, 5, 'src_tab', 'd', NULL)");
    std::shared_ptr<ISourceMappingWithParentColJoin> columns = factory->CreateSourceMappingWithParentColJoin(nullptr);
    using C = SourceMappingWithParentColJoinRow;
    // The parent's column table and its column prefix are passed in as text, so the caller must
    // know which table fits the parent's type. Rows follow the parent's column order, name with 1
    // before id with 2, and the column unmapped is left out because mapping 1 has no row for it.
    EXPECT_EQ(Read(columns->ListColumnMappings(L"qx_stage_col", L"sc", 1), &C::col_name, &C::col_key, &C::display_name,
                   &C::oo_type_key, &C::smc_src_table, &C::smc_doc_16),
              (Rows {{"name", "2", "NULL", "NULL", "nowhere", "NULL"},
                     {"id", "1", "Id", "8", "src_tab", "note"},
                     {"id", "1", "Id", "18", "src_tab", "note"}}))
        << "a source table no object has: NULL type; one two objects have: two rows";
    EXPECT_TRUE(columns->ListColumnMappings(L"qx_stage_col", L"sc", 2)->IsEmpty());
    // Here the object type takes the place of table and prefix, and the mapping is found by name
    // regardless of case: Dim_Map for DIM_MAP. The exact lookup GetByTableName of the parent join
    // would not find it.
    EXPECT_EQ(Sorted(columns->ListColumnMappingsByTableName(6, L"DIM_MAP"), &C::col_name, &C::oo_type_key),
              (Rows {{"d", "18"}, {"d", "8"}}));
}

}  // namespace
}  // namespace Quorix::Dao::Testing
