#include "tasks/tabular/TabularUpdate.h"

#include "common/Format.h"
#include "repository/RepositoryText.h"
#include "target/MsasTabularTool.h"

#include <vector>

namespace {
constexpr int RowWriteFailureLevel = 3;
constexpr std::size_t RowTextLength = 256;
}  // namespace

bool RunTabularUpdate(const TabularUpdateTask& task, CQxlMetaCom& metaCom, const structQxlObject& object,
                      const std::function<void(const std::string& text, int level)>& writeLog)
{
    std::vector<std::string> auditRows;
    std::vector<std::string> errorRows;
    bool success = false;
    structQxlTarget target;
    target.targetKey = object.targetKey;
    if (!metaCom.GetTargetInfo(target)) {
        errorRows.push_back("Failed to get target info");
    } else {
        MsasTabularTool tool = MakeTabularTool(object, target);
        switch (tool.Run("--update-table", task.waitLimitMilliseconds)) {
        case 0:
            success = tool.resultCode == 1;
            auditRows = tool.auditLines;
            auditRows.push_back(tool.resultMessage);
            errorRows = tool.detailLines;
            break;
        case 1:
            errorRows.push_back(
                Format("The Quorix MSAS Tabular executable exited with the code %d. Wait error code %d.",
                       static_cast<int>(tool.exitCode), static_cast<int>(tool.waitError)));
            break;
        case 2:
            errorRows.push_back(
                "Unable to extract tabular metadata from the Data Warehouse due to a missing required parameter.");
            break;
        case 3:
            errorRows.push_back("The Quorix MSAS Tabular executable was not found." +
                                (tool.programDirectory.empty()
                                     ? std::string("Looked in the process's current working directory.")
                                     : Format("Looked in the %s directory.", tool.programDirectory.c_str())));
            break;
        }
    }

    const std::string status = success ? "I" : "E";
    for (const auto& text : auditRows)
        if (!metaCom.WriteAuditRow(status, task.jobName, task.taskName, task.sequence, CutTo(text, RowTextLength), "",
                                   "", task.taskKey, task.jobKey))
            writeLog(Format("%d/%d Failure QxWrkAudit write error.", task.sequence, task.jobThread),
                     RowWriteFailureLevel);
    for (const auto& text : errorRows)
        if (!metaCom.WriteErrorRow(status, task.jobName, task.taskName, task.sequence, CutTo(text, RowTextLength), "",
                                   "", task.taskKey, task.jobKey, ""))
            writeLog(Format("%d/%d Failure QxWrkError write error.", task.sequence, task.jobThread),
                     RowWriteFailureLevel);
    return success;
}
