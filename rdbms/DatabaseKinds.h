#pragma once
// Recognising the kind of database behind a connection from the texts its
// driver reports.

#include <cstdint>
#include <string_view>
#include <vector>

namespace Quorix::Rdbms {

// dbmsText is "DBMS name DBMS version", driverText "driver name driver
// version". Case-sensitive; each kind at most once, in the order Oracle, DB2,
// SQL Server, Teradata.
std::vector<std::int32_t> DetectDatabaseKinds(std::wstring_view dbmsText, std::wstring_view driverText);

}  // namespace Quorix::Rdbms
