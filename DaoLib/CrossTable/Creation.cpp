// The factory's creation pairs of cross-table lookups, load tables,
// catalogue columns, version numbers and the repository's settings tables.

#include "DaoLib/CrossTable/ColumnListJoins.h"
#include "DaoLib/CrossTable/LineageByNameJoins.h"
#include "DaoLib/CrossTable/LoadTabTable.h"
#include "DaoLib/CrossTable/LoadTableAndTargetJoins.h"
#include "DaoLib/CrossTable/MetaAdminTable.h"
#include "DaoLib/CrossTable/MetaDbFunctionsTable.h"
#include "DaoLib/CrossTable/MetaNamesTable.h"
#include "DaoLib/CrossTable/MetaTable.h"
#include "DaoLib/CrossTable/MetaTablesTable.h"
#include "DaoLib/CrossTable/ObjectProjectAndJobJoins.h"
#include "DaoLib/CrossTable/ScriptWithScriptLanguageJoin.h"
#include "DaoLib/CrossTable/SourceLookupJoins.h"
#include "DaoLib/CrossTable/SysColumnsTable.h"
#include "DaoLib/CrossTable/VersionSequenceTable.h"
#include "DaoLib/MetadataDaoFactory.h"

namespace Quorix::Dao {

// Each pair ties a table class to its interface and to the rule that picks the class to create.
// Plain names one class for every repository database. PerDatabase names four, in the order SQL
// Server, DB2, Teradata, Oracle; keep that order, since the position and not the class name tells
// which database a class serves. Here the catalogue columns, the version sequence and the database
// functions differ by database. The pairs must match the KIND list in Kinds.h, from which the
// factory declares them: a new table kind needs an entry there, a pair here and the include of its
// header above.
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ListLoadTablesLoadingFromDwJoin, IListLoadTablesLoadingFromDwJoin,
                     Plain<ListLoadTablesLoadingFromDwJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ListOlapCubeMeasuresWithNameJoin, IListOlapCubeMeasuresWithNameJoin,
                     Plain<ListOlapCubeMeasuresWithNameJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ListOlapDimAttribSourcesWithNameJoin, IListOlapDimAttribSourcesWithNameJoin,
                     Plain<ListOlapDimAttribSourcesWithNameJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, GetSourceColumnJoin, IGetSourceColumnJoin, Plain<GetSourceColumnJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, GetSourceTableJoin, IGetSourceTableJoin, Plain<GetSourceTableJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ArtificialKeyJoin, IArtificialKeyJoin, Plain<ArtificialKeyJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, GetColumnsJoin, IGetColumnsJoin, Plain<GetColumnsJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ListObjectsAndProjectsJoin, IListObjectsAndProjectsJoin,
                     Plain<ListObjectsAndProjectsJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ShortNameJoin, IShortNameJoin, Plain<ShortNameJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ListJobsContainingObjectNameJoin, IListJobsContainingObjectNameJoin,
                     Plain<ListJobsContainingObjectNameJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, TaskAndJobControlJoin, ITaskAndJobControlJoin, Plain<TaskAndJobControlJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ListLoadTablesWithAConnectionJoin, IListLoadTablesWithAConnectionJoin,
                     Plain<ListLoadTablesWithAConnectionJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, GetExternalTargetsJoin, IGetExternalTargetsJoin, Plain<GetExternalTargetsJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, GetConnectionDbTypeFromTargetKeyJoin, IGetConnectionDbTypeFromTargetKeyJoin,
                     Plain<GetConnectionDbTypeFromTargetKeyJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ScriptWithScriptLanguageJoin, IScriptWithScriptLanguageJoin,
                     Plain<ScriptWithScriptLanguageJoin>)
QX_DAO_CREATION_PAIR(
    MetadataDaoFactory, SysColumnsTable, ISysColumnsTable,
    PerDatabase<SysColumnsTableSqlServer, SysColumnsTableDb2, SysColumnsTableTeradata, SysColumnsTableOracle>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, VersionSequenceTable, IVersionSequenceTable,
                     PerDatabase<VersionSequenceTableSqlServer, VersionSequenceTableDb2, VersionSequenceTableTeradata,
                                 VersionSequenceTableOracle>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, LoadTabTable, ILoadTabTable, Plain<LoadTabTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, MetaAdminTable, IMetaAdminTable, Plain<MetaAdminTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, MetaNamesTable, IMetaNamesTable, Plain<MetaNamesTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, MetaTablesTable, IMetaTablesTable, Plain<MetaTablesTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, MetaTable, IMetaTable, Plain<MetaTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, MetaDbFunctionsTable, IMetaDbFunctionsTable,
                     PerDatabase<MetaDbFunctionsTableSqlServer, MetaDbFunctionsTableDb2, MetaDbFunctionsTableTeradata,
                                 MetaDbFunctionsTableOracle>)

}  // namespace Quorix::Dao
