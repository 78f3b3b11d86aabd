#pragma once
// The table kinds of lineage, joins and column relationships: the factory
// declares a creation pair for each (Creation.cpp defines them).

#define QX_DAO_KINDS_Lineage(KIND)                                                                                     \
    KIND(ColumnRelationshipTable, IColumnRelationshipTable)                                                            \
    KIND(AllStageColumnRelationshipsJoin, IAllStageColumnRelationshipsJoin)                                            \
    KIND(ColumnRelationshipStageColJoin, IColumnRelationshipStageColJoin)                                              \
    KIND(StageColColumnRelationshipJoin, IStageColColumnRelationshipJoin)                                              \
    KIND(DataVaultRelationshipJoin, IDataVaultRelationshipJoin)                                                        \
    KIND(GetTableSources, IGetTableSources)                                                                            \
    KIND(GetDerivedKeyAndColumn, IGetDerivedKeyAndColumn)                                                              \
    KIND(CollectAutoAddJoins, ICollectAutoAddJoins)                                                                    \
    KIND(GetExternalTableSources, IGetExternalTableSources)                                                            \
    KIND(BasicColumnInfo, IBasicColumnInfo)                                                                            \
    KIND(JoinColTable, IJoinColTable)                                                                                  \
    KIND(JoinTabTable, IJoinTabTable)                                                                                  \
    KIND(IsTemplateLockedForEditJoin, IIsTemplateLockedForEditJoin)                                                    \
    KIND(ListScriptsContainingObjectJoin, IListScriptsContainingObjectJoin)                                            \
    KIND(GetScriptLineContainingObjectJoin, IGetScriptLineContainingObjectJoin)                                        \
    KIND(FindDeprecatedObjectUsageJoin, IFindDeprecatedObjectUsageJoin)                                                \
    KIND(SourceMappingParentJoin, ISourceMappingParentJoin)                                                            \
    KIND(SourceMappingListJoin, ISourceMappingListJoin)                                                                \
    KIND(SourceMappingWithParentColJoin, ISourceMappingWithParentColJoin)
