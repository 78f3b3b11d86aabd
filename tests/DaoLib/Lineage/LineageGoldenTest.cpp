// The SQL texts of the lineage, join and column-relationship tables where
// they differ by database, by the arguments given or in their quoting.

#include <gtest/gtest.h>

#include <string>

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
#include "tests/DaoLib/TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

// The arguments within a call differ from each other, so two swapped ones would show in the text.
// UpdateByColumnKey(2, 1, 'm', 3, 4) filters on 2 and writes 'm', 3 and 4; the object key 1
// appears nowhere. UpdateByRelatedColumnKey(4, 1, 2, 'm', 3) likewise drops its 1. A type of one
// quote becomes four: the opening quote, the doubled one and the closing one. An empty type is
// still compared, as '', and does not lift the condition.
TEST(LineageGolden, ColumnRelationshipTable)
{
    // Both reads select the columns in the order in which the insert names them.
    const std::wstring cols = L"cr_obj_key, cr_col_key, cr_rel_type, cr_order, cr_rel_col_key";
    ExpectGoldenTexts<IColumnRelationshipTable>(
        QX_CREATE(ColumnRelationshipTable),
        {
            {"Insert",
             kEveryDatabase,
             [](IColumnRelationshipTable& t) { t.Insert(1, 2, L"#", 3, 4); },
             {L"INSERT INTO meta.qx_column_relationship (cr_obj_key, cr_col_key, cr_rel_type, cr_order, "
              L"cr_rel_col_key) VALUES (1, 2, '#', 3, 4)"}},
            {"Insert quotes the type",
             DatabaseType::SqlServer,
             [](IColumnRelationshipTable& t) { t.Insert(1, 2, L"'", 3, 4); },
             {L"INSERT INTO meta.qx_column_relationship (cr_obj_key, cr_col_key, cr_rel_type, cr_order, "
              L"cr_rel_col_key) VALUES (1, 2, '''', 3, 4)"}},
            {"GetByObjectKey",
             kEveryDatabase,
             [](IColumnRelationshipTable& t) { t.GetByObjectKey(-1); },
             {L"SELECT " + cols + L"\nFROM meta.qx_column_relationship\nWHERE cr_obj_key = -1"}},
            {"GetByObjectColumnAndType",
             kEveryDatabase,
             [](IColumnRelationshipTable& t) { t.GetByObjectColumnAndType(1, 2, L""); },
             {L"SELECT " + cols +
              L"\nFROM meta.qx_column_relationship \nWHERE cr_obj_key = 1 AND cr_col_key = 2 AND cr_rel_type = '' "
              L"ORDER BY cr_order"}},
            {"UpdateByObjectKey",
             kEveryDatabase,
             [](IColumnRelationshipTable& t) { t.UpdateByObjectKey(1, 2, L"m", 3, 4); },
             {L"UPDATE meta.qx_column_relationship SET     cr_col_key = 2,     cr_rel_type = 'm',     cr_order = 3, "
              L"    cr_rel_col_key = 4 WHERE cr_obj_key = 1"}},
            {"UpdateByColumnKey leaves the object key out",
             DatabaseType::Oracle,
             [](IColumnRelationshipTable& t) { t.UpdateByColumnKey(2, 1, L"m", 3, 4); },
             {L"UPDATE meta.qx_column_relationship SET     cr_rel_type = 'm',     cr_order = 3,     cr_rel_col_key = 4 "
              L"WHERE cr_col_key = 2"}},
            {"UpdateByRelatedColumnKey leaves the object key out",
             DatabaseType::Oracle,
             [](IColumnRelationshipTable& t) { t.UpdateByRelatedColumnKey(4, 1, 2, L"m", 3); },
             {L"UPDATE meta.qx_column_relationship SET     cr_col_key = 2,     cr_rel_type = 'm',     cr_order = 3 "
              L"WHERE cr_rel_col_key = 4"}},
            {"DeleteByObjectAndColumnKey",
             DatabaseType::Teradata,
             [](IColumnRelationshipTable& t) { t.DeleteByObjectAndColumnKey(1, 2); },
             {L"DELETE FROM meta.qx_column_relationship WHERE cr_obj_key = 1 AND cr_col_key = 2"}},
        });
}

// Covers the join from both ends: relationships with the name of their column, and columns with
// the type of their relationship. The first query takes its type as a single character and the
// last one as text, and both must double a quote.
TEST(LineageGolden, StageColumnRelationshipJoins)
{
    ExpectGoldenTexts<IColumnRelationshipStageColJoin>(
        QX_CREATE(ColumnRelationshipStageColJoin),
        {{"GetByRelatedColumnAndType quotes the type",
          kEveryDatabase,
          [](IColumnRelationshipStageColJoin& t) { t.GetByRelatedColumnAndType(7, 9, '\''); },
          {L"SELECT cr_obj_key, cr_col_key, sc_col_name, sc_key_type, cr_rel_type, cr_order, cr_rel_col_key\nFROM "
           L"meta.qx_column_relationship\n    JOIN meta.qx_stage_col ON cr_obj_key = sc_obj_key AND cr_col_key = "
           L"sc_col_key\nWHERE cr_obj_key = 7 AND cr_rel_type = '''' AND cr_rel_col_key = 9 ORDER BY cr_order"}}});
    // Ends right after the join condition, without a line break, because the variants go on
    // differently from there: the hash variant adds its type to the ON clause, while the one with
    // a free type puts it into WHERE. For an inner join both places select the same rows.
    const std::wstring select = L"SELECT cr_rel_col_key, sc_col_name, sc_display_name, sc_key_type, cr_rel_type\nFROM "
                                L"meta.qx_stage_col\n    JOIN meta.qx_column_relationship ON cr_rel_col_key = "
                                L"sc_col_key";
    ExpectGoldenTexts<IStageColColumnRelationshipJoin>(
        QX_CREATE(StageColColumnRelationshipJoin),
        {
            {"GetHashTypeRelatedColumns",
             kEveryDatabase,
             [](IStageColColumnRelationshipJoin& t) { t.GetHashTypeRelatedColumns(7, 8); },
             {select + L" AND cr_rel_type = '#' \nWHERE cr_obj_key = 7 AND cr_col_key = 8 ORDER BY cr_order"}},
            {"GetRelatedColumns",
             kEveryDatabase,
             [](IStageColColumnRelationshipJoin& t) { t.GetRelatedColumns(7, 8); },
             {select + L" \nWHERE cr_obj_key = 7 AND cr_col_key = 8 ORDER BY cr_order"}},
            {"GetRelatedColumnsOfType",
             kEveryDatabase,
             [](IStageColColumnRelationshipJoin& t) { t.GetRelatedColumnsOfType(7, 8, L"x'"); },
             {select + L" \nWHERE cr_obj_key = 7 AND cr_col_key = 8 AND cr_rel_type = 'x''' ORDER BY cr_order"}},
        });
}

// The selector decides how the artificial key flag is compared: 0 wants 'Y' and 1 wants anything
// else. The COALESCE turns a NULL flag into 'N', so such a column is found by selector 1 and not
// by 0. Without it NULL <> 'Y' would be unknown and neither selector would find the column.
TEST(LineageGolden, DataVaultRelationshipJoin)
{
    // Shared up to the flag expression and its trailing space, so that a case adds just the
    // comparison. The name hub'key must arrive with its quote doubled.
    const std::wstring head = L"SELECT oo_obj_key, oo_name, nc_col_key\n  FROM meta.qx_normal_col\n  JOIN "
                              L"meta.qx_obj_object     ON nc_obj_key = oo_obj_key  WHERE oo_type_key = 28    AND "
                              L"nc_col_name = 'hub''key'    AND nc_key_type = 'h'    AND "
                              L"COALESCE(nc_artificial_key_ind,'N') ";
    ExpectGoldenTexts<IDataVaultRelationshipJoin>(
        QX_CREATE(DataVaultRelationshipJoin),
        {
            {"selector 0",
             kEveryDatabase,
             [](IDataVaultRelationshipJoin& t) { t.GetObjectsWithKeyColumn(28, L"hub'key", L'h', 0); },
             {head + L"= 'Y'"}},
            {"selector 1",
             kEveryDatabase,
             [](IDataVaultRelationshipJoin& t) { t.GetObjectsWithKeyColumn(28, L"hub'key", L'h', 1); },
             {head + L"<> 'Y'"}},
            {"any other selector builds nothing",
             DatabaseType::SqlServer,
             [](IDataVaultRelationshipJoin& t) {
                 // The values next to the accepted 0 and 1 on either side. The throws are caught
                 // inside the call so that the empty list of texts can still prove that nothing
                 // was run.
                 EXPECT_THROW(t.GetObjectsWithKeyColumn(28, L"k", L'h', 2), std::invalid_argument);
                 EXPECT_THROW(t.GetObjectsWithKeyColumn(28, L"k", L'h', -1), std::invalid_argument);
             },
             {}},
        });
}

// The text of a build operation of a table made for the repository type.
template <class Interface, class Create, class Build> std::wstring Built(int32_t type, Create create, Build build)
{
    // The factory stays alive until the text is built, as the table may still ask its repository.
    // The text is returned by value, so nothing refers to the table or factory afterwards. This
    // suits operations that only build: a statement run here would be lost with its recording.
    RecordingFactory factory(type);
    std::shared_ptr<Interface> table = create(factory, std::make_shared<RecordingStatement>());
    return build(*table);
}

