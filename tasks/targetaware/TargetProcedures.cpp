// The work a target-aware task does after its action: the tabular update of
// an MSAS Tabular target, the procedure or host script that the action
// named, and the rebuild of the indexes a process action dropped; then the
// task's own result goes into the exchange.

#include "common/Format.h"
#include "common/LogLevel.h"
#include "common/ObjectTypes.h"
#include "repository/ProcedureType.h"
#include "target/SchedulerView.h"
#include "tasks/hostscript/ScriptTaskExecutor.h"
#include "tasks/sqlblock/SqlBlockRunner.h"
#include "tasks/tabular/TabularUpdate.h"
#include "tasks/targetaware/TargetAwareSteps.h"

namespace {

constexpr std::int32_t HostScriptType = 3;
constexpr std::int32_t LoadTableType = 8;
constexpr std::int32_t ExportType = 13;
constexpr std::int32_t UpdateAction = 6;
constexpr std::int32_t ProcessAction = 8;
constexpr std::int32_t CustomAction = 18;
constexpr std::int32_t UpdateBlockCode = 16;
constexpr std::int32_t CustomBlockCode = 17;

}  // namespace

// Returns false only when RunProcedure does; an update or a database call that fails still returns
// true, with its failure in the task's result. The three ways are exclusive: a tabular target
// never gets to the procedure, and other targets run it only if a procedure key is set and the
// action succeeded.
bool TargetAwareTask::FinishOnTarget()
{
    if (Tabular()) {
        if (Action() == UpdateAction || Action() == ProcessAction) {
            TabularUpdateTask update;
            update.jobName = task_.jobName;
            update.taskName = object_.name;
            update.sequence = context_.sequence;
            update.jobThread = context_.jobThread;
            update.jobKey = task_.jobKey;
            update.taskKey = task_.taskKey;
            // The update's log callback passes the text first and the level second, while
            // writePlainLog takes the level first, so the lambda swaps them.
            const bool updated =
                RunTabularUpdate(update, metaCom_, object_,
                                 [this](const std::string& text, int level) { context_.writePlainLog(level, text); });
            if (updated) {
                SetResult(1, "Update successful.");
            } else {
                SetResult(-2, "Update Failed.");
                LogResult();
            }
        } else {
            DrainOutput();
        }
    } else if (procedure_.procedureKey != 0 && flags_.actionSucceeded && !RunProcedure(true)) {
        // Leaves before the index rebuild and before ResultToExchange, so the exchange keeps what
        // the failed step left there.
        return false;
    }
    // This has to follow the procedure: a failed call clears flags_.actionSucceeded, and the
    // rebuild is then skipped.
    RebuildIndexesAfterProcess();
    if (!resultSet_) {
        // Nothing of the task's action applied to its object: it must not
        // pass for done.
        SetResult(-2,
                  Format("Nothing to do for action %d on %s %s", Action(),
                         GetObjectTypeName(object_.objectType).c_str(), object_.name.c_str()));
        LogResult();
    }
    ResultToExchange();
    return true;
}

void TargetAwareTask::DrainOutput()
{
    Quorix::TargetAccess::WriteOutputRows(operations_, metaCom_, task_, [this](const std::string& row) {
        context_.Log(LogLevel::Error, row);
        context_.Log(LogLevel::Error, "QxWrkError. write error.");
    });
}

