#pragma once
// Database type codes of the repository's connections, their names and the
// capabilities the rest of the system asks about. Where noted, 0 stands for
// the metadata repository's own type (MetaDatabaseType).

#include <cstdint>
#include <string>

// "(local)", "Other", "SQL Server", ... "Custom*"; "Unknown" for other codes.
std::string DatabaseTypeName(int32_t databaseType);

// The database type, with 0 replaced by the repository's type.
int32_t ResolveMetaDatabaseType(int32_t databaseType);

bool IsCustomDatabaseType(int32_t databaseType);
bool DatabaseTypeSupportsIndexes(int32_t databaseType);
bool DatabaseTypeSupportsStatistics(int32_t databaseType);
bool IsHiveDatabaseType(int32_t databaseType);
bool IsGreenplumOrParAccel(int32_t databaseType);
// 0 stands for the repository's type in these two.
bool IsSqlServerDb2OrOracle(int32_t databaseType);
bool IsOracleNetezzaGreenplumOrParAccel(int32_t databaseType);
