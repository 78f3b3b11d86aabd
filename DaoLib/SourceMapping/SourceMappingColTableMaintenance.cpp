// The upkeep of the source-mapping column rows: orphans, changes and
// deletes.

#include <set>
#include <stdexcept>
#include <utility>

#include "DaoLib/MetaTableNames.h"
#include "DaoLib/SourceMapping/JoinMarker.h"
#include "DaoLib/SourceMapping/SourceMappingColTable.h"
#include "common/TextConversion.h"

namespace Quorix::Dao {
namespace {

using UpdateTable = OptionalColumnTable<ISourceMappingColTable::ColumnsToUpdate>;

// The 25 text columns in row order, each with its member; built on first
// use, then only read.
const UpdateTable& ColumnsToUpdateTable()
{
// Pairs a column's name, as a wide string, with the member of the same name. The struct's members
// come from the same column list, so a column added there appears in both places.
#define QX_SOURCE_MAPPING_COL_UPDATE_ENTRY(kind, column, width)                                                        \
    {L"" #column, OptionalColumn(&ISourceMappingColTable::ColumnsToUpdate::column)},
    static const UpdateTable table {QX_SOURCE_MAPPING_COL_TEXT_COLUMNS(QX_SOURCE_MAPPING_COL_UPDATE_ENTRY)};
#undef QX_SOURCE_MAPPING_COL_UPDATE_ENTRY
    return table;
}

// Only the column tables of the object types go into the statement: the
// pairs come from the caller and are written unquoted.
void CheckColumnTables(const std::map<std::wstring, std::wstring>& columnTables)
{
    // An empty map would leave the derived table of the join without any SELECT, which is not
    // valid SQL.
    if (columnTables.empty())
        throw std::logic_error("Precondition failed at DaoLib/SourceMapping/SourceMappingColTable:285");
    std::set<std::pair<std::wstring, std::wstring>> known;
    // The first object type of an entry is enough to look up its table and prefix, so each entry
    // must list at least one type.
    for (const auto& [upperTable, objectTypes] : ColumnTableObjectTypes) {
        const auto [table, prefix] = GetMetaColTableNameAndColumnPrefix(objectTypes.front());
        // The lookup returns the table first, but the caller's map is keyed by prefix; the pair is
        // turned round to compare with its entries.
        known.emplace(prefix, table);
    }
    for (const auto& pair : columnTables) {
        // The pair is compared as a whole and exactly, case included: a known prefix with another
        // type's table is refused too.
        if (!known.count(pair))
            throw std::invalid_argument("Not the column table of an object type: " + ToUtf8(pair.first) + " " +
                                        ToUtf8(pair.second));
    }
}

}  // namespace

// The keys of the subselect are primary keys, never NULL, so NOT IN is
// sound here.
RowSet<SourceMappingColTableRow> SourceMappingColTable::ListWithoutMapping()
{
    return SelectRows<SourceMappingColTableRow>(
        SelectRowsFrom() << L"\nWHERE smc_source_mapping_key NOT IN (\n    SELECT smt_source_mapping_key FROM "
                         << Table(L"qx_source_mapping_tab\n)"));
}

RowSet<SourceMappingColTableRow>
SourceMappingColTable::ListWithoutParentColumn(const std::map<std::wstring, std::wstring>& columnTables)
{
    // This has to come before the text is built, as the names go into it unquoted.
    CheckColumnTables(columnTables);
    SqlText sql = SelectRowsFrom();
    // The inner join supplies the parent object's key and leaves out rows whose mapping is gone;
    // those are found by ListWithoutMapping, so no row appears in both lists.
    sql << L"\nJOIN " << Table(L"qx_source_mapping_tab")
        << L"\nON smc_source_mapping_key = smt_source_mapping_key\nLEFT JOIN (\n";
    bool first = true;
    for (const auto& [prefix, table] : columnTables) {
        // The separator stands between the branches only: two tables give one UNION ALL.
        // Duplicates need no removing, because just the rows without any match are kept.
        if (!first)
            sql << L"UNION ALL\n";
        first = false;
        sql << L"SELECT " << prefix << L"_obj_key obj_key, " << prefix << L"_col_key col_key\nFROM " << Table(table)
            << L"\n";
    }
    // Object and column key must match together: for a mapping of object 5 and column 11, a pair
    // (6, 11) does not count. Where no pair fits, the left join fills both keys with NULL, and the
    // WHERE keeps exactly those rows.
    sql << L") ljt\nON obj_key = smt_parent_obj_key\nAND col_key = smc_parent_col_key\nWHERE obj_key IS NULL\n"
           L"AND col_key IS NULL";
    return SelectRows<SourceMappingColTableRow>(sql);
}

bool SourceMappingColTable::UpdateColumns(int32_t sourceMappingKey, int32_t parentColumnKey,
                                          const ColumnsToUpdate& columns)
{
    const std::wstring assignments = BuildOptionalColumnAssignments(L"    ", ColumnsToUpdateTable(), columns);
    // An UPDATE with an empty SET list would not be valid SQL. The true returned here does not
    // show that the row exists, as the database was not asked.
    if (assignments.empty())
        return true;
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_source_mapping_col SET ") << assignments
                                        << L" WHERE smc_source_mapping_key = " << sourceMappingKey
                                        << L" AND smc_parent_col_key = " << parentColumnKey);
}

// The marker of the attribute text follows the object's column; the rest of
// the row's attribute text stays.
bool SourceMappingColTable::MergeFromObjectColumns(int32_t objectTypeKey, int32_t objectKey, int32_t sourceMappingKey)
{
    const auto [ct, cp] = GetMetaColTableNameAndColumnPrefix(objectTypeKey);
    // The object's own table name is needed below, to tell whether a pre-join source names the
    // object itself.
    const auto [tt, tp] = GetMetaTabTableNameAndColumnPrefix(objectTypeKey);
    const SqlDialect& dialect = Dialect();
    const std::wstring attributes = cp + L"_attributes";
    // The inner SELECT gives one row per column of the object; its table is aliased by the bare
    // name so that the .* works with any table prefix. Its attributes value serves only as a
    // yes-or-no sign, NULL meaning no marker, and is not copied. A join flag 'Y' without marker
    // and with an empty pre-join source keeps the strategy; any other flag makes it NULL, which
    // overwrites the row's former strategy. With no WHEN NOT MATCHED branch, nothing is inserted.
    return ExecuteReportingChange(
        Sql() << L"MERGE INTO " << Table(L"qx_source_mapping_col") << L" USING ( SELECT  " << ct << L".*,  CASE WHEN "
              << cp << L"_join_flag = 'Y'   AND " << JoinMarkerAbsent(dialect, attributes) << L"   AND ("
              << IsEmptyText(cp + L"_pre_join_source", dialect.Type()) << L" OR " << cp << L"_pre_join_source = " << tp
              << L"_table_name)   THEN " << cp << L"_src_strategy ELSE NULL END src_strategy,  CASE WHEN "
              << JoinMarkerPosition(dialect, attributes) << L" > 0   THEN 'MANUAL_JOIN;' ELSE NULL END attributes FROM "
              << Table(ct) << L" " << ct << L" JOIN " << Table(tt) << L" ON " << cp << L"_obj_key = " << tp
              << L"_obj_key WHERE " << cp << L"_obj_key = " << objectKey << L" ) src ON (smc_source_mapping_key = "
              << sourceMappingKey << L" AND smc_parent_col_key = " << cp
              << L"_col_key) WHEN MATCHED THEN UPDATE SET smc_src_table = " << cp << L"_src_table, smc_src_column = "
              << cp << L"_src_column, smc_transform_type = " << cp << L"_transform_type, smc_transform_model = " << cp
              << L"_transform_model, smc_transform_code = " << cp << L"_transform_code, smc_join_flag = " << cp
              << L"_join_flag, smc_src_strategy = src_strategy, smc_pre_join_source = " << cp
              << L"_pre_join_source, smc_attributes = CASE WHEN attributes IS NOT NULL THEN "
              << WithJoinMarker(dialect, L"smc_attributes") << L" WHEN "
              << JoinMarkerPosition(dialect, L"smc_attributes") << L" > 0 THEN "
              << WithoutFirstJoinMarker(dialect, L"smc_attributes") << L" ELSE smc_attributes END");
}

bool SourceMappingColTable::SetSourceTableWhereEmpty(int32_t sourceMappingKey, const std::wstring& table)
{
    // Both tests are needed, since databases differ in whether an empty text is kept as '' or as
    // NULL. The parentheses around the OR matter: without them the mapping filter would bind to
    // the length test alone, and rows with NULL would change in every mapping. The length
    // function's text must bring its own opening parenthesis.
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_source_mapping_col SET smc_src_table = ")
                                        << Quoted(table) << L" WHERE ( smc_src_table IS NULL OR "
                                        << Dialect().LengthFunction() << L"smc_src_table) = 0 )AND "
                                        << L"smc_source_mapping_key = " << sourceMappingKey);
}

