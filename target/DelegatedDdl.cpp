/*
 * Hands work of the target operations to clients reached through metaCom and turns their answers
 * into error text and output lines. Template rendering chooses whose template to use, opens it and
 * has the engine evaluate it for the original object. The two VRN calls forward to metaCom and
 * copy what it reports to the output, while the tabular report translates a run that has already
 * ended. The methods share lastErrorText, and a caller of the template method has to read it after
 * false, since false alone does not tell a missing template from a failed rendering.
 */
#include "target/TargetOperations.h"

#include "common/Format.h"
#include "repository/CQxlMetaCom.h"
#include "repository/CQxlTemplateCom.h"

namespace Quorix::TargetAccess {
namespace {
constexpr int32_t indexType = 10;
constexpr int32_t viewAliasType = 68;
}  // namespace

bool TargetOperations::EvaluateDdlTemplate(structQxlObject& object, OperationType operation, std::string& ddl,
                                           DatabaseTypeDescriptor& databaseType)
{
    if (!ddl.empty())
        return false;
    // An index or a view alias is rendered with its parent's template.
    int32_t lookupKey = object.objectKey;
    int32_t lookupType = object.objectType;
    if (object.objectType == indexType || object.objectType == viewAliasType) {
        // Key and type fall back separately. An index with key 501 whose parentKey is 200 looks up
        // 200, while a parentKey of 0 keeps 501.
        if (object.parentKey >= 1)
            lookupKey = object.parentKey;
        if (object.parentType >= 1)
            lookupType = object.parentType;
    }
    // Both texts are emptied before the lookup, so that a message found afterwards belongs to this
    // call and not to an earlier one.
    lastErrorText.clear();
    metaCom->lastErrorText.clear();
    const auto linked = Quorix::CQxlTemplateCom::OpenLinkedTemplate(*metaCom, lookupKey, lookupType, operation);
    if (!linked) {
        // An empty text here tells the caller that no template is linked, so text is copied only
        // when the lookup left some.
        if (lastErrorText.empty() && !metaCom->lastErrorText.empty())
            lastErrorText = metaCom->lastErrorText;
        return false;
    }
    auto* engine = metaCom->GetTemplateClientSupport();
    if (engine == nullptr) {
        lastErrorText = "No template engine client is available to render template " + linked->GetName() + ".";
        return false;
    }
    std::vector<std::string> lines;
    // The engine gets the object's own key and type, not the lookup pair: an index uses its
    // parent's template but is rendered as itself.
    if (engine->EvaluateSynchronous(linked->GetName(), object.objectKey, object.objectType, "", operation, ddl,
                                    lastErrorText, lines)) {
        databaseType = linked->GetDatabaseType();
        return true;
    }
    // The engine's lines reach the output only after a failure; on success they are dropped.
    for (const auto& line : lines)
        AppendOutput(line);
    return false;
}

bool TargetOperations::GetVrnDropDdl(structQxlObject& object, int objectKey, std::vector<std::string>& statements)
{
    const bool got = metaCom->GetVrnDropDdl(object.connectionKey, objectKey, lastErrorText, statements);
    if (!got && !lastErrorText.empty())
        AppendOutput(lastErrorText);
    return got;
}

bool TargetOperations::RunVrnOperation(int connectionKey, int objectKey, int actionCode)
{
    std::vector<std::string> lines;
    const bool ran = metaCom->RunVrnAction(connectionKey, objectKey, lastErrorText, lines, actionCode);
    if (!ran && !lastErrorText.empty())
        AppendOutput(lastErrorText);
    // The job's lines are written whether or not the action succeeded, after any error text.
    for (const auto& line : lines)
        AppendOutput(line);
    return ran;
}

void TargetOperations::ReportTabularToolResult(int runState, MsasTabularTool& tool)
{
    // The result starts as a failure, and only run state 0 with result code 1 changes the return
    // code to 0. Result code -1 sets the warning flag but leaves the return code at -1.
    lastReturnCode = -1;
    warning = false;
    switch (runState) {
    case 0:
        lastErrorText.clear();
        if (tool.resultCode == 1) {
            lastReturnCode = 0;
            for (const auto& line : tool.auditLines)
                AppendOutput(line);
        } else {
            warning = tool.resultCode == -1;
            for (const auto& line : tool.auditLines) {
                // Audit lines "a" and "b" give the error text "a\r\nb\r\n", and each also goes to
                // the output as its own line.
                lastErrorText += line + "\r\n";
                AppendOutput(line);
            }
        }
        for (const auto& line : tool.detailLines)
            AppendOutput(line);
        AppendOutput(tool.resultMessage);
        break;
    case 1:
        lastErrorText = Format("The Quorix MSAS Tabular executable exited with the code %d. Wait error code %d.",
                               static_cast<int>(tool.exitCode), static_cast<int>(tool.waitError));
        AppendOutput(lastErrorText);
        break;
    case 2:
        lastErrorText =
            "Unable to extract tabular metadata from the Data Warehouse due to a missing required parameter.";
        AppendOutput(lastErrorText);
        break;
    case 3:
        lastErrorText = "The Quorix MSAS Tabular executable was not found. " +
            (tool.programDirectory.empty() ? std::string("Looked in the process's current working directory.")
                                           : Format("Looked in the %s directory.", tool.programDirectory.c_str()));
        AppendOutput(lastErrorText);
        break;
    default: break;
    }
}

}  // namespace Quorix::TargetAccess
