/*
 * Keeps the scope table filled and reads it back as scope records. InsertMissing first calls
 * GetAll and then sends one INSERT per scope whose id was not found. GetAll hands every row
 * through ReadScope, which marks absent types in its own way.
 */
#include "DaoLib/ExtendedProperties/ExtPropScopeTable.h"

#include <algorithm>

#include "DaoLib/ColumnValues.h"

namespace Quorix::Dao {
namespace {

// A type of 0 stands for none.
std::wstring TypeOrNull(int32_t type)
{
    // Only 0 becomes NULL: a scope taken from GetAll carries -1 for an absent type and would be
    // written as -1.
    return type == 0 ? L"NULL" : std::to_wstring(type);
}

}  // namespace

void ExtPropScopeTable::InsertMissing(const std::vector<ExtendedPropertyScope>& scopes)
{
    const std::vector<ExtendedPropertyScope> existing = GetAll();
    for (const ExtendedPropertyScope& scope : scopes) {
        // Only the id decides: a stored row with this id stays as it is, even if its types differ.
        const bool exists = std::any_of(existing.begin(), existing.end(),
                                        [&scope](const ExtendedPropertyScope& e) { return e.id == scope.id; });
        if (exists)
            continue;
        ExecuteStatement(Sql() << L"INSERT INTO "
                               << Table(L"qx_ext_prop_scope (eps_id, eps_con_type, eps_obj_type, eps_db_type) VALUES (")
                               << scope.id << L", "
                               << (scope.connectionType == 0 ? L"NULL" : Quoted(scope.connectionType)) << L", "
                               << TypeOrNull(scope.objectType) << L", " << TypeOrNull(scope.databaseType) << L")");
    }
}

std::vector<ExtendedPropertyScope> ExtPropScopeTable::GetAll()
{
    return CollectRows(SelectRows<ExtPropScopeTableRow>(Sql() << L"SELECT " << SelectColumnList<ExtPropScopeTableRow>()
                                                              << L" FROM " << Table(L"qx_ext_prop_scope")),
                       [](const ExtPropScopeTableRow& row) {
                           return ReadScope(row.eps_id, row.eps_con_type, row.eps_obj_type, row.eps_db_type);
                       });
}

}  // namespace Quorix::Dao
