#pragma once
// The transport under every request: an interface, so that a client object
// holds a factory of transports rather than a concrete HTTP client.

#include "http/ExchangeLimits.h"

#include <cpprest/http_client.h>

#include <functional>
#include <memory>

namespace Quorix::HttpClient {

namespace detail {
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual pplx::task<web::http::http_response> Request(web::http::http_request request,
                                                         const pplx::cancellation_token& token) = 0;
};
}  // namespace detail

// Makes the transport for a service's base URI; called once per request.
using HttpClientFactory = std::function<std::unique_ptr<detail::HttpClient>(const web::uri& baseUri)>;

// Sends each request to the base URI over libcurl, on a thread of its own,
// within the limits: the task completes once the whole reply has arrived,
// its body in the response, or fails with web::http::http_exception naming
// the limit passed, the deadline, a cancellation by the token or the
// failure. No redirection is followed and no proxy is used.
class RealHttpClient : public detail::HttpClient {
public:
    // A base URI without a host or with a scheme other than http or https
    // throws std::invalid_argument.
    explicit RealHttpClient(const web::uri& baseUri, const ExchangeLimits& limits = {});
    pplx::task<web::http::http_response> Request(web::http::http_request request,
                                                 const pplx::cancellation_token& token) override;

private:
    web::uri baseUri_;
    ExchangeLimits limits_;
};

// The default factory: a RealHttpClient with the default limits.
std::unique_ptr<detail::HttpClient> CreateRealHttpClient(const web::uri& baseUri);

}  // namespace Quorix::HttpClient
