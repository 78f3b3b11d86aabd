#pragma once
// The table kinds of users and logins, table joins, typed table attributes,
// disabled load-type mappings, targets, application objects, views,
// catalogue columns and attribute documents: the factory declares a
// creation pair for each (Creation.cpp defines them).

#define QX_DAO_KINDS_UsersAndTargets(KIND)                                                                             \
    KIND(UserAdmTable, IUserAdmTable)                                                                                  \
    KIND(UserLoginTable, IUserLoginTable)                                                                              \
    KIND(TableJoinsTable, ITableJoinsTable)                                                                            \
    KIND(TableAttributesTable, ITableAttributesTable)                                                                  \
    KIND(TableAttributesVTable, ITableAttributesVTable)                                                                \
    KIND(DisabledLoadTypeMappingsTable, IDisabledLoadTypeMappingsTable)                                                \
    KIND(DbcTargetTable, IDbcTargetTable)                                                                              \
    KIND(ApplicationObjectTable, IApplicationObjectTable)                                                              \
    KIND(ViewTabTable, IViewTabTable)                                                                                  \
    KIND(ViewReplTable, IViewReplTable)                                                                                \
    KIND(MetaTabCols, IMetaTabCols)                                                                                    \
    KIND(ObjectAttributesTable, IObjectAttributesTable)                                                                \
    KIND(ObjectAttributesVTable, IObjectAttributesVTable)                                                              \
    KIND(ColumnAttributesTable, IColumnAttributesTable)
