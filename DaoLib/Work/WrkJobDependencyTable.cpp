/*
 * Builds the SQL for dependencies between jobs, which are tied together by job name and not by job
 * key. Reads, updates and deletes are shared by all databases, with names compared through
 * UpperEquals and new values written as given. For inserts, InsertText assembles the statement
 * from pieces, and each database's variant chooses the pieces and the inherited helper that brings
 * back the new key. The column list, the text before VALUES and the key value must be chosen to
 * fit one another.
 */
#include "DaoLib/Work/WrkJobDependencyTable.h"

#include "DaoLib/NewKeySql.h"

namespace Quorix::Dao {
namespace {

// For the databases that fill in wjd_sequence by themselves when it is left out. The order must be
// that in which InsertText writes the five values, and the trailing space separates the list from
// what follows.
constexpr std::wstring_view kColumnsWithoutKey =
    L"(wjd_parent_job_name, wjd_child_job_name, wjd_first_check_lag, wjd_wait_interval, wjd_require_parent) ";
// Same order with the key in front, so the caller must supply a key value that ends in a comma and
// a space.
constexpr std::wstring_view kColumnsWithKey =
    L"(wjd_sequence, wjd_parent_job_name, wjd_child_job_name, wjd_first_check_lag, wjd_wait_interval, "
    L"wjd_require_parent) ";
// Used both to draw the new key and to read it back, so the two always concern the same sequence.
constexpr std::wstring_view kSequence = L"qx_wrk_job_dependency_seq";

}  // namespace

// With kColumnsWithKey, an empty middle part and the key value "NULL, ", jobs A and B, lag 5 and
// interval 10 give a VALUES list of NULL, A, B, 5, 10 and requireParent, the texts quoted. With
// kColumnsWithoutKey the key value must be empty, or there would be six values for five columns.
SqlText WrkJobDependencyTable::InsertText(std::wstring_view columns, std::wstring_view betweenListAndValues,
                                          std::wstring_view keyValue, const std::wstring& parentJobName,
                                          const std::wstring& childJobName, int32_t firstCheckLag, int32_t waitInterval,
                                          const std::wstring& requireParent) const
{
    SqlText sql = Sql();
    sql << L"INSERT INTO " << Table(L"qx_wrk_job_dependency ") << columns << betweenListAndValues << L"VALUES ("
        << keyValue << Quoted(parentJobName) << L", " << Quoted(childJobName) << L", " << firstCheckLag << L", "
        << waitInterval << L", " << Quoted(requireParent) << L")";
    return sql;
}

RowSet<WrkJobDependencyTableRow> WrkJobDependencyTable::GetByParentJobName(const std::wstring& parentJobName)
{
    return SelectRows<WrkJobDependencyTableRow>(Sql()
                                                << L"SELECT " << SelectColumnList<WrkJobDependencyTableRow>() << L"\n"
                                                << L"FROM " << Table(L"qx_wrk_job_dependency\n") << L"WHERE "
                                                << UpperEquals(L"wjd_parent_job_name", parentJobName));
}

RowSet<WrkJobDependencyTableRow> WrkJobDependencyTable::GetByChildJobName(const std::wstring& childJobName)
{
    return SelectRows<WrkJobDependencyTableRow>(Sql()
                                                << L"SELECT " << SelectColumnList<WrkJobDependencyTableRow>() << L"\n"
                                                << L"FROM " << Table(L"qx_wrk_job_dependency\n") << L"WHERE "
                                                << UpperEquals(L"wjd_child_job_name", childJobName));
}

// Renames the child side alone; rows in which the job is the parent keep its name there.
void WrkJobDependencyTable::RenameChildJob(const std::wstring& currentChildJobName, const std::wstring& newChildJobName)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_wrk_job_dependency SET ") << L"    wjd_child_job_name = "
                           << Quoted(newChildJobName) << L" WHERE "
                           << UpperEquals(L"wjd_child_job_name", currentChildJobName));
}

// The column names go into the SQL unquoted, so they must be fixed names such as the two callers
// below pass. Every matching row receives the same other name: if parent A has children B and C,
// an update by parent A to child D leaves two rows from A to D.
bool WrkJobDependencyTable::UpdateSelectingBy(std::wstring_view selectingColumn, const std::wstring& selectingName,
                                              std::wstring_view otherColumn, const std::wstring& otherName,
                                              int32_t firstCheckLag, int32_t waitInterval,
                                              const std::wstring& requireParent)
{
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_wrk_job_dependency SET ") << L"    " << otherColumn
                                        << L" = " << Quoted(otherName) << L", " << L"    wjd_first_check_lag = "
                                        << firstCheckLag << L", " << L"    wjd_wait_interval = " << waitInterval
                                        << L", " << L"    wjd_require_parent = " << Quoted(requireParent) << L" "
                                        << L"WHERE " << UpperEquals(selectingColumn, selectingName));
}

