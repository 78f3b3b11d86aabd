#include "scheduler/mainthread/RepositorySystem.h"

#include <initializer_list>

#include "common/SqlQuoting.h"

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
    const std::string arguments = "Qx_Job_Wait('WIN'," + QuoteSqlLiteral(schedulerName);
    if (system.sqlServer)
        return "{call " + arguments + ",?,?,?,?,?,?)}";
    if (system.teradata)
        return "call " + metadataDatabase + "." + arguments + ",?,?,?,?,?,?)";
    if (system.db2)
        return "{call " + metadataDatabase + "." + arguments + ",?,?,?,?,?,?)}";
    return "{? = call " + arguments + ",?,?,?,?,?)}";
}
