/*
 * Looks for two kinds of dangling link in qx_ext_prop_def_scope: links whose definition key has no
 * definition and links whose scope id has no scope. Both methods only read, and each selects a
 * single column to fill the row's single field.
 */
#include "DaoLib/ExtendedProperties/OrphanExtPropDefScopesJoin.h"

namespace Quorix::Dao {

RowSet<OrphanExtPropDefScopesJoinRow> OrphanExtPropDefScopesJoin::GetOrphanDefinitionKeys()
{
    // Table gets the text after the name too, so the WHERE and the closing bracket travel inside
    // its argument. NOT IN finds no rows if the inner list holds a NULL, so epd_key must not be
    // null.
    return SelectRows<OrphanExtPropDefScopesJoinRow>(Sql() << L"SELECT DISTINCT epds_def_key FROM "
                                                           << Table(L"qx_ext_prop_def_scope WHERE epds_def_key NOT IN ")
                                                           << L"(SELECT epd_key FROM " << Table(L"qx_ext_prop_def)"));
}

RowSet<OrphanExtPropDefScopesJoinRow> OrphanExtPropDefScopesJoin::GetOrphanScopeIds()
{
    return SelectRows<OrphanExtPropDefScopesJoinRow>(
        Sql() << L"SELECT DISTINCT epds_scope_id FROM " << Table(L"qx_ext_prop_def_scope WHERE epds_scope_id NOT IN ")
              << L"(SELECT eps_id FROM " << Table(L"qx_ext_prop_scope)"));
}

}  // namespace Quorix::Dao
