/*
 * Talks to the VRN service for a connection: it fetches DDL statements and runs jobs to their end.
 * Each call builds a new client from the connection's Hadoop attributes and the shared secret. The
 * DDL methods go through RequestDdl and the two job methods through RunJob, which polls until the
 * job leaves its pending and running states. Helpers report trouble by throwing, and the public
 * DDL and job methods turn CallError and LastErrorException into a false result with a text.
 */
#include "repository/CQxlMetaCom.h"

#include "common/Format.h"
#include "common/StaticTables.h"
#include "common/StatusCodes.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <sstream>

using Quorix::VRN::CallError;
using Quorix::VRN::DDLResponse;
using Quorix::VRN::IServiceClient;
using Quorix::VRN::LastErrorException;
using Quorix::VRN::Response;

namespace {

// How a VRN job is polled: the owner's interval, deadline and pause.
struct VrnPolling {
    std::chrono::milliseconds interval;
    std::chrono::milliseconds deadline;
    // Held by reference, so the function must outlive this structure. A true result means that
    // waiting was cut short and the job is to be given up.
    const std::function<bool(std::chrono::milliseconds)>& pause;
};

constexpr int32_t statusPending = 3;
constexpr int32_t statusRunning = 5;

// The leading decimal number of the text; 0 when it has none.
int32_t LeadingNumber(const std::string& text)
{
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise be mistaken for a new one.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long is wider than 32 bits, the range test catches what ERANGE does not. "8080/x"
    // gives 8080, and "99999999999" gives 0.
    if (errno == ERANGE || value > INT32_MAX || value < INT32_MIN)
        return 0;
    return static_cast<int32_t>(value);
}

bool StillRuns(const Response& reply)
{
    const int32_t status = DecodeJobStatus(reply.taskStatus).number;
    return status == statusPending || status == statusRunning;
}

// The pieces between line feeds; no piece for an empty text or after a
// final line feed.
std::vector<std::string> SplitString(const std::string& text, char delimiter)
{
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    // Empty pieces in the middle are kept: "a\n\nb\n" gives "a", "" and "b".
    for (std::string piece; std::getline(stream, piece, delimiter);)
        pieces.push_back(piece);
    return pieces;
}

// Invokes the job and polls it until it leaves the pending and running
// states; a job still running at the deadline is a failure.
Response RunJob(CQxlMetaCom& meta, const VrnPolling& polling, int32_t connectionKey, int32_t objectKey,
                int32_t actionType, int32_t sequence, int32_t taskKey)
{
    const auto client = MakeVrnServiceClient(meta, connectionKey, true);
    // The steady clock is used because changes to the system time do not affect it. The count
    // starts after the client is built, so that setup does not use up the deadline.
    const auto deadline = std::chrono::steady_clock::now() + polling.deadline;
    Response reply = client->InvokeJob(objectKey, actionType, sequence, taskKey);
    while (StillRuns(reply)) {
        // The coming pause is counted in advance, so no wait runs past the deadline. With a
        // deadline of 60 seconds and an interval of 5, the check at 56 seconds fails instead of
        // waiting until 61.
        if (std::chrono::steady_clock::now() + polling.interval > deadline)
            throw LastErrorException {Format(
                "VRN job %lld did not finish within %lld seconds.", static_cast<long long>(reply.runId),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(polling.deadline).count()))};
        if (polling.pause(polling.interval))
            throw LastErrorException {Format("VRN job %lld was still running when the scheduler stopped.",
                                             static_cast<long long>(reply.runId))};
        // Each poll uses the run id of the latest reply and replaces that reply, so the caller
        // gets the final state.
        reply = client->GetJobStatus(reply.runId);
    }
    return reply;
}

// Builds a client, sends the DDL request and replaces the list with its
// statements; false with the reason otherwise.
bool RequestDdl(CQxlMetaCom& meta, int32_t connectionKey, std::string& errorText, std::vector<std::string>& statements,
                const std::function<DDLResponse(IServiceClient&)>& request)
{
    try {
        const auto client = MakeVrnServiceClient(meta, connectionKey, true);
        DDLResponse reply = request(*client);
        // Reached only when the request did not throw, so a failure leaves the caller's list
        // unchanged.
        statements = std::move(reply.statements);
        return true;
    } catch (const CallError& error) {
        errorText = error.what();
    } catch (const LastErrorException& error) {
        errorText = error.message;
    }
    return false;
}

}  // namespace

// Returns a ready client or throws LastErrorException, so callers need a handler for it and never
// have to test for null.
std::unique_ptr<IServiceClient> MakeVrnServiceClient(CQxlMetaCom& meta, int32_t connectionKey, bool withAuthorization)
{
    VrnConnectionSettings settings {"", "", "vrn", ""};
    // Attributes that are absent leave the starting values in place. A failed read ends here even
    // if some attributes were copied.
    if (!meta.GetVrnConnectionSettings(connectionKey, settings)) {
        const std::string reason = meta.GetHadoopAttributeError();
        throw LastErrorException {reason.empty() ? "Malformed Hadoop connection attributes" : reason};
    }
    if (settings.host.empty())
        throw LastErrorException {std::string("VRN not configured: the connection's Hadoop attributes give no ") +
                                  HadoopAttributeHost};
    // Port 8080 and context "vrn" are the defaults. An attribute that is present but empty counts
    // as not given, so the default stands.
    Quorix::VRN::ServiceAddress address {settings.host, 8080, "vrn"};
    if (!settings.port.empty())
        address.port = LeadingNumber(settings.port);
    if (!settings.context.empty())
        address.context = settings.context;
    auto client = Quorix::VRN::MakeServiceClient(address);
    if (withAuthorization) {
        int secretId = 0;
        std::string secret;
        // The secret is fetched only when authorization is asked for, and a failure to get it
        // stops the client from being returned.
        if (!meta.GetSharedSecret(secretId, secret))
            throw LastErrorException {meta.LastErrorText()};
        client->SetSharedSecret(secretId, secret);
    }
    return client;
}

