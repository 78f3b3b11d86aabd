/*
 * Finds dimension attributes by object key or by names, and fills in the keys that link an
 * attribute to its source columns and its ordering attribute. The finders by name resolve the
 * owning object inside the statement, so a name that matches nothing gives an empty result. The
 * three column updates share UpdateColumnKey and differ just in the column they set.
 */
#include "DaoLib/Olap/OlapDimAttTable.h"

#include "DaoLib/Olap/ObjectByName.h"
#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {

// An inner join: an attribute whose object has no qx_obj_object row is left out. The columns need
// no table name in front, as the prefixes oda_ and oo_ keep them apart.
RowSet<OlapDimAttObjObjectJoinRow> OlapDimAttTable::GetByObjectKey(int32_t objectKey)
{
    return SelectRows<OlapDimAttObjObjectJoinRow>(Sql() << L"SELECT " << SelectColumnList<OlapDimAttObjObjectJoinRow>()
                                                        << L" FROM " << Table(L"qx_olap_dim_att") << L", "
                                                        << Table(L"qx_obj_object") << L" WHERE oda_obj_key = "
                                                        << objectKey << L" AND oda_obj_key = oo_obj_key");
}

RowSet<OlapDimAttTableRow> OlapDimAttTable::GetByObjectNameAndName(const std::wstring& objectName,
                                                                   const std::wstring& name)
{
    SqlText sql = Sql();
    sql << L"SELECT " << SelectColumnList<OlapDimAttTableRow>() << L" FROM " << Table(L"qx_olap_dim_att")
        << L" WHERE oda_obj_key = ";
    ObjectKeyByNameAndType(sql, objectName, OlapDimensionType);
    sql << L" AND " << SqlDialect::ForRepositoryType(Repository().GetType()).UpperEqualsName(L"oda_att_name", name);
    return SelectRows<OlapDimAttTableRow>(sql);
}

RowSet<OlapDimAttTableRow> OlapDimAttTable::GetByDimensionNameSourceTableAndName(const std::wstring& dimensionName,
                                                                                 const std::wstring& sourceTable,
                                                                                 const std::wstring& name)
{
    // The source table tells apart dimensions that share a name; without it the sub-select could
    // meet more than one row.
    return SelectRows<OlapDimAttTableRow>(
        Sql() << L"SELECT " << SelectColumnList<OlapDimAttTableRow>() << L" FROM " << Table(L"qx_olap_dim_att")
              << L" WHERE " << UpperEquals(L"oda_att_name", name) << L" AND oda_obj_key = (SELECT od_obj_key FROM "
              << Table(L"qx_olap_dim") << L" WHERE " << UpperEquals(L"od_dim_name", dimensionName) << L" AND "
              << SqlDialect::ForRepositoryType(Repository().GetType()).UpperEqualsName(L"od_source_table", sourceTable)
              << L")");
}

// Both conditions use attributeKey: the inner one confines the search to the attribute's own
// source rows, the outer one picks the row to change. With the column name City and the key 7,
// UpdateNameColumnKey sets oda_name_column_key of attribute 7 to the odas_src_key of its source
// row for City.
void OlapDimAttTable::UpdateColumnKey(std::wstring_view keyColumn, const std::wstring& columnName, int32_t attributeKey)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_olap_dim_att") << L" SET " << keyColumn
                           << L" = (SELECT odas_src_key FROM " << Table(L"qx_olap_dim_att_src")
                           << L" WHERE odas_att_key = " << attributeKey << L" AND "
                           << UpperEquals(L"odas_column", columnName) << L") WHERE oda_att_key = " << attributeKey);
}

void OlapDimAttTable::UpdateNameColumnKey(const std::wstring& columnName, int32_t attributeKey)
{
    UpdateColumnKey(L"oda_name_column_key", columnName, attributeKey);
}

void OlapDimAttTable::UpdateKeyColumnKey(const std::wstring& columnName, int32_t attributeKey)
{
    UpdateColumnKey(L"oda_key_column_key", columnName, attributeKey);
}

void OlapDimAttTable::UpdateValueColumnKey(const std::wstring& columnName, int32_t attributeKey)
{
    UpdateColumnKey(L"oda_value_column_key", columnName, attributeKey);
}

void OlapDimAttTable::UpdateOrderByAttributeKey(int32_t orderByAttributeKey, int32_t attributeKey)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_olap_dim_att") << L" SET oda_order_by_att_key = "
                           << orderByAttributeKey << L" WHERE oda_att_key = " << attributeKey);
}

}  // namespace Quorix::Dao
