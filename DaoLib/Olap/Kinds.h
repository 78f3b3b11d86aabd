#pragma once
// The table kinds of procedures, OLAP and cube databases, hierarchies,
// dimensions, attributes, measure groups and measures: the factory declares
// a creation pair for each (Creation.cpp defines them).

#define QX_DAO_KINDS_Olap(KIND)                                                                                        \
    KIND(ProHeaderTable, IProHeaderTable)                                                                              \
    KIND(ProLineTable, IProLineTable)                                                                                  \
    KIND(OlapDbTable, IOlapDbTable)                                                                                    \
    KIND(CubeDbTable, ICubeDbTable)                                                                                    \
    KIND(OlapDimHieTable, IOlapDimHieTable)                                                                            \
    KIND(CubeHieTable, ICubeHieTable)                                                                                  \
    KIND(CubeDimTable, ICubeDimTable)                                                                                  \
    KIND(CubeTabTable, ICubeTabTable)                                                                                  \
    KIND(OlapCubeDimTable, IOlapCubeDimTable)                                                                          \
    KIND(OlapCubeActTable, IOlapCubeActTable)                                                                          \
    KIND(OlapDimAttTable, IOlapDimAttTable)                                                                            \
    KIND(OlapMgpTable, IOlapMgpTable)                                                                                  \
    KIND(OlapMgpMeaTable, IOlapMgpMeaTable)
