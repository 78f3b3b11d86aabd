// Optimizer statistics on a target: the statement of a statistics action
// for a table or index, and the statements a table's statistics attribute
// lists for after its creation.

#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/ObjectTypes.h"
#include "common/StatusCodes.h"
#include "common/TextReplace.h"
#include "repository/CQxlMetaCom.h"
#include "repository/SqlCommentStripping.h"
#include "target/SqlBlockText.h"
#include "target/StatementOutput.h"

namespace Quorix::TargetAccess {
namespace {
constexpr int32_t indexObjectType = 10;
constexpr int createStatisticsRequest = 10;

// Why no statement could run: the pool's reason, or that it gave none.
std::string ConnectionFailure(const std::string& lastErrorText)
{
    return lastErrorText.empty() ? "The connection to the target database could not be established." : lastErrorText;
}
}  // namespace

bool TargetOperations::RunStatistics(structQxlObject& object, int action, bool execute, std::string& message)
{
    ClearDiagnostics();
    message.clear();
    const auto refuse = [&](std::string text) {
        message = std::move(text);
        lastErrorText = message;
        return false;
    };
    const std::string actionName = StatisticsActionName(action);
    if (!DatabaseTypeSupportsStatistics(object.targetDbType))
        return refuse(Format("Statistics are not supported for the database type %s",
                             DatabaseTypeName(object.targetDbType).c_str()));
    if (!IsTableOrIndexObjectType(object.objectType))
        return refuse(
            Format("%s %s cannot have %s.", object.typeName.c_str(), object.fullName.c_str(), actionName.c_str()));
    if (object.objectType != indexObjectType) {
        if (!CheckTableExists(object))
            return refuse(lastErrorText);
        if (object.exists == 0 && execute)
            return refuse(Format("%s %s does not exist.", object.typeName.c_str(), object.fullName.c_str()));
    }

    std::string statement;
    bool read = false;
    if (metaCom != nullptr)
        if (const auto reason = RefusedValue(
                [&] { read = metaCom->GetStatisticsCommand(object, action, statement, StatementDatabaseOf(object)); }))
            return refuse(*reason);
    if (!read) {
        TakeMetaError();
        message = lastErrorText;
        return false;
    }
    if (statement.empty())
        return refuse(Format("%s not supported for %s %s on %s.", actionName.c_str(), object.typeName.c_str(),
                             object.fullName.c_str(), DatabaseTypeName(object.targetDbType).c_str()));
    statement += object.terminator;
    AppendOutput(statement);
    if (!execute)
        return true;

    int entry = -1;
    Rdbms::SessionStatement* session = nullptr;
    if (!GetConnection(object.connectionKey, entry, session))
        return refuse(ConnectionFailure(lastErrorText));
    const bool failed =
        ReportOdbcError(entry, session->ExecuteDirect(statement), statement, "", true, true, true, true, true);
    if (!failed) {
        // A statement that succeeded with information tells it here.
        ReadDiagnostics(entry);
        ReleaseConnection(entry);
    }
    message = diagnosticMessage;
    ReplaceAll(message, "NOTICE:", "");
    ReplaceAll(message, "ERROR:", "");
    message = Trim(message);
    return !failed;
}

bool TargetOperations::RunCreateStatistics(structQxlObject& object, bool execute, std::string& report, bool raw)
{
    ClearDiagnostics();
    report.clear();
    if (metaCom == nullptr)
        return false;
    std::string text;
    int found = 0;
    if (!metaCom->GetTableAttribute(object.objectKey, createStatisticsRequest, text, found)) {
        TakeMetaError();
        report = lastErrorText;
        return false;
    }
    text = StripSqlComments(Trim(text));
    if (found == 0 || text.empty()) {
        lastErrorText.clear();
        return true;
    }
    if (!CheckTableExists(object)) {
        report = lastErrorText;
        return false;
    }
    if (object.exists == 0 && execute) {
        report = Format("%s %s does not exist.", object.typeName.c_str(), object.fullName.c_str());
        lastErrorText = report;
        return false;
    }

    // Statements end at ";" in code, cut before the tokens are replaced
    // (raw text without executing keeps them); blank ones are not run.
    const StatementDatabase database = StatementDatabaseOf(object);
    const StatementDatabase beforeRun = AskedOnce(database);
    std::vector<std::vector<TextPart>> statements;
    for (std::vector<TextPart>& parts :
         CutAtSeparator(metaCom->FindTextTokens(text, object.name, &object), ";", beforeRun))
        if (!IsBlank(WriteParts(parts, nullptr)))
            statements.push_back(std::move(parts));
    // Every statement's values are written before the first one runs: a
    // value refused in any of them fails the statistics before they ran. As
    // the statistics' other refusals, it writes no error row.
    std::vector<WrittenStatement> written;
    std::vector<const std::vector<TextPart>*> all;
    for (const std::vector<TextPart>& parts : statements)
        all.push_back(&parts);
    const std::optional<SqlTextRuns> runs = RunsOfStatements(all, beforeRun);
    const auto refused = [&](size_t index, const std::string& reason) {
        lastErrorText = reason;
        report += OriginalText(statements[index]) + object.terminator + " Failed " + reason + "\r\n";
        return false;
    };
    if (const auto reason = RefusedValue([&] {
            for (const std::vector<TextPart>& parts : statements)
                written.push_back(raw && !execute ? WrittenStatement {OriginalText(parts), {}}
                                                  : Written(parts, beforeRun, runs));
        }))
        return refused(written.size(), *reason);

    bool result = true;
    for (size_t index = 0; index < statements.size(); ++index) {
        // A statement run before may have changed how the session reads a
        // backslash: the statement is then written again, or fails refused.
        if (execute && index > 0)
            if (const auto reason = RefusedValue(
                    [&] { WriteAgainIfSessionChanged(written[index], statements[index], database, runs); })) {
                result = refused(index, *reason);
                continue;
            }
        const std::string statement = written[index].text + object.terminator;
        AppendOutput(statement);
        if (!execute)
            continue;
        int entry = -1;
        Rdbms::SessionStatement* session = nullptr;
        if (!GetConnection(object.connectionKey, entry, session)) {
            lastErrorText = ConnectionFailure(lastErrorText);
            report += statement + " Failed " + lastErrorText + "\r\n";
            return false;
        }
        if (ReportOdbcError(entry, session->ExecuteDirect(statement), statement, "Failure during Stats Collection",
                            true, true, true, true, true)) {
            report += statement + " Failed " + lastErrorText + "\r\n";
            result = false;
            continue;
        }
        report += statement + " executed successfully.\r\n";
        ReleaseConnection(entry);
    }
    return result;
}

}  // namespace Quorix::TargetAccess
