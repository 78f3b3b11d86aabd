/*
 * Lists column mappings beside the parent columns they feed, from a column table known only at run
 * time. One caller names the table and prefix, the other has them looked up from an object type.
 * Both then take the SELECT head from SelectFrom and bind rows through GetColumnDescriptors. The
 * same prefix must reach both steps, since the selected names and the row's descriptors are made
 * from it.
 */
#include "DaoLib/Lineage/SourceMappingWithParentColJoin.h"

#include "DaoLib/MetaTableNames.h"
#include "common/ColumnNameList.h"

namespace Quorix::Dao {

// Prefix sc gives sc_col_name, sc_col_key, sc_display_name and sc_data_type, followed by the fixed
// columns. The descriptors point into row, so row must outlive them.
ColumnDescriptors SourceMappingWithParentColJoinRow::GetColumnDescriptors(SourceMappingWithParentColJoinRow& row,
                                                                          const std::wstring& columnPrefix)
{
    ColumnDescriptors columns {
        {columnPrefix + L"_col_name", &row.col_name, 64, 0},
        {columnPrefix + L"_col_key", &row.col_key, 1, 0},
        {columnPrefix + L"_display_name", &row.display_name, 256, 0},
        {columnPrefix + L"_data_type", &row.data_type, 256, 0},
    };
    const ColumnDescriptors mapping {QX_SOURCE_MAPPING_WITH_PARENT_COL_COLUMNS(QX_DAO_ROW_DESCRIPTOR)};
    columns.insert(columns.end(), mapping.begin(), mapping.end());
    return columns;
}

SqlText SourceMappingWithParentColJoin::SelectFrom(const std::wstring& columnTableName,
                                                   const std::wstring& columnPrefix) const
{
    // GetColumnDescriptors needs a row to point into; this one receives no data and serves to
    // build the column list.
    SourceMappingWithParentColJoinRow scratch;
    SqlText sql = Sql();
    sql << L"SELECT " << JoinColumnNames(SourceMappingWithParentColJoinRow::GetColumnDescriptors(scratch, columnPrefix))
        << L"\nFROM " << Table(columnTableName) << L"\n";
    return sql;
}

RowSet<SourceMappingWithParentColJoinRow>
SourceMappingWithParentColJoin::ListColumnMappings(const std::wstring& columnTableName,
                                                   const std::wstring& columnPrefix, int32_t sourceMappingKey)
{
    // Both names go into the statement as bare identifiers, not quoted values, so SqlName checks
    // them before any text is built.
    const std::wstring table = SqlName(columnTableName);
    const std::wstring cp = SqlName(columnPrefix);
    // The WHERE condition rejects the NULLs of the first outer join, so parent columns without a
    // mapping drop out. The second outer join keeps a mapping whose source table matches no
    // object, and repeats it if several objects bear that name.
    return SelectRows<SourceMappingWithParentColJoinRow>(
        SelectFrom(table, cp) << L"LEFT OUTER JOIN " << Table(L"qx_source_mapping_col") << L"\nON " << cp
                              << L"_col_key = smc_parent_col_key\nLEFT OUTER JOIN " << Table(L"qx_obj_object")
                              << L"\nON oo_name = smc_src_table\nWHERE smc_source_mapping_key = " << sourceMappingKey
                              << L"\nORDER BY " << cp << L"_order",
        [&cp](SourceMappingWithParentColJoinRow& row) {
            return SourceMappingWithParentColJoinRow::GetColumnDescriptors(row, cp);
        });
}

RowSet<SourceMappingWithParentColJoinRow>
SourceMappingWithParentColJoin::ListColumnMappingsByTableName(int32_t objectTypeKey,
                                                              const std::wstring& sourceMappingTableName)
{
    // table and cp refer into names, which must stay in scope until the rows are read.
    const std::pair<std::wstring, std::wstring> names = GetMetaColTableNameAndColumnPrefix(objectTypeKey);
    const std::wstring& table = names.first;
    const std::wstring& cp = names.second;
    // Mappings that share the table name come back together, sorted by parent column position and
    // not grouped by mapping.
    return SelectRows<SourceMappingWithParentColJoinRow>(
        SelectFrom(table, cp) << L"JOIN " << Table(L"qx_source_mapping_col") << L"\nON " << cp
                              << L"_col_key = smc_parent_col_key\nJOIN " << Table(L"qx_source_mapping_tab")
                              << L"\nON smt_source_mapping_key = smc_source_mapping_key\nLEFT OUTER JOIN "
                              << Table(L"qx_obj_object") << L"\nON oo_name = smc_src_table\nWHERE "
                              << UpperEquals(L"smt_table_name", sourceMappingTableName) << L"\nORDER BY " << cp
                              << L"_order",
        [&cp](SourceMappingWithParentColJoinRow& row) {
            return SourceMappingWithParentColJoinRow::GetColumnDescriptors(row, cp);
        });
}

}  // namespace Quorix::Dao
