/*
 * Runs one SELECT on qx_cube_hie, narrowed by a dimension condition on demand.
 */
#include "DaoLib/Olap/CubeHieTable.h"

namespace Quorix::Dao {

RowSet<CubeHieTableRow> CubeHieTable::GetByObjectKeyAndName(int32_t objectKey, const std::wstring& namePattern,
                                                            const std::optional<int32_t>& dimensionKey)
{
    SqlText sql = Sql();
    sql << L"SELECT " << SelectColumnList<CubeHieTableRow>() << L" FROM " << Table(L"qx_cube_hie")
        << L" WHERE ch_obj_key = " << objectKey << L" AND ch_name LIKE " << Quoted(namePattern);
    // Tests whether a key is present, not its value: key 0 still narrows the search, and an empty
    // optional searches all dimensions.
    if (dimensionKey)
        sql << L" AND ch_dim_key = " << *dimensionKey;
    return SelectRows<CubeHieTableRow>(sql);
}

}  // namespace Quorix::Dao
