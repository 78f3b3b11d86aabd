/*
 * Adds rows to qx_source_mapping_tab and returns their keys. An insert of values, of names only,
 * or a copy of a live or stored row is first reduced to a NewMapping, whose rest is the tail of
 * the INSERT. InsertReadingKey of the database's class then has InsertText put the head before
 * that tail, runs the statement and obtains the key. Head and tail both take their columns from
 * InsertedColumns, and this shared order alone matches values to columns.
 */
#include "DaoLib/SourceMapping/SourceMappingTabTable.h"

#include "DaoLib/NewKeySql.h"
#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {
namespace {

constexpr std::wstring_view kKeyColumn = L"smt_source_mapping_key";
// The insert and the query after it must name the same sequence, or the key read back would not be
// the new row's.
constexpr std::wstring_view kSequence = L"qx_source_mapping_tab_seq";

// The inserted columns of the values, in row order: every column but the
// key.
ColumnLiterals InsertedColumns(const SourceMappingTabValues& values)
{
    // The key is left out for every database; the variants that must name it put it back in front
    // through the keyColumn and keyValue of InsertText.
    return Omitting(LiteralsOf(values), {kKeyColumn});
}

}  // namespace

std::shared_ptr<SourceMappingTabTable> CreateSourceMappingTabTable(const Rdbms::IMetadataRepository& repository,
                                                                   std::shared_ptr<Rdbms::IStatement> statement)
{
    return SourceMappingTabTableChoice::Select<SourceMappingTabTable>(repository.GetType())(repository,
                                                                                            std::move(statement));
}

SqlText SourceMappingTabTable::InsertText(const NewMapping& mapping, std::wstring_view keyColumn,
                                          std::wstring_view beforeRows, std::wstring_view keyValue) const
{
    // keyColumn and keyValue must be both empty or both given, each with its trailing comma, or
    // the columns and values no longer line up. With a key the text begins
    // "(smt_source_mapping_key, smt_parent_obj_key, ...", without one "(smt_parent_obj_key, ...".
    // The empty values serve only to obtain the column names.
    SqlText sql = Sql();
    sql << L"INSERT INTO " << Table(L"qx_source_mapping_tab (") << keyColumn << ColumnNameList(InsertedColumns({}))
        << L") " << beforeRows << (mapping.selected ? L"SELECT " : L"VALUES (") << keyValue << mapping.rest;
    return sql;
}

int32_t SourceMappingTabTable::Insert(const SourceMappingTabValues& values)
{
    // Plain keys become their digits, 12 the expression 12, so that this insert and the import's
    // share one path.
    return InsertWithKeyExpressions(values, std::to_wstring(values.smt_build_key),
                                    std::to_wstring(values.smt_update_key));
}

int32_t SourceMappingTabTable::InsertNamesOnly(int32_t parentObjectKey, const std::wstring& tableName,
                                               const std::wstring& shortName)
{
    SourceMappingTabValues values;
    values.smt_parent_obj_key = parentObjectKey;
    values.smt_table_name = tableName;
    values.smt_short_name = shortName;
    return Insert(values);
}

int32_t SourceMappingTabTable::InsertWithKeyExpressions(const SourceMappingTabValues& values,
                                                        std::wstring_view buildKeyExpression,
                                                        std::wstring_view updateKeyExpression)
{
    ColumnLiterals columns = InsertedColumns(values);
    // Only the literals are replaced, in place, so the columns stay in the order InsertText lists
    // them. The expressions enter the SQL unquoted.
    for (ColumnLiteral& column : columns) {
        if (column.column == L"smt_build_key")
            column.literal = buildKeyExpression;
        else if (column.column == L"smt_update_key")
            column.literal = updateKeyExpression;
    }
    // The added parenthesis closes the one that InsertText opens after VALUES.
    return InsertReadingKey({values.smt_parent_obj_key, values.smt_table_name, false, ValueList(columns) + L")"});
}

