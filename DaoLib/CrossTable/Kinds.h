#pragma once
// The table kinds of cross-table lookups, load tables, catalogue columns,
// version numbers and the repository's settings tables: the factory declares
// a creation pair for each (Creation.cpp defines them).

#define QX_DAO_KINDS_CrossTable(KIND)                                                                                  \
    KIND(ListLoadTablesLoadingFromDwJoin, IListLoadTablesLoadingFromDwJoin)                                            \
    KIND(ListOlapCubeMeasuresWithNameJoin, IListOlapCubeMeasuresWithNameJoin)                                          \
    KIND(ListOlapDimAttribSourcesWithNameJoin, IListOlapDimAttribSourcesWithNameJoin)                                  \
    KIND(GetSourceColumnJoin, IGetSourceColumnJoin)                                                                    \
    KIND(GetSourceTableJoin, IGetSourceTableJoin)                                                                      \
    KIND(ArtificialKeyJoin, IArtificialKeyJoin)                                                                        \
    KIND(GetColumnsJoin, IGetColumnsJoin)                                                                              \
    KIND(ListObjectsAndProjectsJoin, IListObjectsAndProjectsJoin)                                                      \
    KIND(ShortNameJoin, IShortNameJoin)                                                                                \
    KIND(ListJobsContainingObjectNameJoin, IListJobsContainingObjectNameJoin)                                          \
    KIND(TaskAndJobControlJoin, ITaskAndJobControlJoin)                                                                \
    KIND(ListLoadTablesWithAConnectionJoin, IListLoadTablesWithAConnectionJoin)                                        \
    KIND(GetExternalTargetsJoin, IGetExternalTargetsJoin)                                                              \
    KIND(GetConnectionDbTypeFromTargetKeyJoin, IGetConnectionDbTypeFromTargetKeyJoin)                                  \
    KIND(ScriptWithScriptLanguageJoin, IScriptWithScriptLanguageJoin)                                                  \
    KIND(SysColumnsTable, ISysColumnsTable)                                                                            \
    KIND(VersionSequenceTable, IVersionSequenceTable)                                                                  \
    KIND(LoadTabTable, ILoadTabTable)                                                                                  \
    KIND(MetaAdminTable, IMetaAdminTable)                                                                              \
    KIND(MetaNamesTable, IMetaNamesTable)                                                                              \
    KIND(MetaTablesTable, IMetaTablesTable)                                                                            \
    KIND(MetaTable, IMetaTable)                                                                                        \
    KIND(MetaDbFunctionsTable, IMetaDbFunctionsTable)
