#pragma once

#include <cpprest/http_msg.h>
#include <cpprest/json.h>

#include <string>

namespace Quorix::HttpClient {

// Proof that a request comes from a party entitled to it.
class AuthMechanism {
public:
    virtual ~AuthMechanism() = default;
    // Adds the proof to an outgoing request whose relative URI is set; the
    // body is the one that will be sent (the JSON null value for none).
    virtual void Apply(web::http::http_request& request, const web::uri& baseUri,
                       const web::json::value& body) const = 0;
    // Tests an incoming request; false after the response has been filled
    // with a 401 answer.
    virtual bool Check(const web::http::http_request& request, web::http::http_response& response) const = 0;
};

// Fills the response with status 401, "WWW-Authenticate: Bearer" and the
// message as its text body; always false.
bool RespondUnauthorized(web::http::http_response& response, const std::wstring& message);

// Whether two credentials are equal, in a time that does not depend on
// where they differ.
bool EqualInConstantTime(const std::string& left, const std::string& right);

}  // namespace Quorix::HttpClient
