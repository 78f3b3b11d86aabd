#pragma once
// One HTTP/1.1 exchange over libcurl, run on the calling thread and bounded
// by its limits; a cancelled token ends it at once. A redirection comes back
// as the answer, never followed; no proxy is used, whatever the environment
// names; an HTTPS peer must show a certificate the system trusts for its
// host name.

#include "http/ExchangeLimits.h"

#include <pplx/pplxtasks.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Quorix::HttpClient {

struct CurlRequest {
    std::string method;
    // Absolute, http or https, sent as written.
    std::string url;
    // "Name: value" lines; a Content-Length among them is left out, the
    // body's own length is sent. A line break in a line fails the exchange
    // before it connects.
    std::vector<std::string> headers;
    // Nothing: the request has no body and no Content-Length.
    std::optional<std::string> body;
};

struct CurlReply {
    int status = 0;
    std::string reasonPhrase;
    // The final answer's headers, names and values trimmed, in their order.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

// Blocks until the reply's last byte. Throws web::http::http_exception
// naming the limit that a reply passed, the deadline, a cancellation ("the
// exchange was cancelled") or libcurl's reason for any other failure.
CurlReply RunCurlExchange(const CurlRequest& request, const ExchangeLimits& limits,
                          const pplx::cancellation_token& token);

}  // namespace Quorix::HttpClient
