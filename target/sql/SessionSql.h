#pragma once
// Statements of the target connection pool, by database type: the probe of
// an idle session, the Oracle session's name, and the current database of a
// parallel data warehouse session.

#include <cstdint>
#include <optional>
#include <string>

namespace Quorix::TargetAccess {

// The probe of an idle session; none for the types probed with a catalogue
// call instead.
std::optional<std::string> ProbeStatement(int32_t databaseType);

// Names an Oracle session after the repository user. The package's
// set_identifier is a procedure: called as a function, with a return value,
// Oracle refuses the call.
std::string SessionIdentifierCall(const std::string& user);

inline constexpr const char* currentDatabaseQuery = "SELECT DB_NAME()";

// Switches a parallel data warehouse session to the database.
std::string UseDatabaseStatement(const std::string& database);

}  // namespace Quorix::TargetAccess
