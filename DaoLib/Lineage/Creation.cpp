// The factory's creation pairs of lineage, joins and column relationships.

#include "DaoLib/Lineage/BasicColumnInfo.h"
#include "DaoLib/Lineage/CollectAutoAddJoins.h"
#include "DaoLib/Lineage/ColumnRelationshipTable.h"
#include "DaoLib/Lineage/DataVaultRelationshipJoin.h"
#include "DaoLib/Lineage/FindDeprecatedObjectUsageJoin.h"
#include "DaoLib/Lineage/GetDerivedKeyAndColumn.h"
#include "DaoLib/Lineage/GetExternalTableSources.h"
#include "DaoLib/Lineage/GetTableSources.h"
#include "DaoLib/Lineage/JoinColTable.h"
#include "DaoLib/Lineage/JoinTabTable.h"
#include "DaoLib/Lineage/SourceMappingListJoin.h"
#include "DaoLib/Lineage/SourceMappingParentJoin.h"
#include "DaoLib/Lineage/SourceMappingWithParentColJoin.h"
#include "DaoLib/Lineage/StageColumnRelationshipJoins.h"
#include "DaoLib/Lineage/TemplateAndScriptUsageJoins.h"
#include "DaoLib/MetadataDaoFactory.h"

namespace Quorix::Dao {

// Each pair ties a class name to its interface and says which class is to be created. Plain names
// one class for every database. PerDatabase takes four, told apart by position alone: SQL Server,
// Db2, Teradata, Oracle, as the names in the GetDerivedKeyAndColumn pair show. A class put in the
// wrong slot would send its SQL dialect to another database. Refused fills the slots of databases
// that have no class, so JoinColTable and JoinTabTable exist for Teradata only. A new
// database-specific class must therefore keep this order and fill all four slots.
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ColumnRelationshipTable, IColumnRelationshipTable,
                     Plain<ColumnRelationshipTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, AllStageColumnRelationshipsJoin, IAllStageColumnRelationshipsJoin,
                     Plain<AllStageColumnRelationshipsJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ColumnRelationshipStageColJoin, IColumnRelationshipStageColJoin,
                     Plain<ColumnRelationshipStageColJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, StageColColumnRelationshipJoin, IStageColColumnRelationshipJoin,
                     Plain<StageColColumnRelationshipJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, DataVaultRelationshipJoin, IDataVaultRelationshipJoin,
                     Plain<DataVaultRelationshipJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, GetTableSources, IGetTableSources, Plain<GetTableSources>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, GetDerivedKeyAndColumn, IGetDerivedKeyAndColumn,
                     PerDatabase<GetDerivedKeyAndColumnSqlServer, GetDerivedKeyAndColumnDb2,
                                 GetDerivedKeyAndColumnTeradata, GetDerivedKeyAndColumnOracle>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, CollectAutoAddJoins, ICollectAutoAddJoins, Plain<CollectAutoAddJoins>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, GetExternalTableSources, IGetExternalTableSources,
                     Plain<GetExternalTableSources>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, BasicColumnInfo, IBasicColumnInfo, Plain<BasicColumnInfo>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, JoinColTable, IJoinColTable,
                     PerDatabase<Refused, Refused, JoinColTable, Refused>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, JoinTabTable, IJoinTabTable,
                     PerDatabase<Refused, Refused, JoinTabTable, Refused>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, IsTemplateLockedForEditJoin, IIsTemplateLockedForEditJoin,
                     Plain<IsTemplateLockedForEditJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ListScriptsContainingObjectJoin, IListScriptsContainingObjectJoin,
                     Plain<ListScriptsContainingObjectJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, GetScriptLineContainingObjectJoin, IGetScriptLineContainingObjectJoin,
                     Plain<GetScriptLineContainingObjectJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, FindDeprecatedObjectUsageJoin, IFindDeprecatedObjectUsageJoin,
                     PerDatabase<FindDeprecatedObjectUsageJoinSqlServer, FindDeprecatedObjectUsageJoinDb2,
                                 FindDeprecatedObjectUsageJoinTeradata, FindDeprecatedObjectUsageJoinOracle>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, SourceMappingParentJoin, ISourceMappingParentJoin,
                     Plain<SourceMappingParentJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, SourceMappingListJoin, ISourceMappingListJoin, Plain<SourceMappingListJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, SourceMappingWithParentColJoin, ISourceMappingWithParentColJoin,
                     Plain<SourceMappingWithParentColJoin>)

}  // namespace Quorix::Dao
