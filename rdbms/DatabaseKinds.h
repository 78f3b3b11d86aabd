#pragma once
// Recognising the kind of database behind a connection from the texts its
// driver reports.

#include <cstdint>
#include <string_view>
#include <vector>

namespace Quorix::Rdbms {

// The system's database type codes.
enum DatabaseKind : std::int32_t {
    DatabaseKindSqlServer = 2,
    DatabaseKindDb2 = 3,
    DatabaseKindTeradata = 4,
    DatabaseKindOracle = 5,
};

// dbmsText is "DBMS name DBMS version", driverText "driver name driver
// version". Case-sensitive; each kind at most once, in the order Oracle, DB2,
// SQL Server, Teradata.
std::vector<std::int32_t> DetectDatabaseKinds(std::wstring_view dbmsText, std::wstring_view driverText);

}  // namespace Quorix::Rdbms
