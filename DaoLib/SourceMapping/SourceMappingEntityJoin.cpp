/*
 * Deletes a parent object's source mappings with four DELETE statements in one transaction; three
 * of them come from a shared lambda and differ only in table and key column.
 */
#include "DaoLib/SourceMapping/SourceMappingEntityJoin.h"

#include "rdbms/Transaction.h"

namespace Quorix::Dao {

// The rows that hang off the mappings go first: they are found through the
// mappings, which go last.
void SourceMappingEntityJoin::DeleteByParentObject(int32_t parentObjectKey)
{
    const auto deleteRowsOfMappings = [&](std::wstring_view table, std::wstring_view keyColumn) {
        // For an object without mappings the subselect is empty and nothing is deleted. No result
        // is tested here, so the next statement runs all the same.
        ExecuteStatement(Sql() << L"DELETE FROM " << Table(table) << L"\nWHERE " << keyColumn
                               << L" IN ( SELECT smt_source_mapping_key FROM "
                               << Table(L"qx_source_mapping_tab WHERE smt_parent_obj_key = ") << parentObjectKey
                               << L" )");
    };
    Rdbms::Transaction transaction(*Statement());
    deleteRowsOfMappings(L"qx_source_mapping_col", L"smc_source_mapping_key");
    deleteRowsOfMappings(L"qx_source_mapping_att", L"sma_source_mapping_key");
    deleteRowsOfMappings(L"qx_source_mapping_xat", L"smx_source_mapping_key");
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_source_mapping_tab\nWHERE smt_parent_obj_key = ")
                           << parentObjectKey);
    // An exception from a statement above skips this call, and the deletions already made are not
    // kept.
    transaction.Commit();
}

}  // namespace Quorix::Dao
