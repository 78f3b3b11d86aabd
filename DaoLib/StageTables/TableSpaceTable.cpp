/*
 * Looks up a tablespace by turning the object type into a table and two column names, then
 * querying that table by object name. An unlisted type ends the lookup before any SQL is sent.
 */
#include "DaoLib/StageTables/TableSpaceTable.h"

#include <map>

#include "DaoLib/RowDeclaration.h"

namespace Quorix::Dao {
namespace {

struct TablespaceSource {
    std::wstring table;
    std::wstring tablespaceColumn;
    std::wstring nameColumn;
};

// Relies on the shared naming pattern: prefix st gives st_tablespace and st_table_name. A table
// that departs from it needs its three names spelled out, as type 10 does.
TablespaceSource ObjectTable(const std::wstring& table, const std::wstring& prefix)
{
    return {table, prefix + L"_tablespace", prefix + L"_table_name"};
}

// Object type -> where its tables keep their tablespace. An index (type 10)
// is found by its own name.
const std::map<int32_t, TablespaceSource>& TablespaceSources()
{
    // Built on first use and never changed, so references into it stay valid between calls.
    static const std::map<int32_t, TablespaceSource> sources {
        {5, ObjectTable(L"qx_fact_tab", L"ft")},    {6, ObjectTable(L"qx_dim_tab", L"dt")},
        {7, ObjectTable(L"qx_stage_tab", L"st")},   {8, ObjectTable(L"qx_load_tab", L"lt")},
        {9, ObjectTable(L"qx_agg_tab", L"at")},     {10, {L"qx_index_header", L"ih_tablespace", L"ih_index_name"}},
        {13, ObjectTable(L"qx_export_tab", L"et")}, {18, ObjectTable(L"qx_view_tab", L"vt")},
        {20, ObjectTable(L"qx_join_tab", L"jt")},   {21, ObjectTable(L"qx_retro_tab", L"rt")},
        {26, ObjectTable(L"qx_ods_tab", L"ot")},    {27, ObjectTable(L"qx_normal_tab", L"nt")},
    };
    return sources;
}

struct TablespaceRow {
    TextColumn tablespace;
};

}  // namespace

std::optional<std::wstring> TableSpaceTable::GetTablespace(int32_t objectType, const std::wstring& tableName)
{
    const auto found = TablespaceSources().find(objectType);
    if (found == TablespaceSources().end())
        return std::nullopt;
    const TablespaceSource& source = found->second;

    ExecuteStatement(Sql() << L"SELECT " << source.tablespaceColumn << L" FROM " << Table(source.table) << L" WHERE "
                           << UpperEquals(source.nameColumn, tableName));
    // The column name is known only at run time, so the row is described here instead of by
    // QX_DAO_ROW. The statement must already have been executed.
    RowSet<TablespaceRow> rows = OpenRowSet<TablespaceRow>(Statement(), [&source](TablespaceRow& row) {
        return ColumnDescriptors {{source.tablespaceColumn, &row.tablespace, 64, 0}};
    });
    if (rows->IsEmpty())
        return std::nullopt;
    // If several names match, only the row the set stands on is used.
    return Rdbms::ToWString(rows->GetRow().tablespace);
}

}  // namespace Quorix::Dao
