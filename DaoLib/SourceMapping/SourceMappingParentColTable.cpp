/*
 * Writes a source mapping's details into the column rows of its parent object, or blanks them,
 * with one MERGE per call. The object type selects the column table, the object table and their
 * column prefixes, and the dialect supplies the text functions. Both methods work out the new
 * source strategy in the USING query, where the object table is joined in for its table name, and
 * the UPDATE then copies it from there.
 */
#include "DaoLib/SourceMapping/SourceMappingParentColTable.h"

#include <string>

#include "DaoLib/MetaTableNames.h"
#include "DaoLib/SourceMapping/JoinMarker.h"

namespace Quorix::Dao {
namespace {

// The condition under which a column's source strategy belongs to the
// source mapping: joined, not by hand, and from the object's table or an
// unnamed pre-join source. p is the prefix of the columns tested.
std::wstring StrategyFollowsMapping(const SqlDialect& dialect, const std::wstring& p, const std::wstring& tp)
{
    // The parentheses around the OR are needed because AND binds tighter: without them a row whose
    // pre-join source is the table name would pass whatever its join flag. A null join flag never
    // makes the condition true, so the callers' CASE falls to ELSE and the column keeps its own
    // strategy.
    return p + L"_join_flag = 'Y' AND " + JoinMarkerAbsent(dialect, p + L"_attributes") + L" AND (" +
        IsEmptyText(p + L"_pre_join_source", dialect.Type()) + L" OR " + p + L"_pre_join_source = " + tp +
        L"_table_name)";
}

}  // namespace

bool SourceMappingParentColTable::ClearSourceMapping(int32_t objectTypeKey, int32_t objectKey)
{
    const auto [ct, cp] = GetMetaColTableNameAndColumnPrefix(objectTypeKey);
    const auto [tt, tp] = GetMetaTabTableNameAndColumnPrefix(objectTypeKey);
    const SqlDialect& dialect = Dialect();
    const std::wstring attributes = L"src." + cp + L"_attributes";
    // The strategy is judged on the join flag and pre-join source as they stood before this same
    // UPDATE sets them to NULL. Only one marker goes per call: a text with two of them keeps the
    // second, and a text with none is written back as it was.
    return ExecuteReportingChange(
        Sql() << L"MERGE INTO " << Table(ct) << L" tgt USING ( SELECT " << ct << L".*, CASE WHEN "
              << StrategyFollowsMapping(dialect, cp, tp) << L" THEN NULL ELSE " << cp
              << L"_src_strategy END src_strategy FROM " << Table(ct) << L" " << ct << L" JOIN " << Table(tt) << L" ON "
              << cp << L"_obj_key = " << tp << L"_obj_key WHERE " << cp << L"_obj_key = " << objectKey
              << L" ) src ON (tgt." << cp << L"_obj_key = " << objectKey << L" AND tgt." << cp << L"_col_key = src."
              << cp << L"_col_key) WHEN MATCHED THEN UPDATE SET " << cp << L"_src_table = NULL, " << cp
              << L"_src_column = NULL, " << cp << L"_transform_type = NULL, " << cp << L"_transform_model = NULL, "
              << cp << L"_transform_code = NULL, " << cp << L"_join_flag = NULL, " << cp
              << L"_src_strategy = src_strategy, " << cp << L"_pre_join_source = NULL, " << cp
              << L"_attributes = CASE WHEN " << JoinMarkerPosition(dialect, attributes) << L" > 0 THEN "
              << WithoutFirstJoinMarker(dialect, attributes) << L" ELSE " << attributes << L" END");
}

// The row's attribute text is added once: applying the mapping again leaves
// the column's attribute text as it is.
bool SourceMappingParentColTable::ApplySourceMapping(int32_t objectTypeKey, int32_t objectKey, int32_t sourceMappingKey)
{
    const auto [ct, cp] = GetMetaColTableNameAndColumnPrefix(objectTypeKey);
    const auto [tt, tp] = GetMetaTabTableNameAndColumnPrefix(objectTypeKey);
    const SqlDialect& dialect = Dialect();
    // A null text on either side would make the search below yield null instead of a position, so
    // both are replaced by an empty text first.
    const std::wstring own = L"COALESCE(src." + cp + L"_attributes, '')";
    const std::wstring mapped = L"COALESCE(smc_attributes, '')";
    // The condition tests the mapping's smc columns here, not the parent column's own. The USING
    // query is limited by mapping and the ON clause by object, so a mapping for another object's
    // columns matches nothing. A mapping must name a column once at most, since MERGE rejects two
    // source rows for one target row. For the attributes, own text "a;" and mapped text "b;" give
    // "a;b;"; a second call finds "b;" in it and keeps it.
    return ExecuteReportingChange(
        Sql() << L"MERGE INTO " << Table(ct) << L" tgt USING ( SELECT " << ct << L".*, smc.*, CASE WHEN "
              << StrategyFollowsMapping(dialect, L"smc", tp) << L" THEN smc_src_strategy ELSE " << cp
              << L"_src_strategy END src_strategy FROM " << Table(ct) << L" " << ct << L" JOIN " << Table(tt) << L" ON "
              << cp << L"_obj_key = " << tp << L"_obj_key JOIN " << Table(L"qx_source_mapping_col") << L" smc ON " << cp
              << L"_col_key = smc_parent_col_key WHERE smc_source_mapping_key = " << sourceMappingKey
              << L" ) src ON (tgt." << cp << L"_obj_key = " << objectKey << L" AND tgt." << cp << L"_col_key = src."
              << cp << L"_col_key) WHEN MATCHED THEN UPDATE SET " << cp << L"_src_table = smc_src_table, " << cp
              << L"_src_column = smc_src_column, " << cp << L"_transform_type = smc_transform_type, " << cp
              << L"_transform_model = smc_transform_model, " << cp << L"_transform_code = smc_transform_code, " << cp
              << L"_join_flag = smc_join_flag, " << cp << L"_src_strategy = src_strategy, " << cp
              << L"_pre_join_source = smc_pre_join_source, " << cp << L"_attributes = CASE WHEN "
              << dialect.Position(mapped, own) << L" > 0 THEN src." << cp << L"_attributes ELSE "
              << dialect.Concat(own, mapped) << L" END");
}

}  // namespace Quorix::Dao
