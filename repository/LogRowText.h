#pragma once

#include <array>
#include <cstdint>
#include <string>

// Rows of the repository's audit, error and task logs, the procedure calls
// that write them, and the in-band log lines that target SQL returns.

struct AuditRow {
    std::string status;
    std::string jobName;
    std::string taskName;
    int32_t sequence = 0;
    std::string message;
    std::string databaseCode;
    std::string databaseMessage;
    int32_t taskKey = 0;
    int32_t jobKey = 0;
};

struct ErrorRow : AuditRow {
    std::string messageType;
};

using TaskRow = std::array<int32_t, 10>;

// The procedure part of each call ("QxWrkAudit(...)" ...). Texts are cut
// to their column lengths, then their single quotes doubled: callers pass
// plain text. On a SQL Server repository the texts are N'' literals.
std::string AuditProcedureCall(const AuditRow& row, int32_t repositoryType);
std::string ErrorProcedureCall(const ErrorRow& row, int32_t repositoryType);
std::string TaskProcedureCall(const TaskRow& row);

// The whole call statement for a repository of the given database type with
// the given table prefix: "{call prefix<procedure>}", without braces on
// Teradata and with "?=" after the brace on Oracle.
std::string RepositoryProcedureCall(int32_t repositoryType, const std::string& prefix, const std::string& procedure);

// Whether a procedure call on this repository type returns a value that a
// bound output parameter must receive.
bool ProcedureCallHasReturnValue(int32_t repositoryType);

// A target message that carries "QxWrkAudit:", "QxWrkError:" or
// "QxWrkTask:" followed by delimited fields.
struct LogLine {
    enum class Kind { None, Audit, Error, Task };
    Kind kind = Kind::None;
    ErrorRow row;  // audit and error lines; messageType only for error lines
    TaskRow taskValues {};
};

LogLine ParseLogLine(const std::string& line);
