/*
 * Reads, inserts, updates and deletes task control rows. Reads pass a ready condition to Select,
 * updates pass one to Update with the columns to leave alone, and deletes write their own
 * statement. Inserts and updates both start from ColumnValues, which turns a values object into
 * pairs of name and literal, and then strike out the columns not to be written there. Only Insert
 * has a version per database, because the new task key is produced and read back differently.
 */
#include "DaoLib/Work/WrkTaskCtrlTable.h"

#include <algorithm>
#include <vector>

#include "DaoLib/NewKeySql.h"
#include "DaoLib/RowValues.h"

namespace Quorix::Dao {
namespace {

// Every column with its value as a literal of the dialect, in row order.
ColumnLiterals ColumnValues(const WrkTaskCtrlValues& values, const SqlDialect& dialect)
{
// The # operator yields a narrow string, and the empty wide literal in front makes the joined one
// wide. The dots take whatever an entry holds after its column name, and the closing comma parts
// one pair from the next.
#define QX_WRK_TASK_CTRL_COLUMN_VALUE(kind, column, ...)                                                               \
    ColumnLiteral {L"" #column, ValueLiteral(values.column, dialect)},
    return {QX_WRK_TASK_CTRL_COLUMNS(QX_WRK_TASK_CTRL_COLUMN_VALUE)};
#undef QX_WRK_TASK_CTRL_COLUMN_VALUE
}

// The columns the database or the caller's key choice leave to the variant.
constexpr std::wstring_view kKeyColumns[] = {L"wtc_task_key", L"wtc_job_key", L"wtc_obj_key"};

bool IsKeyColumn(std::wstring_view column)
{
    return std::find(std::begin(kKeyColumns), std::end(kKeyColumns), column) != std::end(kKeyColumns);
}

// Includes the WHERE, so a further condition has to begin with AND.
std::wstring NameIs(const std::wstring& name)
{
    return L"WHERE " + UpperEquals(L"wtc_name", name);
}

}  // namespace

// keyColumns and keyValues must list the same columns in the same order, and each must end in a
// comma and blank because the other columns follow directly.
SqlText WrkTaskCtrlTable::InsertText(const WrkTaskCtrlValues& values, std::wstring_view keyColumns,
                                     std::wstring_view betweenListAndValues, std::wstring_view keyValues) const
{
    ColumnLiterals others = ColumnValues(values, Dialect());
    // The variant supplies the key columns itself; left in this list they would be named twice.
    std::erase_if(others, [](const ColumnLiteral& c) { return IsKeyColumn(c.column); });
    SqlText sql = Sql();
    // Names and literals both come from the same list and so stay in step. On SQL Server, job 12
    // and object 40 start the column list with wtc_job_key, wtc_obj_key and the values with 12,
    // 40.
    sql << L"INSERT INTO " << Table(L"qx_wrk_task_ctrl ") << L"(" << keyColumns << ColumnNameList(others) << L") "
        << betweenListAndValues << L"VALUES (" << keyValues << ValueList(others) << L")";
    return sql;
}

RowSet<WrkTaskCtrlTableRow> WrkTaskCtrlTable::Select(const std::wstring& condition)
{
    return SelectRows<WrkTaskCtrlTableRow>(Sql() << L"SELECT " << SelectColumnList<WrkTaskCtrlTableRow>() << L"\n"
                                                 << L"FROM " << Table(L"qx_wrk_task_ctrl\n") << condition);
}

RowSet<WrkTaskCtrlTableRow> WrkTaskCtrlTable::GetByTaskKey(int32_t taskKey)
{
    return Select(L"WHERE wtc_task_key = " + std::to_wstring(taskKey));
}

RowSet<WrkTaskCtrlTableRow> WrkTaskCtrlTable::GetByJobKey(int32_t jobKey, SortOrder order)
{
    return Select(L"WHERE wtc_job_key = " + std::to_wstring(jobKey) + L"\nORDER BY wtc_order " +
                  std::wstring(SortDirection(order)));
}

RowSet<WrkTaskCtrlTableRow> WrkTaskCtrlTable::GetByObjectKeyAndType(int32_t objectKey, int32_t objectType)
{
    return Select(L"WHERE wtc_obj_key = " + std::to_wstring(objectKey) + L" AND wtc_obj_type = " +
                  std::to_wstring(objectType));
}

RowSet<WrkTaskCtrlTableRow> WrkTaskCtrlTable::GetByName(const std::wstring& name)
{
    return Select(NameIs(name));
}

// The job is the caller's: the repository's last job key could be another
// session's job.
RowSet<WrkTaskCtrlTableRow> WrkTaskCtrlTable::GetByJobKeyAndOrder(int32_t jobKey, int32_t order, bool)
{
    return Select(L"WHERE wtc_job_key = " + std::to_wstring(jobKey) + L" AND wtc_order = " + std::to_wstring(order));
}

RowSet<WrkTaskCtrlTableRow> WrkTaskCtrlTable::GetByNameJobKeyAndActionType(int32_t jobKey, const std::wstring& name,
                                                                           int32_t actionType, bool)
{
    return Select(NameIs(name) + L"\nAND wtc_job_key = " + std::to_wstring(jobKey) + L"\nAND wtc_action_type = " +
                  std::to_wstring(actionType));
}

// Writes each column not named in unwritten, so values must be a complete row: a member left at
// its default overwrites what the table holds.
bool WrkTaskCtrlTable::Update(const WrkTaskCtrlValues& values, std::initializer_list<std::wstring_view> unwritten,
                              const std::wstring& condition)
{
    ColumnLiterals written = ColumnValues(values, Dialect());
    std::erase_if(written, [&unwritten](const ColumnLiteral& c) {
        return std::find(unwritten.begin(), unwritten.end(), c.column) != unwritten.end();
    });
    return ExecuteReportingChange(
        Sql() << L"UPDATE " << Table(L"qx_wrk_task_ctrl SET ")
              << Joined(written, L", ",
                        [](const ColumnLiteral& c) { return L"    " + std::wstring(c.column) + L" = " + c.literal; })
              << L" " << condition);
}

bool WrkTaskCtrlTable::UpdateByTaskKey(const WrkTaskCtrlValues& values)
{
    // wtc_job_key is written here, so this update can move a task to another job, while the object
    // key stays as stored.
    return Update(values, {L"wtc_task_key", L"wtc_obj_key"},
                  L"WHERE wtc_task_key = " + std::to_wstring(values.wtc_task_key));
}

// The updates that may match several rows leave every key alone.
bool WrkTaskCtrlTable::UpdateByJobKey(const WrkTaskCtrlValues& values)
{
    return Update(values, {L"wtc_task_key", L"wtc_job_key", L"wtc_obj_key"},
                  L"WHERE wtc_job_key = " + std::to_wstring(values.wtc_job_key));
}

bool WrkTaskCtrlTable::UpdateByObjectKeyAndType(const WrkTaskCtrlValues& values)
{
    return Update(values, {L"wtc_task_key", L"wtc_job_key", L"wtc_obj_key"},
                  L"WHERE wtc_obj_key = " + std::to_wstring(values.wtc_obj_key) + L" AND wtc_obj_type = " +
                      std::to_wstring(values.wtc_obj_type));
}

bool WrkTaskCtrlTable::UpdateByName(const WrkTaskCtrlValues& values)
{
    // With the name unwritten, a row stored as Load_Day and found through LOAD_DAY keeps its
    // spelling.
    return Update(values, {L"wtc_task_key", L"wtc_job_key", L"wtc_obj_key", L"wtc_name"}, NameIs(values.wtc_name));
}

bool WrkTaskCtrlTable::DeleteByTaskKey(int32_t taskKey)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_wrk_task_ctrl ") << L"WHERE wtc_task_key = "
                                        << taskKey);
}

