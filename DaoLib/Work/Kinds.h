#pragma once
// The table kinds of the scheduler's work tables: the factory declares a
// creation pair for each (Creation.cpp defines them).

#define QX_DAO_KINDS_Work(KIND)                                                                                        \
    KIND(WrkAuditLogTable, IWrkAuditLogTable)                                                                          \
    KIND(WrkDependencyTable, IWrkDependencyTable)                                                                      \
    KIND(WrkJobDependencyTable, IWrkJobDependencyTable)                                                                \
    KIND(WrkErrorLogTable, IWrkErrorLogTable)                                                                          \
    KIND(WrkJobCtrlTable, IWrkJobCtrlTable)                                                                            \
    KIND(WrkTaskCtrlTable, IWrkTaskCtrlTable)                                                                          \
    KIND(WrkMonJobTable, IWrkMonJobTable)                                                                              \
    KIND(WrkJobThreadTable, IWrkJobThreadTable)                                                                        \
    KIND(WrkJobRunTable, IWrkJobRunTable)                                                                              \
    KIND(WrkTaskScrLineTable, IWrkTaskScrLineTable)
