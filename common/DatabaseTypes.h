#pragma once
// Database type codes of the repository's connections, their names and the
// capabilities the rest of the system asks about. Where noted, 0 stands for
// the metadata repository's own type (MetaDatabaseType).

#include <cstdint>
#include <string>

// The codes are what the repository and the ini files store, so their values
// never change. The repository itself is one of SqlServer, Db2, Teradata and
// Oracle; its connections may be of any. Unscoped, so that a code compares
// with and passes as the int32_t the records carry.
namespace DatabaseType {
enum Code : std::int32_t {
    Local = 0,
    Other = 1,
    SqlServer = 2,
    Db2 = 3,
    Teradata = 4,
    Oracle = 5,
    Netezza = 6,
    Greenplum = 7,
    Hive = 8,
    Multidimensional = 9,
    ParAccel = 10,
    ParallelDataWarehouse = 11,
    Tabular = 12,
    Custom = 13,
};
}  // namespace DatabaseType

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
