#pragma once
// What a session says of how its plain string literals read a backslash.

#include "common/StatementDatabase.h"
#include "rdbms/SessionHandles.h"

namespace Quorix::Rdbms {

// The session's standard_conforming_strings (current_setting), read on a
// statement of its own: On or Off as the session answers; NotReported when
// the database knows no such setting or the answer cannot be read.
StandardStrings AskStandardStrings(const SessionConnection& connection);

}  // namespace Quorix::Rdbms
