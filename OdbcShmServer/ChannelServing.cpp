/*
 * Creates a detached thread for each thread channel requested over the management channel, then
 * serves ODBC requests on that thread. The management loop blocks while the new thread opens its
 * channel, and a promise carries back the thread id or an error code. All partner threads share
 * one request server, held by reference, so it must outlive them.
 */
#include "OdbcShmServer/ChannelServing.h"

#include <unistd.h>

#include <cerrno>
#include <future>
#include <optional>
#include <thread>

#include "OdbcBridgeCommonLib/BridgeMessages.h"
#include "OdbcBridgeCommonLib/Frame.h"

namespace Quorix {

namespace {

constexpr std::chrono::milliseconds kIdleCheck {500};

std::string AsciiName(const std::u16string& name)
{
    std::string ascii;
    for (char16_t c : name) {
        // An embedded NUL is refused as well as non-ASCII, so the narrowing cast below keeps every
        // character: 0x7F passes, 0x80 throws.
        if (c == 0 || c > 0x7F)
            throw ChannelError("Refusing to open a channel of unexpected name: ", EINVAL);
        ascii.push_back(static_cast<char>(c));
    }
    return ascii;
}

void ServeThreadChannel(ChannelMemory channel, BridgeRequestServer& requests)
{
    try {
        for (;;) {
            const bool requested = channel.WaitRequest(kIdleCheck);
            // Checked after timed-out waits too, so a thread whose client has gone ends instead of
            // polling forever.
            if (channel.ClientClosed())
                return;
            if (!requested)
                continue;
            const BridgeRequestServer::FollowUp followUp = requests.Serve(channel.Data(), channel.Capacity());
            // The reply goes out before the follow-up runs, so the client does not wait for the
            // batch fetched ahead. The next request on this channel is taken up only when the
            // follow-up returns.
            channel.PostResponse();
            // While the client reads the reply, this thread works ahead.
            if (followUp)
                followUp();
        }
    } catch (const std::exception&) {
        // The channel's semaphore failed; the client's wait ends with the server.
    }
}

// Starts the partner thread of one thread channel; its reply is the thread's
// system id, or the error code when the channel could not be opened.
CreateServerThreadReply StartPartnerThread(const std::string& channelName, BridgeRequestServer& requests)
{
    std::promise<CreateServerThreadReply> started;
    std::future<CreateServerThreadReply> result = started.get_future();
    // The name is copied because the thread outlives this call; the promise is moved in, which is
    // why the lambda is mutable.
    std::thread([channelName, &requests, started = std::move(started)]() mutable {
        std::optional<ChannelMemory> channel;
        try {
            channel.emplace(ChannelMemory::Open(channelName, kThreadChannelSize));
        } catch (const ChannelError& e) {
            started.set_value({1, static_cast<std::uint32_t>(e.code())});
            return;
        } catch (const std::exception&) {
            started.set_value({1, static_cast<std::uint32_t>(EIO)});
            return;
        }
        // Must come before serving starts: the management thread is blocked on the future until
        // this value is set.
        started.set_value({0, static_cast<std::uint32_t>(gettid())});
        ServeThreadChannel(std::move(*channel), requests);
    }).detach();
    return result.get();
}

}  // namespace

void AnswerManagementRequest(ChannelMemory& management, BridgeRequestServer& requests)
{
    try {
        ReceivedFrame frame = ReadFrame(management.Data(), management.Capacity());
        if (frame.word != static_cast<std::uint32_t>(ManagementRequestCode::CreateServerThread))
            throw std::runtime_error("Unknown management request " + std::to_string(frame.word));
        const auto request = ReadMessage<CreateServerThreadRequest>(frame.body);
        CreateServerThreadReply reply {};
        try {
            reply = StartPartnerThread(AsciiName(request.channelName), requests);
        } catch (const ChannelError& e) {
            // A refused name or a failed open is still an ordinary reply, with status 1 and the
            // error code; other exceptions reach the outer handler and are answered with their
            // text.
            reply = {1, static_cast<std::uint32_t>(e.code())};
        }
        // The reply overwrites the request in the same buffer, so it is begun only once the
        // request has been used.
        ReplyWriter out(management.Data(), management.Capacity());
        WriteMessage(out.View(), reply);
        out.Finish();
    } catch (const std::exception& e) {
        WriteServerExceptionReply(management.Data(), management.Capacity(), e.what());
    }
}

void ServeManagementChannel(ChannelMemory& management, BridgeRequestServer& requests)
{
    for (;;) {
        if (!management.WaitRequest(kIdleCheck))
            continue;
        AnswerManagementRequest(management, requests);
        management.PostResponse();
    }
}

}  // namespace Quorix
