/*
 * Writes the SQL for the object type table. The reads share one SELECT and differ in the text they
 * append after the table name, while the insert and the update take their column text from the
 * optional-column helpers and so mention just the members that are present.
 */
#include "DaoLib/Objects/ObjTypeTable.h"

namespace Quorix::Dao {
namespace {

// Each optional column on a line of its own.
constexpr std::wstring_view kItemPrefix = L"\n    ";

std::wstring ClassIs(wchar_t objectClass)
{
    // Both sides go through UPPER, so class 'a' also finds rows stored as 'A'.
    return L"UPPER(ot_class) = UPPER(" + Quoted(objectClass) + L")";
}

}  // namespace

void ObjTypeTable::Insert(int32_t typeKey, const OptionalColumns& values)
{
    const auto [columns, literals] = BuildOptionalColumnLists(kItemPrefix, ObjTypeOptionalColumnTable, values);
    // With no optional member present the separator is empty too, and type 7 gives "(ot_type_key)
    // VALUES (7)" without a dangling comma. One separator serves both lists, so names and literals
    // must stay parallel.
    const std::wstring separator = columns.empty() ? L"" : L", ";
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_obj_type ") << L"(ot_type_key" << separator << columns
                           << L") VALUES (" << typeKey << separator << literals << L")");
}

RowSet<ObjTypeTableRow> ObjTypeTable::Select(const std::wstring& rest)
{
    // The rest follows the table name with nothing between them, so a non-empty rest has to begin
    // with its own line break.
    return SelectRows<ObjTypeTableRow>(Sql() << L"SELECT " << SelectColumnList<ObjTypeTableRow>() << L"\n"
                                             << L"FROM " << Table(L"qx_obj_type") << rest);
}

RowSet<ObjTypeTableRow> ObjTypeTable::ListAll()
{
    return Select(L"");
}

RowSet<ObjTypeTableRow> ObjTypeTable::ListPositioned(const std::optional<KeyRange>& keys)
{
    std::wstring range;
    if (keys) {
        // Keys {10, 20} add "AND ot_type_key >= 10 AND ot_type_key <= 20"; the closing line break
        // keeps ORDER BY apart from the number. Absent keys add nothing.
        range = L"AND ot_type_key >= " + std::to_wstring(keys->first) + L" AND ot_type_key <= " +
            std::to_wstring(keys->second) + L"\n";
    }
    return Select(L"\nWHERE ot_position > 0\n" + range + L"ORDER BY ot_position");
}

RowSet<ObjTypeTableRow> ObjTypeTable::GetByKey(int32_t typeKey)
{
    return Select(L"\nWHERE ot_type_key = " + std::to_wstring(typeKey));
}

RowSet<ObjTypeTableRow> ObjTypeTable::GetByKeyAndClass(int32_t typeKey, wchar_t objectClass)
{
    return Select(L"\nWHERE ot_type_key = " + std::to_wstring(typeKey) + L" AND " + ClassIs(objectClass) + L"\n");
}

RowSet<ObjTypeTableRow> ObjTypeTable::GetByDescription(const std::wstring& description)
{
    return Select(L"\nWHERE " + UpperEquals(L"ot_description", description));
}

RowSet<ObjTypeTableRow> ObjTypeTable::ListByClass(wchar_t objectClass)
{
    // Unlike ListPositioned, this keeps types whose position is zero or below.
    return Select(L"\nWHERE " + ClassIs(objectClass) + L"\nORDER BY ot_position");
}

void ObjTypeTable::Update(int32_t typeKey, const OptionalColumns& values)
{
    const std::wstring assignments = BuildOptionalColumnAssignments(kItemPrefix, ObjTypeOptionalColumnTable, values);
    // An UPDATE with an empty SET list is not valid SQL.
    if (assignments.empty())
        return;
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_obj_type SET") << assignments << L"\n"
                           << L"WHERE ot_type_key = " << typeKey);
}

}  // namespace Quorix::Dao
