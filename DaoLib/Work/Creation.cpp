// The factory's creation pairs of the scheduler's work tables.

#include "DaoLib/MetadataDaoFactory.h"
#include "DaoLib/Work/WrkDependencyTable.h"
#include "DaoLib/Work/WrkJobCtrlTable.h"
#include "DaoLib/Work/WrkJobDependencyTable.h"
#include "DaoLib/Work/WrkJobRunTable.h"
#include "DaoLib/Work/WrkJobThreadTable.h"
#include "DaoLib/Work/WrkLogTables.h"
#include "DaoLib/Work/WrkMonJobTable.h"
#include "DaoLib/Work/WrkTaskCtrlTable.h"
#include "DaoLib/Work/WrkTaskScrLineTable.h"

namespace Quorix::Dao {

// Each pair here answers to a kind listed in Work/Kinds.h with the same table and interface names,
// so a new kind needs an entry in both. Plain ignores the repository type and builds its class for
// any value. PerDatabase goes by position, in the order SQL Server, DB2, Teradata, Oracle: on
// Teradata it takes the third class. Swapped classes would still compile, since they share one
// interface, and would send one database's SQL to another. For a type outside these four,
// PerDatabase throws before any table is built.
QX_DAO_CREATION_PAIR(MetadataDaoFactory, WrkAuditLogTable, IWrkAuditLogTable, Plain<WrkAuditLogTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, WrkDependencyTable, IWrkDependencyTable, Plain<WrkDependencyTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, WrkJobDependencyTable, IWrkJobDependencyTable,
                     PerDatabase<WrkJobDependencyTableSqlServer, WrkJobDependencyTableDb2,
                                 WrkJobDependencyTableTeradata, WrkJobDependencyTableOracle>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, WrkErrorLogTable, IWrkErrorLogTable, Plain<WrkErrorLogTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, WrkJobCtrlTable, IWrkJobCtrlTable, Plain<WrkJobCtrlTable>)
QX_DAO_CREATION_PAIR(
    MetadataDaoFactory, WrkTaskCtrlTable, IWrkTaskCtrlTable,
    PerDatabase<WrkTaskCtrlTableSqlServer, WrkTaskCtrlTableDb2, WrkTaskCtrlTableTeradata, WrkTaskCtrlTableOracle>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, WrkMonJobTable, IWrkMonJobTable, Plain<WrkMonJobTable>)
QX_DAO_CREATION_PAIR(
    MetadataDaoFactory, WrkJobThreadTable, IWrkJobThreadTable,
    PerDatabase<WrkJobThreadTableSqlServer, WrkJobThreadTableDb2, WrkJobThreadTableTeradata, WrkJobThreadTableOracle>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, WrkJobRunTable, IWrkJobRunTable, Plain<WrkJobRunTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, WrkTaskScrLineTable, IWrkTaskScrLineTable, Plain<WrkTaskScrLineTable>)

}  // namespace Quorix::Dao
