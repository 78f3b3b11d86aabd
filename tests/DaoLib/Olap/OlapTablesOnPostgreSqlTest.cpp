// The procedure, OLAP and cube tables on the PostgreSQL fixture, each test
// in a schema of its own holding only the tables it touches. They run in
// the Teradata dialect, which PostgreSQL takes (a key inserted as NULL gets
// the column's next identity value, as on Teradata); the SQL Server form of
// the long-name comparison runs here too. Reads bind every column, so a
// column whose name, order or width is off fails here.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/Olap/CubeDbTable.h"
#include "DaoLib/Olap/CubeDimTable.h"
#include "DaoLib/Olap/CubeHieTable.h"
#include "DaoLib/Olap/CubeTabTable.h"
#include "DaoLib/Olap/OlapCubeActTable.h"
#include "DaoLib/Olap/OlapCubeDimTable.h"
#include "DaoLib/Olap/OlapDbTable.h"
#include "DaoLib/Olap/OlapDimAttTable.h"
#include "DaoLib/Olap/OlapDimHieTable.h"
#include "DaoLib/Olap/OlapMgpMeaTable.h"
#include "DaoLib/Olap/OlapMgpTable.h"
#include "DaoLib/Olap/ProHeaderTable.h"
#include "DaoLib/Olap/ProLineTable.h"
#include "rdbms/ExceptionBase.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

using OlapTablesOnPostgreSql = RepositoryOnPostgreSql;

