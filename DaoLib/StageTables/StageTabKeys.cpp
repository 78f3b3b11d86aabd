/*
 * Reads st_obj_key from every row of qx_stage_tab, with no filter and no promised order.
 */
#include "DaoLib/StageTables/StageTabKeys.h"

namespace Quorix::Dao {

RowSet<StageTabKeyRow> StageTabKeys::List()
{
    return SelectRows<StageTabKeyRow>(Sql() << L"SELECT " << SelectColumnList<StageTabKeyRow>() << L" FROM "
                                            << Table(L"qx_stage_tab"));
}

}  // namespace Quorix::Dao
