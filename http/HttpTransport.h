#pragma once
// The transport under every request: an interface, so that a client object
// holds a factory of transports rather than a concrete HTTP client.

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

// One cpprestsdk client for the base URI, with the library's defaults but a
// time-out of 900 seconds and no redirection followed.
class RealHttpClient : public detail::HttpClient {
public:
    explicit RealHttpClient(const web::uri& baseUri);
    pplx::task<web::http::http_response> Request(web::http::http_request request,
                                                 const pplx::cancellation_token& token) override;

private:
    web::http::client::http_client client_;
};

// The default factory. A base URI the library refuses (no host, a scheme
// other than http or https) throws the library's error.
std::unique_ptr<detail::HttpClient> CreateRealHttpClient(const web::uri& baseUri);

}  // namespace Quorix::HttpClient
