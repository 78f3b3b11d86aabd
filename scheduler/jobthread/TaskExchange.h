#pragma once
// The texts of the task exchange with the repository procedure
// Qx_Job_Exec_411.

#include <string>

#include "tasks/JobThreadWorkArea.h"

// The exchange message as it goes into a call: cut to 255 bytes (never
// inside a UTF-8 sequence), then its quotes doubled, so that a cut never
// splits a doubled quote and a message sent twice is quoted once.
std::string SentExchangeMessage(const std::string& message);

// The call, with the exchange's values as quoted literals and ten output
// markers; the qualifier stands before the procedure name (DB2 only).
std::string BuildJobExecCall(const std::string& qualifier, const TaskExchangeState& exchange);
