#pragma once
// Where a named column of a named table is used as a source, found by the
// source-table and source-column texts kept beside each using column: load
// tables loading from a warehouse table, OLAP cube measures and OLAP
// dimension attributes. Names compare case-blind.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The registered object named like the source table (NULL when there is
// none) and a load-table column loading from the source column.
#define QX_LIST_LOAD_TABLES_LOADING_FROM_DW_COLUMNS(COLUMN)                                                            \
    COLUMN(Integer, oo_obj_key)                                                                                        \
    COLUMN(Integer, oo_type_key)                                                                                       \
    COLUMN(Text, oo_name, 64)                                                                                          \
    COLUMN(Text, lc_col_name, 64)

struct ListLoadTablesLoadingFromDwJoinRow {
    QX_DAO_ROW(ListLoadTablesLoadingFromDwJoinRow, QX_LIST_LOAD_TABLES_LOADING_FROM_DW_COLUMNS)
};

class IListLoadTablesLoadingFromDwJoin {
public:
    virtual ~IListLoadTablesLoadingFromDwJoin() = default;
    // The distinct load-table columns loading from the table and column over
    // the connection of the table's target, or over dwConnectionKey where the
    // table has no registered object with a target connection. A load table
    // named like the source table is left out.
    virtual RowSet<ListLoadTablesLoadingFromDwJoinRow> GetBySourceTableAndColumn(const std::wstring& tableName,
                                                                                 const std::wstring& columnName,
                                                                                 int32_t dwConnectionKey) = 0;
};

class ListLoadTablesLoadingFromDwJoin : public RepositoryBoundTable<IListLoadTablesLoadingFromDwJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<ListLoadTablesLoadingFromDwJoinRow> GetBySourceTableAndColumn(const std::wstring& tableName,
                                                                         const std::wstring& columnName,
                                                                         int32_t dwConnectionKey) override;
};

// The cube object holding the measure, and the measure's name.
#define QX_LIST_OLAP_CUBE_MEASURES_WITH_NAME_COLUMNS(COLUMN)                                                           \
    COLUMN(Integer, omm_obj_key)                                                                                       \
    COLUMN(Integer, oo_type_key)                                                                                       \
    COLUMN(Text, oo_name, 64)                                                                                          \
    COLUMN(Text, omm_name, 64)

struct ListOlapCubeMeasuresWithNameJoinRow {
    QX_DAO_ROW(ListOlapCubeMeasuresWithNameJoinRow, QX_LIST_OLAP_CUBE_MEASURES_WITH_NAME_COLUMNS)
};

class IListOlapCubeMeasuresWithNameJoin {
public:
    virtual ~IListOlapCubeMeasuresWithNameJoin() = default;
    // Measures reading the column whose cube has a measure group reading the
    // table; the measures of excludedObjKey are left out.
    virtual RowSet<ListOlapCubeMeasuresWithNameJoinRow> GetBySourceTableAndColumn(int32_t excludedObjKey,
                                                                                  const std::wstring& tableName,
                                                                                  const std::wstring& columnName) = 0;
};

class ListOlapCubeMeasuresWithNameJoin : public RepositoryBoundTable<IListOlapCubeMeasuresWithNameJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<ListOlapCubeMeasuresWithNameJoinRow> GetBySourceTableAndColumn(int32_t excludedObjKey,
                                                                          const std::wstring& tableName,
                                                                          const std::wstring& columnName) override;
};

// The object key recorded with the attribute source, the type and name of
// the dimension holding the attribute, and the attribute's name.
#define QX_LIST_OLAP_DIM_ATTRIB_SOURCES_WITH_NAME_COLUMNS(COLUMN)                                                      \
    COLUMN(Integer, odas_obj_key)                                                                                      \
    COLUMN(Integer, oo_type_key)                                                                                       \
    COLUMN(Text, oo_name, 64)                                                                                          \
    COLUMN(Text, oda_att_name, 64)

struct ListOlapDimAttribSourcesWithNameJoinRow {
    QX_DAO_ROW(ListOlapDimAttribSourcesWithNameJoinRow, QX_LIST_OLAP_DIM_ATTRIB_SOURCES_WITH_NAME_COLUMNS)
};

class IListOlapDimAttribSourcesWithNameJoin {
public:
    virtual ~IListOlapDimAttribSourcesWithNameJoin() = default;
    // Attributes whose name-column source reads the table and column; the
    // sources recorded with excludedObjKey are left out.
    virtual RowSet<ListOlapDimAttribSourcesWithNameJoinRow>
    GetBySourceTableAndColumn(int32_t excludedObjKey, const std::wstring& tableName,
                              const std::wstring& columnName) = 0;
};

class ListOlapDimAttribSourcesWithNameJoin : public RepositoryBoundTable<IListOlapDimAttribSourcesWithNameJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<ListOlapDimAttribSourcesWithNameJoinRow> GetBySourceTableAndColumn(int32_t excludedObjKey,
                                                                              const std::wstring& tableName,
                                                                              const std::wstring& columnName) override;
};

}  // namespace Quorix::Dao
