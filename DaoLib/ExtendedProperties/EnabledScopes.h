#pragma once
// The scopes linked to definitions, narrowed to one kind: the subquery the
// extended-property joins select enabled definitions from.

#include <string>

#include "DaoLib/SqlText.h"

namespace Quorix::Dao {

// The test of each kind column: "= <literal>" for the kind asked for,
// "IS NULL" or "IS NOT NULL" for the others.
struct ScopeKindTests {
    std::wstring connectionType = L"IS NULL";
    std::wstring databaseType = L"IS NULL";
    std::wstring objectType = L"IS NULL";
};

// "= <literal>".
inline std::wstring IsEqualTo(const std::wstring& literal)
{
    return L"= " + literal;
}

// Appends "(SELECT * FROM <scopes> JOIN <definition scopes> ON eps_id =
// epds_scope_id WHERE eps_con_type ... AND eps_db_type ... AND eps_obj_type
// ...)".
SqlText& AppendEnabledScopes(SqlText& sql, const ScopeKindTests& tests);

}  // namespace Quorix::Dao
