#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Quorix {

// Something whose end means the other side of a channel is gone.
class IShmWaitHandle {
public:
    virtual ~IShmWaitHandle() = default;
    virtual bool HasEnded() const = 0;
    // A number that names it in messages (the server's process id).
    virtual std::uint64_t Value() const = 0;
};
using ShmWaitHandle = std::shared_ptr<const IShmWaitHandle>;

// A running bridge server.
class IShmServer {
public:
    virtual ~IShmServer() = default;
    // What ends when the server has ended; channels keep a reference, so it
    // stays valid while any channel still watches it.
    virtual std::vector<ShmWaitHandle> GetWaitHandles() const = 0;
};

class IShmServerFactory {
public:
    virtual ~IShmServerFactory() = default;
    virtual bool ServerExists(std::int32_t architecture) = 0;
    virtual std::unique_ptr<IShmServer> StartServer(std::int32_t architecture,
                                                    const std::u16string& managementChannelName) = 0;
};

// The server program beside the running program: QxOdbcShmServer64 for
// architecture 1, QxOdbcShmServer32 for every other value.
std::string ShmServerPath(std::int32_t architecture);

// A bridge server started as a child process. It ends with its client: the
// client holds the only write end of a lifetime pipe whose read end the
// server watches, so the server exits when the client exits for any reason;
// destroying the Process also kills the server and reaps it.
class Process : public IShmServer {
public:
    Process(std::int32_t architecture, const std::u16string& managementChannelName);
    ~Process() override;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    std::vector<ShmWaitHandle> GetWaitHandles() const override { return {watch_}; }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int lifetimeFd_ = -1;
    ShmWaitHandle watch_;
};

class ProcessFactory : public IShmServerFactory {
public:
    bool ServerExists(std::int32_t architecture) override;
    std::unique_ptr<IShmServer> StartServer(std::int32_t architecture,
                                            const std::u16string& managementChannelName) override;
};

}  // namespace Quorix
