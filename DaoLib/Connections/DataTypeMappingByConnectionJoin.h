#pragma once
// Which naming-wizard set, and so which data-type mapping rules, belong to a
// connection: the connection (qx_dbc_connect) joined to its set
// (qx_meta_wizard_set). One class serves every repository database.

#include <cstdint>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_DATA_TYPE_MAPPING_BY_CONNECTION_COLUMNS(COLUMN)                                                             \
    COLUMN(Integer, dc_obj_key)                                                                                        \
    COLUMN(Text, dc_name, 64)                                                                                          \
    COLUMN(Text, dc_type, 1)                                                                                           \
    COLUMN(Text, dc_method, 64)                                                                                        \
    COLUMN(Text, dc_database_id, 1024)                                                                                 \
    COLUMN(Text, dc_attributes, 4000)                                                                                  \
    COLUMN(Integer, dc_db_type_ind)                                                                                    \
    COLUMN(Integer, mws_wizard_set_key)                                                                                \
    COLUMN(Text, mws_name, 64)                                                                                         \
    COLUMN(Text, mws_description, 4000)

struct DataTypeMappingByConnectionJoinRow {
    QX_DAO_ROW(DataTypeMappingByConnectionJoinRow, QX_DATA_TYPE_MAPPING_BY_CONNECTION_COLUMNS)
};

class IDataTypeMappingByConnectionJoin {
public:
    virtual ~IDataTypeMappingByConnectionJoin() = default;
    // The key of the connection's set; -1 for a connection that does not
    // exist, has no set, or names a set that does not exist.
    virtual int32_t GetWizardSetKey(int32_t connectionKey) = 0;
};

class DataTypeMappingByConnectionJoin : public RepositoryBoundTable<IDataTypeMappingByConnectionJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    int32_t GetWizardSetKey(int32_t connectionKey) override;
};

}  // namespace Quorix::Dao
