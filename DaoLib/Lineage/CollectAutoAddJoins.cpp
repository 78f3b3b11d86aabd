/*
 * Builds one query that gathers the update key and generation specification from seven table
 * kinds, joins each to its object, and keeps those asking for automatic joins.
 */
#include "DaoLib/Lineage/CollectAutoAddJoins.h"

namespace Quorix::Dao {
namespace {

// The table of each kind searched, in this order, and its column prefix.
struct GenSpecTable {
    const wchar_t* table;
    const wchar_t* prefix;
};
constexpr GenSpecTable kGenSpecTables[] = {
    {L"qx_stage_tab", L"st"},  {L"qx_agg_tab", L"at"}, {L"qx_dim_tab", L"dt"},  {L"qx_fact_tab", L"ft"},
    {L"qx_normal_tab", L"nt"}, {L"qx_ods_tab", L"ot"}, {L"qx_view_tab", L"vt"},
};

}  // namespace

RowSet<CollectAutoAddJoinsRow> CollectAutoAddJoins::GetAutoAddTables(int32_t groupKey, int32_t projectKey)
{
    SqlText sql = Sql();
    sql << L"SELECT obj_objects.oo_obj_key obj_key, obj_objects.oo_type_key obj_type, obj_objects.oo_name obj_name, "
           L"gen_spec, update_objects.oo_name update_name FROM "
        << Table(L"qx_obj_object") << L" obj_objects JOIN (\n";
    bool first = true;
    // UNION ALL goes before each piece but the first, so seven pieces get six separators. The
    // aliases xkey, update_key and gen_spec hide the differing prefixes from the outer query.
    for (const GenSpecTable& spec : kGenSpecTables) {
        if (!first)
            sql << L"UNION ALL \n";
        first = false;
        sql << L"SELECT " << spec.prefix << L"_obj_key AS xkey, " << spec.prefix << L"_update_key update_key, "
            << spec.prefix << L"_gen_spec AS gen_spec FROM " << Table(spec.table) << L" \n";
    }
    // Left joins keep a table that has no project, group or update procedure. With groupKey 0 the
    // test ends in "0 = 0" and passes all; with 5, a table without a group fails, as NULL = 5 is
    // not true. The underscore is escaped because LIKE would otherwise take it for any character.
    sql << L") pair ON obj_objects.oo_obj_key = xkey \nLEFT JOIN " << Table(L"qx_obj_pro_map")
        << L" ON obj_objects.oo_obj_key = opm_obj_key \nLEFT JOIN " << Table(L"qx_pro_gro_map")
        << L" ON opm_project_key = pgm_project_key\nLEFT JOIN " << Table(L"qx_obj_object")
        << L" update_objects ON update_objects.oo_obj_key = update_key\n"
        << L"WHERE (gen_spec LIKE '%autoadd%' OR gen_spec LIKE '%auto\\_add%' ESCAPE '\\')\n"
        << L"AND (pgm_group_key = " << groupKey << L" OR " << groupKey << L" = 0)\n"
        << L"AND (opm_project_key = " << projectKey << L" OR " << projectKey << L" = 0)";
    return SelectRows<CollectAutoAddJoinsRow>(sql);
}

}  // namespace Quorix::Dao
