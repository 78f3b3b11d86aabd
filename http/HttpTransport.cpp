#include "http/HttpTransport.h"

#include <chrono>

namespace Quorix::HttpClient {
namespace {
web::http::client::http_client_config ClientConfiguration()
{
    web::http::client::http_client_config configuration;
    configuration.set_timeout(std::chrono::seconds(900));
    // A redirection comes back as the answer, never followed: a request
    // carries its authorization, which must not travel to another host.
    configuration.set_max_redirects(0);
    return configuration;
}
}  // namespace

RealHttpClient::RealHttpClient(const web::uri& baseUri) : client_(baseUri, ClientConfiguration())
{
}

pplx::task<web::http::http_response> RealHttpClient::Request(web::http::http_request request,
                                                             const pplx::cancellation_token& token)
{
    return client_.request(std::move(request), token);
}

std::unique_ptr<detail::HttpClient> CreateRealHttpClient(const web::uri& baseUri)
{
    return std::make_unique<RealHttpClient>(baseUri);
}

}  // namespace Quorix::HttpClient
