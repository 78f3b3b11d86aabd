#include "DaoLib/Olap/OlapMgpTable.h"

#include "DaoLib/Olap/ObjectByName.h"

namespace Quorix::Dao {

RowSet<OlapMgpTableRow> OlapMgpTable::GetByObjectNameAndName(const std::wstring& objectName, const std::wstring& name)
{
    SqlText sql = Sql();
    sql << L"SELECT " << SelectColumnList<OlapMgpTableRow>() << L" FROM " << Table(L"qx_olap_mgp")
        << L" WHERE om_obj_key = ";
    ObjectKeyByName(sql, objectName);
    sql << L" AND " << UpperEquals(L"CAST(om_name as varchar(4000))", name);
    return SelectRows<OlapMgpTableRow>(sql);
}

}  // namespace Quorix::Dao
