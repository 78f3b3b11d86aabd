/*
 * Looks up measure groups in a single statement that ties the cube's key and the group's name
 * together.
 */
#include "DaoLib/Olap/OlapMgpTable.h"

#include "DaoLib/Olap/ObjectByName.h"
#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {

RowSet<OlapMgpTableRow> OlapMgpTable::GetByObjectNameAndName(const std::wstring& objectName, const std::wstring& name)
{
    SqlText sql = Sql();
    sql << L"SELECT " << SelectColumnList<OlapMgpTableRow>() << L" FROM " << Table(L"qx_olap_mgp")
        << L" WHERE om_obj_key = ";
    // Appends to sql the expression that yields the cube's key, so it must directly follow the
    // unfinished "om_obj_key = ".
    ObjectKeyByNameAndType(sql, objectName, OlapCubeType);
    sql << L" AND " << SqlDialect::ForRepositoryType(Repository().GetType()).UpperEqualsName(L"om_name", name);
    return SelectRows<OlapMgpTableRow>(sql);
}

}  // namespace Quorix::Dao