// The steps build on each other: headers 1 to 3 are written and read, header 1 is changed, copied
// and deleted, and the clashing header 4 comes last because it would alter the earlier lists and
// counts.
TEST_F(OlapTablesOnPostgreSql, ProcedureHeadersWrittenReadBackWhole)
{
    UseTables({"Olap/procedures.sql"});
    std::shared_ptr<IProHeaderTable> headers = factory->CreateProHeaderTable(nullptr);

    // The two calls differ in their seventh argument: false leaves the update time NULL, true
    // stores one earlier than the creation time. The last argument ends up in ph_connect_key. The
    // types P and p differ in case so that the type list further down can show it takes both.
    EXPECT_TRUE(headers->Insert(1, L"Owner's", L"why", L"P", L"me", L"new", false, 4));
    EXPECT_TRUE(headers->Insert(2, L"Loader", L"", L"p", L"", L"", true, 0));
    // The conditions are cast to int so that they come back as 1 or 0. Header 1 has no update
    // time, so its comparison with the creation time is itself NULL, neither 1 nor 0.
    EXPECT_EQ(pg.Query("SELECT ph_obj_key, ph_user_key, (ph_updated IS NULL)::int, (ph_updated < ph_created)::int, "
                       "(ph_compiled IS NULL)::int, ph_connect_key FROM qx_zt_pro_header ORDER BY 1"),
              (Rows {{"1", "0", "1", "NULL", "1", "4"}, {"2", "0", "0", "1", "1", "0"}}))
        << "a new header's update time is NULL, or earlier than its creation when backdated";

    ProHeaderValues full;
    full.ph_obj_key = 3;
    // The name comes to 64 characters and the purpose to 4000, each ending in a quote. A write
    // that cuts off the last character or mishandles the quote therefore shows in the comparison
    // below.
    full.ph_name = std::wstring(63, L'n') + L"'";
    full.ph_purpose = std::wstring(3999, L'p') + L"'";
    full.ph_type = L"F";
    // A leap day with one-digit minutes and seconds. The fraction counts billionths of a second,
    // so 123000000 is 123 milliseconds, and it must survive the round trip.
    full.ph_created = Rdbms::TIMESTAMP_STRUCT {2024, 2, 29, 23, 5, 9, 123000000};
    full.ph_checkout_by = -1;
    full.ph_modify_history = std::wstring(4000, L'h');
    headers->InsertFullRow(full);
    // The lookup gives an optional, so its presence is asserted first: without a header, the reads
    // below would dereference nothing.
    std::optional<ProHeaderTableRow> written = headers->GetByName(full.ph_name);
    ASSERT_TRUE(written);
    EXPECT_EQ(Rdbms::ToWString(written->ph_purpose), full.ph_purpose) << "the longest texts, whole";
    EXPECT_EQ(Rdbms::ToWString(written->ph_modify_history), full.ph_modify_history);
    EXPECT_EQ(written->ph_created.GetValue().fraction, 123000000u);
    EXPECT_TRUE(written->ph_updated.IsNull() && written->ph_compiled.IsNull() && written->ph_checkout_till.IsNull())
        << "absent times are NULL";
    EXPECT_EQ(written->ph_checkout_by.GetValue(), -1);

    // PROC selects the headers stored with type P or p and leaves out header 3, whose type is F.
    EXPECT_EQ(Numbers(headers->ListByType(L"PROC"), &ProHeaderTableRow::ph_obj_key), (std::vector<int32_t> {1, 2}));
    // The order ignores case: l, n, o. Ordering by character code would put both capitals first
    // and the name of n's last.
    EXPECT_EQ(Texts(headers->ListOrderedByName(), &ProHeaderTableRow::ph_name),
              (std::vector<std::wstring> {L"Loader", full.ph_name, L"Owner's"}));
    EXPECT_EQ(headers->GetByName(L"OWNER'S")->ph_obj_key.GetValue(), 1);
    EXPECT_FALSE(headers->GetByName(L"nobody"));
    // A key without a header gives a row set that exists but is empty, whereas the lookup by name
    // above gives an empty optional.
    EXPECT_TRUE(headers->GetByKey(-3)->IsEmpty());

    headers->UpdateType(1, L"f");
    headers->UpdateConnectKey(1, 8);
    headers->MarkCompiled(1);
    headers->MarkUpdated(1);
    // The copy is taken after the four changes, so the version row must show type f, connect key 8
    // and both times set.
    headers->CopyToVersion(5, 1);
    // There is no header 99, so this must neither fail nor add a row; the query below expects
    // exactly one version row.
    headers->CopyToVersion(5, 99);
    EXPECT_EQ(pg.Query("SELECT ph_version_no, ph_obj_key, ph_type, ph_connect_key, (ph_compiled IS NOT NULL)::int, "
                       "(ph_updated IS NOT NULL)::int FROM qx_pro_header_v"),
              (Rows {{"5", "1", "f", "8", "1", "1"}}));
    headers->DeleteByKey(1);
    // Deleting a header that is already gone must pass quietly. Headers 2 and 3 remain.
    headers->DeleteByKey(1);
    EXPECT_EQ(Numbers(headers->List(), &ProHeaderTableRow::ph_obj_key).size(), 2u);

    // Header 2 is already named Loader, so a lookup that ignores case now has two candidates, and
    // it must throw instead of picking one.
    headers->Insert(4, L"loader", L"", L"P", L"", L"", false, 0);
    EXPECT_THROW(headers->GetByName(L"LOADER"), std::runtime_error) << "two headers differing only in case";
}

TEST_F(OlapTablesOnPostgreSql, ProcedureLinesInLineOrderAndChangesOfNoLine)
{
    UseTables({"Olap/procedures.sql"});
    std::shared_ptr<IProLineTable> lines = factory->CreateProLineTable(nullptr);
    lines->Insert(7, 2, L"");
    lines->Insert(7, 1, L"it's");
    lines->Insert(7, 3, std::wstring(4000, L'x'));
    lines->Insert(8, 1, L"other");

    EXPECT_EQ(Texts(lines->GetByObjectKey(7), &ProLineTableRow::pl_line),
              (std::vector<std::wstring> {L"it's", L"", std::wstring(4000, L'x')}));
    EXPECT_TRUE(lines->GetByObjectKey(9)->IsEmpty());

    EXPECT_TRUE(lines->UpdateLine(7, 2, L"b'"));
    EXPECT_FALSE(lines->UpdateLine(7, 4, L"new"));
    EXPECT_EQ(pg.Query("SELECT count(*) FROM qx_zt_pro_line WHERE pl_obj_key = 7"), (Rows {{"3"}}))
        << "no line is added";

    lines->CopyToVersion(3, 7);
    EXPECT_EQ(pg.Query("SELECT pl_version_no, pl_line_no, pl_line FROM qx_zt_pro_line_v WHERE pl_line_no < 3 ORDER BY "
                       "2"),
              (Rows {{"3", "1", "it's"}, {"3", "2", "b'"}}));
    // True means that lines were deleted, so the second call, finding none, gives false. The line
    // of object 8 must stay.
    EXPECT_TRUE(lines->DeleteByObjectKey(7));
    EXPECT_FALSE(lines->DeleteByObjectKey(7));
    EXPECT_EQ(pg.Query("SELECT pl_obj_key FROM qx_zt_pro_line"), (Rows {{"8"}}));
}

