#include "common/DatabaseTypes.h"

#include "common/MetaConnectionSettings.h"
#include "common/StaticTables.h"

std::string DatabaseTypeName(int32_t databaseType)
{
    switch (databaseType) {
    case 0: return "(local)";
    case 1: return "Other";
    case 2: return "SQL Server";
    case 3: return "DB2";
    case 4: return "Teradata";
    case 5: return "Oracle";
    case 6: return "Netezza";
    case 7: return "Greenplum";
    case 8: return "Hive";
    case 9: return "Multidimensional";
    case 10: return "ParAccel";
    case 11: return "PDW";
    case 12: return "Tabular";
    case 13: return std::string(CustomDatabaseTypeWord) + "*";
    default: return "Unknown";
    }
}

int32_t ResolveMetaDatabaseType(int32_t databaseType)
{
    return databaseType == 0 ? GetMetaSettings()->MetaDatabaseType : databaseType;
}

bool IsCustomDatabaseType(int32_t databaseType)
{
    return databaseType == 13;
}

bool DatabaseTypeSupportsIndexes(int32_t databaseType)
{
    return databaseType != 6 && databaseType != 9 && databaseType != 12;
}

bool DatabaseTypeSupportsStatistics(int32_t databaseType)
{
    switch (databaseType) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 10: return true;
    default: return false;
    }
}

bool IsHiveDatabaseType(int32_t databaseType)
{
    return databaseType == 8;
}

bool IsGreenplumOrParAccel(int32_t databaseType)
{
    return databaseType == 7 || databaseType == 10;
}

bool IsSqlServerDb2OrOracle(int32_t databaseType)
{
    const int32_t type = ResolveMetaDatabaseType(databaseType);
    return type == 2 || type == 3 || type == 5;
}

bool IsOracleNetezzaGreenplumOrParAccel(int32_t databaseType)
{
    const int32_t type = ResolveMetaDatabaseType(databaseType);
    return type == 5 || type == 6 || IsGreenplumOrParAccel(type);
}
