#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "OdbcBridgeCommonLib/BufferView.h"
#include "OdbcBridgeCommonLib/QxOdbcTypes.h"
#include "OdbcClientLib/IQxOdbcBackEnd.h"
#include "OdbcShmServer/ServerBindings.h"
#include "OdbcShmServer/ServerHandles.h"

namespace Quorix {

// What the request handlers work with: the back end, the table of the
// driver's handles and what the server keeps of each statement.
struct ServerState {
    ServerState(IQxOdbcBackEnd* backEnd, std::int32_t firstHandleId) : backEnd(backEnd), handles(firstHandleId) { }

    void* Handle(std::int32_t id, ServerHandleKind kind) const { return handles.Find(id, kind); }
    std::shared_ptr<ServerStatement> Statement(std::int32_t id);
    void AddStatement(std::int32_t id, std::shared_ptr<ServerStatement> statement);
    void ForgetStatement(std::int32_t id);

    IQxOdbcBackEnd* backEnd;
    ServerHandles handles;

private:
    std::mutex statementsMutex_;
    std::unordered_map<std::int32_t, std::shared_ptr<ServerStatement>> statements_;
};

// Serves bridge requests: reads one request frame from a channel's buffer,
// makes the ODBC call it names through the back end, and writes the reply
// frame over the request. Bad input never escapes: an unknown handle is
// answered with SQL_INVALID_HANDLE, anything else that fails with a
// status-1 reply carrying the failure's text.
//
// One object serves all channels of the server; any number of threads may
// call Serve at once, each with its own channel.
class BridgeRequestServer {
public:
    // Without a back end (it could not be made) every request is answered
    // with the status-1 reply `unavailableMessage`.
    BridgeRequestServer(IQxOdbcBackEnd* backEnd, std::string unavailableMessage, std::int32_t firstHandleId);

    void Serve(std::uint8_t* buffer, std::uint32_t capacity);

private:
    // Hands the request to the handler of its code (one for each code of the
    // ODBC function list).
    void Dispatch(BridgeRequestCode code, BufferView& request, std::uint8_t* buffer, std::uint32_t capacity);

    std::string unavailableMessage_;
    ServerState state_;
};

}  // namespace Quorix
