#pragma once
// Requests signed with a secret shared with the service: an HMAC-SHA256
// over the absolute request URI and the JSON body, keyed with the secret,
// sent with the secret's id in the header
//   Authorization: QXL-SharedSecret-v1 SecretType=Metadata, SecretId=<id>, HMAC="<base64>"

#include "http/AuthMechanism.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Quorix::HttpClient {

struct SharedSecret {
    SharedSecret() = default;
    // The key is the text's bytes, unchanged.
    SharedSecret(const std::string& text, int32_t secretId);

    int32_t secretId = 0;
    std::vector<unsigned char> key;
};

class SharedSecretAuthMechanism : public AuthMechanism {
public:
    explicit SharedSecretAuthMechanism(const SharedSecret& secret) : secret_(secret) { }

    // Throws LocalException ("authorization header") when the key is empty:
    // a request never goes out unsigned.
    void Apply(web::http::http_request& request, const web::uri& baseUri, const web::json::value& body) const override;
    // Accepts only a request whose header carries this secret's id and the
    // HMAC of its absolute URI and body text; compares in constant time.
    bool Check(const web::http::http_request& request, web::http::http_response& response) const override;

private:
    SharedSecret secret_;
};

// The header value for the absolute request URI and the body (the JSON null
// value for none). A failure of the cryptographic library throws
// LocalException with the operation "authorization header".
std::wstring ComputeSharedSecretHeader(const SharedSecret& secret, const web::uri& requestUri,
                                       const web::json::value& body);

}  // namespace Quorix::HttpClient
