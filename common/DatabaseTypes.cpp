/*
 * Answers questions about a database type code by comparing it with the DatabaseType constants:
 * its display name, what it supports and which group it belongs to. Code 0 becomes the
 * repository's type only through ResolveMetaDatabaseType, which reads the current metadata
 * settings. The last two group tests resolve 0 this way first; the other tests take the code as
 * given.
 */
#include "common/DatabaseTypes.h"

#include "common/MetaConnectionSettings.h"
#include "common/StaticTables.h"

std::string DatabaseTypeName(int32_t databaseType)
{
    switch (databaseType) {
    case DatabaseType::Local: return "(local)";
    case DatabaseType::Other: return "Other";
    case DatabaseType::SqlServer: return "SQL Server";
    case DatabaseType::Db2: return "DB2";
    case DatabaseType::Teradata: return "Teradata";
    case DatabaseType::Oracle: return "Oracle";
    case DatabaseType::Netezza: return "Netezza";
    case DatabaseType::Greenplum: return "Greenplum";
    case DatabaseType::Hive: return "Hive";
    case DatabaseType::Multidimensional: return "Multidimensional";
    case DatabaseType::ParAccel: return "ParAccel";
    case DatabaseType::ParallelDataWarehouse: return "PDW";
    case DatabaseType::Tabular: return "Tabular";
    case DatabaseType::Custom: return std::string(CustomDatabaseTypeWord) + "*";
    default: return "Unknown";
    }
}

int32_t ResolveMetaDatabaseType(int32_t databaseType)
{
    // The settings are fetched anew for each 0, so the answer follows the latest published
    // settings.
    return databaseType == DatabaseType::Local ? GetMetaSettings()->MetaDatabaseType : databaseType;
}

bool IsCustomDatabaseType(int32_t databaseType)
{
    return databaseType == DatabaseType::Custom;
}

bool DatabaseTypeSupportsIndexes(int32_t databaseType)
{
    // The types without indexes are listed, so 0 and unknown codes count as supporting them.
    return databaseType != DatabaseType::Netezza && databaseType != DatabaseType::Multidimensional &&
        databaseType != DatabaseType::Tabular;
}

bool DatabaseTypeSupportsStatistics(int32_t databaseType)
{
    // Here the supporting types are listed, so 0 and unknown codes give false. Netezza is true
    // here but false for indexes.
    switch (databaseType) {
    case DatabaseType::SqlServer:
    case DatabaseType::Db2:
    case DatabaseType::Teradata:
    case DatabaseType::Oracle:
    case DatabaseType::Netezza:
    case DatabaseType::Greenplum:
    case DatabaseType::ParAccel: return true;
    default: return false;
    }
}

bool IsHiveDatabaseType(int32_t databaseType)
{
    return databaseType == DatabaseType::Hive;
}

bool IsGreenplumOrParAccel(int32_t databaseType)
{
    return databaseType == DatabaseType::Greenplum || databaseType == DatabaseType::ParAccel;
}

bool IsSqlServerDb2OrOracle(int32_t databaseType)
{
    const int32_t type = ResolveMetaDatabaseType(databaseType);
    return type == DatabaseType::SqlServer || type == DatabaseType::Db2 || type == DatabaseType::Oracle;
}

bool IsOracleNetezzaGreenplumOrParAccel(int32_t databaseType)
{
    const int32_t type = ResolveMetaDatabaseType(databaseType);
    // IsGreenplumOrParAccel does not resolve 0 itself, so it must be given the resolved type.
    return type == DatabaseType::Oracle || type == DatabaseType::Netezza || IsGreenplumOrParAccel(type);
}