// The copied row takes the given parent and names and the source row's
// texts; its procedure keys are 0.
int32_t SourceMappingTabTable::CopyFrom(int32_t parentObjectKey, const std::wstring& tableName,
                                        const std::wstring& shortName, const std::wstring& fromWhere)
{
    // Every literal of these empty values is overwritten below; they only supply the columns and
    // their order.
    ColumnLiterals columns = InsertedColumns({});
    for (ColumnLiteral& column : columns) {
        if (column.column == L"smt_parent_obj_key")
            column.literal = std::to_wstring(parentObjectKey);
        else if (column.column == L"smt_table_name")
            column.literal = Quoted(tableName);
        else if (column.column == L"smt_short_name")
            column.literal = Quoted(shortName);
        else if (column.column == L"smt_build_key" || column.column == L"smt_update_key")
            column.literal = L"0";
        else
            column.literal = column.column;
    }
    // A literal that is a column's own name makes the SELECT read that column from the source row,
    // while the parent, names and zeros are constants in it. If fromWhere matches no row, the
    // SELECT yields nothing and no mapping is added.
    return InsertReadingKey({parentObjectKey, tableName, true, ValueList(columns) + L" " + fromWhere});
}

int32_t SourceMappingTabTable::Copy(int32_t parentObjectKey, const std::wstring& tableName,
                                    const std::wstring& shortName, int32_t sourceMappingKey)
{
    return CopyFrom(
        parentObjectKey, tableName, shortName,
        (Sql() << L"FROM " << Table(L"qx_source_mapping_tab WHERE smt_source_mapping_key = ") << sourceMappingKey)
            .Text());
}

int32_t SourceMappingTabTable::CopyFromVersion(int32_t parentObjectKey, const std::wstring& tableName,
                                               const std::wstring& shortName, int32_t sourceMappingKey,
                                               int32_t versionNo)
{
    // The version rows carry the live row's columns under the same names, so the select list of
    // CopyFrom fits both tables. The version number is needed too, since one mapping key can have
    // several versions.
    return CopyFrom(parentObjectKey, tableName, shortName,
                    (Sql() << L"FROM " << Table(L"qx_source_mapping_tab_v WHERE smt_source_mapping_key = ")
                           << sourceMappingKey << L" AND smt_version_no = " << versionNo)
                        .Text());
}

int32_t SourceMappingTabTableSqlServer::InsertReadingKey(const NewMapping& mapping)
{
    // SQL Server expects the OUTPUT clause between the column list and VALUES or SELECT, which is
    // the place of beforeRows.
    return InsertOutputtingKey(InsertText(mapping, L"", OutputInsertedKey(kKeyColumn), L""));
}

// IDENTITY_VAL_LOCAL does not see the row of an INSERT ... SELECT: the key
// comes from the insert itself.
int32_t SourceMappingTabTableDb2::InsertReadingKey(const NewMapping& mapping)
{
    // The whole INSERT is nested in the query that reads its key; the last parenthesis closes that
    // nesting.
    return InsertReturningKey(Sql() << Db2InsertedKeyQueryOpening(kKeyColumn)
                                    << InsertText(mapping, L"", L"", L"").Text() << L")");
}

// Teradata has no query of this session's identity: the key is the one of
// the parent's mappings of that name that was not there before (a copied
// mapping shares the name).
int32_t SourceMappingTabTableTeradata::InsertReadingKey(const NewMapping& mapping)
{
    // NULL for the key column leaves the key to the database. The query must cover the new row, so
    // it uses the parent and table name just inserted.
    return InsertFindingNewKey(
        L"qx_source_mapping_tab", InsertText(mapping, std::wstring(kKeyColumn) + L", ", L"", L"NULL, "),
        Sql() << L"SELECT smt_source_mapping_key FROM " << Table(L"qx_source_mapping_tab WHERE smt_parent_obj_key = ")
              << mapping.parentObjectKey << L" AND " << UpperEquals(L"smt_table_name", mapping.tableName));
}

int32_t SourceMappingTabTableOracle::InsertReadingKey(const NewMapping& mapping)
{
    // Oracle's current value belongs to the session and exists only after a next value was drawn
    // in it, so the insert has to run first.
    return InsertThenSelectKey(
        InsertText(mapping, std::wstring(kKeyColumn) + L", ", L"", SequenceNextValue(kSequence) + L", "),
        Sql() << SequenceCurrentValueQuery(kSequence));
}

}  // namespace Quorix::Dao
