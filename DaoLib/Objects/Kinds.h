#pragma once
// The table kinds of objects, their types, projects, groups, check-outs,
// per-type rows, template links, generation specifications and versions:
// the factory declares a creation pair for each (Creation.cpp defines them).

#define QX_DAO_KINDS_Objects(KIND)                                                                                     \
    KIND(ObjObjectTable, IObjObjectTable)                                                                              \
    KIND(ObjTypeTable, IObjTypeTable)                                                                                  \
    KIND(ObjProMapTable, IObjProMapTable)                                                                              \
    KIND(ProGroMapTable, IProGroMapTable)                                                                              \
    KIND(ObjCheckoutTable, IObjCheckoutTable)                                                                          \
    KIND(ObjColumnsTable, IObjColumnsTable)                                                                            \
    KIND(ObjTableTable, IObjTableTable)                                                                                \
    KIND(ObjTableTemLinkTable, IObjTemLinkTable)                                                                       \
    KIND(ObjSourceMappingTemLinkTable, IObjTemLinkTable)                                                               \
    KIND(ObjGenSpecTable, IObjGenSpecTable)                                                                            \
    KIND(ObjGroupTable, IObjGroupTable)                                                                                \
    KIND(ObjProjectTable, IObjProjectTable)                                                                            \
    KIND(ObjVersionsTable, IObjVersionsTable)                                                                          \
    KIND(ObjIndexColTable, IObjIndexColTable)
