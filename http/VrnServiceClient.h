#pragma once
// The client of the VRN service: six requests under /{context}/rest/v1,
// each signed with the repository's shared secret, each answered with JSON.
// Every operation starts its request at once and returns the deferred
// future of InvokeRequest<T>; get() waits for the reply or throws the
// HTTP client's exception.

#include "http/InvokeRequest.h"
#include "http/SharedSecretAuthMechanism.h"
#include "http/VrnReplies.h"
#include "repository/VrnService.h"

#include <cpprest/uri_builder.h>

#include <cstdint>
#include <future>
#include <string>
#include <utility>
#include <vector>

namespace Quorix::VRN {

class ServiceClient {
public:
    explicit ServiceClient(const ServiceAddress& address);

    void SetSharedSecret(const HttpClient::SharedSecret& secret);

    std::future<DDLResponse> GetCommentDdl(int32_t objectId);
    std::future<DDLResponse> GetCreateDdl(int32_t objectId, bool tokens, bool columnsOnly);
    std::future<DDLResponse> GetDropDdl(int32_t objectId);
    std::future<DDLResponse> GetTruncateDdl(int32_t objectId);
    std::future<Response> InvokeJob(int32_t objectId, int32_t actionType, int32_t sequenceId, int32_t taskId);
    std::future<Response> GetJobStatus(int64_t runId);

private:
    using Query = std::vector<std::pair<std::string, std::string>>;

    // http://host[:port]; a port in the host setting takes the place of the
    // port. A host that is no host name or address with an optional port,
    // or a host or context that is not UTF-8 or makes no valid URI, throws
    // LocalException naming it, before anything is sent, so the callers'
    // handling of the client's failures covers it.
    web::uri BuildBaseUri(const std::string& operation) const;
    // /{context}/rest/v1/ followed by the segments, then the query pairs.
    web::uri BuildResourceUri(const std::string& operation, const std::vector<std::string>& segments,
                              const Query& query) const;
    std::future<DDLResponse> GetDdl(int32_t objectId, const std::string& kind, const std::string& operation);
    template <class T>
    std::future<T> Send(const std::wstring& method, const std::vector<std::string>& segments, const Query& query,
                        const web::json::value& body, const std::string& operation);

    ServiceAddress address;
    HttpClient::HttpClientFactory clientFactory = HttpClient::CreateRealHttpClient;
    HttpClient::SharedSecretAuthMechanism auth {HttpClient::SharedSecret()};
};

}  // namespace Quorix::VRN

template <> struct Quorix::HttpClient::ResponseParser<Quorix::VRN::DDLResponse> {
    static VRN::DDLResponse Parse(const std::string& operation, const ResponseData& response)
    {
        return VRN::ParseDdlResponse(operation, response);
    }
};

template <> struct Quorix::HttpClient::ResponseParser<Quorix::VRN::Response> {
    static VRN::Response Parse(const std::string& operation, const ResponseData& response)
    {
        return VRN::ParseJobStatusResponse(operation, response);
    }
};
