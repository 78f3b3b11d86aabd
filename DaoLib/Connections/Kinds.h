#pragma once
// The table kinds of the connection, naming-wizard, database-type,
// documentation and application tables: the factory declares a creation
// pair for each (Creation.cpp defines them).

#define QX_DAO_KINDS_Connections(KIND)                                                                                 \
    KIND(AppTable, IAppTable)                                                                                          \
    KIND(DbcConnectTable, IDbcConnectTable)                                                                            \
    KIND(DbcDefaultTemplateTable, IDbcDefaultTemplateTable)                                                            \
    KIND(DatabaseTypeAttributesTable, IDatabaseTypeAttributesTable)                                                    \
    KIND(MetaWizardTypeTable, IMetaWizardTypeTable)                                                                    \
    KIND(MetaWizardSetTable, IMetaWizardSetTable)                                                                      \
    KIND(MetaWizardNameTable, IMetaWizardNameTable)                                                                    \
    KIND(DataTypeMappingByConnectionJoin, IDataTypeMappingByConnectionJoin)                                            \
    KIND(MetaDocTable, IMetaDocTable)                                                                                  \
    KIND(EngineEditionTable, IEngineEditionTable)                                                                      \
    KIND(LandingTableConnectionInfoJoin, ILandingTableConnectionInfoJoin)
