#pragma once
// The scheduler's view of its target operations: what they report becomes
// rows of the repository's audit and error logs, written through the job
// thread's repository access object, for the thread's task. Nothing is
// shown and nobody is asked.

#include <functional>

#include "target/IView.h"

class CQxlMetaCom;

namespace Quorix::TargetAccess {

class TargetOperations;

class SchedulerView : public EmptyViewBase {
public:
    // The repository access object and the task, which the job thread keeps
    // and refills for each task it takes, must outlive the view.
    SchedulerView(CQxlMetaCom& metaCom, const structQxlTask& task) : metaCom_(metaCom), task_(task) { }

    bool AuditLog(const std::string& status, const std::string& jobName, const std::string& taskName, int32_t sequence,
                  const std::string& message, const std::string& databaseCode, const std::string& databaseMessage,
                  int32_t taskKey, int32_t jobKey) override;
    bool ErrorLog(const std::string& status, const std::string& jobName, const std::string& taskName, int32_t sequence,
                  const std::string& message, const std::string& databaseCode, const std::string& databaseMessage,
                  int32_t taskKey, int32_t jobKey, const std::string& messageType) override;
    // One audit row for the task: "I" for information, "W" for a warning,
    // "E" for any other type.
    void ReportMessage(int32_t messageType, int32_t objectKey, const std::string& objectName,
                       const std::string& category, const std::string& message, const std::string& summary,
                       int32_t jobThread) override;
    structQxlTask GetJobContext() override;

private:
    CQxlMetaCom& metaCom_;
    const structQxlTask& task_;
};

// What the job thread does after a target-aware action: every piece of the
// operations' output text becomes an informational error-log row of the
// task, cut to 256 characters. Blank pieces write no row; a row that
// cannot be written goes to onFailedRow, when given. The output text is
// empty afterwards.
void WriteOutputRows(TargetOperations& operations, CQxlMetaCom& metaCom, const structQxlTask& task,
                     const std::function<void(const std::string& row)>& onFailedRow = {});

}  // namespace Quorix::TargetAccess
