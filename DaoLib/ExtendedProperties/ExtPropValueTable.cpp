/*
 * Reads and writes the stored values of extended properties. The lookups, updates and deletes
 * aimed at one object and one definition take their condition from ValueOf, which accepts either a
 * plain key or the subquery from DefinitionByName. The readers share Select and differ only in
 * their condition. The writers build their own statement, run it through ExecuteStatement and
 * return nothing.
 */
#include "DaoLib/ExtendedProperties/ExtPropValueTable.h"

namespace Quorix::Dao {
namespace {

// The definition goes in unquoted as SQL text, so it must be a number or a bracketed subquery:
// object 5 and key 3 give "epv_obj_key = 5 AND epv_def_key = 3".
std::wstring ValueOf(int32_t objectKey, const std::wstring& definition)
{
    return L"epv_obj_key = " + std::to_wstring(objectKey) + L" AND epv_def_key = " + definition;
}

}  // namespace

std::wstring ExtPropValueTable::DefinitionByName(const std::wstring& variableName) const
{
    // The brackets let the query stand where a key is expected. With no definition of that name it
    // yields NULL, so the comparison in ValueOf matches no row.
    return (Sql() << L"(SELECT epd_key FROM " << Table(L"qx_ext_prop_def WHERE ")
                  << UpperEquals(L"epd_variable_name", variableName) << L")")
        .Text();
}

RowSet<ExtPropValueTableRow> ExtPropValueTable::Select(const std::wstring& condition)
{
    return SelectRows<ExtPropValueTableRow>(Sql() << L"SELECT " << SelectColumnList<ExtPropValueTableRow>() << L" FROM "
                                                  << Table(L"qx_ext_prop_value WHERE ") << condition);
}

RowSet<ExtPropValueTableRow> ExtPropValueTable::GetWithoutDefinition()
{
    // NOT IN matches nothing once the subquery returns a NULL, so this relies on epd_key being set
    // in every row.
    return Select((Sql() << L"epv_def_key NOT IN (SELECT epd_key FROM " << Table(L"qx_ext_prop_def)")).Text());
}

RowSet<ExtPropValueTableRow> ExtPropValueTable::GetWithoutObject()
{
    return Select((Sql() << L"epv_obj_key NOT IN (SELECT oo_obj_key FROM " << Table(L"qx_obj_object)")).Text());
}

RowSet<ExtPropValueTableRow> ExtPropValueTable::GetByObjectKeyAndVariableName(int32_t objectKey,
                                                                              const std::wstring& variableName)
{
    return Select(ValueOf(objectKey, DefinitionByName(variableName)));
}

void ExtPropValueTable::Insert(int32_t objectKey, int32_t definitionKey, const std::wstring& value)
{
    // Does not look for a value the object already holds; changing one is the work of the Update
    // methods.
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_ext_prop_value (epv_obj_key, epv_def_key, epv_value) ")
                           << L"VALUES (" << objectKey << L", " << definitionKey << L", " << StoredText(value) << L")");
}

void ExtPropValueTable::CopyFromObject(int32_t sourceObjectKey, int32_t targetObjectKey)
{
    // The target key is a constant in the select list, so only the object changes: values of
    // object 5 for definitions 1 and 3 become rows (9, 1) and (9, 3) for target 9.
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_ext_prop_value (epv_obj_key, epv_def_key, epv_value) ")
                           << L"SELECT " << targetObjectKey << L", epv_def_key, epv_value FROM "
                           << Table(L"qx_ext_prop_value source WHERE source.epv_obj_key = ") << sourceObjectKey);
}

void ExtPropValueTable::UpdateByVariableName(int32_t objectKey, const std::wstring& variableName,
                                             const std::wstring& value)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_ext_prop_value SET epv_value = ") << StoredText(value)
                           << L" WHERE " << ValueOf(objectKey, DefinitionByName(variableName)));
}

void ExtPropValueTable::Update(int32_t objectKey, int32_t definitionKey, const std::wstring& value)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_ext_prop_value SET epv_value = ") << StoredText(value)
                           << L" WHERE " << ValueOf(objectKey, std::to_wstring(definitionKey)));
}

void ExtPropValueTable::DeleteByObjectKeyAndVariableName(int32_t objectKey, const std::wstring& variableName)
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_ext_prop_value WHERE ")
                           << ValueOf(objectKey, DefinitionByName(variableName)));
}

void ExtPropValueTable::DeleteByObjectKeyAndDefKey(int32_t objectKey, int32_t definitionKey)
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_ext_prop_value WHERE ")
                           << ValueOf(objectKey, std::to_wstring(definitionKey)));
}

void ExtPropValueTable::DeleteByObjectKey(int32_t objectKey)
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_ext_prop_value WHERE epv_obj_key = ") << objectKey);
}

// An empty IN list is no valid SQL: no keys delete nothing.
void ExtPropValueTable::DeleteByDefKeys(const std::set<int32_t>& definitionKeys)
{
    if (definitionKeys.empty())
        return;
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_ext_prop_value WHERE epv_def_key IN ")
                           << KeyList(definitionKeys));
}

}  // namespace Quorix::Dao
