/*
 * Performs one HTTP exchange and sorts its answer into a result or an error. InvokeRequestTask
 * builds and signs the request at once, then two chained continuations copy the status and headers
 * and, once the body has arrived, complete the ResponseData. ThrowUnlessSuccess is applied to that
 * data later, and for a status outside 200 to 299 asks MakeRemoteException for the parts of the
 * error. Calls share no state here; texts are wide in ResponseData and UTF-8 towards the library.
 */
#include "http/InvokeRequest.h"

#include "common/Format.h"
#include "common/TextConversion.h"
#include "http/ExchangeStop.h"
#include "http/Utf8Text.h"

#include <memory>

namespace Quorix::HttpClient {

pplx::task<ResponseData> InvokeRequestTask(const web::uri& baseUri, const AuthMechanism& auth,
                                           const HttpClientFactory& factory, const web::uri& uri,
                                           const web::json::value& body, const std::string& operation,
                                           const std::wstring& method)
{
    std::shared_ptr<detail::HttpClient> transport;
    pplx::task<web::http::http_response> sent;
    try {
        transport = factory(baseUri);
        if (!transport)
            throw std::runtime_error("the HTTP client factory made no client");
        web::http::http_request request(ToUtf8(method));
        request.set_request_uri(uri);
        request.headers().add("Accept", "application/json");
        // The URI must be set before this call, because a mechanism may sign it:
        // SharedSecretAuthMechanism reads it back from the request. The body is passed beside the
        // request, which does not hold it yet.
        auth.Apply(request, baseUri, body);
        // A null value means no body; set_body would send it as the text "null".
        if (!body.is_null())
            request.set_body(body);
        sent = transport->Request(request, ExchangeStopToken());
    } catch (const std::exception& error) {
        throw LocalException(operation, error.what(), "");
    }
    // The transport stays with the exchange until its answer has arrived.
    return sent.then([transport](web::http::http_response response) {
        ResponseData data;
        data.statusCode = response.status_code();
        data.reasonPhrase = WideFromUtf8(response.reason_phrase());
        data.contentType = WideFromUtf8(response.headers().content_type());
        // The library's own extraction reads the body, so that its charset
        // and content-type rules apply.
        return response.extract_string().then([data](std::string text) mutable {
            data.body = WideFromUtf8(text);
            return data;
        });
    });
}

RemoteErrorInfo ParseRemoteError(const web::json::value& document)
{
    RemoteErrorInfo info;
    info.message = document.at("message").as_string();
    info.developerMessage = document.at("developerMessage").as_string();
    // This status comes from the document and replaces the HTTP one: a 404 answer whose document
    // says 409 is reported as 409.
    info.status = document.at("status").as_integer();
    return info;
}

RemoteErrorInfo MakeRemoteException(const ResponseData& response)
{
    // A redirection is refused whatever its body says: the request, its
    // authorization with it, goes to no other address.
    if (response.statusCode >= 300 && response.statusCode <= 399) {
        const std::string reason = ToUtf8(response.reasonPhrase);
        return {response.statusCode,
                Format("the service answered %d%s%s: a redirection, which is not followed", response.statusCode,
                       reason.empty() ? "" : " ", reason.c_str()),
                ToUtf8(response.body)};
    }
    // The whole header value is compared, so "application/json; charset=utf-8" takes the plain
    // path at the end.
    if (response.contentType == L"application/json") {
        try {
            return ParseRemoteError(web::json::value::parse(ToUtf8(response.body)));
        } catch (const web::json::json_exception& error) {
            // Bad syntax, a missing member and a member of the wrong type all end here, and the
            // received status gives way to 500.
            return {500, std::string("Unable to parse JSON response (") + error.what() + ")", ""};
        }
    }
    return {response.statusCode, ToUtf8(response.reasonPhrase), ToUtf8(response.body)};
}

namespace detail {
void ThrowUnlessSuccess(const std::string& operation, const ResponseData& response)
{
    if (response.statusCode < 200 || response.statusCode > 299)
        throw RemoteException(operation, MakeRemoteException(response));
}
}  // namespace detail

}  // namespace Quorix::HttpClient
