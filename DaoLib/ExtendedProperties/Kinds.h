#pragma once
// The table kinds of the extended properties, the indexes and the
// hierarchies: the factory declares a creation pair for each (Creation.cpp
// defines them).

#define QX_DAO_KINDS_ExtendedProperties(KIND)                                                                          \
    KIND(ExtPropDefTable, IExtPropDefTable)                                                                            \
    KIND(ExtPropScopeTable, IExtPropScopeTable)                                                                        \
    KIND(ExtPropDefScopeTable, IExtPropDefScopeTable)                                                                  \
    KIND(ExtPropDefScopeJoin, IExtPropDefScopeJoin)                                                                    \
    KIND(ExtPropValueTable, IExtPropValueTable)                                                                        \
    KIND(ExtPropValueJoin, IExtPropValueJoin)                                                                          \
    KIND(AllExtendedPropertyScopesJoin, IAllExtendedPropertyScopesJoin)                                                \
    KIND(OrphanExtPropDefScopesJoin, IOrphanExtPropDefScopesJoin)                                                      \
    KIND(ListDefinedExtendedPropertiesJoin, IListDefinedExtendedPropertiesJoin)                                        \
    KIND(IndexColTable, IIndexColTable)                                                                                \
    KIND(IndexColVTable, IIndexColVTable)                                                                              \
    KIND(IndexHeaderTable, IIndexHeaderTable)                                                                          \
    KIND(IndexHeaderVTable, IIndexHeaderVTable)                                                                        \
    KIND(HieHeaderTable, IHieHeaderTable)                                                                              \
    KIND(HieLinkTable, IHieLinkTable)
