/*
 * Reads and links rows of qx_cube_dim by composing SQL text and passing it to SelectRows or
 * ExecuteStatement. Both reads filter on the cube's cd_obj_key, and the update writes
 * cd_src_dim_key from rows of the same table. Only the update asks for the repository's dialect,
 * for its name match.
 */
#include "DaoLib/Olap/CubeDimTable.h"

#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {

RowSet<CubeDimTableRow> CubeDimTable::GetByObjectKey(int32_t objectKey)
{
    return SelectRows<CubeDimTableRow>(Sql() << L"SELECT " << SelectColumnList<CubeDimTableRow>() << L" FROM "
                                             << Table(L"qx_cube_dim") << L" WHERE cd_obj_key = " << objectKey);
}

RowSet<CubeDimTableRow> CubeDimTable::GetByObjectKeyAndDimensionName(int32_t objectKey, const std::wstring& namePattern)
{
    return SelectRows<CubeDimTableRow>(Sql() << L"SELECT " << SelectColumnList<CubeDimTableRow>() << L" FROM "
                                             << Table(L"qx_cube_dim") << L" WHERE cd_obj_key = " << objectKey
                                             << L" AND cd_dim_name LIKE " << Quoted(namePattern));
}

void CubeDimTable::UpdateSourceDimensionKey(const std::vector<int32_t>& sourceObjectKeys, int32_t objectKey,
                                            const std::wstring& dimensionName)
{
    // No IN list can be written for no keys.
    if (sourceObjectKeys.empty())
        return;
    // Used twice below, so that source and target rows are matched by the same condition.
    const std::wstring sameName =
        SqlDialect::ForRepositoryType(Repository().GetType()).UpperEqualsName(L"cd_dim_name", dimensionName);
    // With same-named dimensions 40 and 31 in the listed cubes, MIN gives 31; over no rows it
    // gives NULL, which clears an earlier link.
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_cube_dim")
                           << L" SET cd_src_dim_key = (SELECT MIN(cd_dim_key) FROM " << Table(L"qx_cube_dim")
                           << L" WHERE cd_obj_key IN " << KeyList(sourceObjectKeys) << L" AND " << sameName
                           << L") WHERE " << sameName << L" AND cd_obj_key = " << objectKey);
}

}  // namespace Quorix::Dao
