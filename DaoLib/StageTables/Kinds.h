#pragma once
// The table kinds of the stage tables and columns: the factory declares a
// creation pair for each (Creation.cpp defines them).

#define QX_DAO_KINDS_StageTables(KIND)                                                                                 \
    KIND(StageColTable, IStageColTable)                                                                                \
    KIND(StageColNames, IStageColNames)                                                                                \
    KIND(StageTabTable, IStageTabTable)                                                                                \
    KIND(StageTabKeys, IStageTabKeys)                                                                                  \
    KIND(StageColSourceTables, IStageColSourceTables)                                                                  \
    KIND(TableSpaceTable, ITableSpaceTable)