// Two halves joined by UNION ALL. The first lists the source mappings of dimension 42 as objects
// of type 69; the second lists the tables named by its columns, but just when the dimension has no
// source mapping, so a mapped object is not reported twice. The inner query is wrapped as Q
// because WHERE cannot use an alias such as derived_obj_key in the select that defines it. A NULL
// join flag counts as 'N', so the column stays in.
const std::wstring kDimensionSources =
    L"SELECT DISTINCT smt_source_mapping_key obj_key, 69 obj_type, smt_table_name table_name, oo_name update_name, "
    L"smt_parent_obj_key derived_obj_key\nFROM meta.qx_source_mapping_tab\nJOIN meta.qx_source_mapping_col ON "
    L"smt_source_mapping_key = smc_source_mapping_key\nJOIN meta.qx_dim_tab ON smt_parent_obj_key = dt_obj_key\nLEFT "
    L"JOIN meta.qx_obj_object ON oo_obj_key = dt_update_key\nWHERE 1 = 1\nAND smt_parent_obj_key = 42\nUNION ALL\n"
    L"SELECT * FROM (\nSELECT DISTINCT obj_objects.oo_obj_key obj_key, obj_objects.oo_type_key obj_type, "
    L"obj_objects.oo_name table_name, update_objects.oo_name update_name, dc_obj_key derived_obj_key\nFROM "
    L"meta.qx_obj_object obj_objects\nJOIN meta.qx_dim_col ON LOWER(dc_src_table) = LOWER(obj_objects.oo_name)\nJOIN "
    L"meta.qx_dim_tab ON dc_obj_key = dt_obj_key\nLEFT JOIN meta.qx_obj_object update_objects ON dt_update_key = "
    L"update_objects.oo_obj_key\nWHERE 1 = 1\nAND dt_obj_key = 42\nAND COALESCE(UPPER(dc_join_flag), 'N') <> 'Y'\n) "
    L"Q\nWHERE NOT EXISTS (SELECT 1 FROM meta.qx_source_mapping_tab\nWHERE smt_parent_obj_key = derived_obj_key)";

// Starts from the source object, as the alias obj_objects shows. The mapping half has no such
// alias and joins the same tables on the parent's key, so its text is written out in the case that
// needs it.
const std::wstring kProjectJoins = L"LEFT JOIN meta.qx_obj_pro_map ON obj_objects.oo_obj_key = opm_obj_key\nLEFT JOIN "
                                   L"meta.qx_pro_gro_map ON opm_project_key = pgm_project_key\n";

// The arguments are object type, object key, group key, project key, connection key, and whether
// join columns count as sources. An object, group or project key of 0 is no filter. One group or
// project key brings in both filter lines: group 12 with project 0 gives (pgm_group_key = 12 OR 12
// = 0), which tests the group, and (opm_project_key = 0 OR 0 = 0), which is true for each row.
TEST(LineageGolden, GetTableSources)
{
    // A view's text starts with its columns at once, since it has no half for source mappings and
    // therefore needs neither the UNION ALL nor the wrapping query.
    const std::wstring viewColumns =
        L"SELECT DISTINCT obj_objects.oo_obj_key obj_key, obj_objects.oo_type_key obj_type, obj_objects.oo_name "
        L"table_name, update_objects.oo_name update_name, vc_obj_key derived_obj_key\nFROM meta.qx_obj_object "
        L"obj_objects\nJOIN meta.qx_view_col ON LOWER(vc_src_table) = LOWER(obj_objects.oo_name)\nJOIN "
        L"meta.qx_view_tab ON vc_obj_key = vt_obj_key\nLEFT JOIN meta.qx_obj_object update_objects ON vt_update_key = "
        L"update_objects.oo_obj_key\n";
    // Stops inside LOWER( because the databases read the fact table name differently: SQL Server
    // converts it to VARCHAR(64), DB2 trims a CHAR of it, and Oracle takes it as it is. A cube has
    // no update procedure, so a typed NULL keeps that column in its place.
    const std::wstring cubeHead = L"SELECT DISTINCT oo_obj_key obj_key, oo_type_key obj_type, oo_name table_name, "
                                  L"CAST(NULL AS CHAR) update_name, ct_obj_key derived_obj_key\nFROM "
                                  L"meta.qx_obj_object obj_objects\nJOIN meta.qx_cube_tab ON LOWER(";
    // Compares the source name as stored, without the LOWER of the other sources. WHERE 1 = 1 is
    // there even without a key, so that the key condition can be appended with AND.
    const std::wstring mappingSources =
        L"SELECT DISTINCT obj_objects.oo_obj_key obj_key, obj_objects.oo_type_key obj_type, obj_objects.oo_name "
        L"table_name, update_objects.oo_name update_name, smc_source_mapping_key derived_obj_key\nFROM "
        L"meta.qx_obj_object obj_objects\nJOIN meta.qx_source_mapping_col ON obj_objects.oo_name = smc_src_table\nJOIN "
        L"meta.qx_source_mapping_tab ON smc_source_mapping_key = smt_source_mapping_key\nLEFT JOIN meta.qx_obj_object "
        L"update_objects ON smt_update_key = update_objects.oo_obj_key\nWHERE 1 = 1\n";
    // With object, group and project keys at 0 the two halves differ: the mappings keep WHERE 1 =
    // 1, while the column half has no WHERE when join columns count. For project 5 the filter has
    // to stand in both halves, or mappings of other projects would slip in. Load table connection
    // 7 also admits tables loaded through the connection of any target, by way of the subselect.
    ExpectGoldenTexts<IGetTableSources>(
        QX_CREATE(GetTableSources),
        {
            {"dimension 42 without join columns",
             kEveryDatabase,
             [](IGetTableSources& t) { t.GetSources(6, 42, 0, 0, 0, false); },
             {kDimensionSources}},
            {"a view is not source-mapped; a group alone adds both project lines",
             kEveryDatabase,
             [](IGetTableSources& t) { t.GetSources(18, 0, 12, 0, 0, true); },
             {viewColumns + kProjectJoins +
              L"WHERE 1 = 1\nAND (pgm_group_key = 12 OR 12 = 0)\nAND (opm_project_key = 0 OR 0 = 0)\n"}},
            {"every key 0 with join columns: no filter on the columns, WHERE 1 = 1 on the mappings",
             DatabaseType::Oracle,
             [](IGetTableSources& t) { t.GetSources(9, 0, 0, 0, 0, true); },
             {L"SELECT DISTINCT smt_source_mapping_key obj_key, 69 obj_type, smt_table_name table_name, oo_name "
              L"update_name, smt_parent_obj_key derived_obj_key\nFROM meta.qx_source_mapping_tab\nJOIN "
              L"meta.qx_source_mapping_col ON smt_source_mapping_key = smc_source_mapping_key\nJOIN meta.qx_agg_tab ON "
              L"smt_parent_obj_key = at_obj_key\nLEFT JOIN meta.qx_obj_object ON oo_obj_key = at_update_key\nWHERE 1 = "
              L"1\nUNION ALL\nSELECT * FROM (\nSELECT DISTINCT obj_objects.oo_obj_key obj_key, obj_objects.oo_type_key "
              L"obj_type, obj_objects.oo_name table_name, update_objects.oo_name update_name, ac_obj_key "
              L"derived_obj_key\nFROM meta.qx_obj_object obj_objects\nJOIN meta.qx_agg_col ON LOWER(ac_src_table) = "
              L"LOWER(obj_objects.oo_name)\nJOIN meta.qx_agg_tab ON ac_obj_key = at_obj_key\nLEFT JOIN "
              L"meta.qx_obj_object update_objects ON at_update_key = update_objects.oo_obj_key\n) Q\nWHERE NOT EXISTS "
              L"(SELECT 1 FROM meta.qx_source_mapping_tab\nWHERE smt_parent_obj_key = derived_obj_key)"}},
            {"a project narrows the source mappings by their parent as it narrows the column sources",
             DatabaseType::SqlServer,
             [](IGetTableSources& t) { t.GetSources(27, 0, 0, 5, 0, true); },
             {L"SELECT DISTINCT smt_source_mapping_key obj_key, 69 obj_type, smt_table_name table_name, oo_name "
              L"update_name, smt_parent_obj_key derived_obj_key\nFROM meta.qx_source_mapping_tab\nJOIN "
              L"meta.qx_source_mapping_col ON smt_source_mapping_key = smc_source_mapping_key\nJOIN meta.qx_normal_tab "
              L"ON smt_parent_obj_key = nt_obj_key\nLEFT JOIN meta.qx_obj_object ON oo_obj_key = nt_update_key\nLEFT "
              L"JOIN meta.qx_obj_pro_map ON smt_parent_obj_key = opm_obj_key\nLEFT JOIN meta.qx_pro_gro_map ON "
              L"opm_project_key = pgm_project_key\nWHERE 1 = 1\nAND (pgm_group_key = 0 OR 0 = 0)\nAND (opm_project_key "
              L"= 5 OR 5 = 0)\nUNION ALL\nSELECT * FROM (\nSELECT DISTINCT obj_objects.oo_obj_key obj_key, "
              L"obj_objects.oo_type_key obj_type, obj_objects.oo_name table_name, update_objects.oo_name update_name, "
              L"nc_obj_key derived_obj_key\nFROM meta.qx_obj_object obj_objects\nJOIN meta.qx_normal_col ON "
              L"LOWER(nc_src_table) = LOWER(obj_objects.oo_name)\nJOIN meta.qx_normal_tab ON nc_obj_key = "
              L"nt_obj_key\nLEFT JOIN meta.qx_obj_object update_objects ON nt_update_key = "
              L"update_objects.oo_obj_key\n" +
              kProjectJoins +
              L"WHERE 1 = 1\nAND (pgm_group_key = 0 OR 0 = 0)\nAND (opm_project_key = 5 OR 5 = 0)\n) Q\nWHERE NOT "
              L"EXISTS (SELECT 1 FROM meta.qx_source_mapping_tab\nWHERE smt_parent_obj_key = derived_obj_key)"}},
            {"load table 7",
             kEveryDatabase,
             [](IGetTableSources& t) { t.GetSources(8, 0, 0, 0, 7, false); },
             {L"SELECT DISTINCT oo_obj_key obj_key, oo_type_key obj_type, oo_name table_name, CAST(NULL AS CHAR) "
              L"update_name, lc_obj_key derived_obj_key\nFROM meta.qx_obj_object obj_objects\nJOIN meta.qx_load_col ON "
              L"LOWER(lc_src_table) = LOWER(oo_name)\nJOIN meta.qx_load_tab ON lt_obj_key = lc_obj_key\nWHERE 1 = "
              L"1\nAND (lt_connect_key = 7 OR lt_connect_key IN (SELECT DISTINCT dt_connect_key FROM "
              L"meta.qx_dbc_target))"}},
            {"export: no update procedure",
             DatabaseType::Db2,
             [](IGetTableSources& t) { t.GetSources(13, 3, 0, 0, 0, true); },
             {L"SELECT DISTINCT obj_objects.oo_obj_key obj_key, obj_objects.oo_type_key obj_type, obj_objects.oo_name "
              L"table_name, CAST(NULL AS CHAR) update_name, ec_obj_key derived_obj_key\nFROM meta.qx_obj_object "
              L"obj_objects\nJOIN meta.qx_export_col ON LOWER(ec_src_table) = LOWER(obj_objects.oo_name)\nJOIN "
              L"meta.qx_export_tab ON ec_obj_key = et_obj_key\nWHERE 1 = 1\nAND et_obj_key = 3\n"}},
            {"cube on SQL Server, narrowed to one cube",
             DatabaseType::SqlServer,
             [](IGetTableSources& t) { t.GetSources(15, 3, 0, 0, 0, true); },
             {cubeHead + L"CONVERT(VARCHAR(64), ct_fact_table)) = LOWER(oo_name)\nWHERE 1 = 1\nAND ct_obj_key = 3\n"}},
            {"cube on DB2",
             DatabaseType::Db2,
             [](IGetTableSources& t) { t.GetSources(15, 0, 0, 0, 0, true); },
             {cubeHead + L"TRIM(CHAR(ct_fact_table))) = LOWER(oo_name)\n"}},
            {"cube on Oracle",
             DatabaseType::Oracle,
             [](IGetTableSources& t) { t.GetSources(15, 0, 0, 0, 0, true); },
             {cubeHead + L"ct_fact_table) = LOWER(oo_name)\n"}},
            {"OLAP dimension",
             DatabaseType::Teradata,
             [](IGetTableSources& t) { t.GetSources(24, 4, 0, 0, 0, true); },
             {L"SELECT DISTINCT oo_obj_key obj_key, oo_type_key obj_type, oo_name table_name, 'OLAP Process' "
              L"update_name, od_obj_key derived_obj_key\nFROM meta.qx_obj_object obj_objects\nJOIN meta.qx_olap_dim ON "
              L"LOWER(od_source_table) = LOWER(oo_name)\nWHERE 1 = 1\nAND od_obj_key = 4\n"}},
            {"source mapping",
             kEveryDatabase,
             [](IGetTableSources& t) { t.GetSources(69, 8, 0, 0, 0, false); },
             {mappingSources + L"AND smc_source_mapping_key = 8\n"}},
        });
}

