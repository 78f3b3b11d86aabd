#include "http/VrnServiceClient.h"

#include "common/Format.h"
#include "common/TextConversion.h"
#include "http/Utf8Text.h"

namespace Quorix::VRN {
namespace {

// Why an address part made no URI, naming the part as configured; text that
// is not UTF-8 is shown with replacement characters so that the message
// itself stays valid text.
std::string AddressFailure(const char* part, const std::string& text, const std::exception& error)
{
    return Format("the VRN %s \"%s\" makes no valid address (%s)", part, ToUtf8(HttpClient::WideFromUtf8(text)).c_str(),
                  error.what());
}

}  // namespace

ServiceClient::ServiceClient(const ServiceAddress& address) : address(address)
{
}

void ServiceClient::SetSharedSecret(const HttpClient::SharedSecret& secret)
{
    auth = HttpClient::SharedSecretAuthMechanism(secret);
}

web::uri ServiceClient::BuildBaseUri(const std::string& operation) const
{
    try {
        FromUtf8(address.host);
        web::uri_builder builder;
        builder.set_scheme("http");
        builder.set_host(address.host, false);
        if (address.port > 0)
            builder.set_port(address.port);
        return builder.to_uri();
    } catch (const std::exception& error) {
        throw HttpClient::LocalException(operation, AddressFailure("host", address.host, error), "");
    }
}

web::uri ServiceClient::BuildResourceUri(const std::string& operation, const std::vector<std::string>& segments,
                                         const Query& query) const
{
    try {
        FromUtf8(address.context);
        web::uri_builder builder;
        builder.append_path(address.context, false);
        builder.append_path("rest/v1", false);
        for (const auto& segment : segments)
            builder.append_path(segment, false);
        for (const auto& [name, value] : query)
            builder.append_query(name, value);
        return builder.to_uri();
    } catch (const std::exception& error) {
        throw HttpClient::LocalException(operation, AddressFailure("context", address.context, error), "");
    }
}

template <class T>
std::future<T> ServiceClient::Send(const std::wstring& method, const std::vector<std::string>& segments,
                                   const Query& query, const web::json::value& body, const std::string& operation)
{
    const web::uri baseUri = BuildBaseUri(operation);
    const web::uri uri = BuildResourceUri(operation, segments, query);
    return HttpClient::InvokeRequest<T>(baseUri, auth, clientFactory, method, uri, body, operation);
}

std::future<DDLResponse> ServiceClient::GetDdl(int32_t objectId, const std::string& kind, const std::string& operation)
{
    return Send<DDLResponse>(L"GET", {"object", std::to_string(objectId), "ddl", kind}, {}, web::json::value::null(),
                             operation);
}

std::future<DDLResponse> ServiceClient::GetCommentDdl(int32_t objectId)
{
    return GetDdl(objectId, "COMMENT", "get comment DDL");
}

std::future<DDLResponse> ServiceClient::GetCreateDdl(int32_t objectId, bool tokens, bool columnsOnly)
{
    return Send<DDLResponse>(L"GET", {"object", std::to_string(objectId), "ddl", "CREATE"},
                             {{"tokens", tokens ? "true" : "false"}, {"columnsOnly", columnsOnly ? "true" : "false"}},
                             web::json::value::null(), "get create DDL");
}

std::future<DDLResponse> ServiceClient::GetDropDdl(int32_t objectId)
{
    return GetDdl(objectId, "DROP", "get drop DDL");
}

std::future<DDLResponse> ServiceClient::GetTruncateDdl(int32_t objectId)
{
    return GetDdl(objectId, "TRUNCATE", "get truncate DDL");
}

std::future<Response> ServiceClient::InvokeJob(int32_t objectId, int32_t actionType, int32_t sequenceId, int32_t taskId)
{
    web::json::value body = web::json::value::object();
    body["objectId"] = objectId;
    body["actionType"] = actionType;
    body["sequenceId"] = sequenceId;
    body["taskId"] = taskId;
    return Send<Response>(L"POST", {"task"}, {}, body, "invoke job");
}

std::future<Response> ServiceClient::GetJobStatus(int64_t runId)
{
    return Send<Response>(L"GET", {"task", std::to_string(runId)}, {}, web::json::value::null(), "get job status");
}

}  // namespace Quorix::VRN
