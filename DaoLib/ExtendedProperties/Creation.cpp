// The factory's creation pairs of the extended properties, the indexes and
// the hierarchies.

#include "DaoLib/ExtendedProperties/AllExtendedPropertyScopesJoin.h"
#include "DaoLib/ExtendedProperties/ExtPropDefScopeJoin.h"
#include "DaoLib/ExtendedProperties/ExtPropDefScopeTable.h"
#include "DaoLib/ExtendedProperties/ExtPropDefTable.h"
#include "DaoLib/ExtendedProperties/ExtPropScopeTable.h"
#include "DaoLib/ExtendedProperties/ExtPropValueJoin.h"
#include "DaoLib/ExtendedProperties/ExtPropValueTable.h"
#include "DaoLib/ExtendedProperties/HieHeaderTable.h"
#include "DaoLib/ExtendedProperties/HieLinkTable.h"
#include "DaoLib/ExtendedProperties/IndexColTable.h"
#include "DaoLib/ExtendedProperties/IndexColVTable.h"
#include "DaoLib/ExtendedProperties/IndexHeaderTable.h"
#include "DaoLib/ExtendedProperties/IndexHeaderVTable.h"
#include "DaoLib/ExtendedProperties/ListDefinedExtendedPropertiesJoin.h"
#include "DaoLib/ExtendedProperties/OrphanExtPropDefScopesJoin.h"
#include "DaoLib/MetadataDaoFactory.h"

namespace Quorix::Dao {

// The four PerDatabase arguments stand in the order SQL Server, DB2, Teradata, Oracle, the same as
// in the IndexHeaderTable pair below. The variants share one base class and one interface, so the
// position alone decides which INSERT a database gets: with two names swapped, a database would be
// sent another's way of making and reading back the key. This table needs four variants because
// its insert differs between the databases; the classes under Plain have one implementation. A new
// pair names the class, then its interface, then the choice of implementation, and needs the
// header of the class included above.
QX_DAO_CREATION_PAIR(
    MetadataDaoFactory, ExtPropDefTable, IExtPropDefTable,
    PerDatabase<ExtPropDefTableSqlServer, ExtPropDefTableDb2, ExtPropDefTableTeradata, ExtPropDefTableOracle>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ExtPropScopeTable, IExtPropScopeTable, Plain<ExtPropScopeTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ExtPropDefScopeTable, IExtPropDefScopeTable, Plain<ExtPropDefScopeTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ExtPropDefScopeJoin, IExtPropDefScopeJoin, Plain<ExtPropDefScopeJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ExtPropValueTable, IExtPropValueTable, Plain<ExtPropValueTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ExtPropValueJoin, IExtPropValueJoin, Plain<ExtPropValueJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, AllExtendedPropertyScopesJoin, IAllExtendedPropertyScopesJoin,
                     Plain<AllExtendedPropertyScopesJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, OrphanExtPropDefScopesJoin, IOrphanExtPropDefScopesJoin,
                     Plain<OrphanExtPropDefScopesJoin>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, ListDefinedExtendedPropertiesJoin, IListDefinedExtendedPropertiesJoin,
                     Plain<ListDefinedExtendedPropertiesJoin>)

QX_DAO_CREATION_PAIR(
    MetadataDaoFactory, IndexHeaderTable, IIndexHeaderTable,
    PerDatabase<IndexHeaderTableSqlServer, IndexHeaderTableDb2, IndexHeaderTableTeradata, IndexHeaderTableOracle>)
// These send the same text on each of the four databases and refuse any
// other.
QX_DAO_CREATION_PAIR(MetadataDaoFactory, IndexHeaderVTable, IIndexHeaderVTable,
                     PerDatabase<IndexHeaderVTable, IndexHeaderVTable, IndexHeaderVTable, IndexHeaderVTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, IndexColTable, IIndexColTable,
                     PerDatabase<IndexColTable, IndexColTable, IndexColTable, IndexColTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, IndexColVTable, IIndexColVTable,
                     PerDatabase<IndexColVTable, IndexColVTable, IndexColVTable, IndexColVTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, HieHeaderTable, IHieHeaderTable, Plain<HieHeaderTable>)
QX_DAO_CREATION_PAIR(MetadataDaoFactory, HieLinkTable, IHieLinkTable, Plain<HieLinkTable>)

}  // namespace Quorix::Dao
