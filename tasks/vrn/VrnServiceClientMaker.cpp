/*
 * Connects the repository's VRN calls to the HTTP client. The installed maker builds one client
 * object for each address it is asked for; that object forwards each request, blocks until the
 * reply is there and turns client errors into CallError. Installation has to come before the first
 * VRN call that needs a client.
 */
#include "tasks/vrn/VrnServiceClientMaker.h"

#include "http/VrnServiceClient.h"

#include <memory>

namespace Quorix::VRN {
namespace {

// The request is started inside the try as well, so an exception thrown while sending is
// translated just like one that get() rethrows from the future.
template <class Send> auto Wait(Send send)
{
    try {
        return send().get();
    } catch (const HttpClient::Exception& error) {
        throw CallError(error.what());
    }
}

// Waits for each reply at once; a failure of the HTTP client becomes the
// repository's CallError with the same text.
class HttpServiceClient : public IServiceClient {
public:
    explicit HttpServiceClient(const ServiceAddress& address) : client_(address) { }

    void SetSharedSecret(int32_t secretId, const std::string& secret) override
    {
        // The argument order turns round here: the interface takes the id first, SharedSecret the
        // secret first.
        client_.SetSharedSecret(HttpClient::SharedSecret(secret, secretId));
    }
    DDLResponse GetCommentDdl(int32_t objectId) override
    {
        // Capturing by reference is sound because Wait has finished with the lambda before the
        // method returns.
        return Wait([&] { return client_.GetCommentDdl(objectId); });
    }
    DDLResponse GetCreateDdl(int32_t objectId, bool tokens, bool columnsOnly) override
    {
        return Wait([&] { return client_.GetCreateDdl(objectId, tokens, columnsOnly); });
    }
    DDLResponse GetDropDdl(int32_t objectId) override
    {
        return Wait([&] { return client_.GetDropDdl(objectId); });
    }
    DDLResponse GetTruncateDdl(int32_t objectId) override
    {
        return Wait([&] { return client_.GetTruncateDdl(objectId); });
    }
    Response InvokeJob(int32_t objectId, int32_t actionType, int32_t sequenceId, int32_t taskId) override
    {
        return Wait([&] { return client_.InvokeJob(objectId, actionType, sequenceId, taskId); });
    }
    Response GetJobStatus(int64_t runId) override
    {
        return Wait([&] { return client_.GetJobStatus(runId); });
    }

private:
    ServiceClient client_;
};

}  // namespace

void InstallServiceClientMaker()
{
    SetServiceClientMaker([](const ServiceAddress& address) { return std::make_unique<HttpServiceClient>(address); });
}

}  // namespace Quorix::VRN
