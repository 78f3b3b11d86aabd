#pragma once

#include "OdbcBridgeCommonLib/ChannelMemory.h"
#include "OdbcShmServer/BridgeRequestServer.h"

namespace Quorix {

// Answers CreateServerThread requests on the management channel, one at a
// time, for as long as the process runs: each starts a partner thread that
// opens the named thread channel and serves its requests until the client
// lets the channel go.
[[noreturn]] void ServeManagementChannel(ChannelMemory& management, BridgeRequestServer& requests);

// Answers the management request that is in the channel's buffer.
void AnswerManagementRequest(ChannelMemory& management, BridgeRequestServer& requests);

}  // namespace Quorix
