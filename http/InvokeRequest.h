#pragma once
// Every call of an HTTP service goes through InvokeRequestTask: a transport
// from the factory, a request with "Accept: application/json", signed by the
// authorization mechanism, with an optional JSON body; the answer arrives as
// ResponseData through a task. InvokeRequest<T> turns that into a deferred
// future of a parsed T: only a 2xx answer reaches T's parser, any other
// status becomes a RemoteException and a failed exchange a LocalException.

#include "http/AuthMechanism.h"
#include "http/HttpExceptions.h"
#include "http/HttpTransport.h"

#include <cpprest/json.h>

#include <cstdint>
#include <future>
#include <string>

namespace Quorix::HttpClient {

struct ResponseData {
    int32_t statusCode = 0;
    std::wstring reasonPhrase;
    // The whole Content-Type value as received; empty when there is none.
    std::wstring contentType;
    std::wstring body;
};

// The parser of a typed request's result: a specialisation with
//   static T Parse(const std::string& operation, const ResponseData& response);
template <class T> struct ResponseParser;

// Sends one request, which a stop of the scheduler cancels (ExchangeStop.h).
// Failures while the request is built and handed over throw
// LocalException(operation, cause) at once; the task completes with any
// answer, whatever its status, and fails with the library's http_exception
// when the exchange fails, passes a limit of the transport or is cancelled.
pplx::task<ResponseData> InvokeRequestTask(const web::uri& baseUri, const AuthMechanism& auth,
                                           const HttpClientFactory& factory, const web::uri& uri,
                                           const web::json::value& body, const std::string& operation,
                                           const std::wstring& method);

// The parts of the RemoteException for an error answer: the service's error
// document when the content type is exactly "application/json", else the
// status, reason phrase and body. Never throws.
RemoteErrorInfo MakeRemoteException(const ResponseData& response);
// Reads "message", "developerMessage" and "status" (all required); throws
// web::json::json_exception otherwise.
RemoteErrorInfo ParseRemoteError(const web::json::value& document);

namespace detail {
// Throws RemoteException for every status outside 200 to 299: a redirection
// or an informational answer is never taken for a result.
void ThrowUnlessSuccess(const std::string& operation, const ResponseData& response);
}  // namespace detail

template <class T>
std::future<T> InvokeRequest(const web::uri& baseUri, const AuthMechanism& auth, HttpClientFactory& factory,
                             const std::wstring& method, const web::uri& uri, const web::json::value& body,
                             const std::string& operation)
{
    pplx::task<T> typed = InvokeRequestTask(baseUri, auth, factory, uri, body, operation, method)
                              .then([operation](ResponseData response) {
                                  detail::ThrowUnlessSuccess(operation, response);
                                  return ResponseParser<T>::Parse(operation, response);
                              });
    return std::async(std::launch::deferred, [typed, operation]() mutable {
        try {
            return typed.get();
        } catch (const web::http::http_exception& error) {
            throw LocalException(operation, error.what(), "");
        }
    });
}

}  // namespace Quorix::HttpClient
