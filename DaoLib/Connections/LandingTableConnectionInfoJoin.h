#pragma once
// The source connection of a landing table, found by the table's object key
// or name: a load table (qx_load_tab) or a retro table (qx_retro_tab), each
// joined to its connection (qx_dbc_connect), in one UNION. A retro table has
// no load type, file or script: those columns come back NULL, and the script
// key 0. One class serves every repository database.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// Named after the load-table branch; a retro table's connection key and
// source schema arrive under lt_connect_key and lt_source_schema.
#define QX_LANDING_TABLE_CONNECTION_INFO_COLUMNS(COLUMN)                                                               \
    COLUMN(Integer, lt_connect_key)                                                                                    \
    COLUMN(Text, lt_type, 1)                                                                                           \
    COLUMN(Text, lt_file_path, 1024)                                                                                   \
    COLUMN(Text, lt_file_name, 256)                                                                                    \
    COLUMN(Integer, lt_script_key)                                                                                     \
    COLUMN(Text, lt_source_schema, 64)                                                                                 \
    COLUMN(Text, dc_type, 1)                                                                                           \
    COLUMN(Text, dc_database_id, 1024)                                                                                 \
    COLUMN(Text, dc_odbc_source, 64)                                                                                   \
    COLUMN(Text, dc_name, 64)

struct LandingTableConnectionInfoJoinRow {
    QX_DAO_ROW(LandingTableConnectionInfoJoinRow, QX_LANDING_TABLE_CONNECTION_INFO_COLUMNS)
};

class ILandingTableConnectionInfoJoin {
public:
    virtual ~ILandingTableConnectionInfoJoin() = default;
    virtual RowSet<LandingTableConnectionInfoJoinRow> GetByObjectKey(int32_t objKey) = 0;
    // The name compared case-blind.
    virtual RowSet<LandingTableConnectionInfoJoinRow> GetByTableName(const std::wstring& tableName) = 0;
};

class LandingTableConnectionInfoJoin : public RepositoryBoundTable<ILandingTableConnectionInfoJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<LandingTableConnectionInfoJoinRow> GetByObjectKey(int32_t objKey) override;
    RowSet<LandingTableConnectionInfoJoinRow> GetByTableName(const std::wstring& tableName) override;

private:
    // The two branches, each ending with the line of its own condition:
    // loadCondition and retroCondition are written after "AND ".
    RowSet<LandingTableConnectionInfoJoinRow> SelectUnion(const std::wstring& loadCondition,
                                                          const std::wstring& retroCondition);
};

}  // namespace Quorix::Dao