TEST_F(OlapTablesOnPostgreSql, DatabasesGetNewKeysAndAreFoundByNameCaseBlind)
{
    UseTables({"Olap/analysis_databases.sql"});
    std::shared_ptr<IOlapDbTable> olap = factory->CreateOlapDbTable(nullptr);
    // The two rows have the same name and description apart from case, so finding the new key by
    // looking those texts up would match both. Insert must return the key of the row it has just
    // added.
    const int32_t first = olap->Insert(L"Year's End", L"it's");
    const int32_t again = olap->Insert(L"YEAR'S END", L"IT'S");
    EXPECT_GT(first, 0);
    EXPECT_GT(again, first) << "the new row, not the first of the name and description";

    RowSet<OlapDbTableRow> byKey = olap->GetByKey(first);
    EXPECT_EQ(Rdbms::ToWString(byKey->GetRow().odb_description), L"it's");
    EXPECT_FALSE(byKey->GetRow().odb_created.IsNull());
    EXPECT_TRUE(byKey->GetRow().odb_status.IsNull() && byKey->GetRow().odb_doc_8.IsNull());
    EXPECT_EQ(Numbers(olap->GetByName(L"year's end"), &OlapDbTableRow::odb_db_key),
              (std::vector<int32_t> {first, again}));
    EXPECT_TRUE(olap->GetByKey(-3)->IsEmpty());

    std::shared_ptr<ICubeDbTable> cubes = factory->CreateCubeDbTable(nullptr);
    const int32_t cube = cubes->Insert(L"Sales", L"");
    EXPECT_GT(cube, 0);
    EXPECT_EQ(Numbers(cubes->GetByName(L"SALES"), &CubeDbTableRow::cdb_db_key), (std::vector<int32_t> {cube}));
    // The name is compared whole: Sale is only the beginning of Sales and finds nothing.
    EXPECT_TRUE(cubes->GetByName(L"Sale")->IsEmpty());
}