// The return value says whether the task can go on, not whether the procedure worked: false for a
// failed look-up, script or block, true for a database call that ran and failed. With
// blocksThroughRunner set, procedures of a block type go to RunSqlBlock instead of CallProcedure.
bool TargetAwareTask::RunProcedure(bool blocksThroughRunner)
{
    // Taken before anything below can replace the message, so that the action's own text can be
    // put back after a script or after a load or export.
    const std::string savedMessage = task_.resultMessage;
    structQxlObject procedureObject;
    procedureObject.objectKey = procedure_.procedureKey;
    // Starts as an error, so a look-up that leaves it unwritten counts as failed.
    int found = ObjectLookupError;
    metaCom_.GetObjectSummary(found, procedureObject, false);
    if (found != ObjectFound) {
        FailLookup(LogLevel::Fatal,
                   Format("Failed to get procedure or script object info for Job %d, Task %d, Seq %d", task_.jobKey,
                          task_.taskKey, context_.sequence));
        return false;
    }
    if (procedureObject.objectType == HostScriptType) {
        ScriptTaskContext script {context_, 0, 0, {}, {}};
        if (!ExecuteScriptTask(script, true))
            return false;
        // The status comes from the script through the exchange, but the message stays the one the
        // action had produced.
        SetResult(exchange_.status, savedMessage);
        return true;
    }

    if (!metaCom_.GetProcedureInfo(procedure_)) {
        FailLookup(LogLevel::Fatal,
                   blocksThroughRunner
                       ? Format("Failed to get procedure info for Job %d, Task %d", task_.jobKey, task_.taskKey)
                       : Format("Failed to get procedure info for Job %d, Task %d, Seq %d", task_.jobKey, task_.taskKey,
                                context_.sequence));
        return false;
    }
    context_.Log(LogLevel::Trace, Format("ActionType: %d ProcKey: %d", Action(), procedure_.procedureKey));
    // Checked again although FinishOnTarget has already ruled out key 0, because GetProcedureInfo
    // was handed the whole record in between.
    if (procedure_.procedureKey == 0) {
        FailLookup(LogLevel::Fatal, "No Procedure Assigned");
        return false;
    }
    context_.Log(LogLevel::Trace, "Procedure: " + procedure_.name);

    if (blocksThroughRunner && IsBlockProcedureType(procedure_.type)) {
        // Preset to 1, so a block that leaves the status alone ends as a success when SetResult
        // reads it back.
        exchange_.status = 1;
        SqlBlockRun run;
        run.resultCode = Action() == CustomAction ? CustomBlockCode : UpdateBlockCode;
        run.objectType = task_.objectType;
        run.objectKey = context_.objectKeyField;
        if (!RunSqlBlock(context_, run))
            return false;
        SetResult(exchange_.status, exchange_.message);
        return true;
    }

    structQxlProcedure called = procedure_;
    const bool returned = operations_.CallProcedure(called, task_);
    resultSet_ = true;
    // All three must hold: a call that returned true with result code -2 is still a failure.
    if (returned && flags_.actionSucceeded && task_.resultCode >= 0) {
        Audit("S", task_.resultMessage);
        // The audit line above has already recorded the procedure's message; for these two types
        // the task then reports the action's message again.
        if (object_.objectType == LoadTableType || object_.objectType == ExportType)
            task_.resultMessage = savedMessage;
        return true;
    }
    // A code of 0 or more would read as success, so 1 becomes -2, while a code such as -3 is kept.
    if (task_.resultCode >= 0)
        task_.resultCode = -2;
    // The call's own message carries the database's reason.
    LogResult();
    AuditFailure("Stored Procedure Call Failed.");
    // Clearing the flag keeps RebuildIndexesAfterProcess from running; the true below still lets
    // the failure reach the exchange.
    flags_.actionSucceeded = false;
    return true;
}

void TargetAwareTask::RebuildIndexesAfterProcess()
{
    if (!flags_.rebuildIndexesAfter || !flags_.actionSucceeded)
        return;
    std::int32_t created = 0;
    std::int32_t failed = 0;
    std::int32_t dropped = 0;
    // One failed index is enough to fail the whole task, even if the others were created. Past
    // this test failed can't be above 0.
    if (!operations_.CreateIndexes(object_, true, created, failed, dropped) || failed > 0) {
        flags_.actionSucceeded = false;
        task_.resultCode = -2;
        AuditFailure("Index Rebuild Failed.");
        return;
    }
    Audit("I",
          created == 0 ? std::string("No Indexes to Rebuild.")
                       : Format("Index Rebuild Completed. \r\n%d Indexes Dropped, %d Created, %d Failed", dropped,
                                created, failed));
}
