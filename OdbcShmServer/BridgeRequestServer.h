#pragma once

#include <cstdint>
#include <functional>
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

    // A statement's handle is given only once no batch is being fetched
    // ahead on it.
    void* Handle(std::int32_t id, ServerHandleKind kind);
    void* HandleByCode(std::int32_t id, std::int16_t kindCode);
    // A statement's handle for a request that ends or replaces its cursor,
    // or changes the columns its rows are read into: the rows fetched ahead
    // are dropped with it, as they cannot take the new shape.
    void* CursorHandle(std::int32_t id);
    // Waits for the batches being fetched ahead on a connection's statements.
    void SettleStatementsOf(std::int32_t connectionId);
    std::shared_ptr<ServerStatement> Statement(std::int32_t id);
    void AddStatement(std::int32_t id, std::shared_ptr<ServerStatement> statement);
    void ForgetStatement(std::int32_t id);

    IQxOdbcBackEnd* backEnd;
    ServerHandles handles;

private:
    std::shared_ptr<ServerStatement> KnownStatement(std::int32_t id);
    void SettleRowsAhead(std::int32_t id, bool drop);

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
//
// A fetch whose batch filled the channel leaves work to do once its reply
// is out: fetching the next batch while the client reads this one.
class BridgeRequestServer {
public:
    using FollowUp = std::function<void()>;

    // Without a back end (it could not be made) every request is answered
    // with the status-1 reply `unavailableMessage`.
    BridgeRequestServer(IQxOdbcBackEnd* backEnd, std::string unavailableMessage, std::int32_t firstHandleId);

    // Answers the request in the buffer; the follow-up, when there is one,
    // is run by the caller after it has handed the reply over.
    FollowUp Serve(std::uint8_t* buffer, std::uint32_t capacity);

private:
    // Hands the request to the handler of its code (one for each code of the
    // ODBC function list).
    void Dispatch(BridgeRequestCode code, BufferView& request, std::uint8_t* buffer, std::uint32_t capacity,
                  FollowUp& followUp);

    std::string unavailableMessage_;
    ServerState state_;
};

}  // namespace Quorix
