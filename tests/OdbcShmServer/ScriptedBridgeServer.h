#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "OdbcClientLib/ShmServerProcess.h"

namespace Quorix::BridgeTest {

using Bytes = std::vector<std::uint8_t>;

// A status-0 reply frame with the payload.
Bytes Reply(const Bytes& payload);
// Little-endian pieces for building payloads.
void Append16(Bytes& to, std::int16_t value);
void Append32(Bytes& to, std::uint32_t value);
void Append64(Bytes& to, std::int64_t value);

struct RecordedRequest {
    std::uint32_t code;
    Bytes body;  // the request's arguments
};

// What a scripted server does; shared by the test and the factory the back
// end owns.
struct BridgeScript {
    // Answers a request with a whole reply frame (see Reply).
    std::function<Bytes(const RecordedRequest&)> answer;
    // Error code to answer CreateServerThread with (0: start the thread).
    std::uint32_t createThreadError = 0;

    std::mutex mutex;
    std::vector<RecordedRequest> requests;
    int serversStarted = 0;
    int threadRequests = 0;
    // Setting it ends the current server as far as the client can tell.
    std::shared_ptr<std::atomic<bool>> currentServerEnded;

    std::vector<RecordedRequest> Requests();
};

// Starts in-process stand-ins for the bridge server: they open the channels
// the client names and answer with the script.
class ScriptedServerFactory : public IShmServerFactory {
public:
    explicit ScriptedServerFactory(std::shared_ptr<BridgeScript> script) : script_(std::move(script)) { }
    bool ServerExists(std::int32_t) override { return true; }
    std::unique_ptr<IShmServer> StartServer(std::int32_t architecture,
                                            const std::u16string& managementChannelName) override;

private:
    std::shared_ptr<BridgeScript> script_;
};

}  // namespace Quorix::BridgeTest
