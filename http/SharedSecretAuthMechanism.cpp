/*
 * Signs outgoing requests with a shared secret and checks the signature of incoming ones. Apply
 * and Check both end in HeaderValue, so sender and listener build the header text by the same
 * steps and the check is a comparison of whole headers. They agree only if both see the same
 * absolute URI and the same body text, which is why each side first rebuilds the URI from what it
 * has.
 */
#include "http/SharedSecretAuthMechanism.h"

#include "common/TextConversion.h"
#include "http/HttpExceptions.h"

#include <cpprest/uri_builder.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/hmac.h>
#include <cryptopp/sha.h>

namespace Quorix::HttpClient {
namespace {

const std::string authorizationOperation = "authorization header";

// HMAC-SHA256 of the URI text, one zero byte and the body text, in Base64.
std::string SignatureOf(const SharedSecret& secret, const std::string& uriText, const std::string& bodyText)
{
    std::string message = uriText;
    // The zero byte marks where the URI ends: without it, URI "/a" with body "b" and URI "/ab"
    // with no body would be signed alike.
    message.push_back('\0');
    message += bodyText;
    try {
        std::string encoded;
        CryptoPP::HMAC<CryptoPP::SHA256> hmac(secret.key.data(), secret.key.size());
        // The true argument pumps the whole message through in the constructor, so encoded is
        // complete afterwards. The source owns and deletes the filters made with new; hmac and
        // encoded are only referred to and must outlive it. The false argument keeps line breaks
        // out of the Base64 text, which goes into a header.
        CryptoPP::StringSource source(
            message, true,
            new CryptoPP::HashFilter(hmac, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(encoded), false)));
        return encoded;
    } catch (const CryptoPP::Exception& error) {
        throw LocalException(authorizationOperation, error.what(), "");
    }
}

std::string HeaderValue(const SharedSecret& secret, const std::string& uriText, const std::string& bodyText)
{
    // Check compares this text as a whole, so a change of spacing or order here makes peers with
    // the earlier form fail.
    return "QXL-SharedSecret-v1 SecretType=Metadata, SecretId=" + std::to_string(secret.secretId) + ", HMAC=\"" +
        SignatureOf(secret, uriText, bodyText) + "\"";
}

// The absolute URI the sender signed: a listener knows only the path, so
// the authority comes from the Host header.
std::string AddressedUri(const web::http::http_request& request)
{
    const web::uri absolute = request.absolute_uri();
    if (!absolute.host().empty())
        return absolute.to_string();
    const auto host = request.headers().find("Host");
    // The scheme is taken to be http, so a signature made over an https URI does not match on this
    // path. Without a Host header the authority stays empty.
    return "http://" + (host == request.headers().end() ? std::string() : host->second) +
        request.request_uri().to_string();
}

}  // namespace

SharedSecret::SharedSecret(const std::string& text, int32_t secretId)
    : secretId(secretId), key(text.begin(), text.end())
{
}

std::wstring ComputeSharedSecretHeader(const SharedSecret& secret, const web::uri& requestUri,
                                       const web::json::value& body)
{
    // A null body is signed as empty text. Any other is signed in its serialized form, which must
    // equal the bytes sent.
    return FromUtf8(HeaderValue(secret, requestUri.to_string(), body.is_null() ? std::string() : body.serialize()));
}

void SharedSecretAuthMechanism::Apply(web::http::http_request& request, const web::uri& baseUri,
                                      const web::json::value& body) const
{
    if (secret_.key.empty())
        throw LocalException(authorizationOperation, "the shared secret is empty; the request is not sent unsigned",
                             "");
    web::uri_builder absolute(baseUri);
    absolute.append(request.relative_uri());
    request.headers().add("Authorization", ToUtf8(ComputeSharedSecretHeader(secret_, absolute.to_uri(), body)));
}

bool SharedSecretAuthMechanism::Check(const web::http::http_request& request, web::http::http_response& response) const
{
    if (secret_.key.empty())
        return RespondUnauthorized(response, L"No shared secret to check the request against");
    const auto& headers = request.headers();
    const auto found = headers.find("Authorization");
    if (found == headers.end())
        return RespondUnauthorized(response, L"Missing Authorization header");
    // Extraction needs a non-const request. Copies share one underlying message, so the body is
    // consumed for the caller's request too.
    web::http::http_request incoming = request;
    std::string bodyText;
    try {
        // The true argument skips the content-type check, and get() blocks until the body has
        // arrived.
        bodyText = incoming.extract_utf8string(true).get();
    } catch (const std::exception&) {
        return RespondUnauthorized(response, L"Unreadable request body");
    }
    if (!EqualInConstantTime(found->second, HeaderValue(secret_, AddressedUri(request), bodyText)))
        return RespondUnauthorized(response, L"Incorrect Authorization signature");
    return true;
}

}  // namespace Quorix::HttpClient
