// What is done to a load table before it is loaded: truncating it (unless a
// Teradata load utility holds it), running its pre-load SQL, or both.

#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "repository/CQxlMetaCom.h"
#include "target/StatementOutput.h"
#include "target/sql/TableSql.h"

using namespace Quorix::Odbc;

namespace Quorix::TargetAccess {
namespace {
// The native error by which IsTableLoaded recognises a held table, compared together with its
// minus sign.
constexpr int32_t loadHeld = -2652;
constexpr int32_t preActionFailed = -2;

// Gives the pool entry back on every way out.
class EntryRelease {
public:
    EntryRelease(TargetOperations& operations, int entry) : operations_(operations), entry_(entry) { }
    ~EntryRelease() { operations_.ReleaseConnection(entry_); }
    // A copy would give the same entry back a second time.
    EntryRelease(const EntryRelease&) = delete;
    EntryRelease& operator=(const EntryRelease&) = delete;

private:
    TargetOperations& operations_;
    int entry_;
};
}  // namespace

bool TargetOperations::RunPreLoadActions(structQxlObject object, structQxlTask& task, std::string preActionCode,
                                         std::string preLoadSql, std::string truncateOption)
{
    // The first character alone counts: T truncates, E runs the pre-load SQL, B does both in that
    // order. An empty code or another letter does nothing and the method returns true.
    const char code = preActionCode.empty() ? '\0' : preActionCode[0];
    const auto report = [&](int32_t type, const std::string& message) {
        view->ReportMessage(type, object.objectKey, object.name, "Load", message, message, task.jobThreadNumber);
    };
    // Answers false, so a failing step can set the task's result, report it and leave in one
    // return statement.
    const auto fail = [&](const std::string& message) {
        task.resultCode = preActionFailed;
        task.resultMessage = message;
        report(messageError, message);
        return false;
    };

    if (code == 'T' || code == 'B') {
        // A held table is a warning and not a failure: the task's result stays as it was, and
        // under B the pre-load SQL still runs. A failed truncate, by contrast, returns before the
        // SQL.
        if (IsTableLoaded(object)) {
            report(messageWarning,
                   Format("Truncate was not completed as table %s is being loaded. Do restart.\n",
                          object.fullName.c_str()));
        } else {
            // The truncate reported its own failure.
            if (!TruncateTable(object, truncateOption, true)) {
                task.resultCode = preActionFailed;
                task.resultMessage = "Table Truncate Failed.\n";
                return false;
            }
            report(messageInformation, Format("Truncated table %s. \n", object.fullName.c_str()));
        }
    }
    if (code == 'E' || code == 'B') {
        const std::string sql = Trim(preLoadSql);
        if (sql.empty())
            return fail("No Pre-SQL exists for load table!\n");
        if (!ExecuteSql(object, sql, task, true))
            return fail("Attempt to execute Pre-SQL for load table has failed!\n" + lastErrorText);
        report(messageInformation, Format("Table %s PreSQL Executed.\n", object.fullName.c_str()));
        // The audit row takes its names and keys from CurrentTask, not from the task passed in,
        // which receives the result code and message.
        const structQxlTask current = CurrentTask();
        view->AuditLog("I", current.jobName, current.taskName, current.sequence,
                       Format("Executed PreSQL %s.\n", sql.c_str()), "", "", current.taskKey, current.jobKey);
    }
    return true;
}

bool TargetOperations::IsTableLoaded(structQxlObject object)
{
    if (object.targetDbType != DatabaseType::Teradata || !IsUsableName(object.fullName))
        return false;
    int entry = -1;
    Rdbms::SessionStatement* session = nullptr;
    if (!GetConnection(object.connectionKey, entry, session))
        return false;
    const EntryRelease release(*this, entry);
    const SQLRETURN rc = session->ExecuteDirect(TableLoadedProbe(object));
    if (SQL_SUCCEEDED(rc))
        return false;
    // Any other error also answers false, as does a missing connection above, so the caller goes
    // on to truncate and a real problem shows up there. The comparison is made before the entry is
    // given back.
    ReadDiagnostics(entry);
    return nativeError == loadHeld;
}

}  // namespace Quorix::TargetAccess
