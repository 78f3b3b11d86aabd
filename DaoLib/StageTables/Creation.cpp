// The factory's creation pairs of the stage tables and columns.

#include "DaoLib/MetadataDaoFactory.h"
#include "DaoLib/StageTables/StageColNames.h"
#include "DaoLib/StageTables/StageColSourceTables.h"
#include "DaoLib/StageTables/StageColTable.h"
#include "DaoLib/StageTables/StageTabKeys.h"
#include "DaoLib/StageTables/StageTabTable.h"
#include "DaoLib/StageTables/TableSpaceTable.h"

namespace Quorix::Dao {

// Ties each stage table interface to the class or classes that implement it. Stage columns and
// stage tables name four classes, one per database; the other four kinds run the same code
// everywhere and use Plain. A kind added to QX_DAO_KINDS_StageTables needs its pair here too, or
// its declared creation functions have no definition.
QX_DAO_CREATION_PAIR(MetadataDaoFactory, StageColTable, IStageColTable,
                     PerDatabase<StageColTableSqlServer, StageColTableDb2, StageColTableTeradata, StageColTableOracle>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, StageColNames, IStageColNames, Plain<StageColNames>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, StageTabTable, IStageTabTable,
                     PerDatabase<StageTabTableSqlServer, StageTabTableDb2, StageTabTableTeradata, StageTabTableOracle>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, StageTabKeys, IStageTabKeys, Plain<StageTabKeys>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, StageColSourceTables, IStageColSourceTables, Plain<StageColSourceTables>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, TableSpaceTable, ITableSpaceTable, Plain<TableSpaceTable>)

}  // namespace Quorix::Dao
