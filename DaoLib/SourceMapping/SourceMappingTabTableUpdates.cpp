// The changes of the source mappings: the same on every database.

#include <vector>

#include "DaoLib/MetaTableNames.h"
#include "DaoLib/SourceMapping/SourceMappingTabTable.h"
#include "DaoLib/SqlDialect.h"
#include "rdbms/Transaction.h"

namespace Quorix::Dao {
namespace {

// The value of the first template-link slot of the kind in the object's 'L'
// row, in slot order; NULL when no slot has it.
std::wstring FirstLinkOfKind(wchar_t kind)
{
    // The result is an expression over the alias L, so it only works in a statement that joins the
    // object's 'L' row under that name. MergeGenerationSettings calls it twice on the same joined
    // row, with kind '1' for the update template and '2' for the custom template.
    std::wstring cases = L"CASE ";
    // CASE stops at the first WHEN that holds, so the lowest slot wins. For kind '1', with
    // ta_ind_1 = '2', ta_ind_2 = '1' and ta_ind_3 = '1', the value is ta_val_2. The slots are
    // columns ta_ind_1 to ta_ind_12 with their ta_val partners, so the bound must match the
    // columns of the table.
    for (int slot = 1; slot <= 12; ++slot) {
        const std::wstring n = std::to_wstring(slot);
        cases += L"WHEN L.ta_ind_" + n + L" = " + Quoted(kind) + L" THEN L.ta_val_" + n + L" ";
    }
    return cases + L"ELSE NULL END";
}

}  // namespace

// Writes the mapping's plain columns and returns what ExecuteReportingChange reports for the row
// with that key.
bool SourceMappingTabTable::Update(const SourceMappingTabValues& values)
{
    // The key picks the row in the WHERE clause and is not assigned. A new smt_gen_spec or
    // smt_where in the values is dropped silently here; MergeGenerationSettings is what writes
    // those two, from the object's own table.
    const ColumnLiterals written =
        Omitting(LiteralsOf(values), {L"smt_source_mapping_key", L"smt_gen_spec", L"smt_where"});
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_source_mapping_tab SET ") << AssignmentList(written)
                                        << L" WHERE smt_source_mapping_key = " << values.smt_source_mapping_key);
}

// Without a key to set there is no statement: nothing is updated.
bool SourceMappingTabTable::UpdateProcedureKeys(int32_t sourceMappingKey, std::optional<int32_t> buildKey,
                                                std::optional<int32_t> updateKey)
{
    // Each key that is present becomes one assignment, and a column whose key is absent keeps its
    // stored value.
    std::vector<std::wstring> assignments;
    // The test is for presence, not for a value other than zero: a build key of 0 with no update
    // key gives "SET smt_build_key = 0" and leaves smt_update_key alone.
    if (buildKey)
        assignments.push_back(L"smt_build_key = " + std::to_wstring(*buildKey));
    if (updateKey)
        assignments.push_back(L"smt_update_key = " + std::to_wstring(*updateKey));
    // An empty list would leave SET with nothing behind it, which no database accepts.
    if (assignments.empty())
        return false;
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_source_mapping_tab SET ")
                                        << Joined(assignments, L", ", [](const std::wstring& a) { return a; })
                                        << L" WHERE smt_source_mapping_key = " << sourceMappingKey);
}

