#pragma once
// The tables whose generation specification asks for automatically added
// joins (it holds autoadd or auto_add): stage, aggregate, dimension, fact,
// normal, data store and view tables, with the specification and the name of
// the update procedure, optionally narrowed to one project or group.

#include <cstdint>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_COLLECT_AUTO_ADD_JOINS_COLUMNS(COLUMN)                                                                      \
    COLUMN(Integer, obj_key)                                                                                           \
    COLUMN(Integer, obj_type)                                                                                          \
    COLUMN(Text, obj_name, 64)                                                                                         \
    COLUMN(Text, gen_spec, 4000)                                                                                       \
    COLUMN(Text, update_name, 64)

struct CollectAutoAddJoinsRow {
    QX_DAO_ROW(CollectAutoAddJoinsRow, QX_COLLECT_AUTO_ADD_JOINS_COLUMNS)
};

class ICollectAutoAddJoins {
public:
    virtual ~ICollectAutoAddJoins() = default;
    // Keys of 0 mean any. A table comes once for each of its project and
    // group pairings.
    virtual RowSet<CollectAutoAddJoinsRow> GetAutoAddTables(int32_t groupKey, int32_t projectKey) = 0;
};

class CollectAutoAddJoins : public RepositoryBoundTable<ICollectAutoAddJoins> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<CollectAutoAddJoinsRow> GetAutoAddTables(int32_t groupKey, int32_t projectKey) override;
};

}  // namespace Quorix::Dao
