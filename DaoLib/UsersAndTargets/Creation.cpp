// The factory's creation pairs of users and logins, table joins, typed table
// attributes, disabled load-type mappings, targets, application objects,
// views, catalogue columns and attribute documents.

#include "DaoLib/MetadataDaoFactory.h"
#include "DaoLib/UsersAndTargets/ApplicationObjectTable.h"
#include "DaoLib/UsersAndTargets/ColumnAttributesTable.h"
#include "DaoLib/UsersAndTargets/DbcTargetTable.h"
#include "DaoLib/UsersAndTargets/DisabledLoadTypeMappingsTable.h"
#include "DaoLib/UsersAndTargets/MetaTabCols.h"
#include "DaoLib/UsersAndTargets/ObjectAttributesTable.h"
#include "DaoLib/UsersAndTargets/ObjectAttributesVTable.h"
#include "DaoLib/UsersAndTargets/TableAttributesTable.h"
#include "DaoLib/UsersAndTargets/TableAttributesVTable.h"
#include "DaoLib/UsersAndTargets/TableJoinsTable.h"
#include "DaoLib/UsersAndTargets/UserAdmTable.h"
#include "DaoLib/UsersAndTargets/UserLoginTable.h"
#include "DaoLib/UsersAndTargets/ViewReplTable.h"
#include "DaoLib/UsersAndTargets/ViewTabTable.h"

namespace Quorix::Dao {

// The arguments of PerDatabase go by position: SQL Server, Db2, Teradata, Oracle. Every list below
// keeps that order, and a new one must too, because a swapped pair would give a database the
// statements of another. Refused fills the place of a database that has no class, as Db2 has none
// for UserLoginTable; the place may not be left out, or the later classes would move up. Plain
// names one class that serves all databases. The three attribute tables TableAttributesTable,
// ObjectAttributesTable and ColumnAttributesTable use the record-statement form of the macro;
// their V counterparts use the ordinary one.
QX_DAO_CREATION_PAIR(MetadataDaoFactory, UserAdmTable, IUserAdmTable,
                     PerDatabase<UserAdmTableSqlServer, UserAdmTableDb2, UserAdmTableTeradata, UserAdmTableOracle>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, UserLoginTable, IUserLoginTable,
                     PerDatabase<UserLoginTableSqlServer, Refused, UserLoginTableTeradata, UserLoginTableOracle>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, TableJoinsTable, ITableJoinsTable, Plain<TableJoinsTable>)

QX_DAO_CREATION_PAIR_ON_RECORD_STATEMENT(MetadataDaoFactory, TableAttributesTable, ITableAttributesTable,
                                         Plain<TableAttributesTable>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, TableAttributesVTable, ITableAttributesVTable, Plain<TableAttributesVTable>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, DisabledLoadTypeMappingsTable, IDisabledLoadTypeMappingsTable,
                     PerDatabase<DisabledLoadTypeMappingsTableSqlServer, DisabledLoadTypeMappingsTableDb2,
                                 DisabledLoadTypeMappingsTableTeradata, DisabledLoadTypeMappingsTableOracle>)

QX_DAO_CREATION_PAIR(
    MetadataDaoFactory, DbcTargetTable, IDbcTargetTable,
    PerDatabase<DbcTargetTableSqlServer, DbcTargetTableDb2, DbcTargetTableTeradata, DbcTargetTableOracle>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, ApplicationObjectTable, IApplicationObjectTable,
                     PerDatabase<ApplicationObjectTableSqlServer, ApplicationObjectTableDb2,
                                 ApplicationObjectTableTeradata, ApplicationObjectTableOracle>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, ViewTabTable, IViewTabTable, Plain<ViewTabTable>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, ViewReplTable, IViewReplTable, Plain<ViewReplTable>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, MetaTabCols, IMetaTabCols,
                     PerDatabase<MetaTabColsSqlServer, MetaTabColsDb2, MetaTabColsTeradata, MetaTabColsOracle>)

QX_DAO_CREATION_PAIR_ON_RECORD_STATEMENT(MetadataDaoFactory, ObjectAttributesTable, IObjectAttributesTable,
                                         PerDatabase<ObjectAttributesTableSqlServer, ObjectAttributesTableDb2,
                                                     ObjectAttributesTableTeradata, ObjectAttributesTableOracle>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, ObjectAttributesVTable, IObjectAttributesVTable, Plain<ObjectAttributesVTable>)

QX_DAO_CREATION_PAIR_ON_RECORD_STATEMENT(MetadataDaoFactory, ColumnAttributesTable, IColumnAttributesTable,
                                         PerDatabase<ColumnAttributesTableSqlServer, ColumnAttributesTableDb2,
                                                     ColumnAttributesTableTeradata, ColumnAttributesTableOracle>)

}  // namespace Quorix::Dao
