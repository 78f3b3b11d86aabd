#include "http/BearerTokenAuthMechanism.h"

#include "common/StaticTables.h"
#include "common/TextConversion.h"

namespace Quorix::HttpClient {

void BearerTokenAuthMechanism::Apply(web::http::http_request& request, const web::uri&, const web::json::value&) const
{
    request.headers()["Authorization"] = ToUtf8(BearerAuthorisationScheme) + " " + ToUtf8(token_);
}

bool BearerTokenAuthMechanism::Check(const web::http::http_request& request, web::http::http_response& response) const
{
    if (token_.empty())
        return RespondUnauthorized(response, L"No token to check the request against");
    const auto& headers = request.headers();
    const auto found = headers.find("Authorization");
    if (found == headers.end())
        return RespondUnauthorized(response, L"Missing Authorization header");
    const std::string& value = found->second;
    if (value.empty())
        return RespondUnauthorized(response, L"Missing Authorization scheme");
    // The scheme runs up to the first blank; the credentials from there to
    // the first line feed or the end.
    const auto blank = value.find(' ');
    const std::string scheme = value.substr(0, blank);
    const std::string rest = blank == std::string::npos ? std::string() : value.substr(blank + 1);
    const std::string credentials = rest.substr(0, rest.find('\n'));
    if (rest.empty())
        return RespondUnauthorized(response, L"Missing Authorization token");
    if (scheme != ToUtf8(BearerAuthorisationScheme))
        return RespondUnauthorized(response, L"Incorrect Authorization scheme");
    if (!EqualInConstantTime(credentials, ToUtf8(token_)))
        return RespondUnauthorized(response, L"Incorrect Authorization token");
    return true;
}

}  // namespace Quorix::HttpClient
