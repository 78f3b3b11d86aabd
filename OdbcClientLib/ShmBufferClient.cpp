/*
 * Carries a request and its reply through one shared memory block that both directions reuse. Send
 * finishes the frame, posts it, waits in WaitForReply and then reads the reply from the same
 * bytes, so a reply handler has to take what it needs before the next Send.
 */
#include "OdbcClientLib/ShmBufferClient.h"

#include <chrono>

#include "OdbcBridgeCommonLib/Frame.h"

namespace Quorix {

namespace {

// How often a waiting client looks whether the server is still there.
constexpr std::chrono::milliseconds kLivenessCheck {20};

}  // namespace

SharedMemoryBufferClient::SendCanceledException::SendCanceledException(std::uint64_t handle)
    : std::runtime_error("Send canceled by handle " + std::to_string(handle)), handle_(handle)
{
}

SharedMemoryBufferClient::SharedMemoryBufferClient(std::uint32_t capacity)
    : memory_(ChannelMemory::Create(ChannelMemory::NewName(), capacity))
{
}

SharedMemoryBufferClient::~SharedMemoryBufferClient()
{
    memory_.MarkClientClosed();
}

void SharedMemoryBufferClient::Send(std::uint32_t code, const RequestWriter& writeRequest,
                                    const ReplyHandler& handleReply)
{
    {
        // The inner scope ends the writer before the request is posted, since from then on the
        // server may write to the block.
        FrameWriter frame(memory_.Data(), memory_.Capacity());
        frame.View().WriteUInt32(code);
        writeRequest(frame.View());
        frame.Finish();
    }
    memory_.PostRequest();
    WaitForReply();

    ReceivedFrame reply = ReadFrame(memory_.Data(), memory_.Capacity());
    switch (static_cast<ReplyStatus>(reply.word)) {
    case ReplyStatus::Success: handleReply(reply.body); return;
    case ReplyStatus::ServerException: throw ServerException(reply.body.ReadCountedBytes());
    }
    throw std::logic_error("Unexpected response type: " + std::to_string(static_cast<std::int32_t>(reply.word)));
}

void SharedMemoryBufferClient::WaitForReply()
{
    // The handles are looked at only after a wait without a reply. With no watched handles the
    // loop has no way out but a reply.
    while (!memory_.WaitResponse(kLivenessCheck)) {
        for (const ShmWaitHandle& handle : watched_) {
            if (handle->HasEnded())
                throw SendCanceledException(handle->Value());
        }
    }
}

}  // namespace Quorix
