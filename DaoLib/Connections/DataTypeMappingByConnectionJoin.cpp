/*
 * Finds a connection's wizard set with one joined query and turns each way of having none into -1.
 */
#include "DaoLib/Connections/DataTypeMappingByConnectionJoin.h"

namespace Quorix::Dao {

int32_t DataTypeMappingByConnectionJoin::GetWizardSetKey(int32_t connectionKey)
{
    // The outer join keeps the connection's row when its set is missing; mws_wizard_set_key is
    // then NULL. Selecting dc_wizard_set_key instead would return the key of a set that does not
    // exist.
    const SqlText sql = Sql() << L"SELECT " << SelectColumnList<DataTypeMappingByConnectionJoinRow>() << L"\n"
                              << L"FROM " << Table(L"qx_dbc_connect\n") << L"LEFT OUTER JOIN "
                              << Table(L"qx_meta_wizard_set ") << L"ON dc_wizard_set_key = mws_wizard_set_key\n"
                              << L"WHERE dc_obj_key = " << connectionKey;
    if (Statement()->Execute(sql.Finish()) == Rdbms::StatementResult::NoData)
        return -1;
    // Only the first row counts.
    RowSet<DataTypeMappingByConnectionJoinRow> rows = OpenRowSet<DataTypeMappingByConnectionJoinRow>(Statement());
    if (rows->IsEmpty())
        return -1;
    const IntegerColumn& setKey = rows->GetRow().mws_wizard_set_key;
    return setKey.IsNull() ? -1 : setKey.GetValue();
}

}  // namespace Quorix::Dao