TEST_F(OlapTablesOnPostgreSql, HierarchiesByDimensionAndByPattern)
{
    UseTables({"Olap/hierarchies.sql"});
    pg.Execute("INSERT INTO qx_olap_dim VALUES (10, 'Time''s', 'Dim_Date'), (11, 'Geo', 'dim_geo'), (12, 'Geo', "
               "'dim_geo2')");
    // Hierarchies 1 and 3 are both called Calendar, so the name alone cannot tell them apart; the
    // dimension's name and source table decide.
    pg.Execute("INSERT INTO qx_olap_dim_hie (odh_hie_key, odh_obj_key, odh_hie_name, odh_order) VALUES (1, 10, "
               "'Calendar', 1), (2, 10, 'Fiscal', 2), (3, 11, 'Calendar', 1)");
    std::shared_ptr<IOlapDimHieTable> olap = factory->CreateOlapDimHieTable(nullptr);
    EXPECT_EQ(Numbers(olap->GetByDimensionNameSourceTableAndName(L"TIME'S", L"dim_date", L"calendar"),
                      &OlapDimHieTableRow::odh_hie_key),
              (std::vector<int32_t> {1}));
    EXPECT_TRUE(olap->GetByDimensionNameSourceTableAndName(L"Time's", L"other", L"Calendar")->IsEmpty());
    // Dimension 13 equals dimension 11 except for case and has no hierarchies of its own. The
    // error therefore comes from the ambiguous dimension, not from a second matching hierarchy.
    pg.Execute("INSERT INTO qx_olap_dim VALUES (13, 'GEO', 'DIM_GEO')");
    EXPECT_THROW(olap->GetByDimensionNameSourceTableAndName(L"Geo", L"dim_geo", L"Calendar"), Rdbms::ExceptionBase)
        << "two dimensions of that name and source table";

    // Object 5 owns hierarchies 1 to 4, spread over dimension keys 1, 2 and 0. Hierarchy 5 belongs
    // to object 6 and repeats the name Geo, so it would show up if the object key were ignored.
    pg.Execute("INSERT INTO qx_cube_hie (ch_dim_key, ch_obj_key, ch_hie_key, ch_name) VALUES (1, 5, 1, 'Geo'), (1, 5, "
               "2, 'Geography'), (2, 5, 3, 'Gxo'), (0, 5, 4, 'Geo''s'), (1, 6, 5, 'Geo')");
    std::shared_ptr<ICubeHieTable> cube = factory->CreateCubeHieTable(nullptr);
    // Without a dimension key the search covers the object's hierarchies in whatever dimension
    // they are, here four.
    EXPECT_EQ(Numbers(cube->GetByObjectKeyAndName(5, L"%", std::nullopt), &CubeHieTableRow::ch_hie_key).size(), 4u);
    // Geo's also fits the pattern, but it lies in dimension 0, so the filter on dimension 1 leaves
    // just Geo and Geography.
    EXPECT_EQ(Numbers(cube->GetByObjectKeyAndName(5, L"Geo%", 1), &CubeHieTableRow::ch_hie_key),
              (std::vector<int32_t> {1, 2}));
    EXPECT_EQ(Numbers(cube->GetByObjectKeyAndName(5, L"G_o", std::nullopt), &CubeHieTableRow::ch_hie_key),
              (std::vector<int32_t> {1, 3}))
        << "an underscore stands for any one character";
    // Zero is passed as a real dimension key, the one hierarchy 4 has; the filter is left out by
    // passing nullopt, not 0.
    EXPECT_EQ(Numbers(cube->GetByObjectKeyAndName(5, L"Geo's", 0), &CubeHieTableRow::ch_hie_key),
              (std::vector<int32_t> {4}));
    EXPECT_TRUE(cube->GetByObjectKeyAndName(-1, L"%", std::nullopt)->IsEmpty());
}

