#include "http/VrnServiceClient.h"

#include "common/Format.h"
#include "common/TextConversion.h"
#include "http/Utf8Text.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace Quorix::VRN {
namespace {

// Characters of an address part that a message shows; a longer text is
// shown cut, so that the reason after it still fits a task's message.
constexpr std::size_t ShownCharacters = 64;

// Why an address part made no URI, naming the part as configured; text that
// is not UTF-8 is shown with replacement characters so that the message
// itself stays valid text.
std::string AddressFailure(const char* part, const std::string& text, const std::exception& error)
{
    std::wstring shown = HttpClient::WideFromUtf8(text);
    if (shown.size() > ShownCharacters)
        shown = shown.substr(0, ShownCharacters) + L"...";
    return Format("the VRN %s \"%s\" makes no valid address (%s)", part, ToUtf8(shown).c_str(), error.what());
}

// The host setting split into its host and its port, when it carries one.
struct HostAndPort {
    std::string host;
    std::optional<int32_t> port;
};

bool IsHostNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_';
}

bool IsIpv6Character(char c)
{
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' || c == '.';
}

// The longest host name, and the longest label of one, that the name
// system resolves.
constexpr std::size_t HostNameLength = 253;
constexpr std::size_t LabelLength = 63;

// A host name longer than the name system resolves, or with a label longer
// than it does, throws std::invalid_argument naming the setting.
void CheckHostNameLengths(std::string name)
{
    // A name may end with the root's empty label.
    if (name.ends_with('.'))
        name.pop_back();
    if (name.size() > HostNameLength)
        throw std::invalid_argument(Format("CP_VRN_Host names a host of %zu characters; a host name has %zu at most",
                                           name.size(), HostNameLength));
    for (std::size_t start = 0; start < name.size();) {
        const std::size_t end = std::min(name.find('.', start), name.size());
        if (end - start > LabelLength)
            throw std::invalid_argument(
                Format("CP_VRN_Host names a host with a label of %zu characters; a label has %zu at most", end - start,
                       LabelLength));
        start = end + 1;
    }
}

// A host name, an IPv4 address or a bracketed IPv6 address, then an
// optional ":port" (1 to 65535). Anything else could send the request to
// another host, port or path than the setting seems to say: it throws
// std::invalid_argument.
HostAndPort ReadHostSetting(const std::string& text)
{
    const std::invalid_argument refusal("CP_VRN_Host takes a host name or address, with an optional :port");
    size_t end = 0;
    if (!text.empty() && text.front() == '[') {
        end = text.find(']');
        if (end == std::string::npos || end == 1 || !std::all_of(text.begin() + 1, text.begin() + end, IsIpv6Character))
            throw refusal;
        ++end;
    } else {
        end = std::find_if_not(text.begin(), text.end(), IsHostNameCharacter) - text.begin();
        if (end == 0 || text.front() == '-' || text.front() == '.')
            throw refusal;
        CheckHostNameLengths(text.substr(0, end));
    }
    HostAndPort read {text.substr(0, end), std::nullopt};
    if (end == text.size())
        return read;
    const std::string port = text.substr(end + 1);
    if (text[end] != ':' || port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw refusal;
    read.port = std::stoi(port);
    if (*read.port < 1 || *read.port > 65535)
        throw refusal;
    return read;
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
        const HostAndPort setting = ReadHostSetting(address.host);
        web::uri_builder builder;
        builder.set_scheme("http");
        builder.set_host(setting.host, false);
        const int32_t port = setting.port.value_or(address.port);
        if (port > 0)
            builder.set_port(port);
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
