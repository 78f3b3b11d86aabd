#pragma once
// How the target operations report, ask and log: every operation speaks to
// its host only through this interface. EmptyViewBase answers every slot
// neutrally, so that a host overrides only what it needs.

#include <cstdint>
#include <string>

#include "repository/structQxlTask.h"

namespace Quorix::TargetAccess {

// A 32-bit value with a presence flag; no value is the flag false.
struct OptionalInteger {
    bool present = false;
    int32_t value = 0;
};

// Message types of ReportMessage.
inline constexpr int32_t messageInformation = 2;
inline constexpr int32_t messageWarning = 4;
inline constexpr int32_t messageError = 5;

class IView {
public:
    virtual ~IView() = default;

    // An operation that does not apply to the target.
    virtual void ShowInfo(const std::string& text) = 0;
    // A success to record in the audit log.
    virtual bool AuditLog(const std::string& status, const std::string& jobName, const std::string& taskName,
                          int32_t sequence, const std::string& message, const std::string& databaseCode,
                          const std::string& databaseMessage, int32_t taskKey, int32_t jobKey) = 0;
    virtual void ShowWarning(const std::string& text) = 0;
    // Every failure path, with its error text.
    virtual void ShowError(const std::string& text) = 0;
    // A failure to record in the error log.
    virtual bool ErrorLog(const std::string& status, const std::string& jobName, const std::string& taskName,
                          int32_t sequence, const std::string& message, const std::string& databaseCode,
                          const std::string& databaseMessage, int32_t taskKey, int32_t jobKey,
                          const std::string& messageType) = 0;
    // The statement of a failure on the target.
    virtual void ShowStatement(const std::string& text) = 0;
    // The outcome of a procedure, SQL block or load pre-action: type 2
    // information, 4 warning, 5 error.
    virtual void ReportMessage(int32_t messageType, int32_t objectKey, const std::string& objectName,
                               const std::string& category, const std::string& message, const std::string& summary,
                               int32_t jobThread) = 0;
    // Around a long call; EndProgress follows also when the call fails.
    virtual void BeginProgress(const std::string& text, bool connecting) = 0;
    virtual void EndProgress() = 0;
    // Whether a user may be asked (AskYesNo) while connecting.
    virtual bool CanPrompt() = 0;
    virtual uint32_t GetLoginTimeout() = 0;
    virtual uint32_t GetRetryLoginTimeout() = 0;
    virtual OptionalInteger GetIntegerOption() = 0;
    // 0 means yes.
    virtual int32_t AskYesNo(const std::string& question) = 0;
    // Value 1 asks Oracle tables to be created without logging.
    virtual OptionalInteger GetNoLoggingOption() = 0;
    // A copy of the current task record.
    virtual structQxlTask GetJobContext() = 0;
};

// Writes nothing and asks nobody: no prompt, 300-second login time-outs,
// "no" to every question, no options, an empty task record.
class EmptyViewBase : public IView {
public:
    void ShowInfo(const std::string&) override { }
    bool AuditLog(const std::string&, const std::string&, const std::string&, int32_t, const std::string&,
                  const std::string&, const std::string&, int32_t, int32_t) override
    {
        return false;
    }
    void ShowWarning(const std::string&) override { }
    void ShowError(const std::string&) override { }
    bool ErrorLog(const std::string&, const std::string&, const std::string&, int32_t, const std::string&,
                  const std::string&, const std::string&, int32_t, int32_t, const std::string&) override
    {
        return false;
    }
    void ShowStatement(const std::string&) override { }
    void ReportMessage(int32_t, int32_t, const std::string&, const std::string&, const std::string&, const std::string&,
                       int32_t) override
    {
    }
    void BeginProgress(const std::string&, bool) override { }
    void EndProgress() override { }
    bool CanPrompt() override { return false; }
    uint32_t GetLoginTimeout() override { return 300; }
    uint32_t GetRetryLoginTimeout() override { return 300; }
    OptionalInteger GetIntegerOption() override { return {}; }
    int32_t AskYesNo(const std::string&) override { return 1; }
    OptionalInteger GetNoLoggingOption() override { return {}; }
    structQxlTask GetJobContext() override { return {}; }
};

}  // namespace Quorix::TargetAccess
