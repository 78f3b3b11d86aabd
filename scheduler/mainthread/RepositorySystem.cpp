#include "scheduler/mainthread/RepositorySystem.h"

#include <initializer_list>

#include "repository/SchedulingProcedureCalls.h"

namespace {

bool ContainsAny(const std::string& text, std::initializer_list<const char*> fragments)
{
    for (const char* fragment : fragments) {
        if (text.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

RepositorySystem ClassifyDatabaseSystem(const std::string& text)
{
    RepositorySystem system;
    system.oracle = ContainsAny(text, {"Oracle"});
    system.teradata = ContainsAny(text, {"Teradata", "TERADATA", "teradata"});
    system.sqlServer = ContainsAny(text, {"Sql Server", "SQL SERVER", "SQL Server", "SQLS"});
    system.db2 = ContainsAny(text, {"DB2", "Db2", "db2", "IBM"});
    return system;
}

std::int32_t RepositoryTypeOf(const RepositorySystem& system)
{
    if (system.sqlServer)
        return DatabaseType::SqlServer;
    if (system.oracle)
        return DatabaseType::Oracle;
    if (system.db2)
        return DatabaseType::Db2;
    return DatabaseType::Teradata;
}

std::string BuildJobWaitCall(const RepositorySystem& system, const std::string& metadataDatabase,
                             const std::string& schedulerName)
{
    // An unrecognised system is called as Oracle is.
    const std::int32_t callForm = system.sqlServer ? DatabaseType::SqlServer
        : system.teradata                          ? DatabaseType::Teradata
        : system.db2                               ? DatabaseType::Db2
                                                   : DatabaseType::Oracle;
    return JobWaitCall(callForm, metadataDatabase, schedulerName);
}
