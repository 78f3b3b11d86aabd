#include "DaoLib/Olap/OlapCubeActTable.h"

#include "DaoLib/Olap/ObjectByName.h"

namespace Quorix::Dao {

RowSet<OlapCubeActTableRow> OlapCubeActTable::GetByObjectNameAndName(const std::wstring& objectName,
                                                                     const std::wstring& name)
{
    SqlText sql = Sql();
    sql << L"SELECT " << SelectColumnList<OlapCubeActTableRow>() << L" FROM " << Table(L"qx_olap_cube_act")
        << L" WHERE oca_obj_key = ";
    ObjectKeyByName(sql, objectName);
    sql << L" AND " << UpperEquals(L"CAST(oca_name as varchar(4000))", name);
    return SelectRows<OlapCubeActTableRow>(sql);
}

}  // namespace Quorix::Dao
