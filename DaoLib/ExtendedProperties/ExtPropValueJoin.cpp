/*
 * Builds and runs one SELECT that lists the definitions enabled for an object's kind beside the
 * values stored for it. Each public getter fills one test of a ScopeKindTests and passes it to
 * Select. AppendEnabledScopes puts the enabled definitions for those tests into the query, and
 * Select joins the values and the definition details to them.
 */
#include "DaoLib/ExtendedProperties/ExtPropValueJoin.h"

#include "DaoLib/ExtendedProperties/EnabledScopes.h"

namespace Quorix::Dao {
namespace {

constexpr int32_t kIndexObjectType = 10;

}  // namespace

// An index counts with the object type of the table that owns it.
std::wstring ExtPropValueJoin::ObjectTypeTest(int32_t objectKey, int32_t objectType) const
{
    if (objectType != kIndexObjectType)
        return IsEqualTo(std::to_wstring(objectType));
    // For index 42 owned by table 7, the inner query finds 7 and the outer one the type of object
    // 7. An unknown index gives NULL, which equals nothing, so the test fails for every scope.
    return (Sql() << L"= (SELECT oo_type_key FROM "
                  << Table(L"qx_obj_object WHERE oo_obj_key = (SELECT ih_obj_key FROM ")
                  << Table(L"qx_index_header WHERE ih_index_key = ") << objectKey << L"))")
        .Text();
}

RowSet<ExtPropValueJoinRow> ExtPropValueJoin::Select(int32_t objectKey, const ScopeKindTests& tests, bool withIndexes)
{
    SqlText sql = Sql();
    sql << L"SELECT epd_key, epd_variable_name, epd_display_name, epd_desc, epv_value, epd_mask, stored_prop.oo_name "
        << L"FROM ";
    // The object filter sits inside the joined subquery; in an outer WHERE it would drop the
    // definitions without a value, which the LEFT JOIN keeps.
    AppendEnabledScopes(sql, tests) << L" enabled_prop LEFT JOIN (SELECT * FROM " << Table(L"qx_ext_prop_value JOIN ")
                                    << Table(L"qx_obj_object ON epv_obj_key = oo_obj_key WHERE epv_obj_key ");
    if (withIndexes) {
        sql << L"IN (SELECT oo_obj_key FROM " << Table(L"qx_obj_object WHERE oo_obj_key = ") << objectKey
            << L" UNION ALL SELECT ih_index_key FROM " << Table(L"qx_index_header WHERE ih_obj_key = ") << objectKey
            << L")";
    } else {
        sql << L"= " << objectKey;
    }
    // Joins on the enabled side's key, which is set even where no value was found. With indexes, a
    // definition valued on the table and on two of its indexes gives three rows.
    sql << L") stored_prop ON epds_def_key = epv_def_key JOIN " << Table(L"qx_ext_prop_def ON epds_def_key = epd_key ")
        << (withIndexes ? L"ORDER BY oo_name, epd_order" : L"ORDER BY epd_order");
    return SelectRows<ExtPropValueJoinRow>(sql);
}

RowSet<ExtPropValueJoinRow> ExtPropValueJoin::GetByConnectionType(int32_t objectKey, wchar_t connectionType)
{
    ScopeKindTests tests;
    tests.connectionType = IsEqualTo(Quoted(connectionType));
    return Select(objectKey, tests, false);
}

RowSet<ExtPropValueJoinRow> ExtPropValueJoin::GetByDatabaseType(int32_t objectKey, int32_t databaseType)
{
    ScopeKindTests tests;
    tests.databaseType = IsEqualTo(std::to_wstring(databaseType));
    return Select(objectKey, tests, false);
}

RowSet<ExtPropValueJoinRow> ExtPropValueJoin::GetByObjectType(int32_t objectKey, int32_t objectType)
{
    ScopeKindTests tests;
    tests.objectType = ObjectTypeTest(objectKey, objectType);
    return Select(objectKey, tests, false);
}

RowSet<ExtPropValueJoinRow> ExtPropValueJoin::GetByObjectTypeWithIndexes(int32_t objectKey, int32_t objectType)
{
    ScopeKindTests tests;
    tests.objectType = ObjectTypeTest(objectKey, objectType);
    return Select(objectKey, tests, true);
}

}  // namespace Quorix::Dao
