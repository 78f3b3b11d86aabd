/*
 * Reads an object's procedure keys, and clears or applies the table-level settings of a source
 * mapping. Clearing and applying are each a chain of statements joined by && inside one
 * transaction, committed only when every step reports a change. The chain starts with the object's
 * own row and goes on to its rows in qx_table_attributes, one per type letter. The 'L' row is
 * handled apart from the others: it has twelve numbered slots of a text, an indicator and a value,
 * and its statements rewrite all of them at once.
 */
#include "DaoLib/SourceMapping/SourceMappingParentTabTable.h"

#include <string>
#include <utility>
#include <vector>

#include "DaoLib/MetaTableNames.h"
#include "common/ColumnNameList.h"
#include "rdbms/Transaction.h"

namespace Quorix::Dao {
namespace {

using Assignments = std::vector<std::pair<std::wstring_view, std::wstring_view>>;

// The attribute texts each row type takes from the mapping's rows.
const Assignments kGenerationParameters = {{L"ta_text_6", L"sma_gen_spec_extend_1"},
                                           {L"ta_text_7", L"sma_gen_spec_extend_2"},
                                           {L"ta_text_3", L"sma_where_extend_1"},
                                           {L"ta_text_4", L"sma_where_extend_2"},
                                           {L"ta_text_1", L"sma_build_parameter"}};
// ClearSourceMapping spells out the target columns of these three lists again in its own SQL, so a
// column added to a list must be added there too.
const Assignments kAutomaticAdditions = {{L"ta_text_1", L"sma_autoadd_1"}, {L"ta_text_2", L"sma_autoadd_2"},
                                         {L"ta_text_3", L"sma_autoadd_3"}, {L"ta_text_4", L"sma_autoadd_4"},
                                         {L"ta_text_5", L"sma_autoadd_5"}, {L"ta_text_10", L"sma_autoadd_proc"}};
// The same target column carries different content by row type: ta_text_1 takes
// sma_build_parameter in a 'P' row, sma_autoadd_1 in an 'A' row and smx_custom_gen_spec in a 'C'
// row. Statements on these columns therefore have to test ta_type.
const Assignments kCustomGeneration = {
    {L"ta_text_1", L"smx_custom_gen_spec"},          {L"ta_text_2", L"smx_custom_gen_spec_extend_1"},
    {L"ta_text_3", L"smx_custom_gen_spec_extend_2"}, {L"ta_text_4", L"smx_custom_where"},
    {L"ta_text_5", L"smx_custom_where_extend_1"},    {L"ta_text_6", L"smx_custom_where_extend_2"}};

// For each link slot 1 to 12: format(slot number).
template <class Format> std::wstring EachSlot(std::wstring_view separator, Format format)
{
    // The separator stands only between slots, so callers add their own between two calls, as
    // UpdateEverySlot does.
    std::vector<int32_t> slots;
    for (int32_t slot = 1; slot <= 12; ++slot)
        slots.push_back(slot);
    return Joined(slots, separator, format);
}

// Yields 36 assignments, from "ta_text_1 = text_1" to "ta_val_12 = val_12". The right-hand names
// have no ta_ prefix: they are aliases that the USING query of the calling MERGE must define for
// every slot, including the slots that keep their values.
std::wstring UpdateEverySlot()
{
    const auto slot = [](std::wstring_view column) {
        return [column](int32_t n) {
            const std::wstring number = std::to_wstring(n);
            return L"ta_" + std::wstring(column) + L"_" + number + L" = " + std::wstring(column) + L"_" + number;
        };
    };
    return EachSlot(L", ", slot(L"text")) + L", " + EachSlot(L", ", slot(L"ind")) + L", " +
        EachSlot(L", ", slot(L"val"));
}

}  // namespace

ColumnDescriptors SourceMappingParentTabTableRow::GetColumnDescriptors(SourceMappingParentTabTableRow& row,
                                                                       std::wstring_view prefix)
{
    const std::wstring p(prefix);
    // The descriptors point into the row, so the row has to outlive them.
    return {{p + L"_obj_key", &row.objectKey, 1, 0},
            {p + L"_build_key", &row.buildKey, 1, 0},
            {p + L"_update_key", &row.updateKey, 1, 0}};
}

RowSet<SourceMappingParentTabTableRow> SourceMappingParentTabTable::GetByObjectKey(int32_t objectTypeKey,
                                                                                   int32_t objectKey)
{
    const auto [tt, tp] = GetMetaTabTableNameAndColumnPrefix(objectTypeKey);
    // The prefix is copied into the lambda because the lambda goes out with the returned row set,
    // when tp no longer exists. The same lambda names the selected columns and describes the rows
    // read, which keeps the two in step.
    const auto describe = [prefix = tp](SourceMappingParentTabTableRow& row) {
        return SourceMappingParentTabTableRow::GetColumnDescriptors(row, prefix);
    };
    // Needed only because descriptors cannot be built without a row; its fields are not used as
    // data.
    SourceMappingParentTabTableRow scratch;
    ExecuteStatement(Sql() << L"SELECT " << JoinColumnNames(describe(scratch)) << L" FROM " << Table(tt) << L" WHERE "
                           << tp << L"_obj_key = " << objectKey);
    return OpenRowSet<SourceMappingParentTabTableRow>(Statement(), describe);
}

bool SourceMappingParentTabTable::ClearSourceMapping(int32_t objectTypeKey, int32_t objectKey)
{
    const auto [tt, tp] = GetMetaTabTableNameAndColumnPrefix(objectTypeKey);
    // Reports false when the object has no row of the type, which ends the chain below.
    const auto emptied = [this, objectKey](wchar_t type, std::wstring_view columns) {
        return ExecuteReportingChange(Sql()
                                      << L"UPDATE " << Table(L"qx_table_attributes SET ") << columns
                                      << L" WHERE ta_obj_key = " << objectKey << L" AND ta_type = " << Quoted(type));
    };
    // Empties text, indicator and value of a slot together when its indicator is '1' or '2', the
    // two kinds ApplySourceMapping writes. With ta_ind_3 = '2', text_3, ind_3 and val_3 all become
    // NULL, while a slot of another kind gets its old values back. Slots are not moved up; the
    // emptied one counts as free for a later apply.
    const auto unlessLink = [](std::wstring_view column) {
        return [column](int32_t n) {
            const std::wstring number = std::to_wstring(n);
            return L"CASE WHEN ta_ind_" + number + L" IN ('1', '2') THEN NULL ELSE ta_" + std::wstring(column) + L"_" +
                number + L" END " + std::wstring(column) + L"_" + number;
        };
    };

    // The metadata lookup can throw, so it is done before the transaction begins.
    Rdbms::Transaction transaction(*Statement());
    // For an object without an 'A' row, the object row and the 'P' row are updated, the third step
    // returns false, the 'C' and 'L' statements are not sent, and nothing is committed. In the
    // last step the ON clause tests the target alone and does not tie it to src, so the USING
    // query must not return more than one row.
    const bool cleared =
        ExecuteReportingChange(Sql() << L"UPDATE " << Table(tt) << L" SET " << tp << L"_build_key = NULL, " << tp
                                     << L"_update_key = NULL, " << tp << L"_gen_spec = NULL, " << tp
                                     << L"_where = NULL WHERE " << tp << L"_obj_key = " << objectKey) &&
        emptied(L'P', L"ta_text_6 = NULL, ta_text_7 = NULL, ta_text_3 = NULL, ta_text_4 = NULL, ta_text_1 = NULL") &&
        emptied(L'A',
                L"ta_text_1 = NULL, ta_text_2 = NULL, ta_text_3 = NULL, ta_text_4 = NULL, ta_text_5 = NULL, "
                L"ta_text_10 = NULL") &&
        emptied(L'C',
                L"ta_text_1 = NULL, ta_text_2 = NULL, ta_text_3 = NULL, ta_text_4 = NULL, ta_text_5 = NULL, "
                L"ta_text_6 = NULL") &&
        ExecuteReportingChange(
            Sql() << L"MERGE INTO " << Table(L"qx_table_attributes") << L" USING (SELECT "
                  << EachSlot(L", ", unlessLink(L"text")) << L", " << EachSlot(L", ", unlessLink(L"ind")) << L", "
                  << EachSlot(L", ", unlessLink(L"val")) << L" FROM " << Table(L"qx_table_attributes")
                  << L" WHERE ta_obj_key = " << objectKey << L" AND ta_type = 'L') src ON (ta_obj_key = " << objectKey
                  << L" AND ta_type = 'L') WHEN MATCHED THEN UPDATE SET " << UpdateEverySlot());
    // A step that found nothing to change undoes the steps before it.
    if (cleared)
        transaction.Commit();
    return cleared;
}

bool SourceMappingParentTabTable::ApplySourceMapping(int32_t objectTypeKey, int32_t objectKey, int32_t sourceMappingKey)
{
    const auto [tt, tp] = GetMetaTabTableNameAndColumnPrefix(objectTypeKey);
    // The attribute row of the type filled from the mapping's row of the
    // table, updated where the object has one and inserted where not.
    const auto attributeRow = [&](wchar_t type, std::wstring_view from, std::wstring_view fromKey,
                                  const Assignments& assignments) {
        // The type is tested in the join condition and not in WHERE, so the mapping's row survives
        // when the object has no such attribute row. Then src.ta_obj_key is null, the ON clause
        // fails and the INSERT branch runs; otherwise the row is updated. A mapping without a row
        // in the joined table gives nulls, which overwrite the old texts. INSERT columns and
        // values both come from the same list in the same order, so they stay paired.
        const std::wstring typeLiteral = Quoted(type);
        return ExecuteReportingChange(
            Sql() << L"MERGE INTO " << Table(L"qx_table_attributes") << L" tgt USING (SELECT * FROM "
                  << Table(L"qx_source_mapping_tab") << L" LEFT JOIN " << Table(from)
                  << L" ON smt_source_mapping_key = " << fromKey << L" LEFT JOIN " << Table(L"qx_table_attributes")
                  << L" ON smt_parent_obj_key = ta_obj_key AND ta_type = " << typeLiteral
                  << L" WHERE smt_source_mapping_key = " << sourceMappingKey
                  << L") src ON (tgt.ta_obj_key = smt_parent_obj_key AND tgt.ta_type = " << typeLiteral
                  << L" AND src.ta_obj_key IS NOT NULL) WHEN MATCHED THEN UPDATE SET "
                  << Joined(assignments, L", ",
                            [](const auto& a) { return std::wstring(a.first) + L" = " + std::wstring(a.second); })
                  << L" WHEN NOT MATCHED THEN INSERT (ta_obj_key, ta_type, "
                  << Joined(assignments, L", ", [](const auto& a) { return std::wstring(a.first); })
                  << L") VALUES (smt_parent_obj_key, " << typeLiteral << L", "
                  << Joined(assignments, L", ", [](const auto& a) { return std::wstring(a.second); }) << L")");
    };
    // The template link of the kind into the slot that holds that kind, else
    // the first free slot (no kind); with neither, the row stays as it is.
    const auto templateLink = [&](wchar_t kind, std::wstring_view templateKey) {
        const std::wstring kindLiteral = Quoted(kind);
        // Writes the value in the chosen slot and repeats the old one elsewhere. If ta_slot is
        // null, no comparison with a number is true, and all twelve slots keep their content.
        const auto inSlot = [](std::wstring_view column, std::wstring_view value) {
            return [column, value](int32_t n) {
                const std::wstring number = std::to_wstring(n);
                return L"CASE WHEN ta_slot = " + number + L" THEN " + std::wstring(value) + L" ELSE ta_" +
                    std::wstring(column) + L"_" + number + L" END " + std::wstring(column) + L"_" + number;
            };
        };
        // The queries are nested because ta_slot is an alias: the inner one computes it, and only
        // the one around it can use it to build the slot columns. An object without an 'L' row
        // takes the INSERT branch, which fills slot 1 directly.
        return ExecuteReportingChange(
            Sql() << L"MERGE INTO " << Table(L"qx_table_attributes") << L" tgt USING (SELECT src.*, "
                  << EachSlot(L", ", inSlot(L"text", L"NULL")) << L", " << EachSlot(L", ", inSlot(L"ind", kindLiteral))
                  << L", " << EachSlot(L", ", inSlot(L"val", templateKey)) << L" FROM (SELECT smt.*, sma.*, ta.*, CASE "
                  << EachSlot(L" ",
                              [&](int32_t n) {
                                  // All twelve tests for the kind come before the tests for a free
                                  // slot, so an existing link is replaced even if an earlier slot
                                  // is free. For kind '1' with slot 1 in use by another kind, slot
                                  // 2 free and slot 3 holding '1', the result is 3; without that
                                  // link it is 2.
                                  return L"WHEN ta_ind_" + std::to_wstring(n) + L" = " + kindLiteral + L" THEN " +
                                      std::to_wstring(n);
                              })
                  << L" "
                  << EachSlot(L" ",
                              [](int32_t n) {
                                  // Both null and an empty text mean free. Oracle stores an empty
                                  // text as null, so there the first test does the work.
                                  const std::wstring number = std::to_wstring(n);
                                  return L"WHEN ta_ind_" + number + L" IS NULL OR ta_ind_" + number + L" = '' THEN " +
                                      number;
                              })
                  << L" END ta_slot FROM " << Table(L"qx_source_mapping_tab") << L" smt LEFT JOIN "
                  << Table(L"qx_source_mapping_att") << L" sma ON smt_source_mapping_key = sma_source_mapping_key "
                  << L"LEFT JOIN " << Table(L"qx_table_attributes")
                  << L" ta ON smt_parent_obj_key = ta_obj_key AND ta_type = 'L' WHERE smt_source_mapping_key = "
                  << sourceMappingKey
                  << L" ) src ) src ON (tgt.ta_obj_key = smt_parent_obj_key AND tgt.ta_type = 'L' AND "
                     L"src.ta_obj_key IS NOT NULL) WHEN MATCHED THEN UPDATE SET "
                  << UpdateEverySlot()
                  << L" WHEN NOT MATCHED THEN INSERT (ta_obj_key, ta_type, ta_ind_1, ta_val_1) VALUES "
                     L"(smt_parent_obj_key, 'L', "
                  << kindLiteral << L", " << templateKey << L")");
    };

    Rdbms::Transaction transaction(*Statement());
    // The first step must stay first: it alone checks that the mapping belongs to objectKey, while
    // the later ones write to whatever object smt_parent_obj_key names. It sets the procedure keys
    // to 0, where clearing sets them to NULL. The link of kind '2' is placed after that of kind
    // '1' has been written: for an object without an 'L' row the first call inserts slot 1, and
    // the second finds it taken and uses slot 2.
    const bool applied =
        ExecuteReportingChange(Sql() << L"MERGE INTO " << Table(tt) << L" USING (SELECT * FROM "
                                     << Table(L"qx_source_mapping_tab") << L" WHERE smt_source_mapping_key = "
                                     << sourceMappingKey << L" AND smt_parent_obj_key = " << objectKey << L") src ON ("
                                     << tp << L"_obj_key = " << objectKey << L") WHEN MATCHED THEN UPDATE SET " << tp
                                     << L"_build_key = 0, " << tp << L"_update_key = 0, " << tp
                                     << L"_gen_spec = smt_gen_spec, " << tp << L"_where = smt_where") &&
        attributeRow(L'P', L"qx_source_mapping_att", L"sma_source_mapping_key", kGenerationParameters) &&
        attributeRow(L'A', L"qx_source_mapping_att", L"sma_source_mapping_key", kAutomaticAdditions) &&
        templateLink(L'1', L"sma_update_template_key") && templateLink(L'2', L"sma_custom_template_key") &&
        attributeRow(L'C', L"qx_source_mapping_xat", L"smx_source_mapping_key", kCustomGeneration);
    // A step that found nothing to change undoes the steps before it.
    if (applied)
        transaction.Commit();
    return applied;
}

}  // namespace Quorix::Dao
