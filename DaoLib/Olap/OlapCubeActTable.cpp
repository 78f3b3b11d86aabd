/*
 * Finds actions with one statement whose sub-select turns the object name into its key.
 */
#include "DaoLib/Olap/OlapCubeActTable.h"

#include "DaoLib/Olap/ObjectByName.h"
#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {

RowSet<OlapCubeActTableRow> OlapCubeActTable::GetByObjectNameAndName(const std::wstring& objectName,
                                                                     const std::wstring& name)
{
    SqlText sql = Sql();
    sql << L"SELECT " << SelectColumnList<OlapCubeActTableRow>() << L" FROM " << Table(L"qx_olap_cube_act")
        << L" WHERE oca_obj_key = ";
    // Writes its own parentheses after the "=" above. A name without an OLAP cube object yields
    // NULL, which equals no key, so no rows answer.
    ObjectKeyByNameAndType(sql, objectName, OlapCubeType);
    sql << L" AND " << SqlDialect::ForRepositoryType(Repository().GetType()).UpperEqualsName(L"oca_name", name);
    return SelectRows<OlapCubeActTableRow>(sql);
}

}  // namespace Quorix::Dao