bool SourceMappingColTable::SetSourceTable(int32_t sourceMappingKey, const std::wstring& table)
{
    // Rows that already name another source table are overwritten too, unlike in
    // SetSourceTableWhereEmpty.
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_source_mapping_col SET smc_src_table = ")
                                        << Quoted(table) << L" WHERE smc_source_mapping_key = " << sourceMappingKey);
}

bool SourceMappingColTable::RenameSourceTable(int32_t sourceMappingKey, const std::wstring& oldTable,
                                              const std::wstring& newTable)
{
    // An old name LOAD_A also finds rows spelled Load_A; rows naming other tables stay, and false
    // means that none named the old one.
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_source_mapping_col SET smc_src_table = ")
                                        << Quoted(newTable) << L" WHERE " << UpperEquals(L"smc_src_table", oldTable)
                                        << L" AND smc_source_mapping_key = " << sourceMappingKey);
}

bool SourceMappingColTable::SetSourceTableForColumns(int32_t sourceMappingKey,
                                                     const std::vector<int32_t>& parentColumnKeys,
                                                     const std::wstring& table)
{
    // IN () is not valid SQL. The answer is false since no row changes, whereas UpdateColumns
    // answers true when it has nothing to do.
    if (parentColumnKeys.empty())
        return false;
    // Keys 11 and 12 are written as "11, 12"; being integers they need no quoting. A key without a
    // row in this mapping is passed over.
    return ExecuteReportingChange(
        Sql() << L"UPDATE " << Table(L"qx_source_mapping_col\nSET smc_src_table = ") << Quoted(table)
              << L"\nWHERE smc_source_mapping_key = " << sourceMappingKey << L"\nAND smc_parent_col_key IN (\n    "
              << Joined(parentColumnKeys, L", ", [](int32_t key) { return std::to_wstring(key); }) << L"\n)");
}

