#pragma once

#include "http/AuthMechanism.h"

#include <string>

namespace Quorix::HttpClient {

// Requests carrying "Authorization: Bearer <token>".
class BearerTokenAuthMechanism : public AuthMechanism {
public:
    explicit BearerTokenAuthMechanism(std::wstring token) : token_(std::move(token)) { }

    // Sets the header, replacing any there was.
    void Apply(web::http::http_request& request, const web::uri& baseUri, const web::json::value& body) const override;
    // Accepts only the scheme "Bearer" with exactly this token (compared in
    // constant time); a mechanism without a token accepts nothing.
    bool Check(const web::http::http_request& request, web::http::http_response& response) const override;

private:
    std::wstring token_;
};

}  // namespace Quorix::HttpClient
