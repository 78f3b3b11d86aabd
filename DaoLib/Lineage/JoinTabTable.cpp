/*
 * Runs one statement on qx_join_tab per call, picked by jt_obj_key: a SELECT whose column list
 * comes from JoinTabTableRow, or an UPDATE of the two database timestamp columns.
 */
#include "DaoLib/Lineage/JoinTabTable.h"

namespace Quorix::Dao {

RowSet<JoinTabTableRow> JoinTabTable::GetByObjKey(int32_t objKey)
{
    return SelectRows<JoinTabTableRow>(Sql() << L"SELECT " << SelectColumnList<JoinTabTableRow>() << L"\nFROM "
                                             << Table(L"qx_join_tab") << L"\nWHERE jt_obj_key = " << objKey);
}

void JoinTabTable::UpdateDbTimestampsByObjKey(int32_t objKey)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_join_tab")
                           << L"\nSET jt_dbcreated_dt = CURRENT_TIMESTAMP, jt_dbmodified_dt = CURRENT_TIMESTAMP\nWHERE "
                              L"jt_obj_key = "
                           << objKey);
}

}  // namespace Quorix::Dao
