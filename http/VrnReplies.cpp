/*
 * Reads the JSON replies of the VRN service into a DDLResponse or a Response. Both parsers convert
 * the body first, outside the try, so that a failure can carry it. Bad syntax, a missing member
 * and a wrong type all arrive as json_exception in one catch, which rethrows them as
 * LocalException.
 */
#include "http/VrnReplies.h"

#include "common/TextConversion.h"

#include <cmath>

namespace Quorix::VRN {
namespace {

std::string ParseFailure(const web::json::json_exception& error)
{
    return std::string("Unable to parse JSON response (") + error.what() + ")";
}

// An integer that fits is returned exactly; other numbers go through double, so 12.7 becomes 12
// and 9.3e18 is refused. The json_exception thrown for that joins the other parse failures in the
// caller's catch.
int64_t RunIdOf(const web::json::value& value)
{
    const web::json::number& number = value.as_number();
    if (number.is_int64())
        return number.to_int64();
    const double runId = value.as_double();
    // Beyond the range of the 64-bit id the truncation would be undefined.
    if (!std::isfinite(runId) || std::fabs(runId) >= 9.2e18)
        throw web::json::json_exception("runId out of range");
    return static_cast<int64_t>(runId);
}

}  // namespace

DDLResponse ParseDdlResponse(const std::string& operation, const HttpClient::ResponseData& response)
{
    const std::string body = ToUtf8(response.body);
    try {
        const web::json::value value = web::json::value::parse(body);
        if (!value.is_array())
            throw HttpClient::LocalException(operation, "Unexpected JSON response -- object is not an array", body);
        DDLResponse ddl;
        // One element that is not a string fails the whole reply; an empty array gives no
        // statements.
        for (const auto& statement : value.as_array())
            ddl.statements.push_back(statement.as_string());
        return ddl;
    } catch (const web::json::json_exception& error) {
        throw HttpClient::LocalException(operation, ParseFailure(error), body);
    }
}

Response ParseJobStatusResponse(const std::string& operation, const HttpClient::ResponseData& response)
{
    const std::string body = ToUtf8(response.body);
    try {
        const web::json::value value = web::json::value::parse(body);
        Response reply;
        // These six members are required: at() throws when one is missing.
        reply.taskStatus = value.at("taskStatus").as_string();
        reply.runId = RunIdOf(value.at("runId"));
        reply.sequenceId = value.at("sequenceId").as_integer();
        reply.taskId = value.at("taskId").as_integer();
        reply.actionType = value.at("actionType").as_integer();
        reply.objectId = value.at("objectId").as_integer();
        // Messages are optional: a missing or non-array member leaves the list empty. Within the
        // array, though, each entry must have all three texts.
        if (value.has_array_field("messages")) {
            for (const auto& message : value.at("messages").as_array())
                reply.messages.push_back({message.at("messageTimestamp").as_string(),
                                          message.at("messageText").as_string(),
                                          message.at("messageStatus").as_string()});
        }
        return reply;
    } catch (const web::json::json_exception& error) {
        throw HttpClient::LocalException(operation, ParseFailure(error), body);
    }
}

}  // namespace Quorix::VRN
