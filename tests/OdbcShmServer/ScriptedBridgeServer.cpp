/*
 * Plays the bridge server inside the test process, answering requests over shared memory channels
 * from a script the test controls. StartServer builds a ScriptedServer whose management thread
 * serves the named channel and, for each accepted request there, opens another channel with a
 * serving thread of its own. Those threads record what arrives in the shared BridgeScript and copy
 * back the frame its answer function returns. One flag per server ends its serving loops and is
 * also what the client's wait handle reads.
 */
#include "tests/OdbcShmServer/ScriptedBridgeServer.h"

#include <unistd.h>

#include <cstring>
#include <thread>

#include "OdbcBridgeCommonLib/BridgeMessages.h"
#include "OdbcBridgeCommonLib/ChannelMemory.h"
#include "OdbcBridgeCommonLib/Frame.h"

namespace Quorix::BridgeTest {

namespace {

using namespace std::chrono_literals;

// Shares ownership of the flag, so a client may keep the handle after the server is destroyed. The
// fixed value turns up in the client's "Send canceled by handle 4242" diagnostic.
class EndedFlag : public IShmWaitHandle {
public:
    explicit EndedFlag(std::shared_ptr<std::atomic<bool>> ended) : ended_(std::move(ended)) { }
    bool HasEnded() const override { return ended_->load(); }
    std::uint64_t Value() const override { return 4242; }

private:
    std::shared_ptr<std::atomic<bool>> ended_;
};

// Serves one channel until the client closes it or the server "ends".
template <typename Answer> void ServeChannel(ChannelMemory& channel, const std::atomic<bool>& ended, Answer&& answer)
{
    while (!ended) {
        // The short timeout lets the loop see the ended flag when no request comes.
        if (!channel.WaitRequest(10ms))
            continue;
        // A wake-up can mean a closed channel, and the server may have ended during the wait. In
        // both cases no answer is posted.
        if (channel.ClientClosed() || ended)
            return;
        answer(channel);
        channel.PostResponse();
    }
}

class ScriptedServer : public IShmServer {
public:
    ScriptedServer(std::shared_ptr<BridgeScript> script, const std::string& managementName)
        : script_(std::move(script)), ended_(std::make_shared<std::atomic<bool>>(false))
    {
        // A replacement server overwrites this with its own flag, so the test ends whichever
        // server started last.
        script_->currentServerEnded = ended_;
        auto management = std::make_shared<ChannelMemory>(ChannelMemory::Open(managementName, kManagementChannelSize));
        management_ = std::thread([this, management] { ServeManagement(*management); });
    }
    ~ScriptedServer() override
    {
        *ended_ = true;
        // The management thread goes first: once it is joined nothing can add to threads_, and the
        // loop below sees them all. The flag must already be set, or the joins would wait for the
        // client to close its channels.
        management_.join();
        for (auto& thread : threads_)
            thread.join();
    }
    std::vector<ShmWaitHandle> GetWaitHandles() const override { return {std::make_shared<EndedFlag>(ended_)}; }

private:
    void ServeManagement(ChannelMemory& management)
    {
        ServeChannel(management, *ended_, [&](ChannelMemory& channel) {
            ReceivedFrame frame = ReadFrame(channel.Data(), channel.Capacity());
            const auto request = ReadMessage<CreateServerThreadRequest>(frame.body);
            CreateServerThreadReply reply {0, static_cast<std::uint32_t>(gettid())};
            {
                std::lock_guard lock(script_->mutex);
                ++script_->threadRequests;
                if (script_->createThreadError != 0)
                    reply = {1, script_->createThreadError};
            }
            if (reply.index == 0) {
                const std::string name(request.channelName.begin(), request.channelName.end());
                auto thread = std::make_shared<ChannelMemory>(ChannelMemory::Open(name, kThreadChannelSize));
                threads_.emplace_back([this, thread] { ServeThread(*thread); });
            }
            // The reply goes into the memory the request came in, so the channel name has to be
            // used before this point.
            ReplyWriter out(channel.Data(), channel.Capacity());
            WriteMessage(out.View(), reply);
        });
    }

    void ServeThread(ChannelMemory& channel)
    {
        ServeChannel(channel, *ended_, [&](ChannelMemory& c) {
            ReceivedFrame frame = ReadFrame(c.Data(), c.Capacity());
            RecordedRequest request {frame.word,
                                     Bytes(frame.body.Cursor(), frame.body.Cursor() + frame.body.Remaining())};
            {
                std::lock_guard lock(script_->mutex);
                script_->requests.push_back(request);
            }
            // Called without the lock, so an answer that sleeps does not keep other channels from
            // recording their requests.
            const Bytes reply = script_->answer(request);
            // Copied unchecked, which lets a test send malformed frames. What exceeds the
            // channel's capacity is dropped.
            std::memcpy(c.Data(), reply.data(), std::min<std::size_t>(reply.size(), c.Capacity()));
        });
    }

    std::shared_ptr<BridgeScript> script_;
    std::shared_ptr<std::atomic<bool>> ended_;
    std::thread management_;
    std::vector<std::thread> threads_;  // only the management thread adds to it
};

}  // namespace

Bytes Reply(const Bytes& payload)
{
    Bytes frame;
    // The length counts the status word but not itself: a payload of 6 bytes gives 10.
    Append32(frame, static_cast<std::uint32_t>(payload.size() + 4));
    Append32(frame, 0);
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

void Append16(Bytes& to, std::int16_t value)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    to.insert(to.end(), p, p + 2);
}

void Append32(Bytes& to, std::uint32_t value)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    to.insert(to.end(), p, p + 4);
}

void Append64(Bytes& to, std::int64_t value)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    to.insert(to.end(), p, p + 8);
}

std::vector<RecordedRequest> BridgeScript::Requests()
{
    // Returns a copy, so the caller can walk it while serving threads append.
    std::lock_guard lock(mutex);
    return requests;
}

std::unique_ptr<IShmServer> ScriptedServerFactory::StartServer(std::int32_t,
                                                               const std::u16string& managementChannelName)
{
    {
        // Counted before the channel is opened, so a start that throws there counts too.
        std::lock_guard lock(script_->mutex);
        ++script_->serversStarted;
    }
    return std::make_unique<ScriptedServer>(script_,
                                            std::string(managementChannelName.begin(), managementChannelName.end()));
}

}  // namespace Quorix::BridgeTest
