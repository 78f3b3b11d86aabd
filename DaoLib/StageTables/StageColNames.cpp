/*
 * Answers its one lookup with a three-table join: the tables stand in a comma list, and the WHERE
 * clause links them through the object key.
 */
#include "DaoLib/StageTables/StageColNames.h"

namespace Quorix::Dao {

RowSet<StageColNameRow> StageColNames::GetBySourceColumn(int32_t objectKey, const std::wstring& sourceColumn)
{
    return SelectRows<StageColNameRow>(
        Sql() << L"SELECT " << SelectColumnList<StageColNameRow>() << L" FROM " << Table(L"qx_stage_col, ")
              << Table(L"qx_stage_tab, ") << Table(L"qx_obj_object WHERE ")
              << UpperEquals(L"sc_src_column", sourceColumn)
              << L" AND sc_obj_key = st_obj_key AND st_obj_key = oo_obj_key AND sc_obj_key = " << objectKey);
}

}  // namespace Quorix::Dao
