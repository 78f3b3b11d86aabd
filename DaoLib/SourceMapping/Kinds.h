#pragma once
// The table kinds of the source mappings: the factory declares a creation
// pair for each (Creation.cpp defines them).

#define QX_DAO_KINDS_SourceMapping(KIND)                                                                               \
    KIND(SourceMappingTabTable, ISourceMappingTabTable)                                                                \
    KIND(SourceMappingColTable, ISourceMappingColTable)                                                                \
    KIND(SourceMappingAttTable, ISourceMappingAttTable)                                                                \
    KIND(SourceMappingXatTable, ISourceMappingXatTable)                                                                \
    KIND(TasksForObjectAndSourceMappingsJoin, ITasksForObjectAndSourceMappingsJoin)                                    \
    KIND(SourceMappingEntityJoin, ISourceMappingEntityJoin)                                                            \
    KIND(SourceMappingProceduresJoin, ISourceMappingProceduresJoin)                                                    \
    KIND(InsertImportedSourceMappingsJoin, IInsertImportedSourceMappingsJoin)                                          \
    KIND(SourceMappingTabVTable, ISourceMappingTabVTable)                                                              \
    KIND(SourceMappingColVTable, ISourceMappingColVTable)                                                              \
    KIND(SourceMappingAttVTable, ISourceMappingAttVTable)                                                              \
    KIND(SourceMappingXatVTable, ISourceMappingXatVTable)                                                              \
    KIND(SourceMappingParentColTable, ISourceMappingParentColTable)                                                    \
    KIND(SourceMappingParentTabTable, ISourceMappingParentTabTable)                                                    \
    KIND(SourceMappingSourceCol, ISourceMappingSourceCol)
