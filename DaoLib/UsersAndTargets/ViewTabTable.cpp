/*
 * Fetches the table row of a view object by its key, with the columns that ViewTabTableRow
 * declares.
 */
#include "DaoLib/UsersAndTargets/ViewTabTable.h"

namespace Quorix::Dao {

RowSet<ViewTabTableRow> ViewTabTable::GetByObjectKey(int32_t objectKey)
{
    return SelectRows<ViewTabTableRow>(Sql() << L"SELECT " << SelectColumnList<ViewTabTableRow>() << L" FROM "
                                             << Table(L"qx_view_tab ") << L"WHERE vt_obj_key = " << objectKey);
}

}  // namespace Quorix::Dao