bool WrkTaskCtrlTable::DeleteByJobKey(int32_t jobKey)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_wrk_task_ctrl ") << L"WHERE wtc_job_key = "
                                        << jobKey);
}

bool WrkTaskCtrlTable::DeleteByObjectKeyAndType(int32_t objectKey, int32_t objectType)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_wrk_task_ctrl ") << L"WHERE wtc_obj_key = "
                                        << objectKey << L" AND wtc_obj_type = " << objectType);
}

void WrkTaskCtrlTable::DeleteByObjectNameAndType(const std::wstring& objectName, wchar_t type)
{
    // The subselect stands beside an equals sign, so it may return one key at most. If no object
    // has the name it yields null, and nothing is deleted. The type is the letter in wtc_type, not
    // the number in wtc_obj_type that DeleteByObjectKeyAndType compares.
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_wrk_task_ctrl\n") << L"WHERE wtc_obj_key = (\n"
                           << L"    SELECT oo_obj_key\n"
                           << L"    FROM " << Table(L"qx_obj_object\n") << L"    WHERE "
                           << UpperEquals(L"oo_name", objectName) << L"\n"
                           << L")\n"
                           << L"AND UPPER(wtc_type) = UPPER(" << Quoted(type) << L")");
}

bool WrkTaskCtrlTable::DeleteByName(const std::wstring& name)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_wrk_task_ctrl ") << NameIs(name));
}

