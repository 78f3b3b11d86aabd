#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "OdbcBridgeCommonLib/BufferView.h"
#include "OdbcBridgeCommonLib/ChannelMemory.h"
#include "OdbcClientLib/ShmServerProcess.h"

namespace Quorix {

// The client's end of one channel: it created the shared memory and sends
// one request at a time, waiting for the reply while watching the handles
// whose end means the server is gone.
class SharedMemoryBufferClient {
public:
    // The server answered with status 1.
    class ServerException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    // The wait ended because a watched handle (the server) ended.
    class SendCanceledException : public std::runtime_error {
    public:
        explicit SendCanceledException(std::uint64_t handle);
        std::uint64_t Handle() const { return handle_; }

    private:
        std::uint64_t handle_;
    };

    using RequestWriter = std::function<void(BufferView&)>;
    using ReplyHandler = std::function<void(BufferView&)>;

    // Creates the channel's shared memory under a new unguessable name.
    explicit SharedMemoryBufferClient(std::uint32_t capacity);
    // Marks the channel closed, so that the server thread serving it ends.
    ~SharedMemoryBufferClient();
    SharedMemoryBufferClient(const SharedMemoryBufferClient&) = delete;
    SharedMemoryBufferClient& operator=(const SharedMemoryBufferClient&) = delete;

    const std::string& Name() const { return memory_.Name(); }
    std::uint32_t Capacity() const { return memory_.Capacity(); }
    void SetWatchedHandles(std::vector<ShmWaitHandle> watched) { watched_ = std::move(watched); }

    // One exchange: writes the request frame (code, then the writer's
    // arguments), signals the server, waits for the reply and hands a
    // status-0 payload to the handler. Nothing is signalled when writing the
    // request fails.
    void Send(std::uint32_t code, const RequestWriter& writeRequest, const ReplyHandler& handleReply);

private:
    void WaitForReply();

    ChannelMemory memory_;
    std::vector<ShmWaitHandle> watched_;
};

}  // namespace Quorix
