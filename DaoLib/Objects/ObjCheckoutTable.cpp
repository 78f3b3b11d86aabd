/*
 * Builds the SQL that finds, counts and deletes check-out rows in qx_obj_checkout, and returns
 * what it finds as rows or a yes or no. Each method runs one statement of its own. Object keys go
 * into the text as numbers, while a name goes through UpperEquals.
 */
#include "DaoLib/Objects/ObjCheckoutTable.h"

namespace Quorix::Dao {
namespace {

constexpr int32_t kIndexType = 10;

}  // namespace

RowSet<ObjCheckoutTableRow> ObjCheckoutTable::GetByObjectKey(int32_t objectKey)
{
    return SelectRows<ObjCheckoutTableRow>(Sql() << L"SELECT " << SelectColumnList<ObjCheckoutTableRow>() << L"\n"
                                                 << L"FROM " << Table(L"qx_obj_checkout\n") << L"WHERE oc_obj_key = "
                                                 << objectKey);
}

RowSet<ObjCheckoutTableRow> ObjCheckoutTable::GetByObjectTypeAndName(int32_t objectTypeKey, const std::wstring& name)
{
    SqlText sql = Sql();
    sql << L"SELECT " << SelectColumnList<ObjCheckoutTableRow>() << L"\n"
        << L"FROM " << Table(L"qx_obj_checkout\n") << L"INNER JOIN ";
    // Indexes are matched on ih_table, the table they belong to, so one name can bring back the
    // check-outs of several indexes.
    if (objectTypeKey == kIndexType) {
        sql << Table(L"qx_index_header ") << L"ON ih_obj_key = oc_obj_key\n"
            << L"WHERE " << UpperEquals(L"ih_table", name);
    } else {
        sql << Table(L"qx_obj_object ") << L"ON oo_obj_key = oc_obj_key\n"
            << L"WHERE " << UpperEquals(L"oo_name", name);
    }
    return SelectRows<ObjCheckoutTableRow>(sql);
}

// Counted over the keys other than 0: a row of key 0 names no object, and
// must not hide the check-outs beside it.
bool ObjCheckoutTable::AnyCheckoutExists()
{
    // A count that brings back no value is taken as 0, so the answer is then false.
    return SelectNumber(Sql() << L"SELECT COUNT(*)\n"
                              << L"FROM " << Table(L"qx_obj_checkout\n") << L"WHERE oc_obj_key <> 0")
               .value_or(0) > 0;
}

void ObjCheckoutTable::DeleteByObjectKey(int32_t objectKey)
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_obj_checkout ") << L"WHERE oc_obj_key = " << objectKey);
}

}  // namespace Quorix::Dao
