// The action step of a target-aware task: the one operation the task's
// action names, done by the thread's target operations, or the procedure it
// chooses for a later step; then the procedure check and the pre-drop of a
// process action.

#include "common/Format.h"
#include "common/LogLevel.h"
#include "common/ObjectTypes.h"
#include "tasks/targetaware/TargetAwareSteps.h"

namespace {

constexpr std::int32_t HostScriptType = 3;
constexpr std::int32_t LoadTableType = 8;
constexpr std::int32_t IndexType = 10;
constexpr std::int32_t DimensionViewType = 12;
constexpr std::int32_t ExportType = 13;
constexpr std::int32_t ViewType = 18;

enum Action : std::int32_t {
    DropAction = 1,
    CreateAction = 2,
    DropIndexesAction = 3,
    PreDropIndexesAction = 4,
    UpdateAction = 6,
    ExecuteAction = 7,
    ProcessAction = 8,
    CreateIndexesAction = 9,
    BuildIndexesAction = 10,
    AnalyzeAction = 11,
    QuickStatisticsAction = 14,
    CustomAction = 18,
    TruncateAction = 19,
};

const char* const NoIndexes = "Database type doesn't support indexes";

bool IsView(const structQxlObject& object)
{
    return object.objectType == DimensionViewType || object.objectType == ViewType;
}

// "index" for exactly one, else "indexes".
const char* Indexes(std::int32_t count)
{
    return count == 1 ? "index" : "indexes";
}

}  // namespace

bool TargetAwareTask::RunAction()
{
    switch (Action()) {
    case TruncateAction: Truncate(); break;
    case DropIndexesAction: DropIndexes(); break;
    case DropAction: Drop(); break;
    case CreateAction: Create(); break;
    case CreateIndexesAction: CreateIndexes(false); break;
    case BuildIndexesAction: CreateIndexes(true); break;
    case PreDropIndexesAction: PreDropIndexes(); break;
    case ExecuteAction:
        if (!Tabular() && object_.objectType != HostScriptType)
            procedure_.procedureKey = task_.objectKey;
        break;
    case CustomAction:
        if (!Tabular())
            procedure_.procedureKey = object_.buildKey;
        break;
    case UpdateAction:
    case ProcessAction:
        if (!Tabular())
            procedure_.procedureKey = object_.updateKey;
        break;
    default:
        if (Action() >= AnalyzeAction && Action() <= QuickStatisticsAction)
            GatherStatistics();
    }
    if (!CheckProcedure())
        return false;
    if (Action() == ProcessAction && task_.objectType != ExportType &&
        task_.objectType != structQxlObject::sourceMappingType)
        PreDropForProcess();
    return true;
}

void TargetAwareTask::Truncate()
{
    const bool truncated = operations_.TruncateTable(object_, "", true);
    flags_.actionSucceeded = truncated;
    if (operations_.warning) {
        SetResult(-1, "Truncate completed with warning(s).");
        LogResult();
    } else if (truncated) {
        SetResult(1, object_.referenceName + " Truncated.");
    } else {
        SetResult(-2, "Truncate Failed (" + operations_.lastErrorText + ").");
        LogResult();
    }
}

// Every failed drop is reported: a warning when some indexes went, an
// error when none did or their list could not be read.
void TargetAwareTask::DropIndexes()
{
    if (!IndexesSupported()) {
        flags_.actionSucceeded = false;
        SetResult(-2, NoIndexes);
        return;
    }
    std::int32_t dropped = 0;
    std::int32_t failed = 0;
    const bool listRead = operations_.DropIndexes(object_, true, dropped, failed);
    const std::int32_t total = dropped + failed;
    std::string message = Format("Dropping %d %s : %d %s dropped, %d %s failed.", total, Indexes(total), dropped,
                                 Indexes(dropped), failed, Indexes(failed));
    flags_.actionSucceeded = listRead && failed <= 0;
    if (flags_.actionSucceeded) {
        SetResult(1, message);
        return;
    }
    if (!listRead && !operations_.lastErrorText.empty())
        message += " (" + operations_.lastErrorText + ")";
    SetResult(listRead && dropped > 0 ? -1 : -2, message);
    LogResult();
}

