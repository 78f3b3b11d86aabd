#pragma once
// What the repository access object uses of the VRN service, the REST
// service that makes the DDL of Hadoop-based targets and runs jobs on them.
// The HTTP client lives above this folder; it installs the maker at
// start-up.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class CQxlMetaCom;

// Where a connection's VRN service is, as its Hadoop attributes say; only
// the attributes present overwrite what the caller preset.
struct VrnConnectionSettings {
    std::string host;
    std::string port;
    std::string context;
    std::string sqoopBaseTargetDir;
};

namespace Quorix::VRN {

struct ServiceAddress {
    std::string host;
    int32_t port = 0;
    // The first path segment of every resource.
    std::string context;
};

struct DDLResponse {
    // UTF-8, in the order of the reply.
    std::vector<std::string> statements;
};

struct VrnJobMessage {
    std::string messageTimestamp;
    std::string messageText;
    std::string messageStatus;
};

// The reply to a job invocation or a job status request; the first letter
// of taskStatus is a job status letter.
struct Response {
    int64_t runId = 0;
    int32_t sequenceId = 0;
    int32_t taskId = 0;
    int32_t actionType = 0;
    int32_t objectId = 0;
    std::string taskStatus;
    std::vector<VrnJobMessage> messages;
};

// No client could be built (no host configured, the connection's settings
// or the shared secret unreadable).
struct LastErrorException {
    std::string message;
};

// A call of the service failed; the text names the operation, ": " and the
// cause.
struct CallError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A client for one service address. Each call waits for its answer and
// throws CallError when it fails.
class IServiceClient {
public:
    virtual ~IServiceClient() = default;
    virtual void SetSharedSecret(int32_t secretId, const std::string& secret) = 0;
    virtual DDLResponse GetCommentDdl(int32_t objectId) = 0;
    virtual DDLResponse GetCreateDdl(int32_t objectId, bool tokens, bool columnsOnly) = 0;
    virtual DDLResponse GetDropDdl(int32_t objectId) = 0;
    virtual DDLResponse GetTruncateDdl(int32_t objectId) = 0;
    virtual Response InvokeJob(int32_t objectId, int32_t actionType, int32_t sequenceId, int32_t taskId) = 0;
    virtual Response GetJobStatus(int64_t runId) = 0;
};

using ServiceClientMaker = std::function<std::unique_ptr<IServiceClient>(const ServiceAddress&)>;
void SetServiceClientMaker(ServiceClientMaker maker);
// Throws LastErrorException while no maker is installed.
std::unique_ptr<IServiceClient> MakeServiceClient(const ServiceAddress& address);

}  // namespace Quorix::VRN

// A client for the connection's VRN service: the address from its Hadoop
// attributes (port 8080 and context "vrn" unless they say otherwise) and,
// with authorization, the repository's shared secret. Throws
// Quorix::VRN::LastErrorException when the attributes cannot be read, name
// no host, or the secret cannot be read.
std::unique_ptr<Quorix::VRN::IServiceClient> MakeVrnServiceClient(CQxlMetaCom& meta, int32_t connectionKey,
                                                                  bool withAuthorization);

namespace Quorix::VRN {

}  // namespace Quorix::VRN