// Covers what GetSources does before it runs anything, then the two direct calls for mapping
// sources. The order of the steps matters, as the recording of one statement is checked twice.
TEST(LineageGolden, GetTableSourcesRefusalsAndTheMappingSourcesTerminator)
{
    {
        // A repository of type 0 with a null statement: the call must fail before it touches the
        // statement. The connection key -1 would be refused as well, so the message tells which
        // check came first.
        RecordingFactory local(0);
        try {
            local.CreateGetTableSources(nullptr)->GetSources(8, 0, 0, 0, -1, false);
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Can't handle DB type Local") << "the repository type is checked first";
        }
    }
    RecordingFactory factory(DatabaseType::Teradata);
    auto statement = std::make_shared<RecordingStatement>();
    std::shared_ptr<IGetTableSources> sources = factory.CreateGetTableSources(statement);
    try {
        // The same call on Teradata passes the type check and is stopped by the connection key -1;
        // load tables need a key that is not negative, since the golden case for 7 and this one
        // share the other arguments.
        sources->GetSources(8, 0, 0, 0, -1, false);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Load table type requires a valid DW connection key");
    }
    EXPECT_THROW(sources->GetSources(3, 5, 0, 0, 0, false), std::logic_error)
        << "a type the mapping does not know cannot be narrowed to a key";
    // Type 3 is unknown, but without a key there is nothing to narrow, so the answer is an empty
    // row set that stands at its end, and stepping past that end throws.
    RowSet<GetTableSourcesRow> none = sources->GetSources(3, 0, 0, 0, 0, false);
    EXPECT_TRUE(none->IsEmpty() && none->IsEnd());
    EXPECT_THROW(none->MoveNext(), std::runtime_error);
    // Table and column names go into the SQL unquoted, where doubling quotes cannot help, so they
    // have to be plain names. The two calls spoil first the table and then the column, and both
    // fail before any text is returned.
    EXPECT_THROW(sources->BuildSourceColumnQuery(L"", L"ct", L"qx_cube_tab; DROP", L"c", L""), std::invalid_argument);
    EXPECT_THROW(sources->BuildSourceColumnQuery(L"", L"ct", L"t", L"c)--", L""), std::invalid_argument);
    // Must stand before the calls below: it shows that the refusals and the empty answer ran no
    // SQL, and that the recording starts empty for the comparison at the end.
    EXPECT_TRUE(statement->executed.empty());

    // A key of 8 adds one condition, and 0 leaves the text at WHERE 1 = 1.
    sources->GetSourceMappingSources(8);
    sources->GetSourceMappingSources(0);
    const std::wstring mappingSources =
        L"SELECT DISTINCT obj_objects.oo_obj_key obj_key, obj_objects.oo_type_key obj_type, obj_objects.oo_name "
        L"table_name, update_objects.oo_name update_name, smc_source_mapping_key derived_obj_key\nFROM "
        L"meta.qx_obj_object obj_objects\nJOIN meta.qx_source_mapping_col ON obj_objects.oo_name = smc_src_table\nJOIN "
        L"meta.qx_source_mapping_tab ON smc_source_mapping_key = smt_source_mapping_key\nLEFT JOIN meta.qx_obj_object "
        L"update_objects ON smt_update_key = update_objects.oo_obj_key\nWHERE 1 = 1\n";
    // Compared as a whole, so a terminator added at the end or a third statement would fail.
    EXPECT_EQ(statement->executed,
              (std::vector<std::wstring> {mappingSources + L"AND smc_source_mapping_key = 8\n", mappingSources}))
        << "no terminator";
}

// One piece of the big union. The pieces must agree in number, order and type of columns, so the
// two that describe a source mapping are filled with typed NULLs here. The statement test looks
// for this same text between two separators.
const std::wstring kDerivedDimensionPiece =
    L"SELECT dc_obj_key obj_key, dc_col_name col_name, CAST(NULL AS INTEGER) source_key, CAST(NULL AS VARCHAR(64)) "
    L"source_name, dc_src_table src_table, dc_src_column src_column FROM meta.qx_dim_col\nWHERE UPPER(dc_src_table) = "
    L"UPPER('T_SRC')\nAND UPPER(dc_src_column) = UPPER('C1')";

// The load table piece, with the parts that vary passed in: the function that replaces NULL, the
// table name as a finished SQL literal with its quotes, and the connection key. The last condition
// lets an object without a target connection fall back on the given key: with -3 it matches load
// tables whose connection is -3. The NOT IN drops a load table that bears the name of its own
// source.
std::wstring LoadPiece(const std::wstring& coalesce, const std::wstring& table = L"'T''SRC'",
                       const std::wstring& connectionKey = L"-3")
{
    return L"SELECT lc_obj_key obj_key, lc_col_name col_name, CAST(NULL AS INTEGER) source_key, CAST(NULL AS "
           L"VARCHAR(64)) source_name, lc_src_table src_table, lc_src_column src_column FROM meta.qx_load_col\nJOIN "
           L"meta.qx_load_tab ON lc_obj_key = lt_obj_key\nLEFT JOIN meta.qx_obj_object ON UPPER(oo_name) = "
           L"UPPER(lc_src_table)\nLEFT JOIN meta.qx_dbc_target ON dt_target_key = oo_target_key\nWHERE "
           L"UPPER(lc_src_table) = UPPER(" +
        table +
        L")\nAND UPPER(lc_src_column) = UPPER('C1')\nAND lc_obj_key NOT IN (SELECT oo_obj_key FROM meta.qx_obj_object "
        L"WHERE UPPER(oo_name) = UPPER(lc_src_table))\nAND " +
        coalesce + L"(dt_connect_key, " + connectionKey + L") = lt_connect_key";
}

