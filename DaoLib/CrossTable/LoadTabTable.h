/*
 * Describes the columns of one table in a single macro list and builds on it a row struct, an
 * abstract query interface and the class that implements it. The SELECT methods take their column
 * list from the row type through SelectColumnList, so the SQL and the struct stay in step without
 * a second list to maintain. Callers look rows up by key or name, ask two counting questions, or
 * rewrite two of the columns. The calls do not depend on one another and can be made in any order.
 */
#pragma once
// The load tables of the repository (qx_load_tab): one row per load-table
// object with its load type, connection, source, view, file, trigger,
// storage and documentation settings. Names compare case-blind.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The list takes the name of another macro as COLUMN and applies it to one entry per column. Text
// entries carry a width as a third argument, while Integer and Timestamp entries have two, so a
// macro passed in must cope with both forms. Every line but the last ends in a backslash: a line
// without one ends the list early, and a // comment inside would swallow the entries after it. A
// new column belongs in the list only once the database table has it too, since the SELECT
// statements ask for the columns of this row type.
#define QX_LOAD_TAB_COLUMNS(COLUMN)                                                                                    \
    COLUMN(Integer, lt_obj_key)                                                                                        \
    COLUMN(Text, lt_table_name, 64)                                                                                    \
    COLUMN(Text, lt_short_name, 22)                                                                                    \
    COLUMN(Text, lt_schema, 64)                                                                                        \
    COLUMN(Text, lt_description, 4000)                                                                                 \
    COLUMN(Text, lt_active, 1)                                                                                         \
    COLUMN(Timestamp, lt_created)                                                                                      \
    COLUMN(Timestamp, lt_updated)                                                                                      \
    COLUMN(Text, lt_tablespace, 64)                                                                                    \
    COLUMN(Integer, lt_initial_kb)                                                                                     \
    COLUMN(Integer, lt_next_kb)                                                                                        \
    COLUMN(Integer, lt_min_extents)                                                                                    \
    COLUMN(Integer, lt_max_extents)                                                                                    \
    COLUMN(Integer, lt_pct_increase)                                                                                   \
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
    COLUMN(Text, lt_author, 64)                                                                                        \
    COLUMN(Text, lt_pre_action, 1)                                                                                     \
    COLUMN(Text, lt_pre_sql, 4000)                                                                                     \
    COLUMN(Timestamp, lt_dbcreated_dt)                                                                                 \
    COLUMN(Timestamp, lt_dbmodified_dt)                                                                                \
    COLUMN(Text, lt_post_fix, 4000)                                                                                    \
    COLUMN(Integer, lt_file_wait)                                                                                      \
    COLUMN(Text, lt_wait_action, 1)                                                                                    \
    COLUMN(Text, lt_file_name, 256)                                                                                    \
    COLUMN(Text, lt_file_path, 1024)                                                                                   \
    COLUMN(Text, lt_file_name_rename, 256)                                                                             \
    COLUMN(Text, lt_file_path_rename, 1024)                                                                            \
    COLUMN(Text, lt_trig_name, 256)                                                                                    \
    COLUMN(Text, lt_trig_path, 1024)                                                                                   \
    COLUMN(Text, lt_trig_name_rename, 256)                                                                             \
    COLUMN(Text, lt_trig_path_rename, 1024)                                                                            \
    COLUMN(Text, lt_trig_delimiter, 10)                                                                                \
    COLUMN(Text, lt_trig_prefix, 64)                                                                                   \
    COLUMN(Text, lt_file_delimiter, 10)                                                                                \
    COLUMN(Text, lt_file_header_line, 1)                                                                               \
    COLUMN(Text, lt_file_parsed, 1)                                                                                    \
    COLUMN(Integer, lt_procedure_key)                                                                                  \
    COLUMN(Text, lt_transform_ind, 1)                                                                                  \
    COLUMN(Text, lt_non_mandatory_ind, 1)                                                                              \
    COLUMN(Text, lt_missing_col_act, 1)                                                                                \
    COLUMN(Text, lt_doc_1, 4000)                                                                                       \
    COLUMN(Text, lt_doc_2, 4000)                                                                                       \
    COLUMN(Text, lt_doc_3, 4000)                                                                                       \
    COLUMN(Text, lt_doc_4, 4000)                                                                                       \
    COLUMN(Text, lt_doc_5, 4000)                                                                                       \
    COLUMN(Text, lt_doc_6, 4000)                                                                                       \
    COLUMN(Text, lt_doc_7, 4000)                                                                                       \
    COLUMN(Text, lt_doc_8, 4000)                                                                                       \
    COLUMN(Text, lt_attributes, 4000)                                                                                  \
    COLUMN(Integer, lt_pct_free)                                                                                       \
    COLUMN(Text, lt_buffer_pool_ind, 1)                                                                                \
    COLUMN(Text, lt_load_options, 4000)                                                                                \
    COLUMN(Text, lt_from_clause, 4000)                                                                                 \
    COLUMN(Text, lt_doc_9, 4000)                                                                                       \
    COLUMN(Text, lt_doc_10, 4000)                                                                                      \
    COLUMN(Text, lt_doc_11, 4000)                                                                                      \
    COLUMN(Text, lt_doc_12, 4000)                                                                                      \
    COLUMN(Text, lt_doc_13, 4000)                                                                                      \
    COLUMN(Text, lt_doc_14, 4000)                                                                                      \
    COLUMN(Text, lt_doc_15, 4000)                                                                                      \
    COLUMN(Text, lt_doc_16, 4000)                                                                                      \
    COLUMN(Text, lt_primary_index_unique, 1)                                                                           \
    COLUMN(Text, lt_comments, 256)                                                                                     \
    COLUMN(Text, lt_multiset_ind, 1)                                                                                   \
    COLUMN(Text, lt_fallback_ind, 1)                                                                                   \
    COLUMN(Text, lt_data_block_size, 24)                                                                               \
    COLUMN(Text, lt_tablespace2, 64)                                                                                   \
    COLUMN(Text, lt_indexspace, 64)                                                                                    \
    COLUMN(Integer, lt_script_connect_key)

