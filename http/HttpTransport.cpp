#include "http/HttpTransport.h"

#include "http/CurlExchange.h"

#include <cpprest/containerstream.h>
#include <openssl/crypto.h>

#include <optional>
#include <stdexcept>
#include <thread>

namespace Quorix::HttpClient {
namespace {

CurlRequest CurlRequestOf(const web::uri& baseUri, web::http::http_request& request)
{
    CurlRequest exchange;
    exchange.method = request.method();
    web::uri_builder target(baseUri);
    target.append(request.relative_uri());
    exchange.url = target.to_string();
    for (const auto& [name, value] : request.headers())
        exchange.headers.push_back(name + ": " + value);
    if (concurrency::streams::istream body = request.body()) {
        concurrency::streams::container_buffer<std::vector<uint8_t>> bytes;
        body.read_to_end(bytes).get();
        exchange.body.emplace(bytes.collection().begin(), bytes.collection().end());
    } else if (exchange.method == web::http::methods::POST || exchange.method == web::http::methods::PUT) {
        // Some servers want a length on these, even an empty one.
        exchange.body.emplace();
    }
    return exchange;
}

web::http::http_response ResponseOf(CurlReply reply)
{
    web::http::http_response response(static_cast<web::http::status_code>(reply.status));
    response.set_reason_phrase(reply.reasonPhrase);
    for (const auto& [name, value] : reply.headers)
        response.headers().add(name, value);
    const auto size = reply.body.size();
    const auto message = response._get_impl();
    message->set_instream(concurrency::streams::bytestream::open_istream(std::move(reply.body)));
    message->_complete(size);
    return response;
}

}  // namespace

RealHttpClient::RealHttpClient(const web::uri& baseUri, const ExchangeLimits& limits)
    : baseUri_(baseUri), limits_(limits)
{
    if (baseUri.scheme() != "http" && baseUri.scheme() != "https")
        throw std::invalid_argument("URI scheme must be 'http' or 'https'");
    if (baseUri.host().empty())
        throw std::invalid_argument("URI must contain a hostname.");
}

pplx::task<web::http::http_response> RealHttpClient::Request(web::http::http_request request,
                                                             const pplx::cancellation_token& token)
{
    pplx::task_completion_event<web::http::http_response> answered;
    // The thread owns everything the exchange uses, so that it carries on
    // when the transport is gone.
    std::thread([exchange = CurlRequestOf(baseUri_, request), limits = limits_, token, answered] {
        std::optional<web::http::http_response> response;
        std::exception_ptr failure;
        try {
            response = ResponseOf(RunCurlExchange(exchange, limits, token));
        } catch (const web::http::http_exception&) {
            failure = std::current_exception();
        } catch (const std::exception& error) {
            failure = std::make_exception_ptr(web::http::http_exception(error.what()));
        }
        // What the TLS library keeps for this thread would otherwise be freed
        // as the thread ends, after the answer: a process that ends on the
        // answer would leave it behind.
        OPENSSL_thread_stop();
        if (failure)
            answered.set_exception(failure);
        else
            answered.set(*response);
    }).detach();
    return pplx::create_task(answered);
}

std::unique_ptr<detail::HttpClient> CreateRealHttpClient(const web::uri& baseUri)
{
    return std::make_unique<RealHttpClient>(baseUri);
}

}  // namespace Quorix::HttpClient