// The three rows change together: a failure part-way would leave the
// mapping's new generation specification beside its old extensions.
bool SourceMappingTabTable::MergeGenerationSettings(int32_t objectTypeKey, int32_t objectKey, int32_t sourceMappingKey)
{
    // The object type decides which table holds the object and which prefix its columns carry. The
    // statements below build the names from that prefix, so each table the lookup can return must
    // have columns ending in _obj_key, _gen_spec and _where.
    const auto [table, cp] = GetMetaTabTableNameAndColumnPrefix(objectTypeKey);
    // The same condition goes into all three statements, so they read the same object row.
    const std::wstring objectIs = cp + L"_obj_key = " + std::to_wstring(objectKey);

    // The transaction has to begin before the first MERGE, on the same statement object that the
    // MERGEs run through.
    Rdbms::Transaction transaction(*Statement());
    // The && chain makes the first MERGE a gate. It has no insert branch, so it reports no change
    // when the object or the mapping does not exist, and the other two, which do insert, then add
    // no rows for a missing mapping. It also resets smt_build_key and smt_update_key to 0, so keys
    // set earlier with UpdateProcedureKeys are lost. The LEFT JOINs keep the object's row even
    // without a 'P', 'A', 'L' or 'C' row: the values come out NULL and overwrite the old
    // extensions. Two rows of one type would yield two source rows for one mapping.
    const bool changed =
        ExecuteReportingChange(
            Sql() << L"MERGE INTO " << Table(L"qx_source_mapping_tab") << L" USING (SELECT * FROM " << Table(table)
                  << L" WHERE " << objectIs << L") src ON (smt_source_mapping_key = " << sourceMappingKey
                  << L") WHEN MATCHED THEN UPDATE SET smt_build_key = 0, smt_update_key = 0, smt_gen_spec = " << cp
                  << L"_gen_spec, smt_where = " << cp << L"_where") &&
        ExecuteReportingChange(
            Sql() << L"MERGE INTO " << Table(L"qx_source_mapping_att")
                  << L" USING (SELECT P.ta_text_6 gen_spec_extend_1, P.ta_text_7 gen_spec_extend_2, "
                     L"P.ta_text_3 where_extend_1, P.ta_text_4 where_extend_2, P.ta_text_1 build_parameter, "
                     L"A.ta_text_1 autoadd_1, A.ta_text_2 autoadd_2, A.ta_text_3 autoadd_3, A.ta_text_4 autoadd_4, "
                     L"A.ta_text_5 autoadd_5, A.ta_text_10 autoadd_proc, "
                  << FirstLinkOfKind(L'1') << L" update_template_key, " << FirstLinkOfKind(L'2')
                  << L" custom_template_key FROM " << Table(table) << L" LEFT JOIN " << Table(L"qx_table_attributes")
                  << L" P ON " << cp << L"_obj_key = P.ta_obj_key AND P.ta_type = 'P' LEFT JOIN "
                  << Table(L"qx_table_attributes") << L" A ON " << cp
                  << L"_obj_key = A.ta_obj_key AND A.ta_type = 'A' LEFT JOIN " << Table(L"qx_table_attributes")
                  << L" L ON " << cp << L"_obj_key = L.ta_obj_key AND L.ta_type = 'L' WHERE " << objectIs
                  << L") src ON (sma_source_mapping_key = " << sourceMappingKey
                  << L") WHEN MATCHED THEN UPDATE SET sma_gen_spec_extend_1 = gen_spec_extend_1, "
                     L"sma_gen_spec_extend_2 = gen_spec_extend_2, sma_where_extend_1 = where_extend_1, "
                     L"sma_where_extend_2 = where_extend_2, sma_build_parameter = build_parameter, "
                     L"sma_autoadd_1 = autoadd_1, sma_autoadd_2 = autoadd_2, sma_autoadd_3 = autoadd_3, "
                     L"sma_autoadd_4 = autoadd_4, sma_autoadd_5 = autoadd_5, sma_autoadd_proc = autoadd_proc, "
                     L"sma_update_template_key = update_template_key, sma_custom_template_key = custom_template_key "
                     L"WHEN NOT MATCHED THEN INSERT (sma_source_mapping_key, sma_gen_spec_extend_1, "
                     L"sma_gen_spec_extend_2, sma_where_extend_1, sma_where_extend_2, sma_build_parameter, "
                     L"sma_autoadd_1, sma_autoadd_2, sma_autoadd_3, sma_autoadd_4, sma_autoadd_5, sma_autoadd_proc, "
                     L"sma_update_template_key, sma_custom_template_key) VALUES ("
                  << sourceMappingKey
                  << L", gen_spec_extend_1, gen_spec_extend_2, where_extend_1, where_extend_2, build_parameter, "
                     L"autoadd_1, autoadd_2, autoadd_3, autoadd_4, autoadd_5, autoadd_proc, update_template_key, "
                     L"custom_template_key)") &&
        ExecuteReportingChange(
            Sql() << L"MERGE INTO " << Table(L"qx_source_mapping_xat")
                  << L" USING (SELECT C.ta_text_1 custom_gen_spec, C.ta_text_2 custom_gen_spec_extend_1, "
                     L"C.ta_text_3 custom_gen_spec_extend_2, C.ta_text_4 custom_where, "
                     L"C.ta_text_5 custom_where_extend_1, C.ta_text_6 custom_where_extend_2 FROM "
                  << Table(table) << L" LEFT JOIN " << Table(L"qx_table_attributes") << L" C ON " << cp
                  << L"_obj_key = C.ta_obj_key AND C.ta_type = 'C' WHERE " << objectIs
                  << L") src ON (smx_source_mapping_key = " << sourceMappingKey
                  << L") WHEN MATCHED THEN UPDATE SET smx_custom_gen_spec = custom_gen_spec, "
                     L"smx_custom_gen_spec_extend_1 = custom_gen_spec_extend_1, "
                     L"smx_custom_gen_spec_extend_2 = custom_gen_spec_extend_2, smx_custom_where = custom_where, "
                     L"smx_custom_where_extend_1 = custom_where_extend_1, "
                     L"smx_custom_where_extend_2 = custom_where_extend_2 WHEN NOT MATCHED THEN INSERT "
                     L"(smx_source_mapping_key, smx_custom_gen_spec, smx_custom_gen_spec_extend_1, "
                     L"smx_custom_gen_spec_extend_2, smx_custom_where, smx_custom_where_extend_1, "
                     L"smx_custom_where_extend_2) VALUES ("
                  << sourceMappingKey
                  << L", custom_gen_spec, custom_gen_spec_extend_1, custom_gen_spec_extend_2, custom_where, "
                     L"custom_where_extend_1, custom_where_extend_2)");
    // This runs whether or not the chain stopped early; an exception from one of the MERGEs skips
    // it.
    transaction.Commit();
    // True means that all three statements reported a change, false that one of them did not and
    // those after it were not run.
    return changed;
}

// The rows that hang off the mapping go first, the mapping last, all or
// none: no column row outlives its mapping.
void SourceMappingTabTable::Delete(int32_t sourceMappingKey)
{
    // The statements name only the live tables, so copies of the mapping stored in the _v tables
    // are not touched by them.
    Rdbms::Transaction transaction(*Statement());
    // Each table carries the mapping key under its own prefix (smc, sma, smx, smt), so the column
    // name must change together with the table name.
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_source_mapping_col WHERE smc_source_mapping_key = ")
                           << sourceMappingKey);
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_source_mapping_att WHERE sma_source_mapping_key = ")
                           << sourceMappingKey);
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_source_mapping_xat WHERE smx_source_mapping_key = ")
                           << sourceMappingKey);
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_source_mapping_tab WHERE smt_source_mapping_key = ")
                           << sourceMappingKey);
    // Reached only when every DELETE has run without an exception.
    transaction.Commit();
}

}  // namespace Quorix::Dao
