/*
 * Reads the scope table left-joined to the links of one definition and turns each row into a
 * scope, whose tick tells whether its link was found.
 */
#include "DaoLib/ExtendedProperties/AllExtendedPropertyScopesJoin.h"

#include "DaoLib/ColumnValues.h"

namespace Quorix::Dao {

// A linked scope is ticked whatever its id, 0 included.
std::vector<ExtendedPropertyScope> AllExtendedPropertyScopesJoin::GetForDefinition(int32_t definitionKey)
{
    // The definition key is tested in the ON clause, not in a WHERE. In a WHERE it would drop the
    // rows without a link, and unlinked scopes would be missing instead of unticked.
    return CollectRows(
        SelectRows<AllExtendedPropertyScopesJoinRow>(
            Sql() << L"SELECT a.eps_id, a.eps_con_type, a.eps_obj_type, a.eps_db_type, b.epds_scope_id Ticked FROM "
                  << Table(L"qx_ext_prop_scope a LEFT OUTER JOIN ")
                  << Table(L"qx_ext_prop_def_scope b ON b.epds_scope_id = a.eps_id AND b.epds_def_key = ")
                  << definitionKey),
        [](const AllExtendedPropertyScopesJoinRow& row) {
            const bool ticked = !row.epds_scope_id.IsNull();
            ExtendedPropertyScope scope = ReadScope(row.eps_id, row.eps_con_type, row.eps_obj_type, row.eps_db_type);
            scope.ticked = ticked;
            return scope;
        });
}

}  // namespace Quorix::Dao
