/*
 * Reads source mappings joined to their parent object and adds column mappings for a new parent
 * column. The reads share one SELECT frame from SelectWithParent and differ in the clause they
 * append to it. The insert stands apart: a single INSERT ... SELECT takes its rows from the
 * parent's mappings, so no key list is read first.
 */
#include "DaoLib/Lineage/SourceMappingParentJoin.h"

namespace Quorix::Dao {

// The SELECT yields one row per mapping of the parent, and the CASE expressions give the source
// texts to the named one alone. If parent 10 has mappings 4 and 5, a call with sourceMappingKey 5
// inserts two rows: 4 with empty texts and 5 with srcTable and srcColumn. The EXISTS test does not
// depend on the outer row, so it lets through all of the parent's mappings or none.
bool SourceMappingParentJoin::AddParentColumn(int32_t sourceMappingKey, int32_t parentObjKey, int32_t parentColKey,
                                              const std::wstring& srcTable, const std::wstring& srcColumn)
{
    // The insert selects nothing unless the named mapping is the parent's,
    // so a wrong key adds no row of empty texts to the parent's mappings.
    return InsertReportingRows(
        Sql() << L"INSERT INTO " << Table(L"qx_source_mapping_col")
              << L" (smc_source_mapping_key, smc_parent_col_key, smc_src_table, smc_src_column)\n"
              << L"SELECT smt_source_mapping_key, " << parentColKey << L",\n    CASE smt_source_mapping_key\n"
              << L"        WHEN " << sourceMappingKey << L" THEN " << Quoted(srcTable) << L" ELSE ''\n    END,\n"
              << L"    CASE smt_source_mapping_key\n        WHEN " << sourceMappingKey << L" THEN " << Quoted(srcColumn)
              << L" ELSE ''\n    END\nFROM " << Table(L"qx_source_mapping_tab") << L"\nWHERE smt_parent_obj_key = "
              << parentObjKey << L"\nAND EXISTS (SELECT 1 FROM " << Table(L"qx_source_mapping_tab")
              << L" parent_mapping\nWHERE parent_mapping.smt_source_mapping_key = " << sourceMappingKey
              << L" AND parent_mapping.smt_parent_obj_key = " << parentObjKey << L")");
}

// The caller passes the SELECT keyword, with or without DISTINCT, and appends its clauses to the
// returned text, which ends in a line break. The inner join leaves out a mapping whose parent key
// has no object row.
SqlText SourceMappingParentJoin::SelectWithParent(std::wstring_view select) const
{
    SqlText sql = Sql();
    sql << select << L" " << SelectColumnList<SourceMappingParentJoinRow>() << L"\nFROM "
        << Table(L"qx_source_mapping_tab") << L"\nJOIN " << Table(L"qx_obj_object")
        << L"\n  ON smt_parent_obj_key = oo_obj_key\n";
    return sql;
}

RowSet<SourceMappingParentJoinRow> SourceMappingParentJoin::GetBySourceMappingKey(int32_t sourceMappingKey)
{
    return SelectRows<SourceMappingParentJoinRow>(SelectWithParent(L"SELECT")
                                                  << L"WHERE smt_source_mapping_key = " << sourceMappingKey);
}

// Nothing here limits the result to one mapping, so callers must expect several rows for a name
// shared between parents.
RowSet<SourceMappingParentJoinRow> SourceMappingParentJoin::GetByTableName(const std::wstring& tableName)
{
    return SelectRows<SourceMappingParentJoinRow>(SelectWithParent(L"SELECT")
                                                  << L"WHERE smt_table_name = " << Quoted(tableName));
}

RowSet<SourceMappingParentJoinRow> SourceMappingParentJoin::GetByShortName(const std::wstring& shortName)
{
    return SelectRows<SourceMappingParentJoinRow>(SelectWithParent(L"SELECT")
                                                  << L"WHERE smt_short_name = " << Quoted(shortName));
}

RowSet<SourceMappingParentJoinRow> SourceMappingParentJoin::GetByParentObjectKey(int32_t parentObjKey)
{
    return SelectRows<SourceMappingParentJoinRow>(SelectWithParent(L"SELECT")
                                                  << L"WHERE smt_parent_obj_key = " << parentObjKey);
}

RowSet<SourceMappingParentJoinRow> SourceMappingParentJoin::ListBySourceColumn(const std::wstring& srcTable,
                                                                               const std::wstring& srcColumn)
{
    // A mapping that reads the same source column for two parent columns joins twice. DISTINCT
    // reduces it to one row because no smc_ column is selected; adding one to the row could bring
    // the repeats back.
    return SelectRows<SourceMappingParentJoinRow>(SelectWithParent(L"SELECT DISTINCT")
                                                  << L"JOIN " << Table(L"qx_source_mapping_col")
                                                  << L"\n  ON smc_source_mapping_key = smt_source_mapping_key\n"
                                                  << L"WHERE " << UpperEquals(L"smc_src_table", srcTable) << L" AND "
                                                  << UpperEquals(L"smc_src_column", srcColumn));
}

}  // namespace Quorix::Dao