// Checks the pieces one at a time, so that the statement test can leave most of its long text to
// them. The source table decides about the filter: when it is empty, the conditions on table and
// column are both left out, even if a column is given.
TEST(LineageGolden, GetDerivedKeyAndColumnPieces)
{
    auto build = [](int32_t type, auto piece) {
        return Built<IGetDerivedKeyAndColumn>(type, QX_CREATE(GetDerivedKeyAndColumn), piece);
    };
    // Of the two pieces, the dimension columns read the same on all four databases, and the load
    // columns differ in NVL for Oracle against COALESCE for the rest. The table T'SRC also shows
    // the doubled quote, and -3 that a negative connection key is passed on.
    for (int32_t type : {DatabaseType::SqlServer, DatabaseType::Db2, DatabaseType::Teradata, DatabaseType::Oracle}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(build(type, [](auto& t) { return t.BuildObjectColumnsQuery(L"T_SRC", L"C1", 6); }),
                  kDerivedDimensionPiece);
        EXPECT_EQ(build(type, [](auto& t) { return t.BuildLoadColumnsQuery(L"T'SRC", L"C1", -3); }),
                  LoadPiece(type == DatabaseType::Oracle ? L"NVL" : L"COALESCE"));
    }
    // Without a table the column C1 is dropped too, and the NOT IN condition moves up to follow
    // WHERE directly. The connection condition stays, here with 0 as its fallback.
    EXPECT_EQ(build(DatabaseType::Db2, [](auto& t) { return t.BuildLoadColumnsQuery(L"", L"C1", 0); }),
              L"SELECT lc_obj_key obj_key, lc_col_name col_name, CAST(NULL AS INTEGER) source_key, CAST(NULL AS "
              L"VARCHAR(64)) source_name, lc_src_table src_table, lc_src_column src_column FROM meta.qx_load_col\nJOIN "
              L"meta.qx_load_tab ON lc_obj_key = lt_obj_key\nLEFT JOIN meta.qx_obj_object ON UPPER(oo_name) = "
              L"UPPER(lc_src_table)\nLEFT JOIN meta.qx_dbc_target ON dt_target_key = oo_target_key\nWHERE lc_obj_key "
              L"NOT IN (SELECT oo_obj_key FROM meta.qx_obj_object WHERE UPPER(oo_name) = UPPER(lc_src_table))\nAND "
              L"COALESCE(dt_connect_key, 0) = lt_connect_key");
    // Type 27 selects the normal table's columns. The filter was the sole condition, so the word
    // WHERE goes with it and the given column name leaves no trace.
    EXPECT_EQ(build(DatabaseType::SqlServer, [](auto& t) { return t.BuildObjectColumnsQuery(L"", L"ignored", 27); }),
              L"SELECT nc_obj_key obj_key, nc_col_name col_name, CAST(NULL AS INTEGER) source_key, CAST(NULL AS "
              L"VARCHAR(64)) source_name, nc_src_table src_table, nc_src_column src_column FROM meta.qx_normal_col");
    // The opposite mix: a table with an empty column keeps both conditions and compares the column
    // with ''. This is the piece that fills the source key and name with real values, taken from
    // the mapping.
    EXPECT_EQ(build(DatabaseType::SqlServer, [](auto& t) { return t.BuildSourceMappingColumnsQuery(L"S", L"", 7); }),
              L"SELECT sc_obj_key obj_key, sc_col_name col_name, smt_source_mapping_key source_key, smt_table_name "
              L"source_name, smc_src_table src_table, smc_src_column src_column FROM meta.qx_stage_col\nJOIN "
              L"meta.qx_source_mapping_tab ON sc_obj_key = smt_parent_obj_key\nJOIN meta.qx_source_mapping_col ON "
              L"smt_source_mapping_key = smc_source_mapping_key\nWHERE sc_col_key = smc_parent_col_key\nAND "
              L"UPPER(smc_src_table) = UPPER('S')\nAND UPPER(smc_src_column) = UPPER('')");
    // The measures come from two tables listed with a comma, so the key comparison in WHERE is the
    // join itself and has to stay whatever the filter. The name is cast to VARCHAR(64), the type
    // the other pieces give their source name.
    EXPECT_EQ(build(DatabaseType::SqlServer, [](auto& t) { return t.BuildOlapMeasuresQuery(L"F", L"M"); }),
              L"SELECT omm_obj_key obj_key, CAST(omm_name AS VARCHAR(64)) col_name, CAST(NULL AS INTEGER) source_key, "
              L"CAST(NULL AS VARCHAR(64)) source_name, om_source_table src_table, omm_source_column src_column FROM "
              L"meta.qx_olap_mgp, meta.qx_olap_mgp_mea\nWHERE om_obj_key = omm_obj_key\nAND UPPER(om_source_table) = "
              L"UPPER('F')\nAND UPPER(omm_source_column) = UPPER('M')");
    // With both names empty the join condition is all that remains; dropping it along with the
    // filter would pair each source with each attribute.
    EXPECT_EQ(build(DatabaseType::SqlServer, [](auto& t) { return t.BuildOlapAttributeSourcesQuery(L"", L""); }),
              L"SELECT odas_obj_key obj_key, oda_att_name col_name, CAST(NULL AS INTEGER) source_key, CAST(NULL AS "
              L"VARCHAR(64)) source_name, odas_table src_table, odas_column src_column FROM meta.qx_olap_dim_att_src, "
              L"meta.qx_olap_dim_att\nWHERE odas_src_key = oda_name_column_key");
}

// Finds stage tables whose generation settings hold one of two sbtype values. The values form a
// small two-row table that is joined to the settings by pattern, and how to make that table and
// match the pattern differs on each of the four databases.
TEST(LineageGolden, GetDerivedKeyAndColumnMergeStageTables)
{
    // Common to the four databases; the text stops at the bracket in which the two-row table of
    // values begins.
    const std::wstring head = L"SELECT st_obj_key FROM meta.qx_stage_col\nJOIN meta.qx_stage_tab ON sc_obj_key = "
                              L"st_obj_key\nINNER JOIN (";
    // Put after the join condition, and left out when no source table is given, as the second
    // check in the loop shows.
    const std::wstring narrowed = L"\nWHERE UPPER(sc_src_table) = UPPER('T_SRC')";
    // The value must end at a character that is no letter or digit, or at
    // the end of the text: sbtype=5 is not sbtype=50.
    const std::pair<int32_t, std::wstring> expected[] = {
        {DatabaseType::SqlServer,
         L"SELECT 'merge' value_option UNION ALL SELECT '5' value_option) filter\nON LOWER(CAST(st_gen_spec AS "
         L"VARCHAR(4000))) + ' ' LIKE ('%sbtype=' + filter.value_option + '[^0-9a-z]%')"},
        {DatabaseType::Db2,
         L"SELECT 'merge' value_option FROM sysibm.sysdummy1 UNION ALL SELECT '5' value_option FROM sysibm.sysdummy1) "
         L"filter\nON REGEXP_LIKE(LOWER(st_gen_spec), 'sbtype=' || filter.value_option || '([^0-9a-z]|$)')"},
        {DatabaseType::Oracle,
         L"SELECT 'merge' value_option FROM dual UNION ALL SELECT '5' value_option FROM dual) filter\nON "
         L"REGEXP_LIKE(LOWER(st_gen_spec), 'sbtype=' || filter.value_option || '([^0-9a-z]|$)')"},
        {DatabaseType::Teradata,
         L"SELECT COALESCE(value1, value2) value_option FROM (SELECT 'merge' value1) filter1 FULL JOIN (SELECT '2' "
         L"value2) filter2 ON 1=0) filter\nON REGEXP_INSTR(LOWER(CAST(st_gen_spec AS VARCHAR(4000))), 'sbtype=' || "
         L"filter.value_option || '([^0-9a-z]|$)') > 0"},
    };
    // SQL Server's LIKE has no sign for the end of the text, so a blank is added first: "sbtype=5"
    // becomes "sbtype=5 " and matches, while in "sbtype=50" the 0 after the 5 is a digit and
    // fails. The regular expressions accept the end itself through $. On Teradata a full join on
    // 1=0 matches nothing, so its two one-row sides come out as two rows, and COALESCE picks the
    // value that is not NULL. Its second value is '2' where the others have '5'.
    for (const auto& [type, filter] : expected) {
        SCOPED_TRACE(type);
        // Gives back a build step that holds its own copy of the table name, so the two checks
        // below can differ in that name alone.
        auto merge = [](const std::wstring& table) {
            return [table](IGetDerivedKeyAndColumn& t) { return t.BuildMergeStageTablesQuery(table); };
        };
        EXPECT_EQ(Built<IGetDerivedKeyAndColumn>(type, QX_CREATE(GetDerivedKeyAndColumn), merge(L"T_SRC")),
                  head + filter + narrowed);
        EXPECT_EQ(Built<IGetDerivedKeyAndColumn>(type, QX_CREATE(GetDerivedKeyAndColumn), merge(L"")), head + filter);
        // The column query uses the table query as a subselect, so both agree on which stage
        // tables count. A merge column has the name of its source, hence sc_col_name stands for
        // the result column and the source column alike.
        EXPECT_EQ(Built<IGetDerivedKeyAndColumn>(
                      type, QX_CREATE(GetDerivedKeyAndColumn),
                      [](IGetDerivedKeyAndColumn& t) { return t.BuildMergeStageColumnsQuery(L"T_SRC", L"C1"); }),
                  L"SELECT sc_obj_key obj_key, sc_col_name col_name, CAST(NULL AS INTEGER) source_key, CAST(NULL AS "
                  L"VARCHAR(64)) source_name, sc_src_table src_table, sc_col_name src_column FROM "
                  L"meta.qx_stage_col\nWHERE sc_obj_key IN (\n" +
                      head + filter + narrowed + L"\n)\nAND UPPER(sc_col_name) = UPPER('C1')");
    }
}

