#pragma once
// The table kinds of the script tables: the factory declares a creation pair
// for each (Creation.cpp defines them).

#define QX_DAO_KINDS_Scripts(KIND)                                                                                     \
    KIND(ScrHeaderTable, IScrHeaderTable)                                                                              \
    KIND(ScrLineTable, IScrLineTable)                                                                                  \
    KIND(ScriptLanguageTable, IScriptLanguageTable)                                                                    \
    KIND(TemHeaderTable, ITemHeaderTable)                                                                              \
    KIND(TemLineTable, ITemLineTable)                                                                                  \
    KIND(DssParameterTable, IDssParameterTable)                                                                        \
    KIND(ZivCliAuditLogTable, IZivCliAuditLogTable)                                                                    \
    KIND(ScriptProcRunnerTable, IScriptProcRunnerTable)                                                                \
    KIND(ScriptLanguageUsageJoin, IScriptLanguageUsageJoin)                                                            \
    KIND(UIConfigurationsTable, IUIConfigurationsTable)
