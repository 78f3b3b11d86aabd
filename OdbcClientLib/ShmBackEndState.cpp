/*
 * Hands a calling thread its own shared-memory channel to the bridge server and starts that server
 * when the first channel is needed. GetThreadChannel looks in the shared table; on a miss it
 * builds a channel, asks the server over the management channel for a partner thread, and then
 * stores the result. One mutex guards the table, another the server with its management exchange.
 * A thread-local hook holds weak references to the tables a thread used, so that the thread's end
 * drops its entries without keeping a table alive.
 */
#include "OdbcClientLib/ShmBackEndState.h"

#include <unistd.h>

#include <vector>

#include "OdbcBridgeCommonLib/BridgeMessages.h"

namespace Quorix {

namespace {

std::u16string Utf16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// Drops a thread's channels from every back end it used when the thread ends.
class ThreadExitHook {
public:
    void Watch(const std::shared_ptr<ShmThreadChannels>& channels)
    {
        // When neither pointer orders before the other, both share one control block. This works
        // for expired entries too, so a table is recorded once per thread.
        for (const auto& known : tables_)
            if (!known.owner_before(channels) && !channels.owner_before(known))
                return;
        tables_.push_back(channels);
    }
    ~ThreadExitHook()
    {
        const pid_t self = gettid();
        for (const auto& table : tables_)
            if (const auto live = table.lock())
                live->Drop(self);
    }

private:
    std::vector<std::weak_ptr<ShmThreadChannels>> tables_;
};

thread_local ThreadExitHook threadExitHook;

}  // namespace

std::shared_ptr<SharedMemoryBufferClient> ShmThreadChannels::Find(pid_t thread)
{
    std::lock_guard lock(mutex_);
    const auto found = channels_.find(thread);
    return found == channels_.end() ? nullptr : found->second;
}

void ShmThreadChannels::Put(pid_t thread, std::shared_ptr<SharedMemoryBufferClient> channel)
{
    std::lock_guard lock(mutex_);
    channels_[thread] = std::move(channel);
}

void ShmThreadChannels::Drop(pid_t thread)
{
    std::shared_ptr<SharedMemoryBufferClient> dropped;
    std::lock_guard lock(mutex_);
    const auto found = channels_.find(thread);
    if (found != channels_.end()) {
        dropped = std::move(found->second);  // released after the lock
        channels_.erase(found);
    }
}

void ShmThreadChannels::Clear()
{
    // Declared before the lock, so the channels are destroyed after the mutex is released.
    decltype(channels_) dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(channels_);
}

ShmBackEndState::ShmBackEndState(std::int32_t architecture, std::unique_ptr<IShmServerFactory> factory)
    : architecture_(architecture), factory_(std::move(factory)), channels_(std::make_shared<ShmThreadChannels>())
{
}

ShmBackEndState::~ShmBackEndState()
{
    // Channels nobody else holds are marked closed here while the server still runs; the process
    // is ended after that.
    channels_->Clear();
    server_.reset();
    management_.reset();
}

std::shared_ptr<SharedMemoryBufferClient> ShmBackEndState::GetThreadChannel()
{
    const pid_t self = gettid();
    if (auto channel = channels_->Find(self))
        return channel;
    auto channel = std::make_shared<SharedMemoryBufferClient>(kThreadChannelSize);
    // The channel is stored only after this succeeds, so a throw leaves no entry and the thread's
    // next call starts over.
    RequestPartnerThread(self, *channel);
    channels_->Put(self, channel);
    threadExitHook.Watch(channels_);
    return channel;
}

void ShmBackEndState::DropThreadChannel()
{
    channels_->Drop(gettid());
}

void ShmBackEndState::RequestPartnerThread(pid_t thread, SharedMemoryBufferClient& channel)
{
    // Held over the whole exchange, because the calling threads share one management channel and
    // it carries one request at a time.
    std::lock_guard lock(serverMutex_);
    if (!server_)
        StartServer();
    std::uint32_t index = 0;
    std::uint32_t value = 0;
    try {
        management_->Send(
            static_cast<std::uint32_t>(ManagementRequestCode::CreateServerThread),
            [&](BufferView& request) {
                WriteMessage(request,
                             CreateServerThreadRequest {static_cast<std::uint32_t>(thread), Utf16(channel.Name())});
            },
            [&](BufferView& reply) {
                // The reply is a variant: index 0 means the thread was made, index 1 means failure
                // with the next number as its error, and 2 or more is refused before that number
                // is read.
                index = reply.ReadUInt32();
                if (index > 1)
                    throw std::runtime_error("Invalid index " + std::to_string(index) + " for variant of size 2");
                value = reply.ReadUInt32();
            });
    } catch (const SharedMemoryBufferClient::SendCanceledException&) {
        // The new server is for later calls; this one still fails, and its channel has not been
        // stored.
        RestartServer();
        throw;
    }
    if (index == 1)
        throw std::runtime_error("Server failed to create thread: " + std::to_string(value));
    // The partner thread lives and dies with the server process.
    channel.SetWatchedHandles(server_->GetWaitHandles());
}

void ShmBackEndState::StartServer()
{
    // Each server gets a fresh management channel: the server removes the
    // channel's name once it holds it, and an ended server may have left the
    // old one in any state.
    management_ = std::make_unique<SharedMemoryBufferClient>(kManagementChannelSize);
    // If this throws, server_ stays null and the next request tries to start a server again.
    server_ = factory_->StartServer(architecture_, Utf16(management_->Name()));
    management_->SetWatchedHandles(server_->GetWaitHandles());
}

void ShmBackEndState::RestartServer()
{
    channels_->Clear();
    server_.reset();
    StartServer();
}

}  // namespace Quorix