// Runs the whole union once and checks its two ends, one inner piece, the number of pieces and one
// exception, since the pieces have tests of their own. Oracle is chosen for its NVL and its lack
// of a terminator.
TEST(LineageGolden, GetDerivedKeyAndColumnStatement)
{
    RecordingFactory factory(DatabaseType::Oracle);
    auto statement = std::make_shared<RecordingStatement>();
    // The numbers are the connection key 1, the group key -1 and the project key 0. In the tail -1
    // acts as a real filter, as (-1 = 0) is false, whereas 0 makes its condition true for each
    // row.
    factory.CreateGetDerivedKeyAndColumn(statement)->GetBySourceColumn(L"T_SRC", L"C1", 1, -1, 0);
    ASSERT_EQ(statement->executed.size(), 1u);
    const std::wstring& sql = statement->executed.front();

    // The load piece opens the union and takes the connection key 1 in place of the -3 used above.
    // The outer select adds key, type and name of the object that owns the derived column.
    const std::wstring head =
        L"SELECT DISTINCT oo_obj_key obj_key, oo_type_key obj_type, oo_name table_name, "
        L"col_name, source_key, source_name, src_table, src_column FROM meta.qx_obj_object\nJOIN\n"
        L"(\n" +
        LoadPiece(L"NVL", L"'T_SRC'", L"1");
    // The name comparison drops an object that is its own source. It sits outside the union, so it
    // applies to the rows of each piece.
    const std::wstring tail = L"\n) all_columns ON oo_obj_key = obj_key\nLEFT JOIN meta.qx_obj_pro_map ON oo_obj_key = "
                              L"opm_obj_key\nLEFT JOIN meta.qx_pro_gro_map ON opm_project_key = pgm_project_key\nWHERE "
                              L"UPPER(oo_name) <> UPPER(src_table)\nAND (pgm_group_key = -1 OR -1 = 0)\nAND "
                              L"(opm_project_key = 0 OR 0 = 0)";
    EXPECT_EQ(sql.substr(0, head.size()), head);
    // Stops the test here if the text is too short: the unsigned subtraction below would wrap
    // round and substr would throw instead of giving a readable failure.
    ASSERT_GE(sql.size(), tail.size());
    EXPECT_EQ(sql.substr(sql.size() - tail.size()), tail) << "and no terminator on Oracle";
    // The separators on both sides prove that the dimension piece is complete and stands neither
    // first nor last.
    EXPECT_NE(sql.find(L"\n\nUNION ALL\n" + kDerivedDimensionPiece + L"\n\nUNION ALL\n"), std::wstring::npos);

    // Counts the joints and not the pieces: 19 separators stand between 20 pieces. Searching on
    // from at + 1 cannot count the same joint twice.
    size_t separators = 0;
    for (size_t at = sql.find(L"\n\nUNION ALL\n"); at != std::wstring::npos; at = sql.find(L"\n\nUNION ALL\n", at + 1))
        ++separators;
    EXPECT_EQ(separators, 19u) << "twenty pieces";
    // The plain piece for export columns must be there, recognised by the WHERE right after the
    // table. The piece with the join to the mappings must not be, and npos is the passing answer
    // for that.
    EXPECT_NE(sql.find(L"FROM meta.qx_export_col\nWHERE"), std::wstring::npos);
    EXPECT_EQ(sql.find(L"FROM meta.qx_export_col\nJOIN meta.qx_source_mapping_tab"), std::wstring::npos)
        << "exports have no source mappings";
}

// Seven kinds of table give their key, update key and settings under common names, so one search
// covers them all. In auto\_add the underscore is escaped, or LIKE would take it for any character
// and find "autoXadd". Group 12 is tested as 12, and project -1 as well, since just 0 lifts the
// filter. The update procedure is joined from the left, so a table without one still appears, with
// a NULL name.
TEST(LineageGolden, CollectAutoAddJoins)
{
    ExpectGoldenTexts<ICollectAutoAddJoins>(
        QX_CREATE(CollectAutoAddJoins),
        {{"GetAutoAddTables",
          kEveryDatabase,
          [](ICollectAutoAddJoins& t) { t.GetAutoAddTables(12, -1); },
          {L"SELECT obj_objects.oo_obj_key obj_key, obj_objects.oo_type_key obj_type, obj_objects.oo_name obj_name, "
           L"gen_spec, update_objects.oo_name update_name FROM meta.qx_obj_object obj_objects JOIN (\nSELECT "
           L"st_obj_key AS xkey, st_update_key update_key, st_gen_spec AS gen_spec FROM meta.qx_stage_tab \nUNION ALL "
           L"\nSELECT at_obj_key AS xkey, at_update_key update_key, at_gen_spec AS gen_spec FROM meta.qx_agg_tab "
           L"\nUNION ALL \nSELECT dt_obj_key AS xkey, dt_update_key update_key, dt_gen_spec AS gen_spec FROM "
           L"meta.qx_dim_tab \nUNION ALL \nSELECT ft_obj_key AS xkey, ft_update_key update_key, ft_gen_spec AS "
           L"gen_spec "
           L"FROM meta.qx_fact_tab \nUNION ALL \nSELECT nt_obj_key AS xkey, nt_update_key update_key, nt_gen_spec AS "
           L"gen_spec FROM meta.qx_normal_tab \nUNION ALL \nSELECT ot_obj_key AS xkey, ot_update_key update_key, "
           L"ot_gen_spec AS gen_spec FROM meta.qx_ods_tab \nUNION ALL \nSELECT vt_obj_key AS xkey, vt_update_key "
           L"update_key, vt_gen_spec AS gen_spec FROM meta.qx_view_tab \n) pair ON obj_objects.oo_obj_key = xkey "
           L"\nLEFT JOIN meta.qx_obj_pro_map ON obj_objects.oo_obj_key = opm_obj_key \nLEFT JOIN meta.qx_pro_gro_map "
           L"ON "
           L"opm_project_key = pgm_project_key\nLEFT JOIN meta.qx_obj_object update_objects ON "
           L"update_objects.oo_obj_key = update_key\nWHERE (gen_spec LIKE '%autoadd%' OR gen_spec LIKE '%auto\\_add%' "
           L"ESCAPE '\\')\nAND (pgm_group_key = 12 OR 12 = 0)\nAND (opm_project_key = -1 OR -1 = 0)"}}});
}

// Sources outside the repository come from load tables or from retro tables. The arguments are the
// object key, the object type and the connection key to leave out; an object key of 0 asks for all
// objects of the type.
TEST(LineageGolden, GetExternalTableSources)
{
    // Ends with WHERE because a filter follows in each case: the object key when one is given, and
    // otherwise the test for a source table directly.
    const std::wstring load =
        L"SELECT DISTINCT lc_src_table ext_name, lt_type load_type, lt_file_path file_path, lt_file_name file_name, "
        L"lt_source_schema source_schema, lt_script_key script_key, oo_name script_name, dc_type con_type, "
        L"dc_database_id db_id, dc_odbc_source odbc_source, dc_name con_name, dc_dblink_id dblink_id, lc_obj_key "
        L"derived_obj_key\nFROM meta.qx_load_tab\nJOIN meta.qx_load_col ON lc_obj_key = lt_obj_key\nLEFT JOIN "
        L"meta.qx_dbc_connect ON dc_obj_key = lt_connect_key\nLEFT JOIN meta.qx_obj_object ON lt_script_key = "
        L"oo_obj_key\nWHERE ";
    // Has the same 13 result columns in the same order as the load text, so one row type can read
    // both. Retro tables have no load type, file or script, so those places hold typed NULLs and a
    // script key of 0.
    const std::wstring retro =
        L"SELECT DISTINCT rc_src_table ext_name, CAST(NULL AS CHAR) load_type, CAST(NULL AS CHAR) file_path, CAST(NULL "
        L"AS CHAR) file_name, rt_source_schema source_schema, 0 script_key, CAST(NULL AS CHAR) script_name, dc_type "
        L"con_type, dc_database_id db_id, dc_odbc_source odbc_source, dc_name con_name, dc_dblink_id dblink_id, "
        L"rc_obj_key derived_obj_key\nFROM meta.qx_retro_tab\nJOIN meta.qx_retro_col ON rc_obj_key = rt_obj_key\nLEFT "
        L"JOIN meta.qx_dbc_connect ON dc_obj_key = rt_source_connect_key\nWHERE ";
    // NOT EXISTS: a target without a connection key must not empty the answer.
    const std::wstring notTargetLoad =
        L"\nAND NOT EXISTS (SELECT 1 FROM meta.qx_dbc_target WHERE dt_connect_key = lt_connect_key)";
    // The same exclusion as for load tables, but a retro table names its connection in a column of
    // its own.
    const std::wstring notTargetRetro =
        L"\nAND NOT EXISTS (SELECT 1 FROM meta.qx_dbc_target WHERE dt_connect_key = rt_source_connect_key)";
    // Oracle treats '' as NULL, so a comparison with <> '' would be unknown for each row and empty
    // the answer; its text therefore tests IS NOT NULL alone, and the others test both. The key -1
    // is written as a number like 3 or 0 and does not lift the exclusion.
    ExpectGoldenTexts<IGetExternalTableSources>(
        QX_CREATE(GetExternalTableSources),
        {
            {"every load table",
             DatabaseType::SqlServer,
             [](IGetExternalTableSources& t) { t.GetSources(0, 8, 3); },
             {load + L"lc_src_table IS NOT NULL AND lc_src_table <> ''\nAND lt_connect_key <>3" + notTargetLoad}},
            {"one load table on Oracle, where the empty text is NULL",
             DatabaseType::Oracle,
             [](IGetExternalTableSources& t) { t.GetSources(9, 8, -1); },
             {load + L"lc_obj_key = 9\nAND lc_src_table IS NOT NULL\nAND lt_connect_key <>-1" + notTargetLoad}},
            {"retro and retro copy",
             DatabaseType::Teradata,
             [](IGetExternalTableSources& t) {
                 // Types 21 and 22 share one text. Both run in the same case, so two equal texts
                 // are expected, in the order of the calls.
                 t.GetSources(4, 21, 0);
                 t.GetSources(4, 22, 0);
             },
             {retro +
                  L"rc_obj_key = 4\nAND rc_src_table IS NOT NULL AND rc_src_table <> ''\nAND rt_source_connect_key "
                  L"<>0" +
                  notTargetRetro,
              retro +
                  L"rc_obj_key = 4\nAND rc_src_table IS NOT NULL AND rc_src_table <> ''\nAND rt_source_connect_key "
                  L"<>0" +
                  notTargetRetro}},
            {"any other type runs nothing",
             DatabaseType::SqlServer,
             [](IGetExternalTableSources& t) {
                 // The error is caught here, inside the call, so that its message can be checked
                 // and the empty list of texts still be compared afterwards.
                 try {
                     t.GetSources(0, 20, 0);
                     ADD_FAILURE() << "no error";
                 } catch (const std::logic_error& error) {
                     EXPECT_STREQ(error.what(), "Invalid object type");
                 }
             },
             {}},
        });
}