TEST_F(OlapTablesOnPostgreSql, CubeDimensionsLinkToTheLowestSameNamedDimensionOfTheListedCubes)
{
    UseTables({"Olap/cubes.sql"});
    // Cube 5 has two dimensions whose names differ only in case. Cubes 6, 7 and 8 hold the
    // possible sources 20, 21 and 30.
    pg.Execute("INSERT INTO qx_cube_dim (cd_dim_key, cd_obj_key, cd_dim_name, cd_src_dim_key) VALUES (1, 5, 'Time''s', "
               "NULL), (2, 5, 'TIME''S', NULL), (3, 5, 'Geo', 77), (20, 6, 'time''s', NULL), (21, 7, 'Time''s', NULL), "
               "(30, 8, 'Time''s', NULL)");
    std::shared_ptr<ICubeDimTable> dimensions = factory->CreateCubeDimTable(nullptr);
    // This pattern match respects case, so TIME'S is not found, while the update below treats both
    // spellings as the same name.
    EXPECT_EQ(Numbers(dimensions->GetByObjectKeyAndDimensionName(5, L"Time%"), &CubeDimTableRow::cd_dim_key),
              (std::vector<int32_t> {1}));
    EXPECT_TRUE(dimensions->GetByObjectKey(-5)->IsEmpty());

    // Cubes 7 and 6 offer dimensions 21 and 20, and the lower key, 20, wins although cube 7 is
    // listed first. Dimension 30 is not considered, as cube 8 is not listed.
    dimensions->UpdateSourceDimensionKey({7, 6}, 5, L"time's");
    dimensions->UpdateSourceDimensionKey({}, 5, L"Geo");
    EXPECT_EQ(pg.Query("SELECT cd_src_dim_key FROM qx_cube_dim WHERE cd_obj_key = 5 ORDER BY cd_dim_key"),
              (Rows {{"20"}, {"20"}, {"77"}}))
        << "both same-named dimensions of the cube; no listed cube changes nothing";
    // Unlike an empty list, a list whose cubes lack the dimension does write: the earlier links to
    // 20 are replaced with NULL.
    dimensions->UpdateSourceDimensionKey({9}, 5, L"Time's");
    EXPECT_EQ(pg.Query("SELECT count(*) FROM qx_cube_dim WHERE cd_obj_key = 5 AND cd_src_dim_key IS NULL"),
              (Rows {{"2"}}))
        << "no listed cube has the dimension";
    // The one link left is the 77 of Geo in cube 5. The dimensions of cubes 6, 7 and 8 began
    // without a link and must still have none.
    EXPECT_EQ(pg.Query("SELECT count(*) FROM qx_cube_dim WHERE cd_src_dim_key IS NOT NULL"), (Rows {{"1"}}))
        << "other cubes keep theirs";

    pg.Execute("INSERT INTO qx_cube_tab (ct_obj_key, ct_connect_key, ct_db_key, ct_src_key, ct_cube_name) VALUES (5, "
               "1, 2, 3, 'Sales')");
    std::shared_ptr<ICubeTabTable> tables = factory->CreateCubeTabTable(nullptr);
    // An absent key leaves its column as it is, so only the database key changes, from 2 to -9.
    // With all three absent there is nothing to set, and the call must still succeed; for the
    // unknown cube 99 there is no row to change.
    tables->UpdateConnectionDatabaseAndSourceKeys(5, std::nullopt, -9, std::nullopt);
    tables->UpdateConnectionDatabaseAndSourceKeys(5, std::nullopt, std::nullopt, std::nullopt);
    tables->UpdateConnectionDatabaseAndSourceKeys(99, 1, 1, 1);
    RowSet<CubeTabTableRow> cube = tables->GetByObjectKey(5);
    EXPECT_EQ((std::vector<int32_t> {cube->GetRow().ct_connect_key.GetValue(), cube->GetRow().ct_db_key.GetValue(),
                                     cube->GetRow().ct_src_key.GetValue()}),
              (std::vector<int32_t> {1, -9, 3}));
    EXPECT_TRUE(cube->GetRow().ct_doc_16.IsNull());
}

TEST_F(OlapTablesOnPostgreSql, OlapCubeDimensionsAndActionsByNamesCaseBlind)
{
    UseTables({"Olap/olap_cubes.sql"});
    // Object 8, a fact, shares the cube's name.
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (5, 'Sales''s', 23), (6, 'Stock', "
               "23), (7, 'STOCK', 24), (8, 'SALES''S', 5)");
    pg.Execute("INSERT INTO qx_olap_dim VALUES (10, 'Time', 'dim_date'), (11, 'Geo', 'dim_geo')");
    pg.Execute("INSERT INTO qx_olap_cube_dim (ocd_obj_key, ocd_dim_key, ocd_cube_dim_key, ocd_name) VALUES (5, 10, 1, "
               "'Order''s Date'), (5, 11, 2, 'Order''s Date'), (5, 10, 3, 'Ship Date')");
    std::shared_ptr<IOlapCubeDimTable> dimensions = factory->CreateOlapCubeDimTable(nullptr);
    // SALES'S fits objects 5 and 8 when case is ignored, so the object's type has to single out
    // the cube. The dimension name then picks row 1 over row 2, which bears the same name but
    // stands for Geo.
    EXPECT_EQ(Numbers(dimensions->GetByObjectNameDimensionNameAndName(L"SALES'S", L"time", L"order's date"),
                      &OlapCubeDimTableRow::ocd_cube_dim_key),
              (std::vector<int32_t> {1}))
        << "the same name standing for another dimension is not taken";
    // The cube does have a Ship Date, but for Time, so asking for it under Geo finds nothing.
    EXPECT_TRUE(dimensions->GetByObjectNameDimensionNameAndName(L"Sales's", L"Geo", L"Ship Date")->IsEmpty());
    EXPECT_EQ(Numbers(dimensions->GetByObjectKey(5), &OlapCubeDimTableRow::ocd_cube_dim_key).size(), 3u);

    pg.Execute("INSERT INTO qx_olap_cube_act (oca_obj_key, oca_act_key, oca_name, oca_invokation) VALUES (5, 1, "
               "'Drill''s', 'Batch'), (5, 2, 'Other', NULL)");
    std::shared_ptr<IOlapCubeActTable> actions = factory->CreateOlapCubeActTable(nullptr);
    RowSet<OlapCubeActTableRow> drill = actions->GetByObjectNameAndName(L"sales's", L"DRILL'S");
    EXPECT_EQ(Rdbms::ToWString(drill->GetRow().oca_invokation), L"Batch");
    EXPECT_TRUE(actions->GetByObjectNameAndName(L"Nobody", L"Drill's")->IsEmpty());
    // Objects 6 and 7 share this name apart from case. If the dimension counted as well, the name
    // would be ambiguous and the call would throw, as it does below; an empty result shows that
    // only object 6 was taken.
    EXPECT_TRUE(actions->GetByObjectNameAndName(L"stock", L"Drill's")->IsEmpty())
        << "the dimension of the cube's name is not the cube";
    // Now two objects of type 23 have the name. The lookup must fail even though neither has any
    // action, so the ambiguity is not hidden by an empty result.
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (9, 'stock', 23)");
    EXPECT_THROW(actions->GetByObjectNameAndName(L"stock", L"Drill's"), Rdbms::ExceptionBase)
        << "two cubes of the name";
}

