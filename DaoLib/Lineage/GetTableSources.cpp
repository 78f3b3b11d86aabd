/*
 * Finds the repository objects that other objects read from, by matching recorded source table
 * names against object names. BuildSourcesQuery is the centre: it makes a filter, hands it to the
 * builder for the object type, may wrap the result with source mappings and adds the terminator
 * last. The filter is a text fragment that can hold joins as well as the WHERE clause, so a
 * builder must place it straight after its own joins. The builders agree on five result columns,
 * which lets the mapping wrapper combine them in a union.
 */
#include "DaoLib/Lineage/GetTableSources.h"

#include <stdexcept>

#include "common/DatabaseTypes.h"
#include "common/MetaTableNames.h"
#include "common/ObjectTypes.h"
#include "rdbms/EmptyRowSet.h"

namespace Quorix::Dao {
namespace {

constexpr int32_t kLoadTable = 8;
constexpr int32_t kExport = 13;
constexpr int32_t kCube = 15;
constexpr int32_t kSourceMapping = 69;

// The key column a call narrowed to one object filters on. The cube is not
// in the object-type mapping; its table names its key ct_obj_key, as its
// query does.
std::wstring ObjectKeyColumn(int32_t objectType)
{
    // The name goes into the filter unqualified, so it has to be a column of a table that the
    // query for this type joins.
    if (objectType == kSourceMapping)
        return L"smc_source_mapping_key";
    if (objectType == kCube)
        return L"ct_obj_key";
    return GetMetaTabTableColumnPrefix(objectType) + L"_obj_key";
}

}  // namespace

RowSet<GetTableSourcesRow> GetTableSources::GetSources(int32_t objectType, int32_t objectKey, int32_t groupKey,
                                                       int32_t projectKey, int32_t dwConnectionKey,
                                                       bool includeJoinColumns)
{
    // BuildSourcesQuery takes the object key before the type, the reverse of this method. Both are
    // int32_t, so a swap would still compile.
    const std::wstring sql =
        BuildSourcesQuery(objectKey, objectType, groupKey, projectKey, dwConnectionKey, includeJoinColumns);
    // Empty text means the type has no source query; the caller then gets a row set without rows
    // and nothing is run.
    if (sql.empty())
        return OpenEmptyRowSet<GetTableSourcesRow>();
    return Dao::SelectRows<GetTableSourcesRow>(Statement(), sql);
}

// Goes past BuildSourcesQuery, so neither its checks nor the mapping wrapper apply. A key of 0
// adds no key condition and covers every mapping.
RowSet<GetTableSourcesRow> GetTableSources::GetSourceMappingSources(int32_t sourceMappingKey)
{
    // The one statement of this class that goes without the terminator.
    return Dao::SelectRows<GetTableSourcesRow>(
        Statement(), SourceMappingQuery(BuildSourcesFilter(0, 0, sourceMappingKey, kSourceMapping, false)));
}

std::wstring GetTableSources::BuildSourcesQuery(int32_t objectKey, int32_t objectType, int32_t groupKey,
                                                int32_t projectKey, int32_t dwConnectionKey, bool includeJoinColumns)
{
    const int32_t repositoryType = Repository().GetType();
    if (repositoryType == 0)
        throw std::logic_error("Can't handle DB type Local");
    // Only the load query uses the connection key, so -1 is refused for type 8 alone and has no
    // effect on the other types.
    if (dwConnectionKey == -1 && objectType == kLoadTable)
        throw std::logic_error("Load table type requires a valid DW connection key");
    const std::wstring filter = BuildSourcesFilter(groupKey, projectKey, objectKey, objectType, includeJoinColumns);

    std::wstring q;
    switch (objectType) {
    case 2:
    case 5:
    case 6:
    case 7:
    case 9:
    case 12:
    case 18:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32: q = BuildColumnSourcesQuery(filter, objectType); break;
    case kLoadTable: q = BuildLoadTableSourcesQuery(filter, dwConnectionKey); break;
    case kExport:
    case 20:
    case 21:
    case 22: q = BuildExportJoinRetroSourcesQuery(filter, objectType); break;
    case kCube: q = BuildSourceColumnQuery(filter, L"ct", L"qx_cube_tab", L"ct_fact_table", L""); break;
    case 23: q = BuildSourceColumnQuery(filter, L"om", L"qx_olap_mgp", L"om_source_table", L"OLAP Process"); break;
    case 24: q = BuildSourceColumnQuery(filter, L"od", L"qx_olap_dim", L"od_source_table", L"OLAP Process"); break;
    case kSourceMapping: q = SourceMappingQuery(filter); break;
    // Returns before the terminator is added; with it the text would no longer be empty and
    // GetSources would run it.
    default: return L"";
    }
    // The wrapper nests q in a subquery, so q must still be without its terminator here.
    if (IsSourceMappedObjectType(repositoryType, objectType))
        q = WithSourceMappings(q, objectKey, objectType, groupKey, projectKey);
    return q + Repository().GetStatementTerminator();
}

// Names are compared in lower case, so a recorded source ORDERS finds the object orders. Several
// columns of one table that name the same source collapse into one row through DISTINCT. The
// update name belongs to the derived table, through its _update_key, and not to the source.
std::wstring GetTableSources::ColumnTableSourcesQuery(const std::wstring& filter, int32_t objectType,
                                                      bool withUpdateName) const
{
    const std::wstring cp = GetMetaColTableColumnPrefix(objectType);
    const std::wstring tp = GetMetaTabTableColumnPrefix(objectType);
    SqlText sql = Sql();
    sql << L"SELECT DISTINCT obj_objects.oo_obj_key obj_key, obj_objects.oo_type_key obj_type, obj_objects.oo_name "
           L"table_name, "
        << (withUpdateName ? L"update_objects.oo_name" : L"CAST(NULL AS CHAR)") << L" update_name, " << cp
        << L"_obj_key derived_obj_key\nFROM " << Table(L"qx_obj_object") << L" obj_objects\nJOIN "
        << Table(GetMetaColTableName(objectType)) << L" ON LOWER(" << cp
        << L"_src_table) = LOWER(obj_objects.oo_name)\nJOIN " << Table(GetMetaTabTableName(objectType)) << L" ON " << cp
        << L"_obj_key = " << tp << L"_obj_key\n";
    // The left join keeps tables without an update object, with a NULL name. It has to come before
    // the filter, which may already open the WHERE clause.
    if (withUpdateName)
        sql << L"LEFT JOIN " << Table(L"qx_obj_object") << L" update_objects ON " << tp
            << L"_update_key = update_objects.oo_obj_key\n";
    sql << filter;
    return sql.Text();
}

std::wstring GetTableSources::BuildColumnSourcesQuery(const std::wstring& filter, int32_t objectType)
{
    return ColumnTableSourcesQuery(filter, objectType, true);
}

// Keeps load tables whose connection is the given one or that of a target. The filter may be
// empty; the AND after it then extends the ON condition of the last inner join, which selects the
// same rows as a WHERE would.
std::wstring GetTableSources::BuildLoadTableSourcesQuery(const std::wstring& filter, int32_t dwConnectionKey)
{
    SqlText sql = Sql();
    sql << L"SELECT DISTINCT oo_obj_key obj_key, oo_type_key obj_type, oo_name table_name, CAST(NULL AS CHAR) "
           L"update_name, lc_obj_key derived_obj_key\nFROM "
        << Table(L"qx_obj_object") << L" obj_objects\nJOIN " << Table(L"qx_load_col")
        << L" ON LOWER(lc_src_table) = LOWER(oo_name)\nJOIN " << Table(L"qx_load_tab")
        << L" ON lt_obj_key = lc_obj_key\n"
        << filter << L"AND (lt_connect_key = " << dwConnectionKey
        << L" OR lt_connect_key IN (SELECT DISTINCT dt_connect_key FROM " << Table(L"qx_dbc_target") << L"))";
    return sql.Text();
}

std::wstring GetTableSources::BuildExportJoinRetroSourcesQuery(const std::wstring& filter, int32_t objectType)
{
    // An export's sources go without the name of an update procedure.
    return ColumnTableSourcesQuery(filter, objectType, objectType != kExport);
}

// Serves the types that record their source in one column of the table itself, so no column table
// is joined. An empty updateName gives NULL, and other text is returned as a constant in each row.
std::wstring GetTableSources::BuildSourceColumnQuery(const std::wstring& filter, const std::wstring& tablePrefix,
                                                     const std::wstring& tableName, const std::wstring& sourceColumn,
                                                     const std::wstring& updateName)
{
    const std::wstring prefix = SqlName(tablePrefix);
    const std::wstring table = SqlName(tableName);
    const std::wstring column = SqlName(sourceColumn);
    std::wstring sourceText;
    // On DB2, CHAR pads with blanks, which TRIM removes before the names are compared. On SQL
    // Server the text is cut at 64 characters.
    switch (Repository().GetType()) {
    case DatabaseType::SqlServer: sourceText = L"CONVERT(VARCHAR(64), " + column + L")"; break;
    case DatabaseType::Db2: sourceText = L"TRIM(CHAR(" + column + L"))"; break;
    default: sourceText = column; break;
    }
    SqlText sql = Sql();
    sql << L"SELECT DISTINCT oo_obj_key obj_key, oo_type_key obj_type, oo_name table_name, "
        << (updateName.empty() ? L"CAST(NULL AS CHAR)" : Quoted(updateName)) << L" update_name, " << prefix
        << L"_obj_key derived_obj_key\nFROM " << Table(L"qx_obj_object") << L" obj_objects\nJOIN " << Table(table)
        << L" ON LOWER(" << sourceText << L") = LOWER(oo_name)\n"
        << filter;
    return sql.Text();
}

// The joins come first and WHERE 1 = 1 last, so callers can append further conditions that start
// with AND. Group 0 and project 7 give (pgm_group_key = 0 OR 0 = 0), which holds for any row, and
// opm_project_key = 7, which drops objects outside that project. An object in several groups is
// repeated by the joins; the DISTINCT of the queries removes the repeats.
std::wstring GetTableSources::ProjectFilter(std::wstring_view objectKeyColumn, int32_t groupKey,
                                            int32_t projectKey) const
{
    if (groupKey == 0 && projectKey == 0)
        return L"WHERE 1 = 1\n";
    SqlText sql = Sql();
    sql << L"LEFT JOIN " << Table(L"qx_obj_pro_map") << L" ON " << objectKeyColumn << L" = opm_obj_key\nLEFT JOIN "
        << Table(L"qx_pro_gro_map") << L" ON opm_project_key = pgm_project_key\nWHERE 1 = 1\n"
        << L"AND (pgm_group_key = " << groupKey << L" OR " << groupKey << L" = 0)\nAND (opm_project_key = "
        << projectKey << L" OR " << projectKey << L" = 0)\n";
    return sql.Text();
}

std::wstring GetTableSources::BuildSourcesFilter(int32_t groupKey, int32_t projectKey, int32_t objectKey,
                                                 int32_t objectType, bool includeJoinColumns) const
{
    // With nothing to narrow there is no WHERE at all, so a builder that adds conditions after the
    // filter must cope with empty text.
    if (groupKey == 0 && projectKey == 0 && objectKey == 0 && includeJoinColumns)
        return L"";
    std::wstring filter = ProjectFilter(L"obj_objects.oo_obj_key", groupKey, projectKey);
    if (objectKey != 0)
        filter += L"AND " + ObjectKeyColumn(objectType) + L" = " + std::to_wstring(objectKey) + L"\n";
    // A NULL flag counts as N and the column stays; y and Y both drop it. Types without such a
    // flag ignore includeJoinColumns.
    if (!includeJoinColumns && HasJoinFlagColumn(objectType))
        filter += L"AND COALESCE(UPPER(" + GetMetaColTableColumnPrefix(objectType) + L"_join_flag), 'N') <> 'Y'\n";
    return filter;
}

// The derived key is that of the mapping itself, whereas WithSourceMappings reports the mapping's
// parent as derived.
std::wstring GetTableSources::SourceMappingQuery(const std::wstring& filter) const
{
    SqlText sql = Sql();
    sql << L"SELECT DISTINCT obj_objects.oo_obj_key obj_key, obj_objects.oo_type_key obj_type, obj_objects.oo_name "
           L"table_name, update_objects.oo_name update_name, smc_source_mapping_key derived_obj_key\nFROM "
        << Table(L"qx_obj_object") << L" obj_objects\nJOIN " << Table(L"qx_source_mapping_col")
        << L" ON obj_objects.oo_name = smc_src_table\nJOIN " << Table(L"qx_source_mapping_tab")
        << L" ON smc_source_mapping_key = smt_source_mapping_key\nLEFT JOIN " << Table(L"qx_obj_object")
        << L" update_objects ON smt_update_key = update_objects.oo_obj_key\n"
        << filter;
    return sql.Text();
}

// Puts the mappings in place of the direct sources for objects that have any. If object 40 has
// mapping 7, the first half returns obj_key 7, type 69 and derived key 40, and NOT EXISTS drops
// the rows q found for 40. Object 41 without a mapping keeps its rows from q. The halves are
// matched by position, so q must deliver the same five columns in this order.
std::wstring GetTableSources::WithSourceMappings(const std::wstring& q, int32_t objectKey, int32_t objectType,
                                                 int32_t groupKey, int32_t projectKey) const
{
    // The mappings belong to the projects of their parent, the derived
    // object: a project-narrowed call narrows them as it narrows the rest.
    std::wstring mappingFilter = ProjectFilter(L"smt_parent_obj_key", groupKey, projectKey);
    if (objectKey != 0)
        mappingFilter += L"AND smt_parent_obj_key = " + std::to_wstring(objectKey) + L"\n";
    // The join to the type's own table limits the mappings to parents of this type; the mapping
    // filter tests no type, which matters when objectKey is 0.
    const std::wstring tp = GetMetaTabTableColumnPrefix(objectType);
    SqlText sql = Sql();
    sql << L"SELECT DISTINCT smt_source_mapping_key obj_key, 69 obj_type, smt_table_name table_name, oo_name "
           L"update_name, smt_parent_obj_key derived_obj_key\nFROM "
        << Table(L"qx_source_mapping_tab") << L"\nJOIN " << Table(L"qx_source_mapping_col")
        << L" ON smt_source_mapping_key = smc_source_mapping_key\nJOIN " << Table(GetMetaTabTableName(objectType))
        << L" ON smt_parent_obj_key = " << tp << L"_obj_key\nLEFT JOIN " << Table(L"qx_obj_object")
        << L" ON oo_obj_key = " << tp << L"_update_key\n"
        << mappingFilter << L"UNION ALL\nSELECT * FROM (\n"
        << q << L") Q\nWHERE NOT EXISTS (SELECT 1 FROM " << Table(L"qx_source_mapping_tab")
        << L"\nWHERE smt_parent_obj_key = derived_obj_key)";
    return sql.Text();
}

}  // namespace Quorix::Dao
