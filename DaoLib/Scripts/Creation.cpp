// The factory's creation pairs of the script tables.

#include "DaoLib/MetadataDaoFactory.h"
#include "DaoLib/Scripts/DssParameterTable.h"
#include "DaoLib/Scripts/ScrHeaderTable.h"
#include "DaoLib/Scripts/ScrLineTable.h"
#include "DaoLib/Scripts/ScriptLanguageTable.h"
#include "DaoLib/Scripts/ScriptLanguageUsageJoin.h"
#include "DaoLib/Scripts/ScriptProcRunnerTable.h"
#include "DaoLib/Scripts/TemHeaderTable.h"
#include "DaoLib/Scripts/TemLineTable.h"
#include "DaoLib/Scripts/UIConfigurationsTable.h"
#include "DaoLib/Scripts/ZivCliAuditLogTable.h"

namespace Quorix::Dao {

// Each entry gives the factory, the table, its interface and the choice of class. PerDatabase
// takes one class per database, in the order SQL Server, Db2, Teradata, Oracle throughout these
// entries; the arguments carry no labels, so a new entry has to keep that order. Plain names a
// single class, as for ScrLineTable, where no choice by database is made. The choice of class is
// independent of the macro used: the ON_RECORD_STATEMENT form appears with PerDatabase for
// ScriptLanguageTable and with Plain for ScriptLanguageUsageJoin. A class named in an entry needs
// its header among the includes above.
QX_DAO_CREATION_PAIR(
    MetadataDaoFactory, ScrHeaderTable, IScrHeaderTable,
    PerDatabase<ScrHeaderTableSqlServer, ScrHeaderTableDb2, ScrHeaderTableTeradata, ScrHeaderTableOracle>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, ScrLineTable, IScrLineTable, Plain<ScrLineTable>)

QX_DAO_CREATION_PAIR_ON_RECORD_STATEMENT(MetadataDaoFactory, ScriptLanguageTable, IScriptLanguageTable,
                                         PerDatabase<ScriptLanguageTableSqlServer, ScriptLanguageTableDb2,
                                                     ScriptLanguageTableTeradata, ScriptLanguageTableOracle>)

QX_DAO_CREATION_PAIR(
    MetadataDaoFactory, TemHeaderTable, ITemHeaderTable,
    PerDatabase<TemHeaderTableSqlServer, TemHeaderTableDb2, TemHeaderTableTeradata, TemHeaderTableOracle>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, TemLineTable, ITemLineTable, Plain<TemLineTable>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, DssParameterTable, IDssParameterTable, Plain<DssParameterTable>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, ZivCliAuditLogTable, IZivCliAuditLogTable,
                     PerDatabase<ZivCliAuditLogTableSqlServer, ZivCliAuditLogTableDb2, ZivCliAuditLogTableTeradata,
                                 ZivCliAuditLogTableOracle>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, ScriptProcRunnerTable, IScriptProcRunnerTable, Plain<ScriptProcRunnerTable>)

QX_DAO_CREATION_PAIR_ON_RECORD_STATEMENT(MetadataDaoFactory, ScriptLanguageUsageJoin, IScriptLanguageUsageJoin,
                                         Plain<ScriptLanguageUsageJoin>)

QX_DAO_CREATION_PAIR_ON_RECORD_STATEMENT(MetadataDaoFactory, UIConfigurationsTable, IUIConfigurationsTable,
                                         PerDatabase<UIConfigurationsTableSqlServer, UIConfigurationsTableDb2,
                                                     UIConfigurationsTableTeradata, UIConfigurationsTableOracle>)

}  // namespace Quorix::Dao
