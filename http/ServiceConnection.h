#pragma once
// The connection to a service that the service operator runs: the operator
// program is started on the first request, told which service to run and
// how to reach the repository, and answers with the service's base URI and
// a bearer token. It runs while its standard input stays open; one that has
// ended is started again before the next request. Repository credentials
// never appear on its command line: each option that needs one carries an
// environment marker, and the values travel in ZIV_META_* variables of the
// child's own environment.

#include "common/TextConversion.h"
#include "http/BearerTokenAuthMechanism.h"
#include "http/InvokeRequest.h"
#include "http/ServiceProcess.h"

#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <vector>

namespace Quorix {

// How a started service reaches the metadata repository.
struct MetadataParameters {
    std::wstring dsn;
    std::wstring user;
    std::wstring password;
    std::wstring schema;
    std::wstring database;
    int32_t databaseType = 0;
    std::wstring qxUser;
    // 0 for a 32-bit data source, 1 for a 64-bit one.
    int32_t dsnArchitecture = 0;
};

class ServiceConnection {
public:
    ServiceConnection(MetadataParameters metadata, std::wstring serviceName, int32_t logLevel,
                      OutputCallback outputHandler);
    ServiceConnection(ServiceConnection&&) noexcept = default;
    ServiceConnection& operator=(ServiceConnection&&) noexcept = default;

    // Afterwards processHandle holds a running operator with the service's
    // base URI (message) and token; throws when a start fails, leaving the
    // handle as it was.
    void EnsureServiceOperatorRunning();

    // One request to the service, with its bearer token, after making sure
    // the operator runs.
    template <class T>
    std::future<T> InvokeRequest(HttpClient::HttpClientFactory& factory, const std::wstring& method,
                                 const web::uri& uri, const web::json::value& body, const std::string& operation)
    {
        EnsureServiceOperatorRunning();
        const HttpClient::BearerTokenAuthMechanism auth(processHandle.token);
        const web::uri baseUri(ToUtf8(processHandle.message));
        return HttpClient::InvokeRequest<T>(baseUri, auth, factory, method, uri, body, operation);
    }

    MetadataParameters metadata;
    std::wstring serviceName;
    int32_t logLevel;
    OutputCallback outputHandler;
    // Last, so that it goes first: the child is stopped before the handler.
    ServiceProcessHandle processHandle;
};

struct ServiceOperatorCommand {
    // The program and its arguments, one word each.
    std::vector<std::wstring> arguments;
    std::map<std::wstring, std::wstring> environment;
};

// The repository options, in their fixed order, and all seven ZIV_META_*
// variables. Throws std::out_of_range "Invalid architecture enum" for an
// architecture other than 0 or 1.
ServiceOperatorCommand BuildServiceOperatorArguments(const ServiceConnection& connection, int32_t logLevel);
// The program, the options above, then "--service" and the service name.
ServiceOperatorCommand BuildServiceOperatorCommand(const std::wstring& program, const ServiceConnection& connection,
                                                   int32_t logLevel, const std::wstring& serviceName);
// The service operator program in the running program's own folder.
std::wstring ServiceOperatorProgram();

}  // namespace Quorix
