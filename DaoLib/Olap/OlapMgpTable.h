/*
 * Describes a measure group row and gives callers a lookup by cube name and group name. One column
 * list feeds the row struct, and the lookup builds its SELECT from that struct, so the columns
 * asked for and the row type filled come from the same declaration. Callers can work against the
 * abstract interface, while the concrete class gets its constructors from a repository-bound base
 * and supplies the query. The repository matters to the result, because its type decides the SQL
 * dialect used for comparing the group name.
 */
#pragma once
// The measure groups of OLAP cubes (qx_olap_mgp), each belonging to a cube
// object by its object key.

#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// COLUMN is the name of another macro, applied once per entry, so this list produces nothing until
// a user supplies one. Entries carry no separators; the supplied macro must add its own. It must
// also accept differing argument counts: COLUMN(Integer, om_mgp_key) passes two, COLUMN(Text,
// om_name, 4000) passes three. The column names go into SQL, so each must exist in the table under
// this spelling. Every line but the last needs its trailing backslash as the final character, and
// a // comment inside the list would swallow the entries after it, since lines are joined before
// comments are removed.
#define QX_OLAP_MGP_COLUMNS(COLUMN)                                                                                    \
    COLUMN(Integer, om_mgp_key)                                                                                        \
    COLUMN(Integer, om_obj_key)                                                                                        \
    COLUMN(Text, om_name, 4000)                                                                                        \
    COLUMN(Text, om_description, 4000)                                                                                 \
    COLUMN(Integer, om_src_key)                                                                                        \
    COLUMN(Text, om_source_table, 64)                                                                                  \
    COLUMN(Text, om_agg_prefix, 4000)                                                                                  \
    COLUMN(Text, om_err_config_ind, 1)                                                                                 \
    COLUMN(Text, om_err_dup, 24)                                                                                       \
    COLUMN(Text, om_err_act, 24)                                                                                       \
    COLUMN(Integer, om_err_limit)                                                                                      \
    COLUMN(Text, om_err_limit_act, 24)                                                                                 \
    COLUMN(Text, om_err_log_file, 4000)                                                                                \
    COLUMN(Text, om_err_not_found, 24)                                                                                 \
    COLUMN(Text, om_err_unknown_null, 24)                                                                              \
    COLUMN(Text, om_err_no_null, 24)                                                                                   \
    COLUMN(Integer, om_estimated_rows)                                                                                 \
    COLUMN(Text, om_ignore_udim_ind, 1)                                                                                \
    COLUMN(Text, om_proactive_cache, 24)                                                                               \
    COLUMN(Text, om_agg_storage, 24)                                                                                   \
    COLUMN(Text, om_cache_enabled_ind, 1)                                                                              \
    COLUMN(Text, om_rebuild, 14)                                                                                       \
    COLUMN(Text, om_latency, 14)                                                                                       \
    COLUMN(Text, om_online_mode, 24)                                                                                   \
    COLUMN(Text, om_silence, 14)                                                                                       \
    COLUMN(Text, om_silence_override, 14)                                                                              \
    COLUMN(Text, om_processing_mode, 24)                                                                               \
    COLUMN(Integer, om_processing_priority)                                                                            \
    COLUMN(Text, om_process_method, 64)                                                                                \
    COLUMN(Text, om_source_filter, 4000)                                                                               \
    COLUMN(Text, om_storage_location, 4000)                                                                            \
    COLUMN(Text, om_storage_mode, 24)                                                                                  \
    COLUMN(Text, om_type, 24)                                                                                          \
    COLUMN(Integer, om_order)                                                                                          \
    COLUMN(Text, om_partition_strategy, 64)                                                                            \
    COLUMN(Integer, om_partition_by_dim_key)                                                                           \
    COLUMN(Integer, om_partition_by_hie_key)                                                                           \
    COLUMN(Integer, om_partition_by_level_key)                                                                         \
    COLUMN(Text, om_partition_by_dim_name, 4000)                                                                       \
    COLUMN(Text, om_partition_by_hie_name, 4000)                                                                       \
    COLUMN(Text, om_partition_by_level_name, 4000)                                                                     \
    COLUMN(Text, om_partition_rule, 4000)                                                                              \
    COLUMN(Text, om_partition_value_type, 64)                                                                          \
    COLUMN(Text, om_partition_initial_value, 256)                                                                      \
    COLUMN(Text, om_partition_increment_by, 256)                                                                       \
    COLUMN(Text, om_partition_default_ind, 1)                                                                          \
    COLUMN(Integer, om_partition_max_auto)                                                                             \
    COLUMN(Integer, om_partition_historic)                                                                             \
    COLUMN(Text, om_attributes, 4000)                                                                                  \
    COLUMN(Text, om_gen_spec, 4000)                                                                                    \
    COLUMN(Timestamp, om_created_dt)                                                                                   \
    COLUMN(Timestamp, om_modified_dt)                                                                                  \
    COLUMN(Timestamp, om_createddb_dt)                                                                                 \
    COLUMN(Timestamp, om_processed_dt)                                                                                 \
    COLUMN(Text, om_doc_1, 4000)                                                                                       \
    COLUMN(Text, om_doc_2, 4000)                                                                                       \
    COLUMN(Text, om_doc_3, 4000)                                                                                       \
    COLUMN(Text, om_doc_4, 4000)                                                                                       \
    COLUMN(Text, om_doc_5, 4000)                                                                                       \
    COLUMN(Text, om_doc_6, 4000)                                                                                       \
    COLUMN(Text, om_doc_7, 4000)                                                                                       \
    COLUMN(Text, om_doc_8, 4000)                                                                                       \
    COLUMN(Text, om_doc_9, 4000)                                                                                       \
    COLUMN(Text, om_doc_10, 4000)                                                                                      \
    COLUMN(Text, om_doc_11, 4000)                                                                                      \
    COLUMN(Text, om_doc_12, 4000)                                                                                      \
    COLUMN(Text, om_doc_13, 4000)                                                                                      \
    COLUMN(Text, om_doc_14, 4000)                                                                                      \
    COLUMN(Text, om_doc_15, 4000)                                                                                      \
    COLUMN(Text, om_doc_16, 4000)

