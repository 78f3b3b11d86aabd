// The factory's creation pairs of the object tables.

#include "DaoLib/MetadataDaoFactory.h"
#include "DaoLib/Objects/ObjCheckoutTable.h"
#include "DaoLib/Objects/ObjColumnsTable.h"
#include "DaoLib/Objects/ObjGenSpecTable.h"
#include "DaoLib/Objects/ObjGroupTable.h"
#include "DaoLib/Objects/ObjIndexColTable.h"
#include "DaoLib/Objects/ObjObjectTable.h"
#include "DaoLib/Objects/ObjProMapTable.h"
#include "DaoLib/Objects/ObjProjectTable.h"
#include "DaoLib/Objects/ObjSourceMappingTemLinkTable.h"
#include "DaoLib/Objects/ObjTableTable.h"
#include "DaoLib/Objects/ObjTableTemLinkTable.h"
#include "DaoLib/Objects/ObjTypeTable.h"
#include "DaoLib/Objects/ObjVersionsTable.h"
#include "DaoLib/Objects/ProGroMapTable.h"

namespace Quorix::Dao {

// Each entry defines both creation operations of its kind, and the pooled one refills the caller's
// record before the class is chosen. The choice stands last because the macro takes it as variable
// arguments, so the commas between its classes do no harm. Its classes are told apart by position:
// PerDatabase takes SQL Server, DB2, Teradata, Oracle, whereas TeradataOrPlain takes the plain
// class first. ObjTableTemLinkTable and ObjSourceMappingTemLinkTable share the interface
// IObjTemLinkTable, so the returned type does not show which table a caller holds; only the
// operation's name does.
QX_DAO_CREATION_PAIR(
    MetadataDaoFactory, ObjObjectTable, IObjObjectTable,
    PerDatabase<ObjObjectTableSqlServer, ObjObjectTableDb2, ObjObjectTableTeradata, ObjObjectTableOracle>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ObjTypeTable, IObjTypeTable, Plain<ObjTypeTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ObjProMapTable, IObjProMapTable, Plain<ObjProMapTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ProGroMapTable, IProGroMapTable, Plain<ProGroMapTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ObjCheckoutTable, IObjCheckoutTable, Plain<ObjCheckoutTable>)
QX_DAO_CREATION_PAIR(
    MetadataDaoFactory, ObjColumnsTable, IObjColumnsTable,
    PerDatabase<ObjColumnsTableSqlServer, ObjColumnsTableDb2, ObjColumnsTableTeradata, ObjColumnsTableOracle>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ObjTableTable, IObjTableTable, Plain<ObjTableTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ObjTableTemLinkTable, IObjTemLinkTable, Plain<ObjTableTemLinkTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ObjSourceMappingTemLinkTable, IObjTemLinkTable,
                     Plain<ObjSourceMappingTemLinkTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ObjGenSpecTable, IObjGenSpecTable,
                     TeradataOrPlain<ObjGenSpecTable, ObjGenSpecTableTeradata>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ObjGroupTable, IObjGroupTable,
                     PerDatabase<ObjGroupTableSqlServer, ObjGroupTableDb2, ObjGroupTableTeradata, ObjGroupTableOracle>)
QX_DAO_CREATION_PAIR(
    MetadataDaoFactory, ObjProjectTable, IObjProjectTable,
    PerDatabase<ObjProjectTableSqlServer, ObjProjectTableDb2, ObjProjectTableTeradata, ObjProjectTableOracle>)
QX_DAO_CREATION_PAIR(
    MetadataDaoFactory, ObjVersionsTable, IObjVersionsTable,
    PerDatabase<ObjVersionsTableSqlServer, ObjVersionsTableDb2, ObjVersionsTableTeradata, ObjVersionsTableOracle>)
QX_DAO_CREATION_PAIR(
    MetadataDaoFactory, ObjIndexColTable, IObjIndexColTable,
    PerDatabase<ObjIndexColTableSqlServer, ObjIndexColTableDb2, ObjIndexColTableTeradata, ObjIndexColTableOracle>)

}  // namespace Quorix::Dao
