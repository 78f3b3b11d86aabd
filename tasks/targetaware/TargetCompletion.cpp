// The end of every target-aware task: the answer "EXTRETURN" with the task's
// status and message; for a task converted into a load or export, the audit
// of the executor's outcome, the load table's after-load transformations,
// the object's procedure and the rebuild of pre-dropped indexes.

#include "common/Format.h"
#include "common/LogLevel.h"
#include "repository/ObjectColumnList.h"
#include "repository/structQxlLoadTable.h"
#include "target/StatementOutput.h"
#include "target/sql/TargetNames.h"
#include "tasks/JobWorkRecords.h"
#include "tasks/targetaware/TargetAwareSteps.h"

using namespace Quorix::Odbc;

namespace {

constexpr std::int32_t LoadTableType = 8;

// A column name with a blank or a comma stands quoted, as the target (which
// runs the update) quotes names.
std::string ColumnName(const std::string& name, std::int32_t targetType)
{
    if (name.find_first_of(" ,") != std::string::npos)
        return Quorix::TargetAccess::QuotedIdentifier(targetType, name);
    return name;
}

}  // namespace

void TargetAwareTask::Complete()
{
    exchange_.flag = "EXTRETURN";
    task_.resultMessage = exchange_.message;
    task_.resultCode = exchange_.status;
    if (!flags_.convertedToLoadCode)
        return;

    // A warning is an outcome the load goes on from; an error is not.
    if (exchange_.status < -1)
        flags_.actionSucceeded = false;
    Audit(flags_.actionSucceeded ? "S" : "F", task_.resultMessage);
    if (object_.objectType == LoadTableType && flags_.actionSucceeded)
        ApplyAfterLoadTransformations();
    if (procedure_.procedureKey != 0 && flags_.actionSucceeded && !RunProcedure(false))
        return;
    RebuildIndexesAfterProcess();
    ResultToExchange();
}

void TargetAwareTask::ApplyAfterLoadTransformations()
{
    structQxlLoadTable load;
    load.loadTableKey = object_.objectKey;
    load.targetDbType = object_.targetDbType;
    // A failed read fails the task as well as the exchange, or the load's
    // status would be answered in its place.
    if (!metaCom_.GetLoadTableInfo(load)) {
        context_.Log(LogLevel::Error, "Load table lookup error " + metaCom_.LastErrorText());
        flags_.actionSucceeded = false;
        SetResult(-2, "Could not find load table in qx_load_tab. Failed ");
        ResultToExchange();
        return;
    }
    ObjectColumnList columns;
    columns.objectKey = object_.objectKey;
    columns.objectType = object_.objectType;
    columns.targetDbType = object_.targetDbType;
    if (!metaCom_.GetColumnInfo(object_, columns)) {
        const std::string failure = "Failed read of column info: " + metaCom_.LastErrorText();
        context_.Log(LogLevel::Error, failure);
        flags_.actionSucceeded = false;
        SetResult(-2, failure);
        ResultToExchange();
        return;
    }
    if (!load.transformIndicator.starts_with("Y"))
        return;

    const std::int32_t targetType = GetEffectiveDatabaseType(object_);
    const std::string& loadDateColumn = context_.settings.loadDateColumn;
    std::string loadDate = loadDateColumn;
    bool loadDateFound = false;
    std::string assignments;
    for (std::int32_t i = 1; i <= columns.count; ++i) {
        const ObjectColumn& column = columns.columns[static_cast<std::size_t>(i)];
        const std::string name = ColumnName(Quorix::TargetAccess::Trim(column.name), targetType);
        if (Quorix::TargetAccess::Trim(column.name) == loadDateColumn) {
            loadDateFound = true;
            loadDate = name;
        }
        if (column.transformType.starts_with("A") && !column.transformCode.empty())
            assignments += (assignments.empty() ? "" : ",") + name + " = " + column.transformCode;
    }
    if (assignments.empty())
        return;

    int entry = -1;
    Quorix::Rdbms::SessionStatement* statement = nullptr;
    if (!operations_.GetConnection(object_.connectionKey, entry, statement)) {
        context_.Log(LogLevel::Fatal,
                     Format("Failed to get connection to insert to load object Job %d, Task %d, Seq %d", task_.jobKey,
                            task_.taskKey, context_.sequence));
        exchange_.status = -2;
        FailAfterLoadTransformations();
        return;
    }
    const std::string update = "UPDATE " + object_.fullName + " SET " + assignments +
        (loadDateFound ? " WHERE " + loadDate + " IS NULL" : "") + object_.terminator;
    // An update that touches no row answers "no data".
    const SQLRETURN rc = statement->ExecuteDirect(update);
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) {
        SQLLEN rows = 0;
        if (rc == SQL_NO_DATA || !SQL_SUCCEEDED(statement->RowCount(&rows)) || rows < 0)
            rows = 0;
        Audit("I", Format("After Load transformations applied. %lld rows updated", static_cast<long long>(rows)));
        operations_.ReleaseConnection(entry);
        return;
    }
    const Quorix::Rdbms::SessionError error = statement->Error();
    context_.Log(LogLevel::Connection,
                 Format("Attempt to apply After Load transformations failed. %s. %s", error.state.c_str(),
                        error.message.c_str()));
    context_.Log(LogLevel::Trace, update);
    exchange_.status = -2;
    operations_.ReleaseConnection(entry);
    FailAfterLoadTransformations();
}

void TargetAwareTask::FailAfterLoadTransformations()
{
    flags_.actionSucceeded = false;
    SetResult(-2, "Failed to apply After Load transformations.");
    AuditFailure(task_.resultMessage);
}