// One row as the two lookups return it, with the full set of columns. It is for reading:
// UpdateViewAndFromTable takes its two new texts as plain arguments, so changing a field here does
// not reach the database.
struct LoadTabTableRow {
    // The struct's own name is passed along because a macro cannot find out which struct it stands
    // in. It has to match the name above, also when this declaration is copied for another table.
    QX_DAO_ROW(LoadTabTableRow, QX_LOAD_TAB_COLUMNS)
};

// The queries as callers see them, free of how the table is bound to a database. Lookups return a
// RowSet instead of a single row, so a missing load table shows as an empty set and a name shared
// by several rows shows as several. The two counting methods do their work in the database and
// fetch a number, not rows.
class ILoadTabTable {
public:
    // Lets an implementation be destroyed through a pointer to this interface. Without a virtual
    // destructor that would be undefined behaviour.
    virtual ~ILoadTabTable() = default;
    // Compares lt_obj_key, the key that UpdateViewAndFromTable also uses to pick its row. An
    // unknown key gives an empty set.
    virtual RowSet<LoadTabTableRow> GetByKey(int32_t objKey) = 0;
    // May return more than one row, for names that repeat or differ only in case. The query has no
    // ORDER BY, so callers must not rely on which of them comes first.
    virtual RowSet<LoadTabTableRow> GetByTableName(const std::wstring& tableName) = 0;
    // True when exactly one load table has the name and load type.
    virtual bool ExistsOnceByTableNameAndType(const std::wstring& tableName, const std::wstring& loadType) = 0;
    // The load tables whose connection is a connection object (type 11) of
    // that name.
    virtual int64_t CountByConnectionName(const std::wstring& connectionName) = 0;
    // Empty texts are written as empty texts, not NULL.
    virtual void UpdateViewAndFromTable(int32_t objKey, const std::wstring& viewTable,
                                        const std::wstring& fromTable) = 0;
};

// Implements the interface on top of RepositoryBoundTable, which takes the interface as its
// template argument and so stands between the two in the class chain. The inherited constructors
// are the only ones with arguments, and the class adds no fields, so whatever a query needs to
// reach the database is held by the base. A new query needs a pure virtual method above and an
// override here; the override keyword makes the compiler reject a signature that has drifted from
// the interface.
class LoadTabTable : public RepositoryBoundTable<ILoadTabTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    // The key goes into the statement as a bare number, not as a quoted text. For objKey 42 the
    // statement ends in WHERE lt_obj_key = 42.
    RowSet<LoadTabTableRow> GetByKey(int32_t objKey) override;
    // Differs from GetByKey in the WHERE clause alone: UpperEquals builds the whole comparison
    // from the column name and the text, so no operator or quote is written around it.
    RowSet<LoadTabTableRow> GetByTableName(const std::wstring& tableName) override;
    // Runs one COUNT with both conditions joined by AND and compares the result with 1. Two rows
    // with the same name but different load types therefore still give true for either type, while
    // two rows that share both give false. A false result does not tell a missing load table from
    // a repeated one.
    bool ExistsOnceByTableNameAndType(const std::wstring& tableName, const std::wstring& loadType) override;
    // Works from the inside out: the inner SELECT turns the name into the keys of matching objects
    // of type 11 in qx_obj_object, and the outer one counts the load tables whose lt_connect_key
    // is among them. The type test keeps an object of another type with the same name out of the
    // count. An unknown name gives an empty key list and so 0, and a load table with a NULL
    // lt_connect_key is not counted.
    int64_t CountByConnectionName(const std::wstring& connectionName) override;
    // Sets both columns in one statement, so passing a new view table alone is not possible: the
    // caller has to hand back the current lt_from_table as well to keep it. The other columns,
    // lt_updated among them, are not part of the statement. A key without a row changes nothing,
    // and the void return does not tell the caller so.
    void UpdateViewAndFromTable(int32_t objKey, const std::wstring& viewTable, const std::wstring& fromTable) override;
};

}  // namespace Quorix::Dao