bool WrkJobDependencyTable::UpdateByParentJobName(const std::wstring& parentJobName, int32_t,
                                                  const std::wstring& childJobName, int32_t firstCheckLag,
                                                  int32_t waitInterval, const std::wstring& requireParent)
{
    return UpdateSelectingBy(L"wjd_parent_job_name", parentJobName, L"wjd_child_job_name", childJobName, firstCheckLag,
                             waitInterval, requireParent);
}

// The mirror image of UpdateByParentJobName: the child selects and the parent is overwritten. Both
// names have the same type, so the compiler will not notice if they are swapped.
bool WrkJobDependencyTable::UpdateByChildJobName(const std::wstring& childJobName, int32_t,
                                                 const std::wstring& parentJobName, int32_t firstCheckLag,
                                                 int32_t waitInterval, const std::wstring& requireParent)
{
    return UpdateSelectingBy(L"wjd_child_job_name", childJobName, L"wjd_parent_job_name", parentJobName, firstCheckLag,
                             waitInterval, requireParent);
}

bool WrkJobDependencyTable::DeleteByParentJobName(const std::wstring& parentJobName)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_wrk_job_dependency ") << L"WHERE "
                                        << UpperEquals(L"wjd_parent_job_name", parentJobName));
}

// NOT EXISTS rather than NOT IN: a NULL job name in the job control table
// would make NOT IN true for no row.
bool WrkJobDependencyTable::DeleteByChildJobNameNotInJobCtrl(const std::wstring& childJobName)
{
    // The argument is matched without regard to case, but the subquery compares the stored names
    // directly. Where the database distinguishes case, a child stored as "Load" is thus deleted
    // even if the control table has "LOAD". After a job is renamed, RenameChildJob has to run
    // before this, or the dependencies under the old name are removed.
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_wrk_job_dependency ") << L"WHERE "
                                        << UpperEquals(L"wjd_child_job_name", childJobName) << L"\n"
                                        << L"AND NOT EXISTS (\n"
                                        << L"    SELECT 1\n"
                                        << L"    FROM " << Table(L"qx_wrk_job_ctrl\n")
                                        << L"    WHERE wjc_name = wjd_child_job_name\n"
                                        << L")");
}

int32_t WrkJobDependencyTableSqlServer::Insert(const std::wstring& parentJobName, const std::wstring& childJobName,
                                               int32_t firstCheckLag, int32_t waitInterval,
                                               const std::wstring& requireParent)
{
    // SQL Server wants the OUTPUT clause between the column list and VALUES, which is why
    // InsertText has a slot there. The key comes back from the insert itself, without a second
    // query.
    return InsertOutputtingKey(InsertText(kColumnsWithoutKey, OutputInsertedKey(L"wjd_sequence"), L"", parentJobName,
                                          childJobName, firstCheckLag, waitInterval, requireParent));
}

int32_t WrkJobDependencyTableDb2::Insert(const std::wstring& parentJobName, const std::wstring& childJobName,
                                         int32_t firstCheckLag, int32_t waitInterval, const std::wstring& requireParent)
{
    // The identity query gives the key of an insert already made, so the insert comes first. The
    // key column is omitted and the key value left empty.
    return InsertThenSelectKey(InsertText(kColumnsWithoutKey, L"", L"", parentJobName, childJobName, firstCheckLag,
                                          waitInterval, requireParent),
                               Sql() << Db2IdentityQuery);
}

// Teradata reads the key back as the one of the dependencies of the two jobs
// that was not there before.
int32_t WrkJobDependencyTableTeradata::Insert(const std::wstring& parentJobName, const std::wstring& childJobName,
                                              int32_t firstCheckLag, int32_t waitInterval,
                                              const std::wstring& requireParent)
{
    // The query can return several keys, since the same two jobs may have more than one
    // dependency. If it finds 4 and 9 before the insert and 4, 9 and 12 after it, the new key is
    // 12. It must use the same two names as the insert, or the new row would not show up in it.
    return InsertFindingNewKey(L"qx_wrk_job_dependency",
                               InsertText(kColumnsWithKey, L"", L"NULL, ", parentJobName, childJobName, firstCheckLag,
                                          waitInterval, requireParent),
                               Sql() << L"SELECT wjd_sequence " << L"FROM " << Table(L"qx_wrk_job_dependency ")
                                     << L"WHERE " << UpperEquals(L"wjd_parent_job_name", parentJobName) << L" "
                                     << L"AND " << UpperEquals(L"wjd_child_job_name", childJobName));
}

int32_t WrkJobDependencyTableOracle::Insert(const std::wstring& parentJobName, const std::wstring& childJobName,
                                            int32_t firstCheckLag, int32_t waitInterval,
                                            const std::wstring& requireParent)
{
    // The insert draws the next value of the sequence, and the query then asks for its current
    // value. Oracle defines a current value only in a session that has already drawn one, so the
    // order cannot be reversed.
    return InsertThenSelectKey(InsertText(kColumnsWithKey, L"", SequenceNextValue(kSequence) + L", ", parentJobName,
                                          childJobName, firstCheckLag, waitInterval, requireParent),
                               Sql() << SequenceCurrentValueQuery(kSequence));
}

}  // namespace Quorix::Dao
