#pragma once
// The set of disabled load-type mappings: four integers each, kept as the
// "Y" rows of the typed attribute table (qx_table_attributes) under the
// negative object keys -1, -2, ... in the order of the set. The set is read,
// cleared and written as a whole; the multi-row insert differs by
// repository database.

#include <cstdint>
#include <string>
#include <vector>

#include "DaoLib/MultiRowInsert.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_DISABLED_LOAD_TYPE_MAPPINGS_COLUMNS(COLUMN)                                                                 \
    COLUMN(Integer, ta_val_1) COLUMN(Integer, ta_val_2) COLUMN(Integer, ta_val_3) COLUMN(Integer, ta_val_4)

struct DisabledLoadTypeMappingsTableRow {
    QX_DAO_ROW(DisabledLoadTypeMappingsTableRow, QX_DISABLED_LOAD_TYPE_MAPPINGS_COLUMNS)
};

class IDisabledLoadTypeMappingsTable {
public:
    virtual ~IDisabledLoadTypeMappingsTable() = default;
    // Every mapping of the set, in the database's order.
    virtual RowSet<DisabledLoadTypeMappingsTableRow> List() = 0;
    // Adds the mappings under the keys -1, -2, ... in list order, with one
    // statement; an empty list sends nothing. A mapping with a NULL value
    // throws before anything is sent. Throws std::runtime_error when the
    // database reports that nothing was added.
    virtual void InsertAll(const std::vector<DisabledLoadTypeMappingsTableRow>& mappings) = 0;
    virtual void DeleteAll() = 0;
    // The set becomes the given list: DeleteAll and InsertAll as one change,
    // so that a failure keeps the old set.
    virtual void ReplaceAll(const std::vector<DisabledLoadTypeMappingsTableRow>& mappings) = 0;
};

class DisabledLoadTypeMappingsTable : public RepositoryBoundTable<IDisabledLoadTypeMappingsTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<DisabledLoadTypeMappingsTableRow> List() override;
    void InsertAll(const std::vector<DisabledLoadTypeMappingsTableRow>& mappings) override;
    void DeleteAll() override;
    void ReplaceAll(const std::vector<DisabledLoadTypeMappingsTableRow>& mappings) override;

protected:
    // How the database takes several rows in one statement.
    virtual MultiRowInsertForm Form() const = 0;
};

class DisabledLoadTypeMappingsTableDb2 : public DisabledLoadTypeMappingsTable {
public:
    using DisabledLoadTypeMappingsTable::DisabledLoadTypeMappingsTable;

protected:
    MultiRowInsertForm Form() const override { return MultiRowInsertForm::UnionOfDummySelects; }
};

class DisabledLoadTypeMappingsTableOracle : public DisabledLoadTypeMappingsTable {
public:
    using DisabledLoadTypeMappingsTable::DisabledLoadTypeMappingsTable;

protected:
    MultiRowInsertForm Form() const override { return MultiRowInsertForm::InsertAll; }
};

class DisabledLoadTypeMappingsTableSqlServer : public DisabledLoadTypeMappingsTable {
public:
    using DisabledLoadTypeMappingsTable::DisabledLoadTypeMappingsTable;

protected:
    MultiRowInsertForm Form() const override { return MultiRowInsertForm::ValuesList; }
};

class DisabledLoadTypeMappingsTableTeradata : public DisabledLoadTypeMappingsTable {
public:
    using DisabledLoadTypeMappingsTable::DisabledLoadTypeMappingsTable;

protected:
    MultiRowInsertForm Form() const override { return MultiRowInsertForm::StatementPerRow; }
};

}  // namespace Quorix::Dao
