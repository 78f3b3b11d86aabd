/*
 * Builds the parenthesised subquery of the linked scopes of one kind, which a caller joins to
 * under an alias of its own.
 */
#include "DaoLib/ExtendedProperties/EnabledScopes.h"

namespace Quorix::Dao {

SqlText& AppendEnabledScopes(SqlText& sql, const ScopeKindTests& tests)
{
    // The tests go in as they stand, so a literal in them must come already quoted. With only
    // databaseType set, to "= 3", the end reads "eps_con_type IS NULL AND eps_db_type = 3 AND
    // eps_obj_type IS NULL)".
    return sql << L"(SELECT * FROM " << Table(L"qx_ext_prop_scope JOIN ")
               << Table(L"qx_ext_prop_def_scope ON eps_id = epds_scope_id WHERE eps_con_type ") << tests.connectionType
               << L" AND eps_db_type " << tests.databaseType << L" AND eps_obj_type " << tests.objectType << L")";
}

}  // namespace Quorix::Dao
