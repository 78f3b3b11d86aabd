/*
 * Adds, copies and reads the rows that tie a mapping to the columns of its parent object. The
 * inserts that write full rows take their column list from one list of literals and put the two
 * keys in front, so names and values stay in step. Copies run inside the database as INSERT ...
 * SELECT, with no row passing through the program. The copies from live and from versioned rows
 * share one private routine, and the reads share one SELECT head.
 */
#include "DaoLib/SourceMapping/SourceMappingColTable.h"

#include "DaoLib/MetaTableNames.h"

namespace Quorix::Dao {
namespace {

// The 25 columns a row copies: all but the two keys.
ColumnLiterals CopiedColumns(const SourceMappingColValues& values)
{
    // The copying statements write the two keys themselves and append this list under the full
    // column list. That lines up only while the mapping key and the parent column key are the
    // first two members, in that order.
    return Omitting(LiteralsOf<SourceMappingColValues>(values), {L"smc_source_mapping_key", L"smc_parent_col_key"});
}

}  // namespace

std::shared_ptr<SourceMappingColTable> CreateSourceMappingColTable(const Rdbms::IMetadataRepository& repository,
                                                                   std::shared_ptr<Rdbms::IStatement> statement)
{
    return SourceMappingColTableChoice::Select<SourceMappingColTable>(repository.GetType())(repository,
                                                                                            std::move(statement));
}

bool SourceMappingColTable::InsertWithParentColumnExpression(const SourceMappingColValues& values,
                                                             std::wstring_view parentColumnExpression)
{
    // Only the literal of the parent column is replaced, found by its name; the others stay as
    // quoted from the values. The column list is untouched, so the expression lands in the right
    // position.
    ColumnLiterals columns = LiteralsOf<SourceMappingColValues>(values);
    for (ColumnLiteral& column : columns) {
        if (column.column == L"smc_parent_col_key")
            column.literal = parentColumnExpression;
    }
    return ExecuteReportingChange(Sql() << L"INSERT INTO " << Table(L"qx_source_mapping_col (")
                                        << ColumnNameList(columns) << L") VALUES (" << ValueList(columns) << L")");
}

bool SourceMappingColTable::Insert(const SourceMappingColValues& values)
{
    // The key passes as its decimal text, 42 as "42", so this insert and the import's build the
    // same statement.
    return InsertWithParentColumnExpression(values, std::to_wstring(values.smc_parent_col_key));
}

bool SourceMappingColTable::InsertForObjectColumns(int32_t objectTypeKey, int32_t objectKey, int32_t sourceMappingKey)
{
    const auto [ct, cp] = GetMetaColTableNameAndColumnPrefix(objectTypeKey);
    // The object's column table drives the row count: for mapping 9 and an object with columns 11
    // and 12 the rows (9, 11) and (9, 12) are added. The texts are constants from an empty value
    // set. An object without columns yields false.
    return ExecuteReportingChange(Sql() << L"INSERT INTO " << Table(L"qx_source_mapping_col (")
                                        << ColumnNameList(LiteralsOf<SourceMappingColValues>({})) << L") SELECT "
                                        << sourceMappingKey << L", " << cp << L"_col_key, "
                                        << ValueList(CopiedColumns({})) << L" FROM " << Table(ct) << L" WHERE " << cp
                                        << L"_obj_key = " << objectKey);
}

bool SourceMappingColTable::InsertColumnIntoMappings(int32_t objectKey, int32_t columnKey)
{
    // One row comes from each mapping of the object: with mappings 8 and 9, column 13 gets (8, 13)
    // and (9, 13). An object without mappings gives false.
    return ExecuteReportingChange(Sql() << L"INSERT INTO "
                                        << Table(L"qx_source_mapping_col (smc_source_mapping_key, smc_parent_col_key) ")
                                        << L"SELECT smt_source_mapping_key, " << columnKey << L" FROM "
                                        << Table(L"qx_source_mapping_tab WHERE smt_parent_obj_key = ") << objectKey);
}

bool SourceMappingColTable::CopyColumn(int32_t oldColumnKey, int32_t newColumnKey, int32_t objectKey)
{
    // The join to the mapping table confines the copy to mappings of this object. The names need
    // no alias because the prefixes smc_ and smt_ keep the two tables' columns apart.
    return ExecuteReportingChange(Sql() << L"INSERT INTO " << Table(L"qx_source_mapping_col (")
                                        << ColumnNameList(LiteralsOf<SourceMappingColValues>({}))
                                        << L") SELECT smc_source_mapping_key, " << newColumnKey << L", "
                                        << ColumnNameList(CopiedColumns({})) << L" FROM "
                                        << Table(L"qx_source_mapping_col JOIN ")
                                        << Table(L"qx_source_mapping_tab ON smc_source_mapping_key = "
                                                 L"smt_source_mapping_key WHERE smc_parent_col_key = ")
                                        << oldColumnKey << L" AND smt_parent_obj_key = " << objectKey);
}

// Each old row goes to the new object's column whose name equals that of
// the row's old column.
void SourceMappingColTable::CopyToObjectFrom(int32_t oldObjectTypeKey, int32_t newObjectTypeKey, int32_t newObjectKey,
                                             int32_t newSourceMappingKey, int32_t oldSourceMappingKey,
                                             std::optional<int32_t> versionNumber)
{
    // Old and new object may be of different types, whose column tables and prefixes differ, so
    // each is looked up by itself.
    const auto [oct, ocp] = GetMetaColTableNameAndColumnPrefix(oldObjectTypeKey);
    const auto [nct, ncp] = GetMetaColTableNameAndColumnPrefix(newObjectTypeKey);
    // The suffix goes to the old mapping rows and the old column table together, so that a
    // version's rows meet the column names of that version. The new object's columns are read
    // live.
    const std::wstring version = versionNumber ? L"_v" : L"";
    SqlText sql = Sql();
    // An old row for column 11 named ID becomes a row for the new object's column named ID, say
    // 31. The inner joins drop rows without such a partner.
    sql << L"INSERT INTO " << Table(L"qx_source_mapping_col (")
        << ColumnNameList(LiteralsOf<SourceMappingColValues>({})) << L") SELECT " << newSourceMappingKey
        << L", new_col." << ncp << L"_col_key, " << ColumnNameList(CopiedColumns({})) << L" FROM "
        << Table(L"qx_source_mapping_col") << version << L" JOIN " << Table(oct) << version << L" old_col ON old_col."
        << ocp << L"_col_key = smc_parent_col_key";
    // This belongs to the ON clause of the old columns, so it must be written before the next
    // JOIN. Without it a column stored in several versions would match several times and its row
    // would be inserted repeatedly.
    if (versionNumber)
        sql << L" AND " << ocp << L"_version_no = " << *versionNumber;
    sql << L" JOIN " << Table(nct) << L" new_col ON new_col." << ncp << L"_obj_key = " << newObjectKey
        << L" AND new_col." << ncp << L"_col_name = old_col." << ocp << L"_col_name WHERE smc_source_mapping_key = "
        << oldSourceMappingKey;
    // The old mapping's rows need the version filter as well, for the join condition above
    // restricts just the column table.
    if (versionNumber)
        sql << L" AND smc_version_no = " << *versionNumber;
    ExecuteStatement(sql);
}

void SourceMappingColTable::CopyToObject(int32_t oldObjectTypeKey, int32_t newObjectTypeKey, int32_t newObjectKey,
                                         int32_t newSourceMappingKey, int32_t oldSourceMappingKey)
{
    CopyToObjectFrom(oldObjectTypeKey, newObjectTypeKey, newObjectKey, newSourceMappingKey, oldSourceMappingKey,
                     std::nullopt);
}

void SourceMappingColTable::CopyToObjectFromVersion(int32_t oldObjectTypeKey, int32_t newObjectTypeKey,
                                                    int32_t newObjectKey, int32_t newSourceMappingKey,
                                                    int32_t oldSourceMappingKey, int32_t versionNumber)
{
    CopyToObjectFrom(oldObjectTypeKey, newObjectTypeKey, newObjectKey, newSourceMappingKey, oldSourceMappingKey,
                     versionNumber);
}

SqlText SourceMappingColTable::SelectRowsFrom() const
{
    // The text ends right after the table name, so a caller may go on with a WHERE or with further
    // joins.
    return Sql() << L"SELECT " << SelectColumnList<SourceMappingColTableRow>() << L"\nFROM "
                 << Table(L"qx_source_mapping_col");
}

RowSet<SourceMappingColTableRow> SourceMappingColTable::ListByMapping(int32_t sourceMappingKey)
{
    // No ORDER BY is written, so the order of the rows is up to the database.
    return SelectRows<SourceMappingColTableRow>(SelectRowsFrom()
                                                << L"\nWHERE smc_source_mapping_key = " << sourceMappingKey);
}

RowSet<SourceMappingColTableRow> SourceMappingColTable::GetByMappingAndColumn(int32_t sourceMappingKey,
                                                                              int32_t parentColumnKey)
{
    // Both keys together identify a row; the set is empty when the mapping has none for this
    // column.
    return SelectRows<SourceMappingColTableRow>(SelectRowsFrom()
                                                << L"\nWHERE smc_source_mapping_key = " << sourceMappingKey
                                                << L" AND smc_parent_col_key = " << parentColumnKey);
}

}  // namespace Quorix::Dao
