#pragma once
// What the target operations' tests share: a view that records what it is
// told, a clock the test moves, and target operations linked to a
// repository access object.

#include "common/Format.h"
#include "repository/CQxlMetaCom.h"
#include "target/IView.h"
#include "target/TargetOperations.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qxtest {

// Every call of the view as one line: "ShowError: text", "ErrorLog: E|job|
// task|seq|message|code|database message|task key|job key|type", "AuditLog:
// I|job|task|seq|message|code|database message|task key|job key",
// "ReportMessage: type|key|name|category|message|summary|thread" ...
class RecordingView : public Quorix::TargetAccess::EmptyViewBase {
public:
    void ShowInfo(const std::string& text) override { events.push_back("ShowInfo: " + text); }
    bool AuditLog(const std::string& status, const std::string& jobName, const std::string& taskName, int32_t sequence,
                  const std::string& message, const std::string& databaseCode, const std::string& databaseMessage,
                  int32_t taskKey, int32_t jobKey) override
    {
        events.push_back("AuditLog: " + status + "|" + jobName + "|" + taskName + "|" + std::to_string(sequence) + "|" +
                         message + "|" + databaseCode + "|" + databaseMessage + "|" + std::to_string(taskKey) + "|" +
                         std::to_string(jobKey));
        return true;
    }
    void ShowWarning(const std::string& text) override { events.push_back("ShowWarning: " + text); }
    void ShowError(const std::string& text) override { events.push_back("ShowError: " + text); }
    void ShowStatement(const std::string& text) override { events.push_back("ShowStatement: " + text); }
    bool ErrorLog(const std::string& status, const std::string& jobName, const std::string& taskName, int32_t sequence,
                  const std::string& message, const std::string& databaseCode, const std::string& databaseMessage,
                  int32_t taskKey, int32_t jobKey, const std::string& messageType) override
    {
        events.push_back("ErrorLog: " + status + "|" + jobName + "|" + taskName + "|" + std::to_string(sequence) + "|" +
                         message + "|" + databaseCode + "|" + databaseMessage + "|" + std::to_string(taskKey) + "|" +
                         std::to_string(jobKey) + "|" + messageType);
        return true;
    }
    void ReportMessage(int32_t type, int32_t objectKey, const std::string& objectName, const std::string& category,
                       const std::string& message, const std::string& summary, int32_t jobThread) override
    {
        events.push_back(Format("ReportMessage: %d|%d|", type, objectKey) + objectName + "|" + category + "|" +
                         message + "|" + summary + "|" + std::to_string(jobThread));
    }
    void BeginProgress(const std::string& text, bool connecting) override
    {
        events.push_back("BeginProgress: " + text + (connecting ? "|1" : "|0"));
    }
    void EndProgress() override { events.push_back("EndProgress"); }
    bool CanPrompt() override { return canPrompt; }
    uint32_t GetLoginTimeout() override { return loginTimeout; }
    uint32_t GetRetryLoginTimeout() override { return retryLoginTimeout; }
    int32_t AskYesNo(const std::string& question) override
    {
        events.push_back("AskYesNo: " + question);
        return answer;
    }
    structQxlTask GetJobContext() override { return jobContext; }

    // The events that begin with the prefix.
    std::vector<std::string> With(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& event : events)
            if (event.starts_with(prefix))
                found.push_back(event);
        return found;
    }

    std::vector<std::string> events;
    bool canPrompt = false;
    int32_t answer = 1;
    uint32_t loginTimeout = 300;
    uint32_t retryLoginTimeout = 300;
    structQxlTask jobContext;
};

// A tick the test sets, and the pauses asked of it.
struct ManualClock {
    uint32_t now = 5'000'000;
    std::vector<std::chrono::milliseconds> sleeps;

    Quorix::TargetAccess::TargetClock Clock()
    {
        return {[this] { return now; }, [this](std::chrono::milliseconds pause) { sleeps.push_back(pause); }};
    }
};

// Target operations on a repository access object, linked both ways as the
// job thread links them, reporting to a recording view whose task is also
// the one the access object's error rows name.
struct LinkedOperations {
    LinkedOperations() : metaCom(std::make_unique<CQxlMetaCom>()), operations(&view, clock.Clock())
    {
        operations.metaCom = metaCom.get();
        metaCom->SetTargetOperations(&operations);
        structQxlTask& task = view.jobContext;
        metaCom->NameErrorRowsAfter(&task);
        task.jobName = "nightly";
        task.taskName = "load_sales";
        task.sequence = 42;
        task.taskKey = 11;
        task.jobKey = 7;
        task.jobThreadNumber = 2;
    }

    RecordingView view;
    ManualClock clock;
    std::unique_ptr<CQxlMetaCom> metaCom;
    Quorix::TargetAccess::TargetOperations operations;
};

}  // namespace qxtest
