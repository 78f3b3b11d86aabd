#pragma once
// Statements of the target connection pool, by database type: the probe of
// an idle session and the current database of a parallel data warehouse
// session.

#include <cstdint>
#include <optional>
#include <string>

namespace Quorix::TargetAccess {

// The probe of an idle session; none for the types probed with a catalogue
// call instead.
std::optional<std::string> ProbeStatement(int32_t databaseType);

inline constexpr const char* currentDatabaseQuery = "SELECT DB_NAME()";

// Switches a parallel data warehouse session to the database.
std::string UseDatabaseStatement(const std::string& database);

}  // namespace Quorix::TargetAccess
