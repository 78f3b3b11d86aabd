// The factory's creation pairs of the source mappings. The four accessors of
// the source-mapping tables are chosen as their own creators choose them.

#include "DaoLib/MetadataDaoFactory.h"
#include "DaoLib/SourceMapping/InsertImportedSourceMappingsJoin.h"
#include "DaoLib/SourceMapping/SourceMappingAttTable.h"
#include "DaoLib/SourceMapping/SourceMappingColTable.h"
#include "DaoLib/SourceMapping/SourceMappingEntityJoin.h"
#include "DaoLib/SourceMapping/SourceMappingParentColTable.h"
#include "DaoLib/SourceMapping/SourceMappingParentTabTable.h"
#include "DaoLib/SourceMapping/SourceMappingProceduresJoin.h"
#include "DaoLib/SourceMapping/SourceMappingSourceCol.h"
#include "DaoLib/SourceMapping/SourceMappingTabTable.h"
#include "DaoLib/SourceMapping/SourceMappingVTables.h"
#include "DaoLib/SourceMapping/SourceMappingXatTable.h"
#include "DaoLib/SourceMapping/TasksForObjectAndSourceMappingsJoin.h"

namespace Quorix::Dao {

// Each entry ties an interface to the rule that picks its implementation. Plain names a single
// class for whatever database the repository uses, so such a class must deal with dialect
// differences itself; InsertImportedSourceMappingsJoin, for one, does so by creating the four
// table accessors for its repository. PerDatabase is for a table with a class of its own for each
// database, listed as SQL Server, Db2, Teradata, Oracle; keep that order. The first four entries
// use choice types in place of a class list, so a change to how those tables are chosen belongs in
// the choice type, not here.
QX_DAO_CREATION_PAIR(MetadataDaoFactory, SourceMappingTabTable, ISourceMappingTabTable, SourceMappingTabTableChoice)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, SourceMappingColTable, ISourceMappingColTable, SourceMappingColTableChoice)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, SourceMappingAttTable, ISourceMappingAttTable, SourceMappingAttTableChoice)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, SourceMappingXatTable, ISourceMappingXatTable, SourceMappingXatTableChoice)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, TasksForObjectAndSourceMappingsJoin, ITasksForObjectAndSourceMappingsJoin,
                     Plain<TasksForObjectAndSourceMappingsJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, SourceMappingEntityJoin, ISourceMappingEntityJoin,
                     Plain<SourceMappingEntityJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, SourceMappingProceduresJoin, ISourceMappingProceduresJoin,
                     Plain<SourceMappingProceduresJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, InsertImportedSourceMappingsJoin, IInsertImportedSourceMappingsJoin,
                     Plain<InsertImportedSourceMappingsJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, SourceMappingTabVTable, ISourceMappingTabVTable, Plain<SourceMappingTabVTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, SourceMappingColVTable, ISourceMappingColVTable, Plain<SourceMappingColVTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, SourceMappingAttVTable, ISourceMappingAttVTable, Plain<SourceMappingAttVTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, SourceMappingXatVTable, ISourceMappingXatVTable, Plain<SourceMappingXatVTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, SourceMappingParentColTable, ISourceMappingParentColTable,
                     PerDatabase<SourceMappingParentColTableSqlServer, SourceMappingParentColTableDb2,
                                 SourceMappingParentColTableTeradata, SourceMappingParentColTableOracle>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, SourceMappingParentTabTable, ISourceMappingParentTabTable,
                     Plain<SourceMappingParentTabTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, SourceMappingSourceCol, ISourceMappingSourceCol, Plain<SourceMappingSourceCol>)

}  // namespace Quorix::Dao