void TargetAwareTask::Drop()
{
    operations_.lastErrorText.clear();
    bool dropped = false;
    if (object_.objectType == IndexType) {
        if (!IndexesSupported()) {
            flags_.actionSucceeded = false;
            SetResult(-2, NoIndexes);
            return;
        }
        dropped = operations_.DropIndex(object_, object_.objectKey, true);
    } else if (IsView(object_)) {
        dropped = operations_.DropViewAliases(object_, true) && operations_.DropView(object_, true);
    } else {
        dropped = operations_.DropTable(object_, true);
    }
    flags_.actionSucceeded = dropped;
    const std::string reason = operations_.lastErrorText.empty() ? "" : " (" + operations_.lastErrorText + ")";
    if (operations_.warning) {
        SetResult(-1, "Drop completed with warning(s)" + reason);
        LogResult();
    } else if (dropped) {
        SetResult(1, "Drop Successful" + reason);
    } else {
        SetResult(-2, "Drop Failed" + reason);
        LogResult();
    }
}

void TargetAwareTask::Create()
{
    bool& succeeded = flags_.actionSucceeded;
    if (!operations_.CheckTableExists(object_)) {
        SetResult(-2, "Unable to create the table because checking whether or not the table already exists failed.");
        LogFailure();
        succeeded = false;
        return;
    }
    if (object_.exists == 1) {
        SetResult(-2, "There is already an object named '" + object_.name + "' in the database.");
        LogFailure();
        succeeded = false;
        return;
    }

    bool created = false;
    if (IsView(object_)) {
        structQxlView view;
        metaCom_.GetViewInfo(object_, view);
        created = operations_.CreateView(object_, view, true, false, false);
    } else {
        created = operations_.CreateTable(object_, true, false, false, false, true, false);
    }
    succeeded = created;
    if (operations_.warning) {
        SetResult(-1, "Create completed with warning(s).");
        LogResult();
    } else if (created) {
        SetResult(1, "Create Successful.");
    } else {
        SetResult(-2, "Create Failed.");
        LogFailure();
    }
    if ((operations_.warning || succeeded) && created)
        CheckCreatedObject();
    if (succeeded)
        CompleteCreate();
}

// A create whose statements succeeded but whose object is not there is a
// warning; nothing further is built on the missing object.
void TargetAwareTask::CheckCreatedObject()
{
    object_.exists = -1;
    if (!operations_.CheckTableExists(object_) || object_.exists != 0)
        return;
    flags_.actionSucceeded = false;
    const std::string text = "The create DDL statement succeeded but the table doesn't actually exist!";
    if (!metaCom_.WriteAuditRow("W", task_.jobName, task_.taskName, task_.sequence, text, "", "", task_.taskKey,
                                task_.jobKey)) {
        context_.writePlainLog(LogLevel::Error, text);
        context_.Log(LogLevel::Error, "Failure QxWrkAudit write error.");
    }
    SetResult(-1, text);
    LogResult();
}

// Comments, view aliases, indexes and statistics of a created object.
void TargetAwareTask::CompleteCreate()
{
    bool& succeeded = flags_.actionSucceeded;
    if (SupportsComments(object_.targetDbType, object_.objectType))
        operations_.ApplyObjectComments(object_, true, nullptr, nullptr);
    if (IsView(object_) && !Tabular() && !operations_.CreateViewAliases(object_, true, false)) {
        succeeded = false;
        SetResult(-2, task_.resultMessage + " Alias Create Failed.");
        LogResult();
    }
    if (succeeded && IndexesSupported()) {
        std::int32_t created = 0;
        std::int32_t failed = 0;
        std::int32_t dropped = 0;
        if (!operations_.RebuildIndexes(object_, false, true, created, failed, dropped, false, false) || failed > 0) {
            succeeded = false;
            SetResult(-2, task_.resultMessage + " Index Create Failed.");
            LogResult();
        }
    }
    // The object stands when its statistics fail: the create ends as a
    // warning that tells why.
    if (succeeded) {
        std::string report;
        succeeded = operations_.RunCreateStatistics(object_, true, report, false);
        if (!succeeded) {
            SetResult(-1, task_.resultMessage + " Statistics Failed (" + operations_.lastErrorText + ").");
            LogResult();
        }
    }
}

