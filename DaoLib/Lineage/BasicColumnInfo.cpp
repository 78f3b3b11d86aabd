/*
 * Reads the name and data type of each column of one object from the column table of its type. The
 * object type picks the table, the column prefix and the descriptors, and the same descriptors
 * give both the select list and the row binding.
 */
#include "DaoLib/Lineage/BasicColumnInfo.h"

#include "common/ColumnNameList.h"
#include "common/MetaTableNames.h"

namespace Quorix::Dao {

ColumnDescriptors BasicColumnInfoRow::GetColumnDescriptors(BasicColumnInfoRow& row, int32_t objectType)
{
    const std::wstring cp = GetMetaColTableColumnPrefix(objectType);
    // Types 23 and 24 name their columns differently from the rest, so they need their own cases.
    switch (objectType) {
    case 23: return {{cp + L"_name", &row.name, 4000, 0}, {cp + L"_data_type", &row.data_type, 24, 0}};
    case 24: return {{cp + L"_att_name", &row.name, 64, 0}, {cp + L"_type", &row.data_type, 4000, 0}};
    default: return {{cp + L"_col_name", &row.name, 64, 0}, {cp + L"_data_type", &row.data_type, 256, 0}};
    }
}

RowSet<BasicColumnInfoRow> BasicColumnInfo::GetColumns(int32_t objKey, int32_t objectType)
{
    const std::wstring cp = GetMetaColTableColumnPrefix(objectType);
    const auto describe = [objectType](BasicColumnInfoRow& row) {
        return BasicColumnInfoRow::GetColumnDescriptors(row, objectType);
    };
    // Serves only to give the descriptors fields to point at while their names are joined; no
    // result lands in it.
    BasicColumnInfoRow scratch;
    return SelectRows<BasicColumnInfoRow>(Sql() << L"SELECT " << JoinColumnNames(describe(scratch)) << L"\nFROM "
                                                << Table(GetMetaColTableName(objectType)) << L"\nWHERE " << cp
                                                << L"_obj_key = " << objKey << L"\nORDER BY " << cp << L"_order",
                                          describe);
}

}  // namespace Quorix::Dao
