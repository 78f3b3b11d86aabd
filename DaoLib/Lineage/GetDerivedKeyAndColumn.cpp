/*
 * Finds the columns derived from a given source table and column, across load, stage, dimension,
 * fact and other tables, OLAP objects and source mappings. Each kind of place has a method that
 * builds one SELECT of the same six columns; BuildDerivedColumnsQuery chains them with UNION ALL
 * and joins the result to objects, projects and groups. The classes for each database replace only
 * the pieces whose SQL differs. An empty table name lifts the source filter, and a project or
 * group key of 0 means any.
 */
#include "DaoLib/Lineage/GetDerivedKeyAndColumn.h"

#include <span>

#include "common/MetaTableNames.h"
#include "common/ObjectTypes.h"

namespace Quorix::Dao {
namespace {

// UNION ALL matches columns by position, so every piece must give obj_key, col_name, source_key,
// source_name, src_table and src_column in this order.
constexpr std::wstring_view kUnionAll = L"\n\nUNION ALL\n";

// One metadata column table each: dimension, stage, fact, aggregate, view,
// data store, normal, retro, join index, export.
constexpr int32_t kColumnTableTypes[] = {6, 7, 5, 9, 18, 26, 27, 21, 20, 13};

// The select list of a piece after its key and column name.
constexpr std::wstring_view kNoSourceMapping =
    L"CAST(NULL AS INTEGER) source_key, CAST(NULL AS VARCHAR(64)) source_name, ";

// "\nWHERE|AND UPPER(tableColumn) = UPPER('t')\nAND UPPER(columnColumn) =
// UPPER('c')", or nothing when the table name is empty.
std::wstring SourceCondition(std::wstring_view lead, std::wstring_view tableColumn, std::wstring_view columnColumn,
                             const std::wstring& tableName, const std::wstring& columnName)
{
    // The table name decides alone: with it empty, a column name that was passed is ignored too.
    if (tableName.empty())
        return L"";
    return std::wstring(lead) + UpperEquals(tableColumn, tableName) + L"\nAND " + UpperEquals(columnColumn, columnName);
}

// A linear search of a short list; a type not found there gets no source mapping piece.
bool IsSourceMapped(int32_t objectType)
{
    for (int32_t type : GetSourceMappedObjectTypes()) {
        if (type == objectType)
            return true;
    }
    return false;
}

}  // namespace

RowSet<GetDerivedKeyAndColumnRow> GetDerivedKeyAndColumn::GetBySourceColumn(const std::wstring& tableName,
                                                                            const std::wstring& columnName,
                                                                            int32_t dwConnectionKey, int32_t groupKey,
                                                                            int32_t projectKey)
{
    // The query arrives as finished text, so it goes to the free SelectRows together with the
    // statement.
    return Dao::SelectRows<GetDerivedKeyAndColumnRow>(
        Statement(), BuildDerivedColumnsQuery(tableName, columnName, dwConnectionKey, groupKey, projectKey));
}

std::wstring GetDerivedKeyAndColumn::BuildDerivedColumnsQuery(const std::wstring& tableName,
                                                              const std::wstring& columnName, int32_t dwConnectionKey,
                                                              int32_t groupKey, int32_t projectKey)
{
    // The load piece stands first, and in a union the first SELECT names the result columns that
    // the outer query refers to.
    std::wstring all = BuildLoadColumnsQuery(tableName, columnName, dwConnectionKey);
    // Merge stages get a piece of their own because their source column is taken from the column's
    // own name. The general stage piece below still runs for them.
    all.append(kUnionAll).append(BuildMergeStageColumnsQuery(tableName, columnName));
    for (int32_t type : kColumnTableTypes)
        all.append(kUnionAll).append(BuildObjectColumnsQuery(tableName, columnName, type));
    // A second pass over the same types, since a column can have a direct source and also sources
    // in mappings. Types without mappings are skipped.
    for (int32_t type : kColumnTableTypes) {
        if (IsSourceMapped(type))
            all.append(kUnionAll).append(BuildSourceMappingColumnsQuery(tableName, columnName, type));
    }
    all.append(kUnionAll).append(BuildOlapMeasuresQuery(tableName, columnName));
    all.append(kUnionAll).append(BuildOlapAttributeSourcesQuery(tableName, columnName));

    // DISTINCT is needed because the project and group joins repeat a row for each pairing: an
    // object in three projects would come three times. The name test drops columns sourced from
    // their own table, and also rows whose src_table is NULL, as that comparison is not true. Left
    // joins keep objects without a project while both keys are 0. Finish is called here only, on
    // the whole statement; the pieces use Text so that they can be nested.
    return (Sql() << L"SELECT DISTINCT oo_obj_key obj_key, oo_type_key obj_type, oo_name table_name, col_name, "
                     L"source_key, source_name, src_table, src_column FROM "
                  << Table(L"qx_obj_object") << L"\nJOIN\n(\n"
                  << all << L"\n) all_columns ON oo_obj_key = obj_key\nLEFT JOIN " << Table(L"qx_obj_pro_map")
                  << L" ON oo_obj_key = opm_obj_key\nLEFT JOIN " << Table(L"qx_pro_gro_map")
                  << L" ON opm_project_key = pgm_project_key\nWHERE UPPER(oo_name) <> UPPER(src_table)\n"
                  << L"AND (pgm_group_key = " << groupKey << L" OR " << groupKey << L" = 0)\n"
                  << L"AND (opm_project_key = " << projectKey << L" OR " << projectKey << L" = 0)")
        .Finish();
}

std::wstring GetDerivedKeyAndColumn::BuildLoadColumnsQuery(const std::wstring& tableName,
                                                           const std::wstring& columnName, int32_t dwConnectionKey)
{
    return LoadColumnsQuery(L"COALESCE", tableName, columnName, dwConnectionKey);
}

// The function name is a parameter so that a database can put its own in place of COALESCE while
// sharing the rest.
std::wstring GetDerivedKeyAndColumn::LoadColumnsQuery(std::wstring_view coalesce, const std::wstring& tableName,
                                                      const std::wstring& columnName, int32_t dwConnectionKey) const
{
    // The condition ends in AND because a fixed condition always follows it; when empty, the WHERE
    // runs straight into that one.
    const std::wstring condition = tableName.empty() ? L""
                                                     : L" " + UpperEquals(L"lc_src_table", tableName) + L"\nAND " +
            UpperEquals(L"lc_src_column", columnName) + L"\nAND";
    // Load columns name their source by text, so the connection has to confirm it. The source's
    // target gives the connection; if the source is no known object or has no target,
    // dt_connect_key is NULL and dwConnectionKey steps in. With NULL and 4, only load tables on
    // connection 4 remain. The NOT IN leaves out load tables that bear the name of their own
    // source.
    return (Sql() << L"SELECT lc_obj_key obj_key, lc_col_name col_name, " << kNoSourceMapping
                  << L"lc_src_table src_table, lc_src_column src_column FROM " << Table(L"qx_load_col") << L"\nJOIN "
                  << Table(L"qx_load_tab") << L" ON lc_obj_key = lt_obj_key\nLEFT JOIN " << Table(L"qx_obj_object")
                  << L" ON UPPER(oo_name) = UPPER(lc_src_table)\nLEFT JOIN " << Table(L"qx_dbc_target")
                  << L" ON dt_target_key = oo_target_key\nWHERE" << condition
                  << L" lc_obj_key NOT IN (SELECT oo_obj_key FROM " << Table(L"qx_obj_object")
                  << L" WHERE UPPER(oo_name) = UPPER(lc_src_table))\nAND " << coalesce << L"(dt_connect_key, "
                  << dwConnectionKey << L") = lt_connect_key")
        .Text();
}

// One method serves all the column tables, as they differ only in table name and prefix. There is
// no earlier condition, so the source condition leads with WHERE.
std::wstring GetDerivedKeyAndColumn::BuildObjectColumnsQuery(const std::wstring& tableName,
                                                             const std::wstring& columnName, int32_t objectType)
{
    const std::wstring cp = GetMetaColTableColumnPrefix(objectType);
    return (Sql() << L"SELECT " << cp << L"_obj_key obj_key, " << cp << L"_col_name col_name, " << kNoSourceMapping
                  << cp << L"_src_table src_table, " << cp << L"_src_column src_column FROM "
                  << Table(GetMetaColTableName(objectType))
                  << SourceCondition(L"\nWHERE ", cp + L"_src_table", cp + L"_src_column", tableName, columnName))
        .Text();
}

// Gives the keys of stage tables whose specification holds one of the wanted options. The filter
// is a small table of option values, and specHoldsOption is the join condition that tests the
// specification against each.
std::wstring GetDerivedKeyAndColumn::MergeStageTablesQuery(std::wstring_view filter, std::wstring_view specHoldsOption,
                                                           const std::wstring& tableName) const
{
    return (Sql() << L"SELECT st_obj_key FROM " << Table(L"qx_stage_col") << L"\nJOIN " << Table(L"qx_stage_tab")
                  << L" ON sc_obj_key = st_obj_key\nINNER JOIN (" << filter << L") filter\nON " << specHoldsOption
                  << (tableName.empty() ? L"" : L"\nWHERE " + UpperEquals(L"sc_src_table", tableName)))
        .Text();
}

std::wstring GetDerivedKeyAndColumn::BuildMergeStageColumnsQuery(const std::wstring& tableName,
                                                                 const std::wstring& columnName)
{
    // The two names filter at different levels: the table name picks stage tables inside the IN
    // list, the column name picks columns among theirs. Repeated keys from the inner query do no
    // harm within IN.
    return (Sql() << L"SELECT sc_obj_key obj_key, sc_col_name col_name, " << kNoSourceMapping
                  << L"sc_src_table src_table, sc_col_name src_column FROM " << Table(L"qx_stage_col")
                  << L"\nWHERE sc_obj_key IN (\n"
                  << BuildMergeStageTablesQuery(tableName) << L"\n)"
                  << (tableName.empty() ? L"" : L"\nAND " + UpperEquals(L"sc_col_name", columnName)))
        .Text();
}

std::wstring GetDerivedKeyAndColumn::BuildOlapMeasuresQuery(const std::wstring& tableName,
                                                            const std::wstring& columnName)
{
    // Measure names can be wider than other column names, so the cast brings them to the 64
    // characters of col_name. The source table is stored with the measure group and the source
    // column with the measure, hence the join.
    return (Sql() << L"SELECT omm_obj_key obj_key, CAST(omm_name AS VARCHAR(64)) col_name, " << kNoSourceMapping
                  << L"om_source_table src_table, omm_source_column src_column FROM " << Table(L"qx_olap_mgp") << L", "
                  << Table(L"qx_olap_mgp_mea") << L"\nWHERE om_obj_key = omm_obj_key"
                  << SourceCondition(L"\nAND ", L"om_source_table", L"omm_source_column", tableName, columnName))
        .Text();
}

std::wstring GetDerivedKeyAndColumn::BuildOlapAttributeSourcesQuery(const std::wstring& tableName,
                                                                    const std::wstring& columnName)
{
    // Only the source column that serves as an attribute's name column is matched, through
    // oda_name_column_key.
    return (Sql() << L"SELECT odas_obj_key obj_key, oda_att_name col_name, " << kNoSourceMapping
                  << L"odas_table src_table, odas_column src_column FROM " << Table(L"qx_olap_dim_att_src") << L", "
                  << Table(L"qx_olap_dim_att") << L"\nWHERE odas_src_key = oda_name_column_key"
                  << SourceCondition(L"\nAND ", L"odas_table", L"odas_column", tableName, columnName))
        .Text();
}

// The one piece that fills source_key and source_name, so a result row tells which mapping it came
// from.
std::wstring GetDerivedKeyAndColumn::BuildSourceMappingColumnsQuery(const std::wstring& tableName,
                                                                    const std::wstring& columnName, int32_t objectType)
{
    const std::wstring cp = GetMetaColTableColumnPrefix(objectType);
    // The mapping is tied to the object by its parent key, and its columns to the object's by
    // smc_parent_col_key. Without the second tie each column would pair with every column of the
    // mapping.
    return (Sql() << L"SELECT " << cp << L"_obj_key obj_key, " << cp
                  << L"_col_name col_name, smt_source_mapping_key source_key, smt_table_name source_name, "
                     L"smc_src_table src_table, smc_src_column src_column FROM "
                  << Table(GetMetaColTableName(objectType)) << L"\nJOIN " << Table(L"qx_source_mapping_tab") << L" ON "
                  << cp << L"_obj_key = smt_parent_obj_key\nJOIN " << Table(L"qx_source_mapping_col")
                  << L" ON smt_source_mapping_key = smc_source_mapping_key\nWHERE " << cp
                  << L"_col_key = smc_parent_col_key"
                  << SourceCondition(L"\nAND ", L"smc_src_table", L"smc_src_column", tableName, columnName))
        .Text();
}

std::wstring GetDerivedKeyAndColumnSqlServer::BuildMergeStageTablesQuery(const std::wstring& tableName)
{
    // LIKE has no sign for the end of text, so a space is added to the specification for the last
    // pattern character to match. "sbtype=5" at the very end is found that way, while "sbtype=55"
    // is not, as a digit follows.
    return MergeStageTablesQuery(L"SELECT 'merge' value_option UNION ALL SELECT '5' value_option",
                                 L"LOWER(CAST(st_gen_spec AS VARCHAR(4000))) + ' ' LIKE ('%sbtype=' + "
                                 L"filter.value_option + '[^0-9a-z]%')",
                                 tableName);
}

std::wstring GetDerivedKeyAndColumnDb2::BuildMergeStageTablesQuery(const std::wstring& tableName)
{
    // A regular expression can name the end of text with $, so no space is added. The constant
    // rows are read from sysibm.sysdummy1.
    return MergeStageTablesQuery(
        L"SELECT 'merge' value_option FROM sysibm.sysdummy1 UNION ALL SELECT '5' value_option FROM sysibm.sysdummy1",
        L"REGEXP_LIKE(LOWER(st_gen_spec), 'sbtype=' || filter.value_option || '([^0-9a-z]|$)')", tableName);
}

std::wstring GetDerivedKeyAndColumnTeradata::BuildMergeStageTablesQuery(const std::wstring& tableName)
{
    // Two constant rows are made without a union: ON 1=0 matches nothing, so the full join returns
    // each side alone with NULL for the other, and COALESCE folds the two columns into one.
    // REGEXP_INSTR gives a position, hence the test for above 0.
    return MergeStageTablesQuery(L"SELECT COALESCE(value1, value2) value_option FROM (SELECT 'merge' value1) filter1 "
                                 L"FULL JOIN (SELECT '2' value2) filter2 ON 1=0",
                                 L"REGEXP_INSTR(LOWER(CAST(st_gen_spec AS VARCHAR(4000))), 'sbtype=' || "
                                 L"filter.value_option || '([^0-9a-z]|$)') > 0",
                                 tableName);
}

std::wstring GetDerivedKeyAndColumnOracle::BuildLoadColumnsQuery(const std::wstring& tableName,
                                                                 const std::wstring& columnName,
                                                                 int32_t dwConnectionKey)
{
    // With two arguments NVL gives the same as COALESCE: the first unless it is NULL, then the
    // second.
    return LoadColumnsQuery(L"NVL", tableName, columnName, dwConnectionKey);
}

std::wstring GetDerivedKeyAndColumnOracle::BuildMergeStageTablesQuery(const std::wstring& tableName)
{
    // The constant rows come from dual. The group after the option demands a character other than
    // a digit or letter, or the end, so "sbtype=merged" does not pass for merge.
    return MergeStageTablesQuery(
        L"SELECT 'merge' value_option FROM dual UNION ALL SELECT '5' value_option FROM dual",
        L"REGEXP_LIKE(LOWER(st_gen_spec), 'sbtype=' || filter.value_option || '([^0-9a-z]|$)')", tableName);
}

}  // namespace Quorix::Dao
