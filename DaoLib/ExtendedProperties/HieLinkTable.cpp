/*
 * Reads the links of one hierarchy or of one object, both through Select, which puts the caller's
 * condition unchanged after WHERE.
 */
#include "DaoLib/ExtendedProperties/HieLinkTable.h"

namespace Quorix::Dao {

RowSet<HieLinkTableRow> HieLinkTable::Select(const std::wstring& condition)
{
    // The column list comes from the row type, so a column added to HieLinkTableRow is also
    // queried.
    return SelectRows<HieLinkTableRow>(Sql() << L"SELECT " << SelectColumnList<HieLinkTableRow>() << L"\n"
                                             << L"FROM " << Table(L"qx_hie_link\n") << L"WHERE " << condition);
}

RowSet<HieLinkTableRow> HieLinkTable::GetByHierarchyKey(int32_t hierarchyKey)
{
    return Select(L"hl_hie_key = " + std::to_wstring(hierarchyKey));
}

RowSet<HieLinkTableRow> HieLinkTable::GetByObjectKey(int32_t objectKey)
{
    return Select(L"hl_obj_key = " + std::to_wstring(objectKey));
}

}  // namespace Quorix::Dao
