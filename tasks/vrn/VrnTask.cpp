/*
 * Runs a task whose work is a job of the VRN service. The connection, object and action keys are
 * read one after another from the job parameters, and the first one missing ends the task through
 * Refuse. With all three, the job runs through the repository access object, and its completion
 * and status are turned into the exchange's message and status.
 */
#include "tasks/vrn/VrnTask.h"

#include <cstdlib>
#include <regex>

#include "common/Format.h"
#include "common/LogLevel.h"

namespace {

constexpr std::int32_t SourceMappingType = 69;

// Ends the task with status -2 and stoppedEarly set. A job that ran but failed also gets -2, but
// without stoppedEarly.
void Refuse(TaskContext& context, const std::string& logLine, const std::string& message)
{
    context.Log(LogLevel::Error, logLine);
    context.exchange.message = message;
    context.exchange.status = -2;
    context.stoppedEarly = true;
}

}  // namespace

std::optional<std::int32_t> VrnJobParameter(const std::string& jobParameters, const std::string& key)
{
    static const std::regex marker(R"(\[QXH[]])", std::regex::basic);
    // Each marker shrinks to a single "~", so that [^~]* can stop at the next one.
    // "[QXH]KVT_VRN_ObjKey[QXH]12[QXH]" becomes "~KVT_VRN_ObjKey~12~" and gives 12; a value with
    // no marker after it isn't found.
    const std::string entries = std::regex_replace(jobParameters, marker, "~");
    // The key is one of the fixed names of this file, never outside text.
    const std::regex entry(".*" + key + R"(~\([^~]*\)~.*)", std::regex::basic);
    std::smatch match;
    if (!std::regex_match(entries, match, entry))
        return std::nullopt;
    // A value that isn't a number gives 0, which callers see as present, not as missing.
    return static_cast<std::int32_t>(std::atol(match[1].str().c_str()));
}

void RunVrnServiceTask(TaskContext& context, std::int32_t resultCode)
{
    TaskExchangeState& exchange = context.exchange;
    if (context.task.objectType == SourceMappingType) {
        Refuse(context, "VRN does not support Source Mappings", "VRN does not support Source Mappings");
        return;
    }
    // Set before the keys are read, so the refusals below carry it too: code 90 gives "REJOIN90".
    // The refusal of source mappings above leaves the flag as it was.
    exchange.flag = Format("REJOIN%d", resultCode);
    const std::string& parameters = context.outputs.jobParameters;
    const std::optional<std::int32_t> connectionKey = VrnJobParameter(parameters, "KVT_VRN_ConnectKey");
    if (!connectionKey) {
        Refuse(context, "connection key not found for VRN task in job parameters returned from Qx_Job_Exec_nnn",
               "VRN operation failed: Could not find connection key for VRN task.");
        return;
    }
    const std::optional<std::int32_t> objectKey = VrnJobParameter(parameters, "KVT_VRN_ObjKey");
    if (!objectKey) {
        Refuse(context, "object key for VRN task not found in job parameters returned from Qx_Job_Exec_nnn",
               "VRN operation failed: Could not find object key for VRN task.");
        return;
    }
    const std::optional<std::int32_t> action = VrnJobParameter(parameters, "KVT_VRN_Action");
    if (!action) {
        Refuse(context, "action type for VRN task not found in job parameters returned from Qx_Job_Exec_nnn",
               "VRN operation failed: Could not find action type for VRN task.");
        return;
    }

    std::string taskStatus, completion, message;
    context.metaCom.RunVrnTask(*connectionKey, *objectKey, *action, context.sequence, context.task.taskKey, taskStatus,
                               completion, message);
    if (completion != "C") {
        Refuse(context, "VRN connection failure", "VRN connection failure: " + message);
        return;
    }
    context.Log(LogLevel::Error, message);
    exchange.message = message;
    // The '\0' avoids front() on an empty string, which is undefined, and lets an empty status
    // fall through to -2. Only the first letter counts: C gives 1, W gives -1.
    const char letter = taskStatus.empty() ? '\0' : taskStatus.front();
    exchange.status = letter == 'C' ? 1 : letter == 'W' ? -1 : -2;
}
