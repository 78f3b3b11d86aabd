/*
 * Reads qx_olap_cube_dim in two ways: straight by the cube's object key, or by names, where two
 * sub-selects turn the object name and the dimension name into keys inside one statement.
 */
#include "DaoLib/Olap/OlapCubeDimTable.h"

#include "DaoLib/Olap/ObjectByName.h"
#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {

RowSet<OlapCubeDimTableRow> OlapCubeDimTable::GetByObjectKey(int32_t objectKey)
{
    return SelectRows<OlapCubeDimTableRow>(Sql()
                                           << L"SELECT " << SelectColumnList<OlapCubeDimTableRow>() << L" FROM "
                                           << Table(L"qx_olap_cube_dim") << L" WHERE ocd_obj_key = " << objectKey);
}

RowSet<OlapCubeDimTableRow> OlapCubeDimTable::GetByObjectNameDimensionNameAndName(const std::wstring& objectName,
                                                                                  const std::wstring& dimensionName,
                                                                                  const std::wstring& name)
{
    SqlText sql = Sql();
    sql << L"SELECT " << SelectColumnList<OlapCubeDimTableRow>() << L" FROM " << Table(L"qx_olap_cube_dim")
        << L" WHERE ocd_obj_key = ";
    ObjectKeyByNameAndType(sql, objectName, OlapCubeType);
    // The dimension is sought by its name alone, without its source table. When no dimension
    // matches, the sub-select yields NULL, which equals no key, so the result is empty rather than
    // an error.
    sql << L" AND ocd_dim_key = (SELECT od_obj_key FROM " << Table(L"qx_olap_dim") << L" WHERE "
        << UpperEquals(L"od_dim_name", dimensionName) << L" AND "
        << SqlDialect::ForRepositoryType(Repository().GetType()).UpperEqualsName(L"ocd_name", name) << L")";
    return SelectRows<OlapCubeDimTableRow>(sql);
}

}  // namespace Quorix::Dao