TEST_F(OlapTablesOnPostgreSql, DimensionAttributesAndTheirColumnKeys)
{
    UseTables();
    // The cube shares the dimension's name except for case, so finding attributes by object name
    // depends on the object's type as well.
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (5, 'Customer''s', 24), "
               "(6, 'CUSTOMER''S', 23)");
    pg.Execute("INSERT INTO qx_olap_dim VALUES (5, 'Customer''s', 'dim_customer')");
    pg.Execute("INSERT INTO qx_olap_dim_att (oda_att_key, oda_obj_key, oda_att_name) VALUES (1, 5, 'Name'), (2, 5, "
               "'City''s'), (3, 5, 'Code')");
    // Attributes 1 and 2 both have a source column city_name, with keys 102 and 100, so a column
    // name identifies a source row only together with its attribute.
    pg.Execute("INSERT INTO qx_olap_dim_att_src (odas_obj_key, odas_src_key, odas_att_key, odas_column) VALUES "
               "(5, 100, 2, 'city_name'), (5, 101, 2, 'city_code'), (5, 102, 1, 'city_name')");
    std::shared_ptr<IOlapDimAttTable> attributes = factory->CreateOlapDimAttTable(nullptr);

    RowSet<OlapDimAttObjObjectJoinRow> joined = attributes->GetByObjectKey(5);
    // The join repeats the object's name on each of its three attribute rows.
    EXPECT_EQ(Texts(joined, &OlapDimAttObjObjectJoinRow::oo_name), (std::vector<std::wstring>(3, L"Customer's")));
    EXPECT_TRUE(attributes->GetByObjectKey(6)->IsEmpty());
    EXPECT_EQ(Numbers(attributes->GetByObjectNameAndName(L"CUSTOMER'S", L"city's"), &OlapDimAttTableRow::oda_att_key),
              (std::vector<int32_t> {2}));
    EXPECT_TRUE(attributes->GetByObjectNameAndName(L"Nobody", L"City's")->IsEmpty());
    // This lookup goes by the dimension's own name and source table instead of the object's name,
    // and ignores case in all three texts.
    EXPECT_EQ(Numbers(attributes->GetByDimensionNameSourceTableAndName(L"customer's", L"DIM_CUSTOMER", L"CODE"),
                      &OlapDimAttTableRow::oda_att_key),
              (std::vector<int32_t> {3}));

    // The first three updates take a column name and look up its source key within attribute 2:
    // CITY_NAME gives 100 whatever its case, city_code gives 101, and no_column gives NULL. The
    // order-by update takes the other attribute's key, 3, as it is. Attribute 99 does not exist,
    // so the last call changes nothing.
    attributes->UpdateNameColumnKey(L"CITY_NAME", 2);
    attributes->UpdateKeyColumnKey(L"city_code", 2);
    attributes->UpdateValueColumnKey(L"no_column", 2);
    attributes->UpdateOrderByAttributeKey(3, 2);
    attributes->UpdateNameColumnKey(L"city_name", 99);
    EXPECT_EQ(pg.Query("SELECT oda_att_key, oda_name_column_key, oda_key_column_key, oda_value_column_key, "
                       "oda_order_by_att_key FROM qx_olap_dim_att ORDER BY 1"),
              (Rows {{"1", "NULL", "NULL", "NULL", "NULL"},
                     {"2", "100", "101", "NULL", "3"},
                     {"3", "NULL", "NULL", "NULL", "NULL"}}))
        << "each attribute's own source rows; a column it has none of gives NULL";
}

