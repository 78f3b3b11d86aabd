// The factory's creation pairs of the extended properties.

#include "DaoLib/ExtendedProperties/AllExtendedPropertyScopesJoin.h"
#include "DaoLib/ExtendedProperties/ExtPropDefScopeJoin.h"
#include "DaoLib/ExtendedProperties/ExtPropDefScopeTable.h"
#include "DaoLib/ExtendedProperties/ExtPropDefTable.h"
#include "DaoLib/ExtendedProperties/ExtPropScopeTable.h"
#include "DaoLib/ExtendedProperties/ExtPropValueJoin.h"
#include "DaoLib/ExtendedProperties/ExtPropValueTable.h"
#include "DaoLib/ExtendedProperties/ListDefinedExtendedPropertiesJoin.h"
#include "DaoLib/ExtendedProperties/OrphanExtPropDefScopesJoin.h"
#include "DaoLib/MetadataDaoFactory.h"

namespace Quorix::Dao {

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

}  // namespace Quorix::Dao
