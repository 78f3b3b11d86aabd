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
    void Dispatch(BridgeRequestCode code, BufferView& request, std::uint8_t* buffer, std::uint32_t capacity);
    void Fetch(std::int32_t statementId, BufferView& reply);
    void ExecDirect(BridgeRequestCode code, BufferView& request, std::uint8_t* buffer, std::uint32_t capacity);

    void* Handle(std::int32_t id, ServerHandleKind kind) const { return handles_.Find(id, kind); }
    std::shared_ptr<ServerStatement> Statement(std::int32_t id);
    void ForgetStatement(std::int32_t id);

    IQxOdbcBackEnd* backEnd_;
    std::string unavailableMessage_;
    ServerHandles handles_;
    std::mutex statementsMutex_;
    std::unordered_map<std::int32_t, std::shared_ptr<ServerStatement>> statements_;
};

}  // namespace Quorix
