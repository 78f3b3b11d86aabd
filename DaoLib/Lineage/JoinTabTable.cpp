#include "DaoLib/Lineage/JoinTabTable.h"

namespace Quorix::Dao {

RowSet<JoinTabTableRow> JoinTabTable::GetByObjKey(int32_t objKey)
{
    return SelectRows<JoinTabTableRow>(Sql() << L"SELECT " << SelectColumnList<JoinTabTableRow>() << L"\nFROM "
                                             << Table(L"qx_join_tab") << L"\nWHERE jt_obj_key = " << objKey);
}

void JoinTabTable::UpdateDbTimestampsByObjKey(int32_t objKey)
{
    // The creation time is set once and kept from then on.
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_join_tab")
                           << L"\nSET jt_dbcreated_dt = COALESCE(jt_dbcreated_dt, CURRENT_TIMESTAMP), jt_dbmodified_dt "
                              L"= CURRENT_TIMESTAMP\nWHERE jt_obj_key = "
                           << objKey);
}

}  // namespace Quorix::Dao
