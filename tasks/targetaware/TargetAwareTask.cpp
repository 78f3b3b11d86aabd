/*
 * Drives one target-aware task from its action to its completion and holds the result and logging
 * helpers that the steps share. Run goes through the action, the object step and, unless the task
 * was converted, the finish on the target; Continue then picks the way on from resultCode_, which
 * the object step may have changed. A step that returns false ends Run at once. The task record
 * and the exchange hold separate results, and Complete and ResultToExchange copy between them.
 */
#include "tasks/targetaware/TargetAwareTask.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/LogLevel.h"
#include "common/ObjectTypes.h"
#include "repository/RepositoryText.h"
#include "tasks/JobWorkRecords.h"
#include "tasks/TaskAuditMessage.h"
#include "tasks/loader/LoaderProgram.h"
#include "tasks/targetaware/TargetAwareSteps.h"

namespace {

constexpr std::int32_t HostScriptCode = 2;
constexpr std::int32_t LoaderProgramCode = 20;
constexpr std::size_t ResultMessageLength = 256;

bool IsTargetAwareCode(std::int32_t code)
{
    return code == 18 || code == 22;
}

}  // namespace

void RunTargetAwareTask(TaskContext& context, std::int32_t resultCode)
{
    TargetAwareTask(context, resultCode).Run();
}

TargetAwareTask::TargetAwareTask(TaskContext& context, std::int32_t resultCode)
    : context_(context), operations_(context.targetOperations), metaCom_(context.metaCom), task_(context.task),
      object_(context.object), flags_(context.taskFlags), exchange_(context.exchange), resultCode_(resultCode)
{
}

void TargetAwareTask::Run()
{
    context_.Log(LogLevel::Trace, Format("Remote processing called for Job %d, Task %d", task_.jobKey, task_.taskKey));
    flags_.remoteTask = true;
    // Set before the first step, so a step that ends the task early is answered with this flag and
    // status 1 unless it writes its own.
    exchange_.flag = "EXTRETURN";
    exchange_.status = 1;
    // What earlier tasks left in the operations' output is theirs.
    operations_.outputText.clear();

    if (!RunAction() || !RunObjectStep())
        return;
    // A converted task is not loaded yet, so its procedure and index rebuild wait for Complete,
    // which runs them after the executor.
    if (!flags_.convertedToLoadCode && !FinishOnTarget())
        return;
    Continue();
}

void TargetAwareTask::Continue()
{
    // Still 18 or 22 means no step chose another executor, so only the completion is left.
    if (IsTargetAwareCode(resultCode_)) {
        context_.Log(LogLevel::Trace, "Remote Proceed");
        Complete();
        return;
    }
    // Code 2 alone does not decide the way: load method 7 gives 2 without a Windows flag and goes
    // to the loader program, while a method 15 script on a Windows connection gives 2 with
    // windowsScriptLoad set and falls through to runConvertedTask.
    if ((resultCode_ == HostScriptCode || resultCode_ == LoaderProgramCode) && !HostScriptMustRun()) {
        // The loader program runs it as its own task: the keys and name of
        // the common preamble stand; it answers "REJOIN" unless completed.
        exchange_.flag = "REJOIN";
        exchange_.status = 1;
        LoaderRunOutcome outcome;
        if (RunLoaderProgram(context_, outcome) && !Stopping())
            Complete();
        return;
    }
    // A converted task whose work stays (a committed load) is completed
    // even once a stop has begun: it is reported, and must not be reported
    // done without its steps after the load.
    if (context_.runConvertedTask(context_, resultCode_) && (!Stopping() || context_.workKept))
        Complete();
}

// A stop during the converted task's executor leaves the task unreported,
// unless its work stays.
bool TargetAwareTask::Stopping() const
{
    return context_.stopping && context_.stopping();
}

bool TargetAwareTask::HostScriptMustRun() const
{
    if (flags_.windowsScriptLoad || flags_.windowsUpdateScript || flags_.windowsCustomScript)
        return true;
    const std::int32_t type = object_.targetDbType;
    // Load method 8 sets this flag for every target, but only these three keep it from the loader
    // program.
    return flags_.windowsSourceScriptLoad &&
        (type == DatabaseType::Netezza || type == DatabaseType::Greenplum || type == DatabaseType::Custom);
}

void TargetAwareTask::ResultToExchange()
{
    // Only the exchange's copy is cut to 256; the task record keeps the full text.
    exchange_.status = task_.resultCode;
    exchange_.message = CutTo(task_.resultMessage, ResultMessageLength);
}

void TargetAwareTask::SetResult(std::int32_t status, const std::string& message)
{
    // The exchange is left alone, so a later ResultToExchange has to carry this result there.
    task_.resultCode = status;
    task_.resultMessage = message;
    resultSet_ = true;
}

void TargetAwareTask::LogResult()
{
    context_.Log(LogLevel::Connection, task_.resultMessage + ".");
}

void TargetAwareTask::LogFailure()
{
    LogResult();
    context_.Log(LogLevel::Connection, operations_.lastErrorText);
    context_.Log(LogLevel::Connection, operations_.lastStatement);
}

void TargetAwareTask::Audit(const std::string& status, const std::string& text)
{
    if (metaCom_.WriteAuditRow(status, task_.jobName, task_.taskName, task_.sequence, text, "", "", task_.taskKey,
                               task_.jobKey))
        return;
    context_.writePlainLog(LogLevel::Error, text);
    context_.Log(LogLevel::Error, "Failure QxWrkAudit write error.");
}

void TargetAwareTask::AuditFailure(std::string text)
{
    WriteTaskAuditMessage(context_, text);
}

void TargetAwareTask::FailLookup(int level, const std::string& text)
{
    // Writes the exchange but not the task record, so the caller must return false; going on to a
    // step that copies the task's result would overwrite the -2.
    context_.Log(level, text);
    exchange_.status = -2;
    exchange_.message = text;
}

bool TargetAwareTask::Tabular() const
{
    return object_.targetDbType == DatabaseType::Tabular;
}

bool TargetAwareTask::IndexesSupported() const
{
    return DatabaseTypeSupportsIndexes(object_.targetDbType);
}

bool TargetAwareTask::IsTableWithProcedureAction() const
{
    const std::int32_t action = Action();
    return IsTableObjectType(GetEffectiveObjectType(object_)) && (action == 6 || action == 8 || action == 18);
}
