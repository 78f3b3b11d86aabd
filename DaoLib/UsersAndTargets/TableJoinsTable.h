#pragma once
// The joins between tables (qx_table_joins): each row joins one column of a
// parent object to one column of a child object. A join over several column
// pairs is one row per pair, numbered by tj_part up to tj_max_part. One
// class serves every repository database.

#include <cstdint>
#include <optional>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_TABLE_JOINS_COLUMNS(COLUMN)                                                                                 \
    COLUMN(Integer, tj_join_key)                                                                                       \
    COLUMN(Integer, tj_parent_obj_key)                                                                                 \
    COLUMN(Integer, tj_parent_obj_type)                                                                                \
    COLUMN(Integer, tj_parent_col_key)                                                                                 \
    COLUMN(Integer, tj_child_obj_key)                                                                                  \
    COLUMN(Integer, tj_child_obj_type)                                                                                 \
    COLUMN(Integer, tj_child_col_key)                                                                                  \
    COLUMN(Integer, tj_join_type)                                                                                      \
    COLUMN(Integer, tj_part)                                                                                           \
    COLUMN(Integer, tj_max_part)                                                                                       \
    COLUMN(Integer, tj_priority)                                                                                       \
    COLUMN(Text, tj_parent_table, 64)                                                                                  \
    COLUMN(Text, tj_parent_column, 64)                                                                                 \
    COLUMN(Text, tj_child_table, 64)                                                                                   \
    COLUMN(Text, tj_child_column, 64)                                                                                  \
    COLUMN(Text, tj_options, 64)

struct TableJoinsTableRow {
    QX_DAO_ROW(TableJoinsTableRow, QX_TABLE_JOINS_COLUMNS)
};

// Reads return the rows in the database's order.
class ITableJoinsTable {
public:
    virtual ~ITableJoinsTable() = default;
    virtual RowSet<TableJoinsTableRow> GetByKey(int32_t joinKey) = 0;
    virtual RowSet<TableJoinsTableRow> GetByParentObjectKey(int32_t objectKey) = 0;
    virtual RowSet<TableJoinsTableRow> GetByParentColumnKey(int32_t columnKey) = 0;
    virtual RowSet<TableJoinsTableRow> GetByChildObjectKey(int32_t objectKey) = 0;
    virtual RowSet<TableJoinsTableRow> GetByChildColumnKey(int32_t columnKey) = 0;
    // The joins whose parent or child object key is 0.
    virtual RowSet<TableJoinsTableRow> GetWithZeroObjectKey() = 0;
    virtual bool IsTableEmpty() = 0;
    // Sets the given keys of one join and leaves the others; with none given
    // nothing runs.
    virtual void UpdateKeys(int32_t joinKey, std::optional<int32_t> parentObjectKey,
                            std::optional<int32_t> childObjectKey, std::optional<int32_t> parentColumnKey,
                            std::optional<int32_t> childColumnKey) = 0;
    // Every join in which the object, with that type, is parent or child.
    virtual void DeleteByObject(int32_t objectKey, int32_t objectType) = 0;
};

class TableJoinsTable : public NameBoundTable<ITableJoinsTable> {
public:
    using NameBoundTable::NameBoundTable;

    RowSet<TableJoinsTableRow> GetByKey(int32_t joinKey) override;
    RowSet<TableJoinsTableRow> GetByParentObjectKey(int32_t objectKey) override;
    RowSet<TableJoinsTableRow> GetByParentColumnKey(int32_t columnKey) override;
    RowSet<TableJoinsTableRow> GetByChildObjectKey(int32_t objectKey) override;
    RowSet<TableJoinsTableRow> GetByChildColumnKey(int32_t columnKey) override;
    RowSet<TableJoinsTableRow> GetWithZeroObjectKey() override;
    bool IsTableEmpty() override;
    void UpdateKeys(int32_t joinKey, std::optional<int32_t> parentObjectKey, std::optional<int32_t> childObjectKey,
                    std::optional<int32_t> parentColumnKey, std::optional<int32_t> childColumnKey) override;
    void DeleteByObject(int32_t objectKey, int32_t objectType) override;

private:
    // "SELECT {columns} FROM {prefix}qx_table_joins WHERE "
    SqlText SelectJoinsWhere() const;
};

}  // namespace Quorix::Dao
