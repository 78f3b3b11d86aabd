/*
 * Reads the measures of cubes, either all of an object joined with its object row or those found
 * by the names of cube, measure group and measure. The search by names is one statement built
 * piece by piece, so the order of the appends is the order of the SQL.
 */
#include "DaoLib/Olap/OlapMgpMeaTable.h"

#include "DaoLib/Olap/ObjectByName.h"

namespace Quorix::Dao {

RowSet<OlapMgpMeaObjObjectJoinRow> OlapMgpMeaTable::GetByObjectKey(int32_t objectKey)
{
    // A measure whose object has no qx_obj_object row drops out of the join.
    return SelectRows<OlapMgpMeaObjObjectJoinRow>(Sql() << L"SELECT " << SelectColumnList<OlapMgpMeaObjObjectJoinRow>()
                                                        << L" FROM " << Table(L"qx_olap_mgp_mea") << L", "
                                                        << Table(L"qx_obj_object") << L" WHERE omm_obj_key = "
                                                        << objectKey << L" AND omm_obj_key = oo_obj_key");
}

RowSet<OlapMgpMeaTableRow> OlapMgpMeaTable::GetByObjectNameMeasureGroupNameAndName(const std::wstring& objectName,
                                                                                   const std::wstring& groupName,
                                                                                   const std::wstring& name)
{
    const SqlDialect& dialect = Dialect();
    SqlText sql = Sql();
    sql << L"SELECT " << SelectColumnList<OlapMgpMeaTableRow>() << L" FROM " << Table(L"qx_olap_mgp_mea")
        << L" WHERE omm_obj_key = ";
    ObjectKeyByNameAndType(sql, objectName, OlapCubeType);
    sql << L" AND omm_mgp_key = (SELECT om_mgp_key FROM " << Table(L"qx_olap_mgp") << L" WHERE "
        << dialect.UpperEqualsName(L"om_name", groupName) << L" AND om_obj_key = ";
    // The cube is resolved a second time, inside the group's sub-select. Two cubes that each have
    // a group Sales would otherwise yield two om_mgp_key values where one is needed.
    ObjectKeyByNameAndType(sql, objectName, OlapCubeType);
    sql << L") AND " << dialect.UpperEqualsName(L"omm_name", name);
    return SelectRows<OlapMgpMeaTableRow>(sql);
}

}  // namespace Quorix::Dao
