// The reads of the source mappings: the same on every database.

#include "DaoLib/SourceMapping/SourceMappingTabTable.h"
#include "rdbms/EmptyRowSet.h"

namespace Quorix::Dao {

// The text ends directly after the table name, so a caller must begin its addition with a space,
// line break or comma. A WHERE, a JOIN or further tables can follow.
SqlText SourceMappingTabTable::SelectMappings() const
{
    return Sql() << L"SELECT " << SelectColumnList<SourceMappingTabTableRow>() << L"\nFROM "
                 << Table(L"qx_source_mapping_tab");
}

RowSet<SourceMappingTabTableRow> SourceMappingTabTable::GetByKey(int32_t sourceMappingKey)
{
    return SelectRows<SourceMappingTabTableRow>(SelectMappings()
                                                << L"\nWHERE smt_source_mapping_key = " << sourceMappingKey);
}

RowSet<SourceMappingTabTableRow> SourceMappingTabTable::ListByParent(int32_t parentObjectKey)
{
    return SelectRows<SourceMappingTabTableRow>(SelectMappings()
                                                << L"\nWHERE smt_parent_obj_key = " << parentObjectKey);
}

RowSet<SourceMappingTabTableRow> SourceMappingTabTable::ListByParentName(const std::wstring& parentObjectName)
{
    // The inner join leaves out mappings whose parent has no registry row. If several objects bear
    // the name, the mappings of all of them are returned. The columns need no table qualifier
    // because the two tables use different prefixes, smt_ and oo_.
    return SelectRows<SourceMappingTabTableRow>(
        SelectMappings() << L" JOIN " << Table(L"qx_obj_object")
                         << L" ON smt_parent_obj_key = oo_obj_key\nWHERE oo_name = " << Quoted(parentObjectName));
}

RowSet<SourceMappingTabTableRow> SourceMappingTabTable::GetByParentAndTableName(int32_t parentObjectKey,
                                                                                const std::wstring& tableName)
{
    // Nothing here limits the result to one row: names that differ only in case, such as Load and
    // LOAD, both match under the same parent.
    return SelectRows<SourceMappingTabTableRow>(SelectMappings()
                                                << L"\nWHERE smt_parent_obj_key = " << parentObjectKey << L"\nAND "
                                                << UpperEquals(L"smt_table_name", tableName));
}

// An empty IN list is no valid SQL: no parents have no mappings.
RowSet<SourceMappingTabTableRow> SourceMappingTabTable::ListByParents(const std::set<int32_t>& parentObjectKeys)
{
    if (parentObjectKeys.empty())
        return OpenEmptyRowSet<SourceMappingTabTableRow>();
    // The set holds each key once, so the IN list has no repeats. The mappings of different
    // parents come back mixed, as no order is asked for.
    return SelectRows<SourceMappingTabTableRow>(SelectMappings()
                                                << L"\nWHERE smt_parent_obj_key IN " << KeyList(parentObjectKeys));
}

RowSet<SourceMappingTabTableRow> SourceMappingTabTable::ListByTableName(const std::wstring& tableName)
{
    // The parent is not part of the condition, so mappings of different parents that share the
    // table name all come back.
    return SelectRows<SourceMappingTabTableRow>(SelectMappings()
                                                << L"\nWHERE " << UpperEquals(L"smt_table_name", tableName));
}

RowSet<SourceMappingTabTableRow> SourceMappingTabTable::ListByShortName(const std::wstring& shortName)
{
    return SelectRows<SourceMappingTabTableRow>(SelectMappings()
                                                << L"\nWHERE " << UpperEquals(L"smt_short_name", shortName));
}

int32_t SourceMappingTabTable::CountByParent(int32_t parentObjectKey)
{
    // COUNT(*) gives 0 for a parent without mappings; the fallback gives the same answer if no
    // number is read.
    return SelectNumber(Sql() << L"SELECT COUNT(*) FROM " << Table(L"qx_source_mapping_tab")
                              << L" WHERE smt_parent_obj_key = " << parentObjectKey)
        .value_or(0);
}

RowSet<SourceMappingTabTableRow> SourceMappingTabTable::ListAll()
{
    // Without a condition this reads orphaned mappings as well, in whatever order the database
    // delivers them.
    return SelectRows<SourceMappingTabTableRow>(SelectMappings());
}

// The keys of the subselects are primary keys, never NULL, so NOT IN is
// sound here.
RowSet<SourceMappingTabTableRow> SourceMappingTabTable::ListOrphans()
{
    // If the registry holds keys 5 and 6, a mapping with parent 7 is returned. With an empty
    // registry every mapping counts as an orphan, since NOT IN over no rows is true.
    return SelectRows<SourceMappingTabTableRow>(SelectMappings()
                                                << L"\nWHERE smt_parent_obj_key NOT IN ( SELECT oo_obj_key FROM "
                                                << Table(L"qx_obj_object )"));
}

RowSet<SourceMappingTabTableOrphanAttRow> SourceMappingTabTable::ListOrphanAttributes()
{
    // Only the key is read, which is enough to identify the leftover row; its texts stay in the
    // table. The test looks at live mappings alone, so a stored version of a deleted mapping does
    // not keep its attribute row off this list.
    return SelectRows<SourceMappingTabTableOrphanAttRow>(
        Sql() << L"SELECT " << SelectColumnList<SourceMappingTabTableOrphanAttRow>() << L"\nFROM "
              << Table(L"qx_source_mapping_att")
              << L"\nWHERE sma_source_mapping_key NOT IN ( SELECT smt_source_mapping_key FROM "
              << Table(L"qx_source_mapping_tab )"));
}

RowSet<SourceMappingTabTableOrphanXatRow> SourceMappingTabTable::ListOrphanCustomSpecifications()
{
    // The same test as for the attribute rows, run separately because a mapping may have left a
    // row in one table and not in the other.
    return SelectRows<SourceMappingTabTableOrphanXatRow>(
        Sql() << L"SELECT " << SelectColumnList<SourceMappingTabTableOrphanXatRow>() << L"\nFROM "
              << Table(L"qx_source_mapping_xat")
              << L"\nWHERE smx_source_mapping_key NOT IN ( SELECT smt_source_mapping_key FROM "
              << Table(L"qx_source_mapping_tab )"));
}

// One block a name, its position first; the blocks joined by UNION ALL keep
// a row for every mapping a name matches. The first block's position is cast
// to INTEGER: it types the column, and Teradata would type a bare 0 as
// BYTEINT, which overflows from the 128th name on.
RowSet<SourceMappingTabTableUsedNameRow> SourceMappingTabTable::FindUsedNames(std::wstring_view column,
                                                                              const std::vector<std::wstring>& names)
{
    // The first block below reads names[0], so an empty list has to leave here.
    if (names.empty())
        return OpenEmptyRowSet<SourceMappingTabTableUsedNameRow>();
    SqlText sql = Sql();
    // For the names A and B, with no mapping called A and two called B, the result is two rows
    // that both hold 1. A caller must therefore expect a position more than once, and positions
    // without a match not at all.
    sql << L"SELECT CAST(0 AS INTEGER) array_index FROM " << Table(L"qx_source_mapping_tab WHERE ")
        << UpperEquals(column, names[0]) << L"\n";
    // The block for position 0 is already written, so the loop starts at 1, and each further block
    // brings its own UNION ALL. A name given twice is reported under both of its positions.
    for (size_t i = 1; i < names.size(); ++i) {
        sql << L"UNION ALL SELECT " << static_cast<int32_t>(i) << L" array_index FROM "
            << Table(L"qx_source_mapping_tab WHERE ") << UpperEquals(column, names[i]) << L"\n";
    }
    return SelectRows<SourceMappingTabTableUsedNameRow>(sql);
}

RowSet<SourceMappingTabTableUsedNameRow>
SourceMappingTabTable::FindUsedTableNames(const std::vector<std::wstring>& names)
{
    // The column name goes into the SQL as it stands, so it must be a fixed name like this one,
    // never text from a caller.
    return FindUsedNames(L"smt_table_name", names);
}

RowSet<SourceMappingTabTableUsedNameRow>
SourceMappingTabTable::FindUsedShortNames(const std::vector<std::wstring>& names)
{
    return FindUsedNames(L"smt_short_name", names);
}

RowSet<SourceMappingTabTableRow> SourceMappingTabTable::ListByProjectDescription(const std::wstring& description)
{
    // The tables are joined by commas, so the two key conditions are what ties them: mapping to
    // project map by the parent object, project map to project by the project key. Dropping either
    // would pair rows that do not belong together. Projects that share the description all
    // contribute.
    return SelectRows<SourceMappingTabTableRow>(
        SelectMappings() << L", " << Table(L"qx_obj_project, ") << Table(L"qx_obj_pro_map") << L"\nWHERE "
                         << UpperEquals(L"op_description", description)
                         << L"\nAND smt_parent_obj_key = opm_obj_key\nAND opm_project_key = op_project_key");
}

RowSet<SourceMappingTabTableRow> SourceMappingTabTable::ListByGroupDescription(const std::wstring& description)
{
    // The path runs from the parent object to its projects, from those to their groups, and to the
    // group's description. The project table is not needed, as both map tables carry the project
    // key. If an object is in projects 3 and 4 and both belong to the group, each of its mappings
    // appears twice, so a caller that wants distinct mappings must drop the repeats by key.
    return SelectRows<SourceMappingTabTableRow>(
        SelectMappings() << L", " << Table(L"qx_obj_pro_map, ") << Table(L"qx_pro_gro_map, ") << Table(L"qx_obj_group")
                         << L"\nWHERE " << UpperEquals(L"og_description", description)
                         << L"\nAND smt_parent_obj_key = opm_obj_key\nAND pgm_project_key = opm_project_key"
                         << L"\nAND pgm_group_key = og_group_key");
}

}  // namespace Quorix::Dao
