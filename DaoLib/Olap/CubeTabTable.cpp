/*
 * Reads the qx_cube_tab row of a cube and changes up to three of its keys. The update first
 * gathers the keys that were given and then builds its SET clause from them, so the columns left
 * out keep their values.
 */
#include "DaoLib/Olap/CubeTabTable.h"

#include <string>
#include <utility>
#include <vector>

namespace Quorix::Dao {

RowSet<CubeTabTableRow> CubeTabTable::GetByObjectKey(int32_t objectKey)
{
    return SelectRows<CubeTabTableRow>(Sql() << L"SELECT " << SelectColumnList<CubeTabTableRow>() << L" FROM "
                                             << Table(L"qx_cube_tab") << L" WHERE ct_obj_key = " << objectKey);
}

void CubeTabTable::UpdateConnectionDatabaseAndSourceKeys(int32_t objectKey, const std::optional<int32_t>& connectKey,
                                                         const std::optional<int32_t>& databaseKey,
                                                         const std::optional<int32_t>& sourceKey)
{
    // The column names are string literals, so the pointers stay valid for as long as the list is
    // used.
    std::vector<std::pair<const wchar_t*, int32_t>> assignments;
    if (connectKey)
        assignments.emplace_back(L"ct_connect_key", *connectKey);
    if (databaseKey)
        assignments.emplace_back(L"ct_db_key", *databaseKey);
    if (sourceKey)
        assignments.emplace_back(L"ct_src_key", *sourceKey);
    // An UPDATE without a SET clause is no statement.
    if (assignments.empty())
        return;
    // With connectKey 5 and sourceKey 8 the clause reads "ct_connect_key = 5, ct_src_key = 8", and
    // ct_db_key is not mentioned.
    ExecuteStatement(
        Sql() << L"UPDATE " << Table(L"qx_cube_tab") << L" SET "
              << Joined(assignments, L", ",
                        [](const auto& a) { return a.first + std::wstring(L" = ") + std::to_wstring(a.second); })
              << L" WHERE ct_obj_key = " << objectKey);
}

}  // namespace Quorix::Dao
