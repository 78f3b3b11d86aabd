// The factory's creation pairs of the connection, naming-wizard,
// database-type, documentation and application tables.

#include "DaoLib/Connections/AppTable.h"
#include "DaoLib/Connections/DataTypeMappingByConnectionJoin.h"
#include "DaoLib/Connections/DatabaseTypeAttributesTable.h"
#include "DaoLib/Connections/DbcConnectTable.h"
#include "DaoLib/Connections/DbcDefaultTemplateTable.h"
#include "DaoLib/Connections/EngineEditionTable.h"
#include "DaoLib/Connections/LandingTableConnectionInfoJoin.h"
#include "DaoLib/Connections/MetaDocTable.h"
#include "DaoLib/Connections/MetaWizardNameTable.h"
#include "DaoLib/Connections/MetaWizardSetTable.h"
#include "DaoLib/Connections/MetaWizardTypeTable.h"
#include "DaoLib/MetadataDaoFactory.h"

namespace Quorix::Dao {

// Ties each table interface to the class or classes that implement it for MetadataDaoFactory.
// Plain names one class that serves whichever repository database is in use; PerDatabase names one
// per database in the order SQL Server, DB2, Teradata, Oracle. That order has to be kept, or a
// repository would be given a class whose key handling and time expression belong to another
// database. The application table and the three naming-wizard tables come in four variants.
// EngineEditionTable has a class for SQL Server alone, with Refused in the other three places. A
// further table needs its header included and a pair of its own.
QX_DAO_CREATION_PAIR(MetadataDaoFactory, AppTable, IAppTable,
                     PerDatabase<AppTableSqlServer, AppTableDb2, AppTableTeradata, AppTableOracle>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, DbcConnectTable, IDbcConnectTable, Plain<DbcConnectTable>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, DbcDefaultTemplateTable, IDbcDefaultTemplateTable,
                     Plain<DbcDefaultTemplateTable>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, DatabaseTypeAttributesTable, IDatabaseTypeAttributesTable,
                     Plain<DatabaseTypeAttributesTable>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, MetaWizardTypeTable, IMetaWizardTypeTable,
                     PerDatabase<MetaWizardTypeTableSqlServer, MetaWizardTypeTableDb2, MetaWizardTypeTableTeradata,
                                 MetaWizardTypeTableOracle>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, MetaWizardSetTable, IMetaWizardSetTable,
                     PerDatabase<MetaWizardSetTableSqlServer, MetaWizardSetTableDb2, MetaWizardSetTableTeradata,
                                 MetaWizardSetTableOracle>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, MetaWizardNameTable, IMetaWizardNameTable,
                     PerDatabase<MetaWizardNameTableSqlServer, MetaWizardNameTableDb2, MetaWizardNameTableTeradata,
                                 MetaWizardNameTableOracle>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, DataTypeMappingByConnectionJoin, IDataTypeMappingByConnectionJoin,
                     Plain<DataTypeMappingByConnectionJoin>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, MetaDocTable, IMetaDocTable, Plain<MetaDocTable>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, EngineEditionTable, IEngineEditionTable,
                     PerDatabase<EngineEditionTableSqlServer, Refused, Refused, Refused>)

QX_DAO_CREATION_PAIR(MetadataDaoFactory, LandingTableConnectionInfoJoin, ILandingTableConnectionInfoJoin,
                     Plain<LandingTableConnectionInfoJoin>)

}  // namespace Quorix::Dao