// The object type picks the table and the prefix of its columns. The arguments are the object key
// and then the type, and a negative key is passed on as it stands.
TEST(LineageGolden, BasicColumnInfo)
{
    ExpectGoldenTexts<IBasicColumnInfo>(
        QX_CREATE(BasicColumnInfo),
        {
            {"fact and KPI fact",
             kEveryDatabase,
             [](IBasicColumnInfo& t) {
                 // Types 5 and 2 both read the fact columns, so the two texts are equal.
                 t.GetColumns(-5, 5);
                 t.GetColumns(-5, 2);
             },
             {L"SELECT fc_col_name, fc_data_type\nFROM meta.qx_fact_col\nWHERE fc_obj_key = -5\nORDER BY fc_order",
              L"SELECT fc_col_name, fc_data_type\nFROM meta.qx_fact_col\nWHERE fc_obj_key = -5\nORDER BY fc_order"}},
            {"OLAP cube, OLAP dimension and source mapping",
             DatabaseType::SqlServer,
             [](IBasicColumnInfo& t) {
                 // These three do not follow the usual pattern of column names: the OLAP cube
                 // reads its measures, with omm_name and omm_data_type, and the OLAP dimension its
                 // attributes, with oda_att_name and oda_type.
                 t.GetColumns(1, 23);
                 t.GetColumns(1, 24);
                 t.GetColumns(1, 69);
             },
             {L"SELECT omm_name, omm_data_type\nFROM meta.qx_olap_mgp_mea\nWHERE omm_obj_key = 1\nORDER BY omm_order",
              L"SELECT oda_att_name, oda_type\nFROM meta.qx_olap_dim_att\nWHERE oda_obj_key = 1\nORDER BY oda_order",
              L"SELECT smc_col_name, smc_data_type\nFROM meta.qx_source_mapping_col\nWHERE smc_obj_key = 1\nORDER BY "
              L"smc_order"}},
            {"a type without a column table runs nothing",
             DatabaseType::SqlServer,
             [](IBasicColumnInfo& t) {
                 // A cube, type 15, has sources but no columns of its own here, and 0 is no type
                 // at all. Both are refused before any SQL is run.
                 EXPECT_THROW(t.GetColumns(1, 15), std::logic_error);
                 EXPECT_THROW(t.GetColumns(1, 0), std::logic_error);
             },
             {}},
        });
}

// Runs on Teradata, the one repository type for which the factory makes these two tables. After
// the SQL texts it checks the shape of their two wide rows.
TEST(LineageGolden, JoinTables)
{
    // A transformation code that is NULL or empty counts as none.
    const std::wstring noTransformation = L"\nAND COALESCE(jc_transform_code, '') = ''\nAND ";
    // The COALESCE matters most where this is negated. With three NULL flags the expression is
    // false and NOT makes it true, so the column counts as plain. Without it the comparisons would
    // be unknown, NOT would leave them unknown, and the column would be in neither count.
    const std::wstring aggregate = L"(COALESCE(jc_sum_flag, 'N') = 'Y' OR COALESCE(jc_count_flag, 'N') = 'Y' OR "
                                   L"COALESCE(jc_group_flag, 'N') = 'Y')";
    // The update carries the same condition as the plain count, so it sets the group flag on
    // exactly the columns that count finds, and they belong to the aggregate ones from then on.
    // The long column list of GetByColName is taken from the row type instead of being spelled
    // out; the size checks below watch over that list.
    ExpectGoldenTexts<IJoinColTable>(
        QX_CREATE(JoinColTable),
        {
            {"aggregate count",
             DatabaseType::Teradata,
             [](IJoinColTable& t) { t.HasAnyNonTransformationAggregateColumnsByObjKey(3); },
             {L"SELECT COUNT(*)\nFROM meta.qx_join_col\nWHERE jc_obj_key = 3" + noTransformation + aggregate}},
            {"plain count",
             DatabaseType::Teradata,
             [](IJoinColTable& t) { t.HasAnyNonTransformationNonAggregateColumnsByObjKey(3); },
             {L"SELECT COUNT(*)\nFROM meta.qx_join_col\nWHERE jc_obj_key = 3" + noTransformation + L"NOT " +
              aggregate}},
            {"SetGroupFlagOnNonAggregateColumnsByObjKey",
             DatabaseType::Teradata,
             [](IJoinColTable& t) { t.SetGroupFlagOnNonAggregateColumnsByObjKey(3); },
             {L"UPDATE meta.qx_join_col\nSET jc_group_flag = 'Y'\nWHERE jc_obj_key = 3" + noTransformation + L"NOT " +
              aggregate}},
            {"GetByColName",
             DatabaseType::Teradata,
             [](IJoinColTable& t) { t.GetByColName(L"o'k"); },
             {L"SELECT " + SelectColumnList<JoinColTableRow>() +
              L"\nFROM meta.qx_join_col\nWHERE UPPER(jc_col_name) = UPPER('o''k')"}},
            {"GetSourceTablesByObjKey",
             DatabaseType::Teradata,
             [](IJoinColTable& t) { t.GetSourceTablesByObjKey(3); },
             {L"SELECT DISTINCT jc_src_table\nFROM meta.qx_join_col\nWHERE jc_obj_key = 3\n"}},
        });
    ExpectGoldenTexts<IJoinTabTable>(QX_CREATE(JoinTabTable),
                                     {{"UpdateDbTimestampsByObjKey overwrites both stamps",
                                       DatabaseType::Teradata,
                                       [](IJoinTabTable& t) { t.UpdateDbTimestampsByObjKey(3); },
                                       {L"UPDATE meta.qx_join_tab\nSET jt_dbcreated_dt = CURRENT_TIMESTAMP, "
                                        L"jt_dbmodified_dt = CURRENT_TIMESTAMP\nWHERE "
                                        L"jt_obj_key = 3"}}});

    // The row has to be a named object, as the descriptors point to the buffers inside it.
    JoinColTableRow columns;
    EXPECT_EQ(JoinColTableRow::GetColumnDescriptors(columns).size(), 55u);
    JoinTabTableRow table;
    const ColumnDescriptors tableColumns = JoinTabTableRow::GetColumnDescriptors(table);
    // Stops the test when the number is wrong, since the checks below index into the list.
    ASSERT_EQ(tableColumns.size(), 47u);
    // Places count from 0. These two pin the order in the middle of the list, where a column added
    // or lost before them would shift both names.
    EXPECT_EQ(tableColumns[32].columnName, L"jt_attributes") << "between the eighth and ninth documentation column";
    EXPECT_EQ(tableColumns[35].columnName, L"jt_doc_9");
}

