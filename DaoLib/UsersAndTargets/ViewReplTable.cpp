/*
 * Reads alias view rows with one SELECT per lookup, by view object or by the alias's own key; both
 * take their column list from ViewReplTableRow.
 */
#include "DaoLib/UsersAndTargets/ViewReplTable.h"

namespace Quorix::Dao {

RowSet<ViewReplTableRow> ViewReplTable::GetByObjectKey(int32_t objectKey)
{
    // The blank that ends the table name keeps it apart from WHERE.
    return SelectRows<ViewReplTableRow>(Sql() << L"SELECT " << SelectColumnList<ViewReplTableRow>() << L" FROM "
                                              << Table(L"qx_view_repl ") << L"WHERE vr_obj_key = " << objectKey);
}

RowSet<ViewReplTableRow> ViewReplTable::GetByReplKey(int32_t replKey)
{
    return SelectRows<ViewReplTableRow>(Sql() << L"SELECT " << SelectColumnList<ViewReplTableRow>() << L" FROM "
                                              << Table(L"qx_view_repl ") << L"WHERE vr_repl_key = " << replKey);
}

}  // namespace Quorix::Dao