// The lambda captures by reference, which works because RequestDdl calls it before returning. The
// other three DDL methods are built the same way.
bool CQxlMetaCom::GetVrnCommentDdl(int32_t connectionKey, int32_t objectKey, std::string& errorText,
                                   std::vector<std::string>& statements)
{
    return RequestDdl(*this, connectionKey, errorText, statements,
                      [&](IServiceClient& client) { return client.GetCommentDdl(objectKey); });
}

bool CQxlMetaCom::GetVrnCreateDdl(int32_t connectionKey, int32_t objectKey, bool tokens, bool columnsOnly,
                                  std::string& errorText, std::vector<std::string>& statements)
{
    return RequestDdl(*this, connectionKey, errorText, statements,
                      [&](IServiceClient& client) { return client.GetCreateDdl(objectKey, tokens, columnsOnly); });
}

bool CQxlMetaCom::GetVrnDropDdl(int32_t connectionKey, int32_t objectKey, std::string& errorText,
                                std::vector<std::string>& statements)
{
    return RequestDdl(*this, connectionKey, errorText, statements,
                      [&](IServiceClient& client) { return client.GetDropDdl(objectKey); });
}

bool CQxlMetaCom::GetVrnTruncateDdl(int32_t connectionKey, int32_t objectKey, std::string& errorText,
                                    std::vector<std::string>& statements)
{
    return RequestDdl(*this, connectionKey, errorText, statements,
                      [&](IServiceClient& client) { return client.GetTruncateDdl(objectKey); });
}

// Runs one job and reports it in three outputs that are set on each handled outcome. Success gives
// the service's own status, the letter "C" and a fixed message. A job that ended otherwise gives
// "E" twice and a fixed message, and a caught exception gives "E" twice and its text.
bool CQxlMetaCom::RunVrnTask(int32_t connectionKey, int32_t objectKey, int32_t actionType, int32_t sequence,
                             int32_t taskKey, std::string& taskStatus, std::string& statusLetter, std::string& message)
{
    bool completed = false;
    try {
        const Response reply = RunJob(*this, {vrnPollInterval, vrnJobDeadline, vrnPause}, connectionKey, objectKey,
                                      actionType, sequence, taskKey);
        taskStatus = reply.taskStatus;
        // Only the first letter decides, and the empty test must come before front(), which is
        // undefined on an empty string.
        completed = !reply.taskStatus.empty() && reply.taskStatus.front() == 'C';
        message = completed ? "VRN operation completed successfully." : "VRN operation failed.";
    } catch (const CallError& error) {
        message = error.what();
    } catch (const LastErrorException& error) {
        message = error.message;
    }
    statusLetter = completed ? "C" : "E";
    // Replaces the status copied from the reply, so callers see the same "E" for a failed job and
    // for one that never ran.
    if (!completed)
        taskStatus = "E";
    return completed;
}

// Runs a job with sequence and task key 0 and appends its messages to the caller's lines, which
// are not cleared first.
bool CQxlMetaCom::RunVrnAction(int32_t connectionKey, int32_t objectKey, std::string& errorText,
                               std::vector<std::string>& lines, int32_t actionType)
{
    try {
        const Response reply =
            RunJob(*this, {vrnPollInterval, vrnJobDeadline, vrnPause}, connectionKey, objectKey, actionType, 0, 0);
        for (const auto& message : reply.messages) {
            // The last message with status "E" provides the error text. The result depends on the
            // task status alone, so errorText can be set although true is returned.
            if (message.messageStatus == "E")
                errorText = message.messageText;
            // A message of several lines is split so that each line carries the timestamp and
            // status. "x\ny" adds two lines, and an empty message adds none.
            for (const auto& piece : SplitString(message.messageText, '\n'))
                lines.push_back(Format("%s: [%s] %s", message.messageTimestamp.c_str(), message.messageStatus.c_str(),
                                       piece.c_str()));
        }
        return !reply.taskStatus.empty() && reply.taskStatus.front() == 'C';
    } catch (const CallError& error) {
        errorText = error.what();
    } catch (const LastErrorException& error) {
        errorText = error.message;
    }
    return false;
}

bool CQxlMetaCom::GetVrnConnectionSettings(int32_t connectionKey, VrnConnectionSettings& settings)
{
    std::map<std::string, std::string> attributes;
    const bool read = GetHadoopAttributes(connectionKey, attributes);
    // Overwrites a field only when the attribute exists, which lets callers preset their defaults.
    // The copying also happens when the read failed, and the result tells which it was.
    const auto copy = [&](const char* name, std::string& field) {
        if (const auto found = attributes.find(name); found != attributes.end())
            field = found->second;
    };
    copy(HadoopAttributeHost, settings.host);
    copy(HadoopAttributePort, settings.port);
    copy(HadoopAttributeContext, settings.context);
    copy(HadoopAttributeSqoopBaseTargetDir, settings.sqoopBaseTargetDir);
    return read;
}