// Three lookups in templates and scripts. What matters is the outer join of the first, and in the
// other two how a search text becomes a LIKE pattern.
TEST(LineageGolden, TemplateAndScriptUsageJoins)
{
    // The user is joined from the left, so a template whose user key has no user still gives its
    // row, with a NULL name.
    ExpectGoldenTexts<IIsTemplateLockedForEditJoin>(
        QX_CREATE(IsTemplateLockedForEditJoin),
        {{"GetLockingUser",
          kEveryDatabase,
          [](IIsTemplateLockedForEditJoin& t) { t.GetLockingUser(4); },
          {L"SELECT th_user_key, ua_name\nFROM meta.qx_tem_header\nLEFT OUTER JOIN meta.qx_user_adm ON th_user_key = "
           L"ua_user_key\nWHERE th_obj_key = 4"}}});
    // DISTINCT is needed because a script is joined once for each of its lines and several may
    // match. The text stops inside LOWER( so that each case adds its own pattern.
    const std::wstring scripts = L"SELECT DISTINCT oo_name, oo_obj_key, sh_updated \nFROM meta.qx_obj_object oo \nJOIN "
                                 L"meta.qx_scr_line sl  \nON sl.sl_obj_key = oo.oo_obj_key \nJOIN meta.qx_scr_header "
                                 L"sh  \nON sh.sh_obj_key = oo.oo_obj_key \nWHERE LOWER(sl_line) LIKE LOWER(";
    // Wildcards and quotes in the search texts are taken literally.
    ExpectGoldenTexts<IListScriptsContainingObjectJoin>(
        QX_CREATE(ListScriptsContainingObjectJoin),
        {
            {"no exclusions",
             kEveryDatabase,
             [](IListScriptsContainingObjectJoin& t) { t.ListByLineText(L"dim_cust", {}); },
             {scripts + L"'%dim\\_cust%') ESCAPE '\\'"}},
            {"two exclusions in order",
             DatabaseType::Oracle,
             [](IListScriptsContainingObjectJoin& t) {
                 // An empty search text becomes '%%', which matches a line of any content. The
                 // first exclusion x'% has its quote doubled for the literal and its percent sign
                 // escaped for LIKE, giving '%x''\%%' with the wrapping signs. The brackets of the
                 // second stay as they are on Oracle; the case for SQL Server shows the opening
                 // one escaped.
                 t.ListByLineText(L"", {L"x'%", L"[y]"});
             },
             {scripts +
              L"'%%') ESCAPE '\\'\nAND LOWER(sl_line) NOT LIKE LOWER('%x''\\%%') ESCAPE '\\'\nAND "
              L"LOWER(sl_line) NOT LIKE LOWER('%[y]%') ESCAPE '\\'"}},
            {"a bracket is a wildcard on SQL Server",
             DatabaseType::SqlServer,
             [](IListScriptsContainingObjectJoin& t) { t.ListByLineText(L"[y]", {}); },
             {scripts + L"'%\\[y]%') ESCAPE '\\'"}},
        });
    // The text it's_100% passes through both steps: the quote is doubled, the underscore and
    // percent sign get a backslash, and a percent sign is put on either side. The lines come back
    // in the order of the script.
    ExpectGoldenTexts<IGetScriptLineContainingObjectJoin>(
        QX_CREATE(GetScriptLineContainingObjectJoin),
        {{"GetLinesContaining",
          kEveryDatabase,
          [](IGetScriptLineContainingObjectJoin& t) { t.GetLinesContaining(L"it's_100%", 6); },
          {L"SELECT sl_line \nFROM meta.qx_scr_line \nWHERE sl_obj_key = 6 AND LOWER(sl_line) LIKE "
           L"LOWER('%it''s\\_100\\%%') ESCAPE '\\' ORDER BY sl_line_no"}}});
}

// The deprecated kinds depend on the database: three of them report stage objects alone, and
// Teradata adds dimensions and views.
TEST(LineageGolden, FindDeprecatedObjectUsageJoin)
{
    // The comparison ignores case but the stored letter is selected, so a 'p' in the table is
    // returned as 'p'. The 7 is the object type, written into the text as a constant since each
    // select reads one kind of table.
    const std::wstring stage = L"SELECT DISTINCT 7 ObjType, st_type_ind SubType\nFROM meta.qx_stage_tab\nWHERE "
                               L"UPPER(st_type_ind) = 'P'\n";
    // Goes through the three types one by one, because the fourth, Teradata, has a text of its own
    // below.
    for (int32_t type : {DatabaseType::SqlServer, DatabaseType::Db2, DatabaseType::Oracle}) {
        ExpectGoldenTexts<IFindDeprecatedObjectUsageJoin>(
            QX_CREATE(FindDeprecatedObjectUsageJoin),
            {{"stage objects only",
              type,
              [](IFindDeprecatedObjectUsageJoin& t) { t.ListDeprecatedTypesInUse(); },
              {stage + L"ORDER BY 1, 2"}}});
    }
    // ORDER BY names places and not columns, as it sorts the whole union. Rows come by type and
    // then by letter, so dimensions, type 6, precede stage objects, type 7, although their select
    // stands second. Views need two selects, for 'M' and for 'D'.
    ExpectGoldenTexts<IFindDeprecatedObjectUsageJoin>(
        QX_CREATE(FindDeprecatedObjectUsageJoin),
        {{"Teradata: dimensions and views as well",
          DatabaseType::Teradata,
          [](IFindDeprecatedObjectUsageJoin& t) { t.ListDeprecatedTypesInUse(); },
          {stage +
           L"UNION ALL\nSELECT DISTINCT 6 ObjType, dt_type_ind SubType\nFROM meta.qx_dim_tab\nWHERE UPPER(dt_type_ind) "
           L"= 'M'\nUNION ALL\nSELECT DISTINCT 18 ObjType, vt_type_ind SubType\nFROM meta.qx_view_tab\nWHERE "
           L"UPPER(vt_type_ind) = 'M'\nUNION ALL\nSELECT DISTINCT 18 ObjType, vt_type_ind SubType\nFROM "
           L"meta.qx_view_tab\nWHERE UPPER(vt_type_ind) = 'D'\nORDER BY 1, 2"}}});
}

// Covers one write and the reads that share its parent table. The write is the delicate part, as
// it inserts from a select and not from plain values.
TEST(LineageGolden, SourceMappingParentJoin)
{
    // Begins after the word SELECT, so that the search by source column can put DISTINCT in front
    // while the other reads do not.
    const std::wstring frame = L"smt_source_mapping_key, smt_parent_obj_key, smt_table_name, oo_type_key, "
                               L"oo_name\nFROM meta.qx_source_mapping_tab\nJOIN meta.qx_obj_object\n  ON "
                               L"smt_parent_obj_key = oo_obj_key\n";
    // AddParentColumn(11, 5, 70, ...) inserts one row for each mapping of parent 5. If it has
    // mappings 11 and 12, the row for 11 gets the table and column, and the row for 12 gets two
    // empty texts, both for column 70. EXISTS guards the whole: when 11 is not a mapping of 5,
    // nothing is inserted. In ListBySourceColumn the join can meet several columns of one mapping,
    // hence the DISTINCT.
    ExpectGoldenTexts<ISourceMappingParentJoin>(
        QX_CREATE(SourceMappingParentJoin),
        {
            {"AddParentColumn inserts only when the mapping is the parent's",
             kEveryDatabase,
             [](ISourceMappingParentJoin& t) { t.AddParentColumn(11, 5, 70, L"SRC'T", L"COL"); },
             {L"INSERT INTO meta.qx_source_mapping_col (smc_source_mapping_key, smc_parent_col_key, smc_src_table, "
              L"smc_src_column)\nSELECT smt_source_mapping_key, 70,\n    CASE smt_source_mapping_key\n        WHEN 11 "
              L"THEN 'SRC''T' ELSE ''\n    END,\n    CASE smt_source_mapping_key\n        WHEN 11 THEN 'COL' ELSE ''\n "
              L"   END\nFROM meta.qx_source_mapping_tab\nWHERE smt_parent_obj_key = 5\nAND EXISTS (SELECT 1 FROM "
              L"meta.qx_source_mapping_tab parent_mapping\nWHERE parent_mapping.smt_source_mapping_key = 11 AND "
              L"parent_mapping.smt_parent_obj_key = 5)"}},
            {"reads",
             kEveryDatabase,
             [](ISourceMappingParentJoin& t) {
                 // Four reads that differ in their condition alone. The short name can be searched
                 // although it is not among the selected columns; quotes are doubled in both name
                 // searches.
                 t.GetBySourceMappingKey(11);
                 t.GetByTableName(L"o'm");
                 t.GetByShortName(L"s'm");
                 t.GetByParentObjectKey(-5);
             },
             {L"SELECT " + frame + L"WHERE smt_source_mapping_key = 11",
              L"SELECT " + frame + L"WHERE smt_table_name = 'o''m'",
              L"SELECT " + frame + L"WHERE smt_short_name = 's''m'",
              L"SELECT " + frame + L"WHERE smt_parent_obj_key = -5"}},
            {"ListBySourceColumn",
             kEveryDatabase,
             [](ISourceMappingParentJoin& t) { t.ListBySourceColumn(L"t'1", L"c"); },
             {L"SELECT DISTINCT " + frame +
              L"JOIN meta.qx_source_mapping_col\n  ON smc_source_mapping_key = smt_source_mapping_key\nWHERE "
              L"UPPER(smc_src_table) = UPPER('t''1') AND UPPER(smc_src_column) = UPPER('c')"}},
        });
}