TEST_F(OlapTablesOnPostgreSql, MeasureGroupsAndMeasuresWithinTheirObject)
{
    UseTables();
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (5, 'Sales''s', 23), (6, 'Stock', "
               "23), (7, 'sales''s', 24)");
    pg.Execute("INSERT INTO qx_olap_mgp (om_mgp_key, om_obj_key, om_name) VALUES (50, 5, 'Q''1'), (60, 6, 'Levels')");
    // Measure 4 belongs to object 5 but points to group 60, which belongs to object 6. It is there
    // to catch a search that finds the group by name without checking whose it is.
    pg.Execute("INSERT INTO qx_olap_mgp_mea (omm_obj_key, omm_mgp_key, omm_mea_key, omm_name) VALUES (5, 50, 1, "
               "'Amount'), (5, 50, 2, 'Count''s'), (6, 60, 3, 'Amount'), (5, 60, 4, 'Amount')");

    std::shared_ptr<IOlapMgpTable> groups = factory->CreateOlapMgpTable(nullptr);
    // Object 7 has the same name apart from case but is of type 24, so the lookup must settle on
    // object 5 and its group 50.
    RowSet<OlapMgpTableRow> group = groups->GetByObjectNameAndName(L"sales's", L"q'1");
    EXPECT_EQ(group->GetRow().om_mgp_key.GetValue(), 50);
    EXPECT_TRUE(group->GetRow().om_created_dt.IsNull() && group->GetRow().om_doc_16.IsNull());
    EXPECT_TRUE(groups->GetByObjectNameAndName(L"Nobody", L"Q'1")->IsEmpty());

    std::shared_ptr<IOlapMgpMeaTable> measures = factory->CreateOlapMgpMeaTable(nullptr);
    // Measures 1, 2 and 4 carry object key 5, so the object's name appears three times; the
    // foreign group of measure 4 does not matter when reading by object key.
    EXPECT_EQ(Texts(measures->GetByObjectKey(5), &OlapMgpMeaObjObjectJoinRow::oo_name),
              (std::vector<std::wstring>(3, L"Sales's")));
    EXPECT_TRUE(measures->GetByObjectKey(9)->IsEmpty());
    // The same rows are searched through a factory of each type, so both forms of the name
    // comparison must give the same answers. The trace names the type in a failure message.
    for (int32_t type : {DatabaseType::Teradata, DatabaseType::SqlServer}) {
        SCOPED_TRACE("repository type " + std::to_string(type));
        std::unique_ptr<SingleConnectionDaoFactory> typed = FactoryFor(type);
        std::shared_ptr<IOlapMgpMeaTable> table = typed->CreateOlapMgpMeaTable(nullptr);
        EXPECT_EQ(Numbers(table->GetByObjectNameMeasureGroupNameAndName(L"SALES'S", L"q'1", L"count's"),
                          &OlapMgpMeaTableRow::omm_mea_key),
                  (std::vector<int32_t> {2}));
        // Measure 4 would match by object 5, group key 60 and name, but Levels is not a group of
        // Sales's, so the result must be empty.
        EXPECT_TRUE(table->GetByObjectNameMeasureGroupNameAndName(L"Sales's", L"Levels", L"Amount")->IsEmpty())
            << "a group of another object";
    }
}

}  // namespace
}  // namespace Quorix::Dao::Testing
