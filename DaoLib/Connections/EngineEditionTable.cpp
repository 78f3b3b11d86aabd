/*
 * Asks SQL Server for three server properties in one SELECT without FROM, in the order of the
 * row's columns.
 */
#include "DaoLib/Connections/EngineEditionTable.h"

namespace Quorix::Dao {

RowSet<EngineEditionTableRow> EngineEditionTableSqlServer::Get()
{
    return SelectRows<EngineEditionTableRow>(
        Sql() << L"SELECT " << L"CONVERT(CHAR(128), SERVERPROPERTY('ProductVersion')), "
              << L"SERVERPROPERTY('EngineEdition'), " << L"CONVERT(CHAR(128), SERVERPROPERTY('Edition'))");
}

}  // namespace Quorix::Dao
