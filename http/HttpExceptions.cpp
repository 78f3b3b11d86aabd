#include "http/HttpExceptions.h"

namespace Quorix::HttpClient {

Exception::Exception(const std::string& operation, const std::string& message)
    : std::runtime_error(operation + ": " + message)
{
}

LocalException::LocalException(const std::string& operation, const std::string& message,
                               const std::string& responseBody)
    : Exception(operation, message), responseBody(responseBody)
{
}

RemoteException::RemoteException(const std::string& operation, const RemoteErrorInfo& info)
    : Exception(operation, info.message), status(info.status), message(info.message),
      developerMessage(info.developerMessage)
{
}

}  // namespace Quorix::HttpClient