void TargetAwareTask::CreateIndexes(bool all)
{
    if (!IndexesSupported()) {
        flags_.actionSucceeded = false;
        SetResult(-2, std::string(NoIndexes) + ".");
        return;
    }
    std::int32_t created = 0;
    std::int32_t failed = 0;
    std::int32_t dropped = 0;
    const bool listRead = all ? operations_.BuildIndexes(object_, true, created, failed, dropped)
                              : operations_.CreateIndexes(object_, true, created, failed, dropped);
    flags_.actionSucceeded = listRead && failed <= 0;
    const char* verb = all ? "Build" : "Create";
    if (!flags_.actionSucceeded) {
        SetResult(-2, Format("Index %s Failed.", verb));
        LogResult();
    } else if (created == 0) {
        SetResult(1, Format("No Indexes to %s.", verb));
    } else {
        SetResult(1, Format("Index %s Succeeded. \r\n%d Indexes Dropped, %d Created", verb, dropped, created));
    }
}

void TargetAwareTask::GatherStatistics()
{
    std::string text;
    flags_.actionSucceeded = operations_.RunStatistics(object_, Action(), true, text);
    if (flags_.actionSucceeded) {
        SetResult(1, "Statistics Completed. \r\n" + text);
    } else {
        SetResult(-2, "Statistics Failed. \r\n" + text);
        LogResult();
    }
}

void TargetAwareTask::PreDropIndexes()
{
    if (!IndexesSupported()) {
        SetResult(-2, std::string(NoIndexes) + ".");
        return;
    }
    std::int32_t dropped = 0;
    std::int32_t failed = 0;
    if (!operations_.PreDropIndexes(object_, true, dropped, failed)) {
        SetResult(-2, "Index PreDrop Failed.");
        AuditFailure(task_.resultMessage);
        return;
    }
    SetResult(1, "Index PreDrop Completed.");
    Audit(failed >= 1 ? "W" : "I",
          dropped == 0 && failed == 0
              ? "No Indexes to PreDrop."
              : Format("Index PreDrop Completed. \r\n%d Indexes Dropped, %d Failed", dropped, failed));
}

// A process action drops the indexes marked for it before the load or
// procedure, and rebuilds them afterwards.
void TargetAwareTask::PreDropForProcess()
{
    if (!IndexesSupported()) {
        Audit("I", "Database type does not support indexes.");
        return;
    }
    flags_.rebuildIndexesAfter = true;
    PreDropIndexes();
}

bool TargetAwareTask::CheckProcedure()
{
    if (Tabular() || object_.objectType == LoadTableType || !IsTableWithProcedureAction())
        return true;
    procedureObject_ = structQxlObject {};
    procedureObject_.objectKey = procedure_.procedureKey;
    int found = ObjectLookupError;
    metaCom_.GetObjectInfo(found, procedureObject_, false, false);
    if (found == ObjectFound)
        return true;
    const std::string message =
        Format("%d/%d Could not find stored procedure or script for %s operation: %s", task_.sequence,
               context_.jobThread, Action() == ProcessAction ? "process" : "update", metaCom_.LastErrorText().c_str());
    SetResult(-2, message);
    exchange_.status = -2;
    exchange_.message = message;
    AuditFailure(message);
    return false;
}
