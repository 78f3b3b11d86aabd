#pragma once
// The exceptions of every HTTP service call. Their text is the operation
// that failed (a short lower-case phrase such as "get drop DDL"), ": " and
// the cause; callers catch the base Exception.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Quorix::HttpClient {

// What a RemoteException is made of, in UTF-8.
struct RemoteErrorInfo {
    int32_t status = 0;
    std::string message;
    std::string developerMessage;
};

struct Exception : std::runtime_error {
    Exception(const std::string& operation, const std::string& message);
};

// A failure on this side: the request could not be built or sent, the
// exchange failed, or the answer could not be read.
struct LocalException : Exception {
    LocalException(const std::string& operation, const std::string& message, const std::string& responseBody);
    // The body of the answer that could not be read; empty when the failure
    // did not concern an answer.
    std::string responseBody;
};

// An error answered by the service.
struct RemoteException : Exception {
    RemoteException(const std::string& operation, const RemoteErrorInfo& info);
    int32_t status;
    std::string message;
    std::string developerMessage;
};

}  // namespace Quorix::HttpClient