bool SourceMappingColTable::DeleteByMapping(int32_t sourceMappingKey)
{
    // The mapping's own row is not consulted, so this works whether that row still exists or not.
    return ExecuteReportingChange(Sql() << L"DELETE FROM "
                                        << Table(L"qx_source_mapping_col WHERE smc_source_mapping_key = ")
                                        << sourceMappingKey);
}

// A form every repository database runs: the object's mappings by their
// parent key.
bool SourceMappingColTable::DeleteByColumnAndObject(int32_t parentColumnKey, int32_t objectKey)
{
    // The mappings are looked up when the statement runs, so it must come before the object's
    // mapping rows are deleted; afterwards the subselect is empty and the column rows would stay
    // behind.
    return ExecuteReportingChange(
        Sql() << L"DELETE FROM " << Table(L"qx_source_mapping_col WHERE smc_parent_col_key = ") << parentColumnKey
              << L" AND smc_source_mapping_key IN (SELECT smt_source_mapping_key FROM "
              << Table(L"qx_source_mapping_tab WHERE smt_parent_obj_key = ") << objectKey << L")");
}

bool SourceMappingColTable::DeleteByMappingAndColumn(int32_t sourceMappingKey, int32_t parentColumnKey)
{
    // Both keys are needed: either one alone would also delete rows of other columns or of other
    // mappings.
    return ExecuteReportingChange(Sql() << L"DELETE FROM "
                                        << Table(L"qx_source_mapping_col WHERE smc_source_mapping_key = ")
                                        << sourceMappingKey << L" AND smc_parent_col_key = " << parentColumnKey);
}

}  // namespace Quorix::Dao
