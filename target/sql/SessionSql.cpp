/*
 * Chooses the small SELECT that shows whether a pooled session still answers, and builds the USE
 * that moves a session to another database.
 */
#include "target/sql/SessionSql.h"

#include "target/sql/TargetNames.h"

namespace Quorix::TargetAccess {

std::optional<std::string> ProbeStatement(int32_t databaseType)
{
    switch (databaseType) {
    case 2:  // SQL Server
    case 4:  // Teradata
    case 6:  // Netezza
    case 7: return "SELECT 1;";  // Greenplum
    case 3: return "SELECT 1 FROM sysibm.sysdummy1;";  // DB2
    case 5: return "SELECT 1 FROM DUAL";  // Oracle
    default: return std::nullopt;
    }
}

std::string UseDatabaseStatement(const std::string& database)
{
    // A closing bracket in the name is doubled: a]b gives USE [a]]b].
    return "USE " + BracketIdentifier(database);
}

}  // namespace Quorix::TargetAccess
