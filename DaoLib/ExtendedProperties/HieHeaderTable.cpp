/*
 * Looks up hierarchy headers by key, by object or by name. Each of these lookups only builds a
 * condition and leaves the query around it to Select. GetMaxHierarchyKey stands apart, since it
 * reads a single number instead of rows.
 */
#include "DaoLib/ExtendedProperties/HieHeaderTable.h"

namespace Quorix::Dao {

RowSet<HieHeaderTableRow> HieHeaderTable::Select(const std::wstring& condition)
{
    return SelectRows<HieHeaderTableRow>(Sql() << L"SELECT " << SelectColumnList<HieHeaderTableRow>() << L"\n"
                                               << L"FROM " << Table(L"qx_hie_header\n") << L"WHERE " << condition);
}

RowSet<HieHeaderTableRow> HieHeaderTable::GetByKey(int32_t hierarchyKey)
{
    return Select(L"hh_hie_key = " + std::to_wstring(hierarchyKey));
}

RowSet<HieHeaderTableRow> HieHeaderTable::GetByObjectKey(int32_t objectKey)
{
    return Select(L"hh_obj_key = " + std::to_wstring(objectKey));
}

RowSet<HieHeaderTableRow> HieHeaderTable::GetByName(const std::wstring& hierarchyName)
{
    return Select(UpperEquals(L"hh_name", hierarchyName));
}

RowSet<HieHeaderTableRow> HieHeaderTable::GetByObjectNameAndHierarchyName(const std::wstring& objectName,
                                                                          const std::wstring& hierarchyName)
{
    // With no object of that name the subquery yields NULL and no header matches; the equals sign
    // demands that it return at most one key.
    return Select((Sql() << UpperEquals(L"hh_name", hierarchyName) << L"\n"
                         << L"AND hh_obj_key = (\n"
                         << L"    SELECT oo_obj_key\n"
                         << L"    FROM " << Table(L"qx_obj_object\n") << L"    WHERE "
                         << UpperEquals(L"oo_name", objectName) << L"\n"
                         << L")")
                      .Text());
}

int32_t HieHeaderTable::GetMaxHierarchyKey()
{
    // MAX over an empty table returns one row holding NULL, not zero rows; value_or turns that
    // NULL into 0.
    return SelectNullableNumber(Sql() << L"Select MAX(hh_hie_key) FROM " << Table(L"qx_hie_header")).value_or(0);
}

}  // namespace Quorix::Dao