// The update key and the build key may each belong to a procedure or a script, so both are looked
// up and there are four groups of name, template and modified flag. A missing update stamp gives
// 'N'. Equal stamps give 'Y' for a procedure, which compares with <=, and 'N' for a script, which
// compares with <. The order has to stay, as the columns are read by place.
const std::wstring kListColumns =
    L"smt_parent_obj_key, oo_name, oo_type_key, smt_source_mapping_key, smt_table_name, oo_target_key, dt_name, "
    L"smt_update_key, up.ph_name, upt.th_name, (CASE WHEN up.ph_updated IS NULL THEN 'N' WHEN up.ph_created <= "
    L"up.ph_updated THEN 'Y' ELSE 'N' END) up_modified, us.sh_name, ust.th_name, (CASE WHEN us.sh_updated IS NULL THEN "
    L"'N' WHEN us.sh_created < us.sh_updated THEN 'Y' ELSE 'N' END) us_modified, smt_build_key, bp.ph_name, "
    L"bpt.th_name, (CASE WHEN bp.ph_updated IS NULL THEN 'N' WHEN bp.ph_created <= bp.ph_updated THEN 'Y' ELSE 'N' "
    L"END) bp_modified, bs.sh_name, bst.th_name, (CASE WHEN bs.sh_updated IS NULL THEN 'N' WHEN bs.sh_created < "
    L"bs.sh_updated THEN 'Y' ELSE 'N' END) bs_modified";

// The argument goes in front of the aliases that tell the repeated tables apart: "AS " with its
// blank, or nothing on Oracle, which does not accept AS before a table alias. Update procedure and
// script share the update template key, and the two build aliases share the custom template key.
// The joins are outer from the attributes on, so a mapping without procedure, script or template
// is still listed.
std::wstring ListJoins(const std::wstring& as)
{
    return L"SELECT DISTINCT " + kListColumns +
        L"\nFROM meta.qx_obj_object\nJOIN meta.qx_source_mapping_tab\n  ON smt_parent_obj_key = oo_obj_key\nLEFT JOIN "
        L"meta.qx_source_mapping_att\n  ON sma_source_mapping_key = smt_source_mapping_key\nLEFT JOIN "
        L"meta.qx_dbc_target\n  ON dt_target_key = oo_target_key\nLEFT JOIN meta.qx_pro_header " +
        as + L"up\n  ON up.ph_obj_key = smt_update_key\nLEFT JOIN meta.qx_tem_header " + as +
        L"upt\n  ON upt.th_obj_key = sma_update_template_key\nLEFT JOIN meta.qx_scr_header " + as +
        L"us\n  ON us.sh_obj_key = smt_update_key\nLEFT JOIN meta.qx_tem_header " + as +
        L"ust\n  ON ust.th_obj_key = sma_update_template_key\nLEFT JOIN meta.qx_pro_header " + as +
        L"bp\n  ON bp.ph_obj_key = smt_build_key\nLEFT JOIN meta.qx_tem_header " + as +
        L"bpt\n  ON bpt.th_obj_key = sma_custom_template_key\nLEFT JOIN meta.qx_scr_header " + as +
        L"bs\n  ON bs.sh_obj_key = smt_build_key\nLEFT JOIN meta.qx_tem_header " + as +
        L"bst\n  ON bst.th_obj_key = sma_custom_template_key\n";
}

// The arguments are the object type, the group key and then the project key, so (5, 3, 12) filters
// on group 3 and project 12. Filters bring in just the joins they need, and the first one opens
// with WHERE and the later ones with AND.
TEST(LineageGolden, SourceMappingListJoin)
{
    const std::wstring projectJoin = L"LEFT JOIN meta.qx_obj_pro_map\n  ON opm_obj_key = oo_obj_key\n";
    // Works only after the project join, whose column it uses. A group alone therefore adds both
    // joins, and a project alone adds just the first.
    const std::wstring groupJoin = L"LEFT JOIN meta.qx_pro_gro_map\n  ON pgm_project_key = opm_project_key\n";
    const std::wstring order = L"ORDER BY oo_type_key, smt_table_name";
    // Zero and negative keys are not treated alike: -1 for group and project means no filter, as
    // the Oracle case shows, but an object type of -1 is compared like a real one. The sort order
    // closes each text, with or without a filter.
    ExpectGoldenTexts<ISourceMappingListJoin>(
        QX_CREATE(SourceMappingListJoin),
        {
            {"no filter",
             DatabaseType::SqlServer,
             [](ISourceMappingListJoin& t) { t.ListSourceMappings(0, 0, 0); },
             {ListJoins(L"AS ") + order}},
            {"no filter on Oracle: aliases without AS",
             DatabaseType::Oracle,
             [](ISourceMappingListJoin& t) { t.ListSourceMappings(0, -1, -1); },
             {ListJoins(L"") + order}},
            {"all three",
             DatabaseType::Db2,
             [](ISourceMappingListJoin& t) { t.ListSourceMappings(5, 3, 12); },
             {ListJoins(L"AS ") + projectJoin + groupJoin +
              L"WHERE oo_type_key = 5\n  AND opm_project_key = 12\n  AND pgm_group_key = 3\n" + order}},
            {"object type -1 and a project",
             DatabaseType::Teradata,
             [](ISourceMappingListJoin& t) { t.ListSourceMappings(-1, 0, 12); },
             {ListJoins(L"AS ") + projectJoin + L"WHERE oo_type_key = -1\n  AND opm_project_key = 12\n" + order}},
            {"a group alone",
             DatabaseType::Teradata,
             [](ISourceMappingListJoin& t) { t.ListSourceMappings(0, 3, 0); },
             {ListJoins(L"AS ") + projectJoin + groupJoin + L"WHERE pgm_group_key = 3\n" + order}},
        });
}

// Two ways to list the mapped columns of a table: by table name, prefix and mapping key as given,
// or by object type and mapping name. The first builds its SQL from names handed in, which is why
// those are checked.
TEST(LineageGolden, SourceMappingWithParentColJoin)
{
    // Shared by both queries after the four columns of the table itself. The source object's type
    // leads the list and comes from an outer join, so a source name with no object in the
    // repository still gives a row, with a NULL type.
    const std::wstring mappingColumns =
        L"oo_type_key, smc_source_mapping_key, smc_parent_col_key, smc_src_table, smc_src_column, smc_transform_type, "
        L"smc_transform_model, smc_transform_code, smc_join_flag, smc_src_strategy, smc_pre_join_source, "
        L"smc_attributes, smc_doc_1, smc_doc_2, smc_doc_3, smc_doc_4, smc_doc_5, smc_doc_6, smc_doc_7, smc_doc_8, "
        L"smc_doc_9, smc_doc_10, smc_doc_11, smc_doc_12, smc_doc_13, smc_doc_14, smc_doc_15, smc_doc_16";
    // The prefix dc is put before each column of the given table, from dc_col_name to dc_order.
    // Type 7 resolves to the stage columns with sc, the same table and prefix that can be passed
    // to the first query by hand. The mapping name is compared without regard to case and has its
    // quote doubled.
    ExpectGoldenTexts<ISourceMappingWithParentColJoin>(
        QX_CREATE(SourceMappingWithParentColJoin),
        {
            {"ListColumnMappings",
             kEveryDatabase,
             [](ISourceMappingWithParentColJoin& t) { t.ListColumnMappings(L"qx_dim_col", L"dc", 9); },
             {L"SELECT dc_col_name, dc_col_key, dc_display_name, dc_data_type, " + mappingColumns +
              L"\nFROM meta.qx_dim_col\nLEFT OUTER JOIN meta.qx_source_mapping_col\nON dc_col_key = "
              L"smc_parent_col_key\nLEFT OUTER JOIN meta.qx_obj_object\nON oo_name = smc_src_table\nWHERE "
              L"smc_source_mapping_key = 9\nORDER BY dc_order"}},
            {"ListColumnMappingsByTableName",
             kEveryDatabase,
             [](ISourceMappingWithParentColJoin& t) { t.ListColumnMappingsByTableName(7, L"o'src"); },
             {L"SELECT sc_col_name, sc_col_key, sc_display_name, sc_data_type, " + mappingColumns +
              L"\nFROM meta.qx_stage_col\nJOIN meta.qx_source_mapping_col\nON sc_col_key = smc_parent_col_key\nJOIN "
              L"meta.qx_source_mapping_tab\nON smt_source_mapping_key = smc_source_mapping_key\nLEFT OUTER JOIN "
              L"meta.qx_obj_object\nON oo_name = smc_src_table\nWHERE UPPER(smt_table_name) = UPPER('o''src')\nORDER "
              L"BY "
              L"sc_order"}},
            {"names that are not plain, and types without a column table, run nothing",
             DatabaseType::SqlServer,
             [](ISourceMappingWithParentColJoin& t) {
                 // Spoils the table name first and the prefix second. Both are written into the
                 // SQL without quotes, so a blank, comma or operator in them would change the
                 // statement; they are refused before it runs.
                 EXPECT_THROW(t.ListColumnMappings(L"qx_dim_col x, other", L"dc", 9), std::invalid_argument);
                 EXPECT_THROW(t.ListColumnMappings(L"qx_dim_col", L"dc_col_key = 1 OR dc", 9), std::invalid_argument);
                 try {
                     // A cube has no column table to join, so type 15 ends in an error that names
                     // the lookup, and the empty list shows that no SQL was run.
                     t.ListColumnMappingsByTableName(15, L"m");
                     ADD_FAILURE() << "no error";
                 } catch (const std::logic_error& error) {
                     EXPECT_STREQ(error.what(), "Unknown object type in GetMetaColTableNameAndColumnPrefix()");
                 }
             },
             {}},
        });
}

}  // namespace
}  // namespace Quorix::Dao::Testing
