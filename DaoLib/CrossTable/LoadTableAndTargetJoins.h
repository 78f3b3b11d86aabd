/*
 * Declares three read-only queries, each as a set of four: a column list, a row struct made from
 * it, an interface and an implementing class. The load table query binds through
 * RepositoryBoundTable and the two target queries through NameBoundTable, so their constructors
 * come from different bases. The two target queries spell out their columns in the SQL, which ties
 * the order of their column lists here to the text of those statements.
 */
#pragma once
// Load tables, connections and targets: one database-link load table with
// its source connection, the targets outside one database type, and the
// connection of one target.

#include <cstdint>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// dc_obj_key, which the join makes equal to lt_connect_key, has a buffer of
// its own: two result columns never share one.
#define QX_LIST_LOAD_TABLES_WITH_A_CONNECTION_COLUMNS(COLUMN)                                                          \
    COLUMN(Integer, lt_obj_key)                                                                                        \
    COLUMN(Text, lt_table_name, 64)                                                                                    \
    COLUMN(Text, lt_short_name, 22)                                                                                    \
    COLUMN(Text, lt_schema, 64)                                                                                        \
    COLUMN(Text, lt_description, 4000)                                                                                 \
    COLUMN(Text, lt_tablespace, 64)                                                                                    \
    COLUMN(Text, lt_type, 1)                                                                                           \
    COLUMN(Integer, lt_connect_key)                                                                                    \
    COLUMN(Integer, lt_script_key)                                                                                     \
    COLUMN(Text, lt_source_schema, 64)                                                                                 \
    COLUMN(Text, lt_source_table, 4000)                                                                                \
    COLUMN(Text, lt_source_columns, 4000)                                                                              \
    COLUMN(Text, lt_from_table, 4000)                                                                                  \
    COLUMN(Text, lt_view_table, 4000)                                                                                  \
    COLUMN(Text, lt_view_columns, 4000)                                                                                \
    COLUMN(Text, lt_where_clause, 4000)                                                                                \
    COLUMN(Text, lt_view_name, 64)                                                                                     \
    COLUMN(Text, lt_view_where, 4000)                                                                                  \
    COLUMN(Text, lt_load_statement, 4000)                                                                              \
    COLUMN(Integer, dc_obj_key)                                                                                        \
    COLUMN(Text, dc_name, 64)                                                                                          \
    COLUMN(Text, dc_type, 1)                                                                                           \
    COLUMN(Text, dc_method, 64)                                                                                        \
    COLUMN(Text, dc_host_id, 64)                                                                                       \
    COLUMN(Text, dc_dblink_id, 1024)                                                                                   \
    COLUMN(Text, dc_database_id, 1024)                                                                                 \
    COLUMN(Text, dc_odbc_source, 64)                                                                                   \
    COLUMN(Text, dc_attributes, 4000)                                                                                  \
    COLUMN(Integer, dc_wizard_set_key)                                                                                 \
    COLUMN(Integer, dc_db_type_ind)

// A load table and its connection side by side: the lt_ fields come from qx_load_tab and the dc_
// fields from qx_dbc_connect. Both tables have a type column, kept apart here as lt_type and
// dc_type, and both are 'D' in every row the query returns.
struct ListLoadTablesWithAConnectionJoinRow {
    QX_DAO_ROW(ListLoadTablesWithAConnectionJoinRow, QX_LIST_LOAD_TABLES_WITH_A_CONNECTION_COLUMNS)
};

// Looks up one load table together with the connection it loads from, sparing the caller a second
// query by lt_connect_key.
class IListLoadTablesWithAConnectionJoin {
public:
    virtual ~IListLoadTablesWithAConnectionJoin() = default;
    // The load table if it is of load type 'D' and its connection of
    // connection type 'D'; no row otherwise.
    virtual RowSet<ListLoadTablesWithAConnectionJoinRow> GetByLoadTableKey(int32_t loadTableKey) = 0;
};

// Holds no fields of its own and takes its constructors from the base, as the other two classes
// here do from theirs.
class ListLoadTablesWithAConnectionJoin : public RepositoryBoundTable<IListLoadTablesWithAConnectionJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    // Joins on lt_connect_key = dc_obj_key. An empty result has several possible causes: an
    // unknown key, another load type, no connection, or a connection of another type. The caller
    // cannot tell them apart from the result.
    RowSet<ListLoadTablesWithAConnectionJoinRow> GetByLoadTableKey(int32_t loadTableKey) override;
};

// GetExcludingDbType names these two columns by hand, in this order. A column added, removed or
// moved here needs the same change in its SELECT.
#define QX_GET_EXTERNAL_TARGETS_COLUMNS(COLUMN)                                                                        \
    COLUMN(Integer, dt_target_key)                                                                                     \
    COLUMN(Integer, dc_db_type_ind)

// Carries the target's key and its connection's database type, but not the names the rows are
// sorted by. A caller that needs the names has to look them up by key.
struct GetExternalTargetsJoinRow {
    QX_DAO_ROW(GetExternalTargetsJoinRow, QX_GET_EXTERNAL_TARGETS_COLUMNS)
};

// Lists targets by what their connection is not, so a caller passes the one database type it wants
// left out.
class IGetExternalTargetsJoin {
public:
    virtual ~IGetExternalTargetsJoin() = default;
    // The targets whose connection has a database type other than dbType
    // (not NULL), by connection name and then target name.
    virtual RowSet<GetExternalTargetsJoinRow> GetExcludingDbType(int32_t dbType) = 0;
};

class GetExternalTargetsJoin : public NameBoundTable<IGetExternalTargetsJoin> {
public:
    using NameBoundTable::NameBoundTable;

    // The database does the filtering with <>, which is not true for NULL. With dbType 2,
    // connections of type 1 and 3 pass, while those of type 2 or without a type are left out
    // together with their targets.
    RowSet<GetExternalTargetsJoinRow> GetExcludingDbType(int32_t dbType) override;
};

// Matches the hand-written SELECT in GetByTargetKey, column for column and in the same order.
#define QX_GET_CONNECTION_DB_TYPE_FROM_TARGET_KEY_COLUMNS(COLUMN)                                                      \
    COLUMN(Integer, dc_obj_key)                                                                                        \
    COLUMN(Integer, dc_db_type_ind)

// Says which connection a target uses and of what database type it is. The target's key is left
// out, since the caller passed it in.
struct GetConnectionDbTypeFromTargetKeyJoinRow {
    QX_DAO_ROW(GetConnectionDbTypeFromTargetKeyJoinRow, QX_GET_CONNECTION_DB_TYPE_FROM_TARGET_KEY_COLUMNS)
};

// Goes from a target to its connection, the opposite direction to looking for the targets of a
// connection.
class IGetConnectionDbTypeFromTargetKeyJoin {
public:
    virtual ~IGetConnectionDbTypeFromTargetKeyJoin() = default;
    // The connection of the target, or no row.
    virtual RowSet<GetConnectionDbTypeFromTargetKeyJoinRow> GetByTargetKey(int32_t targetKey) = 0;
};

class GetConnectionDbTypeFromTargetKeyJoin : public NameBoundTable<IGetConnectionDbTypeFromTargetKeyJoin> {
public:
    using NameBoundTable::NameBoundTable;

    // Finds the target by dt_target_key and follows its dt_connect_key to the connection. A target
    // whose connection row does not exist gives an empty set, just like an unknown target.
    RowSet<GetConnectionDbTypeFromTargetKeyJoinRow> GetByTargetKey(int32_t targetKey) override;
};

}  // namespace Quorix::Dao
