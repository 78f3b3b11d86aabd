#include "http/AuthMechanism.h"

#include "common/StaticTables.h"
#include "common/TextConversion.h"

#include <cryptopp/misc.h>

namespace Quorix::HttpClient {

bool RespondUnauthorized(web::http::http_response& response, const std::wstring& message)
{
    response.set_status_code(web::http::status_codes::Unauthorized);
    response.headers()["WWW-Authenticate"] = ToUtf8(BearerAuthorisationScheme);
    response.set_body(ToUtf8(message), "text/plain; charset=utf-8");
    return false;
}

bool EqualInConstantTime(const std::string& left, const std::string& right)
{
    return left.size() == right.size() &&
        CryptoPP::VerifyBufsEqual(reinterpret_cast<const CryptoPP::byte*>(left.data()),
                                  reinterpret_cast<const CryptoPP::byte*>(right.data()), left.size());
}

}  // namespace Quorix::HttpClient
