/*
 * Reads and changes rows of qx_stage_col, mostly by building a WHERE condition and handing it to
 * the shared Select or Delete. Insert is what varies: InsertText composes the statement, and each
 * database class fills in its key column, key value and extra clause, then picks the base-class
 * call that runs it and returns the new key. Insert and Update take their literals from the
 * dialect of the repository's type, so the same values can be written differently on two
 * databases.
 */
#include "DaoLib/StageTables/StageColTable.h"

#include "DaoLib/CodeCondition.h"
#include "DaoLib/NewKeySql.h"
#include "DaoLib/SqlDialect.h"
#include "rdbms/EmptyRowSet.h"

namespace Quorix::Dao {
namespace {

std::wstring ObjectKeyIs(int32_t objectKey)
{
    return L"sc_obj_key = " + std::to_wstring(objectKey);
}

std::wstring ColumnKeyIs(int32_t columnKey)
{
    return L"sc_col_key = " + std::to_wstring(columnKey);
}

}  // namespace

// keyColumn and keyValue belong together: both empty, or both given and each ending in its own
// comma, because the lists follow directly. With "sc_col_key, " and "NULL, " the text reads
// "(sc_col_key, other columns) VALUES (NULL, other values)".
SqlText StageColTable::InsertText(const StageColValues& values, std::wstring_view keyColumn,
                                  std::wstring_view betweenListAndValues, std::wstring_view keyValue) const
{
    // The key is taken out here so that it can enter through keyColumn alone. Left in, it would be
    // named twice on Teradata and Oracle, and the caller's key would be sent on the other two.
    const ColumnLiterals columns =
        Omitting(values.Literals(SqlDialect::ForRepositoryType(Repository().GetType())), {L"sc_col_key"});
    SqlText sql = Sql();
    sql << L"INSERT INTO " << Table(L"qx_stage_col ") << L"(" << keyColumn << ColumnNameList(columns) << L") "
        << betweenListAndValues << L"VALUES (" << keyValue << ValueList(columns) << L")";
    return sql;
}

RowSet<StageColTableRow> StageColTable::Select(const std::wstring& condition)
{
    return SelectRows<StageColTableRow>(Sql() << L"SELECT " << SelectColumnList<StageColTableRow>() << L" FROM "
                                              << Table(L"qx_stage_col WHERE ") << condition);
}

bool StageColTable::Delete(const std::wstring& condition)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_stage_col WHERE ") << condition);
}

RowSet<StageColTableRow> StageColTable::GetByObjectKey(int32_t objectKey)
{
    return Select(ObjectKeyIs(objectKey));
}

RowSet<StageColTableRow> StageColTable::GetByKey(int32_t columnKey)
{
    return Select(ColumnKeyIs(columnKey));
}

RowSet<StageColTableRow> StageColTable::GetByName(const std::wstring& name)
{
    return Select(UpperEquals(L"sc_col_name", name));
}

RowSet<StageColTableRow> StageColTable::GetByDisplayName(const std::wstring& displayName)
{
    return Select(UpperEquals(L"sc_display_name", displayName));
}

RowSet<StageColTableRow> StageColTable::GetByKeyType(const std::wstring& keyType)
{
    return Select(UpperEqualsOrNone(L"sc_key_type", keyType, Repository().GetType()));
}

RowSet<StageColTableRow> StageColTable::GetByBusinessKeyInd(const std::wstring& indicator)
{
    return Select(UpperEqualsOrNone(L"sc_business_key_ind", indicator, Repository().GetType()));
}

RowSet<StageColTableRow> StageColTable::GetByObjectKeyAndName(int32_t objectKey, const std::wstring& name)
{
    return Select(ObjectKeyIs(objectKey) + L" AND " + UpperEquals(L"sc_col_name", name));
}