// Serves as the template argument of both SelectColumnList and SelectRows in the lookup. Adding a
// column to the list therefore changes the SELECT as well as the row, and a repository whose table
// lacks that column would refuse the statement.
struct OlapMgpTableRow {
    // The list is passed by name, without parentheses, so the preprocessor leaves it unexpanded
    // here and QX_DAO_ROW can apply it to a macro of its own. The first argument repeats the
    // enclosing struct's name, so renaming the struct means changing both places. No semicolon
    // follows, as the macro's expansion has to be complete by itself.
    QX_DAO_ROW(OlapMgpTableRow, QX_OLAP_MGP_COLUMNS)
};

// Has no state and no link to a repository, so code that needs measure groups can depend on this
// type and be handed another implementation. A pure virtual method added here must also be
// overridden in OlapMgpTable, or that class becomes abstract and can no longer be created.
class IOlapMgpTable {
public:
    // Virtual so that deleting an implementation through a pointer to this interface runs the
    // derived destructor; without it such a delete would be undefined behaviour.
    virtual ~IOlapMgpTable() = default;
    // The measure groups of the name in the cube object of the name, both
    // case-blind. Two objects of one name make the repository refuse the
    // statement.
    virtual RowSet<OlapMgpTableRow> GetByObjectNameAndName(const std::wstring& objectName,
                                                           const std::wstring& name) = 0;
};

// The interface is handed to the base as a template argument, and the base derives from it, which
// is what lets the method below be marked override. The class adds no fields: the repository it
// works on is reached through the base's Repository(). The inherited constructors are the way to
// bind it, so a change to the base's constructors reaches the creators of this class directly.
class OlapMgpTable : public RepositoryBoundTable<IOlapMgpTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    // Resolves the cube by name and the OLAP cube type inside the statement, then compares the
    // group name in upper case, so "sales" finds a group stored as "Sales". Both conditions are
    // joined by AND: a group of the same name in another cube is not returned. The statement has
    // no ORDER BY, so callers must not rely on row order, and the result stays a set because
    // nothing here reduces several matches to one.
    RowSet<OlapMgpTableRow> GetByObjectNameAndName(const std::wstring& objectName, const std::wstring& name) override;
};

}  // namespace Quorix::Dao
