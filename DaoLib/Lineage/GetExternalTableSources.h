#pragma once
// The external sources of load and retro tables: each source table a column
// names, with how and from where it is loaded and the connection it comes
// from, when that connection is neither the warehouse connection nor the
// connection of any target.

#include <cstdint>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_GET_EXTERNAL_TABLE_SOURCE_COLUMNS(COLUMN)                                                                   \
    COLUMN(Text, ext_name, 4000)                                                                                       \
    COLUMN(Text, load_type, 1)                                                                                         \
    COLUMN(Text, file_path, 1024)                                                                                      \
    COLUMN(Text, file_name, 256)                                                                                       \
    COLUMN(Text, source_schema, 64)                                                                                    \
    COLUMN(Integer, script_key)                                                                                        \
    COLUMN(Text, script_name, 64)                                                                                      \
    COLUMN(Text, con_type, 1)                                                                                          \
    COLUMN(Text, db_id, 1024)                                                                                          \
    COLUMN(Text, odbc_source, 64)                                                                                      \
    COLUMN(Text, con_name, 64)                                                                                         \
    COLUMN(Text, dblink_id, 1024)                                                                                      \
    COLUMN(Integer, derived_obj_key)

// Retro tables have no load type, file, script name (NULL) or script (0).
struct GetExternalTableSourceRow {
    QX_DAO_ROW(GetExternalTableSourceRow, QX_GET_EXTERNAL_TABLE_SOURCE_COLUMNS)
};

class IGetExternalTableSources {
public:
    virtual ~IGetExternalTableSources() = default;
    // The sources of one load (8) or retro (21, 22) table, of every table of
    // the kind for objKey 0; any other type throws std::logic_error "Invalid
    // object type" before anything runs.
    virtual RowSet<GetExternalTableSourceRow> GetSources(int32_t objKey, int32_t objectType,
                                                         int32_t dwConnectionKey) = 0;
};

class GetExternalTableSources : public RepositoryBoundTable<IGetExternalTableSources> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<GetExternalTableSourceRow> GetSources(int32_t objKey, int32_t objectType, int32_t dwConnectionKey) override;
};

}  // namespace Quorix::Dao
