#pragma once
// What a statement on a target says besides its return code: informational
// messages and diagnostic records, turned into lines of a task's result
// message, and the status number a result row may lead with.

#include <cstdint>
#include <string>
#include <string_view>

#include "rdbms/SessionError.h"

namespace Quorix::TargetAccess {

class TargetOperations;

// Adds one message of a statement to `added`: one of `reportedLength` 512
// or more with a note of its length in front; a shorter one that is a log
// line ("QxWrkAudit:" ...) is written as its row instead. Each added text
// is trimmed on the right and ends with CR LF.
void AddStatementMessage(TargetOperations& operations, std::string message, int32_t reportedLength, std::string& added);

// A driver that never stops answering SQLErrorA cannot hold the thread:
// reading stops after this many records.
inline constexpr int maxMessagesRead = 1000;

// The next message of the entry (SQLErrorA on its statement, else its
// connection, else its environment), in a 512-character buffer.
Rdbms::SessionError ReadNextMessage(TargetOperations& operations, int entry);

// The informational messages of the entry's latest statement (SQLErrorA
// while it answers a record), each added as above.
std::string ReadInformationalMessages(TargetOperations& operations, int entry);

// The message text of every diagnostic record of the entry's statement,
// from the last record to the first, each followed by CR LF. The error
// block's SQLSTATE, native error and message become those of the first
// record (the SQLSTATE empty without one).
std::string ReadDiagnosticRecords(TargetOperations& operations, int entry);

// The decimal integer at the start of a text: leading blanks and a sign
// allowed, reading stops at the first other character, no digits give 0;
// beyond the 32-bit range it is held at the range's end.
int32_t LeadingNumber(std::string_view text);

std::string Trim(std::string_view text);
bool IsBlank(std::string_view text);

}  // namespace Quorix::TargetAccess