int32_t WrkTaskCtrlTableSqlServer::Insert(const WrkTaskCtrlValues& values)
{
    // wtc_task_key is absent from the column list, so the database assigns it, and the clause
    // before VALUES returns it from the same statement. A task key in values is ignored.
    return InsertOutputtingKey(
        InsertText(values, L"wtc_job_key, wtc_obj_key, ", OutputInsertedKey(L"wtc_task_key"),
                   std::to_wstring(values.wtc_job_key) + L", " + std::to_wstring(values.wtc_obj_key) + L", "));
}

int32_t WrkTaskCtrlTableDb2::Insert(const WrkTaskCtrlValues& values)
{
    // The key comes from a second query, which must follow the insert on the same connection to
    // see its identity value.
    return InsertThenSelectKey(
        InsertText(values, L"wtc_job_key, wtc_obj_key, ", L"",
                   std::to_wstring(values.wtc_job_key) + L", " + std::to_wstring(values.wtc_obj_key) + L", "),
        Sql() << Db2IdentityQuery);
}

// Teradata reads the new key back as the one of the job's tasks of that
// object and name that was not there before.
int32_t WrkTaskCtrlTableTeradata::Insert(const WrkTaskCtrlValues& values)
{
    // The key goes in as NULL; the query must use the same job, object and name as the insert to
    // find the row.
    return InsertFindingNewKey(L"qx_wrk_task_ctrl",
                               InsertText(values, L"wtc_task_key, wtc_job_key, wtc_obj_key, ", L"",
                                          L"NULL, " + std::to_wstring(values.wtc_job_key) + L", " +
                                              std::to_wstring(values.wtc_obj_key) + L", "),
                               Sql() << L"SELECT wtc_task_key\n"
                                     << L"FROM " << Table(L"qx_wrk_task_ctrl\n") << L"WHERE wtc_job_key = "
                                     << values.wtc_job_key << L" AND wtc_obj_key = " << values.wtc_obj_key << L" AND "
                                     << UpperEquals(L"wtc_name", values.wtc_name));
}

int32_t WrkTaskCtrlTableOracle::Insert(const WrkTaskCtrlValues& values)
{
    // The insert draws the next sequence value and the query then reads the current one. Oracle
    // keeps that value per session, so other sessions' inserts do not disturb it, but both
    // statements must run in one session and in this order.
    return InsertThenSelectKey(InsertText(values, L"wtc_task_key, wtc_job_key, wtc_obj_key, ", L"",
                                          SequenceNextValue(L"qx_wrk_task_ctrl_seq") + L", " +
                                              std::to_wstring(values.wtc_job_key) + L", " +
                                              std::to_wstring(values.wtc_obj_key) + L", "),
                               Sql() << SequenceCurrentValueQuery(L"qx_wrk_task_ctrl_seq"));
}

}  // namespace Quorix::Dao
