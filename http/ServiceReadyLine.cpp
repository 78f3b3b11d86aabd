/*
 * Turns the ready line's JSON text into a ServiceReply with wide strings.
 */
#include "http/ServiceReadyLine.h"

#include "common/TextConversion.h"

#include <cpprest/json.h>

namespace Quorix {

ServiceReply ParseServiceReply(const std::string& line)
{
    // The converted text is dropped; only an exception from the conversion would matter, and it
    // would come before parsing.
    FromUtf8(line);
    const web::json::value reply = web::json::value::parse(line);
    ServiceReply parsed;
    parsed.success = reply.at("success").as_bool();
    parsed.message = FromUtf8(reply.at("message").as_string());
    parsed.token = FromUtf8(reply.at("token").as_string());
    return parsed;
}

}  // namespace Quorix
