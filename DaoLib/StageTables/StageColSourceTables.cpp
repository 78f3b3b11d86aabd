/*
 * Matches source tables to objects by name, since a column row holds no source object key;
 * DISTINCT folds columns sharing a source table, and names without an object drop out.
 */
#include "DaoLib/StageTables/StageColSourceTables.h"

namespace Quorix::Dao {

RowSet<StageColSourceTableRow> StageColSourceTables::GetByObjectKey(int32_t objectKey)
{
    return SelectRows<StageColSourceTableRow>(Sql() << L"SELECT DISTINCT " << SelectColumnList<StageColSourceTableRow>()
                                                    << L" FROM " << Table(L"qx_stage_col JOIN ")
                                                    << Table(L"qx_obj_object ON UPPER(oo_name) = UPPER(sc_src_table) ")
                                                    << L"WHERE sc_obj_key = " << objectKey);
}

}  // namespace Quorix::Dao
