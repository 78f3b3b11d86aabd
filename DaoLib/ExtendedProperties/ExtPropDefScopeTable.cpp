/*
 * Writes, reads and removes the links between definitions and scopes. Both reads go through
 * Select, which adds a WHERE condition to one common statement. Exists and Delete take their
 * condition from LinkIs, so they agree on which row a pair means. The values put into the
 * statements are integers, so none of them needs quoting.
 */
#include "DaoLib/ExtendedProperties/ExtPropDefScopeTable.h"

namespace Quorix::Dao {
namespace {

// LinkIs(7, 3) gives "epds_def_key = 7 AND epds_scope_id = 3".
std::wstring LinkIs(int32_t definitionKey, int32_t scopeId)
{
    return L"epds_def_key = " + std::to_wstring(definitionKey) + L" AND epds_scope_id = " + std::to_wstring(scopeId);
}

}  // namespace

void ExtPropDefScopeTable::Insert(int32_t definitionKey, int32_t scopeId)
{
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_ext_prop_def_scope (epds_def_key, epds_scope_id) VALUES (")
                           << definitionKey << L", " << scopeId << L")");
}

void ExtPropDefScopeTable::InsertScopes(int32_t definitionKey, const std::vector<int32_t>& scopeIds)
{
    // An empty list sends no statement. The loop opens no transaction of its own, so undoing the
    // links already inserted when a later one fails is up to the caller.
    for (int32_t scopeId : scopeIds)
        Insert(definitionKey, scopeId);
}

RowSet<ExtPropDefScopeTableRow> ExtPropDefScopeTable::Select(const std::wstring& condition)
{
    // The condition follows WHERE directly and must not be empty.
    return SelectRows<ExtPropDefScopeTableRow>(Sql()
                                               << L"SELECT " << SelectColumnList<ExtPropDefScopeTableRow>() << L" FROM "
                                               << Table(L"qx_ext_prop_def_scope WHERE ") << condition);
}

bool ExtPropDefScopeTable::Exists(int32_t definitionKey, int32_t scopeId)
{
    return !Select(LinkIs(definitionKey, scopeId))->IsEmpty();
}

RowSet<ExtPropDefScopeTableRow> ExtPropDefScopeTable::GetByDefKey(int32_t definitionKey)
{
    return Select(L"epds_def_key = " + std::to_wstring(definitionKey));
}

bool ExtPropDefScopeTable::DeleteByDefKey(int32_t definitionKey)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_ext_prop_def_scope WHERE epds_def_key = ")
                                        << definitionKey);
}

bool ExtPropDefScopeTable::Delete(int32_t definitionKey, int32_t scopeId)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_ext_prop_def_scope WHERE ")
                                        << LinkIs(definitionKey, scopeId));
}

}  // namespace Quorix::Dao
