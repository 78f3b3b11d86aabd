/*
 * Builds one SELECT over source mappings and runs it with the caller's filters. The text grows in
 * a fixed order: object, mapping and target joins, the aliased routine and template joins, project
 * and group joins where a filter needs them, then conditions and sort. The selected columns come
 * from the row type, whose expressions use the aliases joined here.
 */
#include "DaoLib/Lineage/SourceMappingListJoin.h"

#include "common/DatabaseTypes.h"

namespace Quorix::Dao {
namespace {

// The routine tables joined under an alias, each on the key of its routine
// or template.
struct AliasedJoin {
    const wchar_t* table;
    const wchar_t* alias;
    const wchar_t* condition;
};
// Aliases must match those in the row's column list. upt and ust match the same template row, as
// do bpt and bst, so a template name fills both halves even when only one routine exists.
constexpr AliasedJoin kRoutineJoins[] = {
    {L"qx_pro_header", L"up", L"up.ph_obj_key = smt_update_key"},
    {L"qx_tem_header", L"upt", L"upt.th_obj_key = sma_update_template_key"},
    {L"qx_scr_header", L"us", L"us.sh_obj_key = smt_update_key"},
    {L"qx_tem_header", L"ust", L"ust.th_obj_key = sma_update_template_key"},
    {L"qx_pro_header", L"bp", L"bp.ph_obj_key = smt_build_key"},
    {L"qx_tem_header", L"bpt", L"bpt.th_obj_key = sma_custom_template_key"},
    {L"qx_scr_header", L"bs", L"bs.sh_obj_key = smt_build_key"},
    {L"qx_tem_header", L"bst", L"bst.th_obj_key = sma_custom_template_key"},
};

}  // namespace

RowSet<SourceMappingListJoinRow> SourceMappingListJoin::ListSourceMappings(int32_t objectTypeKey, int32_t groupKey,
                                                                           int32_t projectKey)
{
    // Oracle takes no AS before a table alias.
    const std::wstring_view as = Repository().GetType() == DatabaseType::Oracle ? L"" : L"AS ";
    SqlText sql = Sql();
    // DISTINCT folds the repeats of an object mapped to several projects of one group.
    sql << L"SELECT DISTINCT " << SelectColumnList<SourceMappingListJoinRow>() << L"\nFROM " << Table(L"qx_obj_object")
        << L"\nJOIN " << Table(L"qx_source_mapping_tab") << L"\n  ON smt_parent_obj_key = oo_obj_key\nLEFT JOIN "
        << Table(L"qx_source_mapping_att") << L"\n  ON sma_source_mapping_key = smt_source_mapping_key\nLEFT JOIN "
        << Table(L"qx_dbc_target") << L"\n  ON dt_target_key = oo_target_key\n";
    for (const AliasedJoin& join : kRoutineJoins)
        sql << L"LEFT JOIN " << Table(join.table) << L" " << as << join.alias << L"\n  ON " << join.condition << L"\n";
    // The group join starts from opm_project_key, so a group filter needs this join too.
    if (projectKey > 0 || groupKey > 0)
        sql << L"LEFT JOIN " << Table(L"qx_obj_pro_map") << L"\n  ON opm_obj_key = oo_obj_key\n";
    if (groupKey > 0)
        sql << L"LEFT JOIN " << Table(L"qx_pro_gro_map") << L"\n  ON pgm_project_key = opm_project_key\n";

    // Type 0, project 7 and group 3 give WHERE opm_project_key = 7 AND pgm_group_key = 3. Without
    // filters closing stays empty, as the last join already ended its line.
    std::wstring_view lead = L"WHERE ";
    std::wstring_view closing;
    if (objectTypeKey != 0) {
        sql << lead << L"oo_type_key = " << objectTypeKey;
        lead = L"\n  AND ";
        closing = L"\n";
    }
    if (projectKey > 0) {
        sql << lead << L"opm_project_key = " << projectKey;
        lead = L"\n  AND ";
        closing = L"\n";
    }
    if (groupKey > 0) {
        sql << lead << L"pgm_group_key = " << groupKey;
        closing = L"\n";
    }
    sql << closing << L"ORDER BY oo_type_key, smt_table_name";
    return SelectRows<SourceMappingListJoinRow>(sql);
}

}  // namespace Quorix::Dao
