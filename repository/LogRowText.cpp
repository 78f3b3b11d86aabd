#include "repository/LogRowText.h"

#include "common/AttributeText.h"
#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "common/SqlQuoting.h"
#include "common/TextReplace.h"
#include "repository/RepositoryText.h"

#include <string_view>

namespace {
constexpr size_t statusLength = 1;
constexpr size_t nameLength = 64;
constexpr size_t messageLength = 1024;
constexpr size_t codeLength = 10;

// Cut first, quote after: a cut can never split a doubled quote. A NUL,
// which would end the statement's text inside the literal, is written as
// U+FFFD: the row is written whatever the text holds. Every character is
// kept, on SQL Server too (QuoteUnicodeText).
std::string Literal(const std::string& text, size_t maxLength, int32_t repositoryType)
{
    std::string value = CutTo(text, maxLength);
    for (size_t at = value.find('\0'); at != std::string::npos; at = value.find('\0', at))
        value.replace(at, 1, "\xEF\xBF\xBD");
    return QuoteUnicodeText(CutTo(value, maxLength), repositoryType);
}

// The nine arguments the audit and error procedures share, up to and
// including the job key.
std::string AuditArguments(const AuditRow& row, int32_t repositoryType)
{
    const auto literal = [repositoryType](const std::string& text, size_t maxLength) {
        return Literal(text, maxLength, repositoryType);
    };
    return "\t " + literal(row.status, statusLength) + "," + literal(row.jobName, nameLength) + "," +
        literal(row.taskName, nameLength) + ", " + std::to_string(row.sequence) + " ," +
        literal(row.message, messageLength) + "," + literal(row.databaseCode, codeLength) + "," +
        literal(row.databaseMessage, messageLength) + ", " + std::to_string(row.taskKey) + " , " +
        std::to_string(row.jobKey) + " ";
}

constexpr std::string_view auditMarker = "QxWrkAudit:";
constexpr std::string_view errorMarker = "QxWrkError:";
constexpr std::string_view taskMarker = "QxWrkTask:";

// Reads the delimited fields of a log line behind its marker.
class FieldReader {
public:
    FieldReader(std::string text, size_t start, char delimiter) : text(std::move(text)), at(start), delimiter(delimiter)
    {
    }

    // The text up to the next delimiter, reading on behind it; empty, and
    // reading stays put, when no delimiter follows.
    std::string Next()
    {
        const auto end = text.find(delimiter, at);
        if (end == std::string::npos)
            return {};
        auto field = text.substr(at, end - at);
        at = end + 1;
        return field;
    }

    // The text up to the next delimiter, or all the rest.
    std::string Last()
    {
        if (at >= text.size())
            return {};
        const auto end = text.find(delimiter, at);
        return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }

private:
    std::string text;
    size_t at;
    char delimiter;
};

void ReadAuditFields(FieldReader& fields, AuditRow& row)
{
    row.jobName = fields.Next();
    row.taskName = fields.Next();
    row.sequence = LeadingInteger(fields.Next());
    row.message = fields.Next();
    row.databaseCode = fields.Next();
    row.databaseMessage = fields.Next();
    row.taskKey = LeadingInteger(fields.Next());
}
}  // namespace

std::string AuditProcedureCall(const AuditRow& row, int32_t repositoryType)
{
    return "QxWrkAudit(" + AuditArguments(row, repositoryType) + ")";
}

std::string ErrorProcedureCall(const ErrorRow& row, int32_t repositoryType)
{
    return "QxWrkError(" + AuditArguments(row, repositoryType) + "," +
        Literal(row.messageType, codeLength, repositoryType) + ")";
}

std::string TaskProcedureCall(const TaskRow& row)
{
    std::string call = "QxWrkTask(\t " + std::to_string(row[0]) + " ,";
    for (size_t i = 1; i + 1 < row.size(); ++i)
        call += std::to_string(row[i]) + " ,";
    return call + std::to_string(row.back()) + " )";
}

bool ProcedureCallHasReturnValue(int32_t repositoryType)
{
    return repositoryType == DatabaseType::Oracle;
}

std::string RepositoryProcedureCall(int32_t repositoryType, const std::string& prefix, const std::string& procedure)
{
    const bool braces = repositoryType != DatabaseType::Teradata;
    std::string call = braces ? "{" : "";
    if (ProcedureCallHasReturnValue(repositoryType))
        call += "?=";
    call += "call " + prefix + procedure;
    if (braces)
        call += "}";
    return call;
}

LogLine ParseLogLine(const std::string& line)
{
    LogLine parsed;
    auto marker = line.find(auditMarker);
    size_t markerLength = auditMarker.size();
    parsed.kind = LogLine::Kind::Audit;
    if (marker == std::string::npos) {
        marker = line.find(errorMarker);
        parsed.kind = LogLine::Kind::Error;
    }
    if (marker == std::string::npos) {
        marker = line.find(taskMarker);
        markerLength = taskMarker.size();
        parsed.kind = LogLine::Kind::Task;
    }
    if (marker == std::string::npos) {
        parsed.kind = LogLine::Kind::None;
        return parsed;
    }

    // A "<NULL>" marks an empty field.
    auto body = line.substr(marker + markerLength);
    ReplaceAll(body, "<NULL>", "");
    if (parsed.kind == LogLine::Kind::Task) {
        FieldReader fields(body, 1, body.empty() ? '\0' : body[0]);
        for (size_t i = 0; i + 1 < parsed.taskValues.size(); ++i)
            parsed.taskValues[i] = LeadingInteger(fields.Next());
        parsed.taskValues.back() = LeadingInteger(fields.Last());
        return parsed;
    }

    parsed.row.status = body.substr(0, 1);
    FieldReader fields(body, 2, body.size() > 1 ? body[1] : '\0');
    ReadAuditFields(fields, parsed.row);
    if (parsed.kind == LogLine::Kind::Audit) {
        parsed.row.jobKey = LeadingInteger(fields.Last());
    } else {
        parsed.row.jobKey = LeadingInteger(fields.Next());
        parsed.row.messageType = fields.Last();
    }
    return parsed;
}
