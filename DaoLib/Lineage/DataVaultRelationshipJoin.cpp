/*
 * Joins normal-table columns to their objects and filters by type, column name, key type and
 * artificial-key indicator. An object comes once for each matching column.
 */
#include "DaoLib/Lineage/DataVaultRelationshipJoin.h"

#include <stdexcept>

namespace Quorix::Dao {

RowSet<DataVaultRelationshipJoinRow> DataVaultRelationshipJoin::GetObjectsWithKeyColumn(int32_t typeKey,
                                                                                        const std::wstring& colName,
                                                                                        wchar_t keyType,
                                                                                        ArtificialKeySelector selector)
{
    // The comparison below tells only 0 from the rest, so without this check a selector of 2 would
    // quietly act as 1.
    if (selector != 0 && selector != 1)
        throw std::invalid_argument("Artificial-key selector must be 0 or 1");
    // COALESCE matters for selector 1: NULL <> 'Y' is not true and would drop the row, while 'N'
    // <> 'Y' keeps it.
    return SelectRows<DataVaultRelationshipJoinRow>(
        Sql() << L"SELECT " << SelectColumnList<DataVaultRelationshipJoinRow>() << L"\n  FROM "
              << Table(L"qx_normal_col") << L"\n  JOIN " << Table(L"qx_obj_object")
              << L"     ON nc_obj_key = oo_obj_key  WHERE oo_type_key = " << typeKey << L"    AND nc_col_name = "
              << Quoted(colName) << L"    AND nc_key_type = " << Quoted(keyType)
              << L"    AND COALESCE(nc_artificial_key_ind,'N') " << (selector == 0 ? L"=" : L"<>") << L" 'Y'");
}

}  // namespace Quorix::Dao
