// The factory's creation pairs of procedures and the OLAP and cube tables.

#include "DaoLib/MetadataDaoFactory.h"
#include "DaoLib/Olap/CubeDbTable.h"
#include "DaoLib/Olap/CubeDimTable.h"
#include "DaoLib/Olap/CubeHieTable.h"
#include "DaoLib/Olap/CubeTabTable.h"
#include "DaoLib/Olap/OlapCubeActTable.h"
#include "DaoLib/Olap/OlapCubeDimTable.h"
#include "DaoLib/Olap/OlapDbTable.h"
#include "DaoLib/Olap/OlapDimAttTable.h"
#include "DaoLib/Olap/OlapDimHieTable.h"
#include "DaoLib/Olap/OlapMgpMeaTable.h"
#include "DaoLib/Olap/OlapMgpTable.h"
#include "DaoLib/Olap/ProHeaderTable.h"
#include "DaoLib/Olap/ProLineTable.h"

namespace Quorix::Dao {

// Each pair ties a table interface to the rule that picks its class. PerDatabase takes its classes
// by position, in the order SQL Server, DB2, Teradata, Oracle, so a new entry must keep that
// order. TeradataOrPlain names the general class first and the Teradata one second. Plain uses a
// single class for all databases and suits tables whose statements need no dialect variants; a
// table that gains such variants has to change its rule here as well. The commas inside the angle
// brackets split the rule into several macro arguments, so the macro has to accept a varying
// number of them.
QX_DAO_CREATION_PAIR(
    MetadataDaoFactory, ProHeaderTable, IProHeaderTable,
    PerDatabase<ProHeaderTableSqlServer, ProHeaderTableDb2, ProHeaderTableTeradata, ProHeaderTableOracle>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ProLineTable, IProLineTable,
                     TeradataOrPlain<ProLineTable, ProLineTableTeradata>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, OlapDbTable, IOlapDbTable,
                     PerDatabase<OlapDbTableSqlServer, OlapDbTableDb2, OlapDbTableTeradata, OlapDbTableOracle>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, CubeDbTable, ICubeDbTable,
                     PerDatabase<CubeDbTableSqlServer, CubeDbTableDb2, CubeDbTableTeradata, CubeDbTableOracle>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, OlapDimHieTable, IOlapDimHieTable, Plain<OlapDimHieTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, CubeHieTable, ICubeHieTable, Plain<CubeHieTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, CubeDimTable, ICubeDimTable, Plain<CubeDimTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, CubeTabTable, ICubeTabTable, Plain<CubeTabTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, OlapCubeDimTable, IOlapCubeDimTable, Plain<OlapCubeDimTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, OlapCubeActTable, IOlapCubeActTable, Plain<OlapCubeActTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, OlapDimAttTable, IOlapDimAttTable, Plain<OlapDimAttTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, OlapMgpTable, IOlapMgpTable, Plain<OlapMgpTable>)
QX_DAO_CREATION_PAIR(
    MetadataDaoFactory, OlapMgpMeaTable, IOlapMgpMeaTable,
    PerDatabase<OlapMgpMeaTableSqlServer, OlapMgpMeaTableDb2, OlapMgpMeaTableTeradata, OlapMgpMeaTableOracle>)

}  // namespace Quorix::Dao