// An empty IN list is no valid SQL: no key types match no column.
RowSet<StageColTableRow> StageColTable::GetByObjectKeyAndKeyTypes(int32_t objectKey,
                                                                  const std::vector<wchar_t>& keyTypes)
{
    if (keyTypes.empty())
        return OpenEmptyRowSet<StageColTableRow>();
    // Object 7 with key types A and 1 gives "sc_obj_key = 7 AND sc_key_type IN ('A','1')".
    // CodeList does not fit here: it formats string views, and a single wchar_t does not convert
    // to one.
    return Select(ObjectKeyIs(objectKey) + L" AND sc_key_type IN (" +
                  Joined(keyTypes, L",", [](wchar_t keyType) { return Quoted(keyType); }) + L")");
}

bool StageColTable::Update(const StageColValues& values)
{
    // The column key picks the row in the WHERE clause and is not itself rewritten. Without
    // sc_obj_key in the omitted list, an update could move the column to another stage object.
    const ColumnLiterals written = Omitting(values.Literals(SqlDialect::ForRepositoryType(Repository().GetType())),
                                            {L"sc_obj_key", L"sc_col_key"});
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_stage_col SET ") << AssignmentList(written)
                                        << L" WHERE " << ColumnKeyIs(values.sc_col_key));
}

bool StageColTable::DeleteByObjectKey(int32_t objectKey)
{
    return Delete(ObjectKeyIs(objectKey));
}

bool StageColTable::DeleteByKey(int32_t columnKey)
{
    return Delete(ColumnKeyIs(columnKey));
}

bool StageColTable::DeleteByKeys(const std::vector<int32_t>& columnKeys)
{
    // Keys 3 and 4 give "sc_col_key IN (3,4)", but no keys would give "IN ()", which is not valid
    // SQL.
    if (columnKeys.empty())
        return true;
    return Delete(L"sc_col_key IN " + KeyList(columnKeys));
}

bool StageColTable::DeleteByName(const std::wstring& name)
{
    return Delete(UpperEquals(L"sc_col_name", name));
}

bool StageColTable::DeleteByDisplayName(const std::wstring& displayName)
{
    return Delete(UpperEquals(L"sc_display_name", displayName));
}

bool StageColTable::DeleteByKeyType(const std::wstring& keyType)
{
    return Delete(UpperEqualsOrNone(L"sc_key_type", keyType, Repository().GetType()));
}

bool StageColTable::DeleteByBusinessKeyInd(const std::wstring& indicator)
{
    return Delete(UpperEqualsOrNone(L"sc_business_key_ind", indicator, Repository().GetType()));
}

int32_t StageColTableSqlServer::Insert(const StageColValues& values)
{
    // OUTPUT stands between the column list and VALUES in SQL Server's syntax, which is why
    // InsertText has a gap at that place.
    return InsertOutputtingKey(InsertText(values, L"", OutputInsertedKey(L"sc_col_key"), L""));
}

int32_t StageColTableDb2::Insert(const StageColValues& values)
{
    return InsertThenSelectKey(InsertText(values, L"", L"", L""), Sql() << Db2IdentityQuery);
}

// Teradata has no query of this session's identity: the key is the one of
// the object's columns of that name that was not there before (none: -1).
int32_t StageColTableTeradata::Insert(const StageColValues& values)
{
    // The query has to select by the same object key and name that the insert writes, or the new
    // row would not show up in it. If it gives keys 4 and 9 before the insert and 4, 9 and 12
    // after, the new key is 12.
    return InsertFindingNewKey(L"qx_stage_col", InsertText(values, L"sc_col_key, ", L"", L"NULL, "),
                               Sql() << L"SELECT sc_col_key FROM " << Table(L"qx_stage_col WHERE ")
                                     << ObjectKeyIs(values.sc_obj_key) << L" AND "
                                     << UpperEquals(L"sc_col_name", values.sc_col_name));
}

int32_t StageColTableOracle::Insert(const StageColValues& values)
{
    // Both calls must name the same sequence. Oracle keeps a sequence's current value per session,
    // so an insert by another session does not change the key read here.
    return InsertThenSelectKey(InsertText(values, L"sc_col_key, ", L"", SequenceNextValue(L"qx_stage_col_seq") + L", "),
                               Sql() << SequenceCurrentValueQuery(L"qx_stage_col_seq"));
}

}  // namespace Quorix::Dao
