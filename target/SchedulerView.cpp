#include "target/SchedulerView.h"

#include "repository/CQxlMetaCom.h"
#include "repository/RepositoryText.h"
#include "target/StatementOutput.h"
#include "target/TargetOperations.h"

namespace Quorix::TargetAccess {
namespace {
constexpr size_t outputRowLength = 256;
}  // namespace

// The row writers cut and quote the texts; they are passed on as they are.
bool SchedulerView::AuditLog(const std::string& status, const std::string& jobName, const std::string& taskName,
                             int32_t sequence, const std::string& message, const std::string& databaseCode,
                             const std::string& databaseMessage, int32_t taskKey, int32_t jobKey)
{
    return metaCom_.WriteAuditRow(status, jobName, taskName, sequence, message, databaseCode, databaseMessage, taskKey,
                                  jobKey);
}

bool SchedulerView::ErrorLog(const std::string& status, const std::string& jobName, const std::string& taskName,
                             int32_t sequence, const std::string& message, const std::string& databaseCode,
                             const std::string& databaseMessage, int32_t taskKey, int32_t jobKey,
                             const std::string& messageType)
{
    return metaCom_.WriteErrorRow(status, jobName, taskName, sequence, message, databaseCode, databaseMessage, taskKey,
                                  jobKey, messageType);
}

void SchedulerView::ReportMessage(int32_t messageType, int32_t, const std::string&, const std::string&,
                                  const std::string& message, const std::string&, int32_t)
{
    const char* status = messageType == messageInformation ? "I" : messageType == messageWarning ? "W" : "E";
    metaCom_.WriteAuditRow(status, task_.jobName, task_.taskName, task_.sequence, message, "", "", task_.taskKey,
                           task_.jobKey);
}

structQxlTask SchedulerView::GetJobContext()
{
    return task_;
}

void WriteOutputRows(TargetOperations& operations, CQxlMetaCom& metaCom, const structQxlTask& task,
                     const std::function<void(const std::string& row)>& onFailedRow)
{
    bool more = true;
    while (more) {
        std::string piece;
        operations.TakeNextOutput(more, piece);
        if (IsBlank(piece))
            continue;
        const std::string row = CutTo(piece, outputRowLength);
        if (!metaCom.WriteErrorRow("I", task.jobName, task.taskName, task.sequence, row, "", "", task.taskKey,
                                   task.jobKey, "") &&
            onFailedRow)
            onFailedRow(row);
    }
    // A last piece without its marker stays in the text after the loop.
    operations.outputText.clear();
}

}  // namespace Quorix::TargetAccess
