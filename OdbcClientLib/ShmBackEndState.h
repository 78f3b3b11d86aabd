#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "OdbcClientLib/ShmBufferClient.h"
#include "OdbcClientLib/ShmServerProcess.h"

namespace Quorix {

// The calling threads' channels of one bridge back end, by system thread id.
// A channel is shared: a thread that is inside an exchange keeps its channel
// alive even when a restart or the thread's end drops it from this table.
class ShmThreadChannels {
public:
    std::shared_ptr<SharedMemoryBufferClient> Find(pid_t thread);
    void Put(pid_t thread, std::shared_ptr<SharedMemoryBufferClient> channel);
    void Drop(pid_t thread);
    void Clear();

private:
    std::mutex mutex_;
    std::unordered_map<pid_t, std::shared_ptr<SharedMemoryBufferClient>> channels_;
};

// What one bridge back end shares between its calling threads: the server
// process, its management channel and the threads' channels. The server (and
// its management channel) is made on the first call that needs a thread
// channel, so that a back end never used leaves nothing behind, and made
// afresh when a management exchange finds the server ended.
class ShmBackEndState {
public:
    ShmBackEndState(std::int32_t architecture, std::unique_ptr<IShmServerFactory> factory);
    ~ShmBackEndState();
    ShmBackEndState(const ShmBackEndState&) = delete;
    ShmBackEndState& operator=(const ShmBackEndState&) = delete;

    std::int32_t Architecture() const { return architecture_; }
    std::uint32_t ThreadChannelSize() const { return kThreadChannelSize; }

    // The calling thread's channel, made on first use together with its
    // partner thread in the server.
    std::shared_ptr<SharedMemoryBufferClient> GetThreadChannel();
    // Lets the calling thread's channel go (after a cancelled exchange); its
    // next call gets a new one.
    void DropThreadChannel();

private:
    void RequestPartnerThread(pid_t thread, SharedMemoryBufferClient& channel);
    void StartServer();  // server mutex held
    void RestartServer();  // server mutex held

    const std::int32_t architecture_;
    const std::unique_ptr<IShmServerFactory> factory_;
    std::mutex serverMutex_;
    std::unique_ptr<SharedMemoryBufferClient> management_;
    std::unique_ptr<IShmServer> server_;
    const std::shared_ptr<ShmThreadChannels> channels_;
};

}  // namespace Quorix
