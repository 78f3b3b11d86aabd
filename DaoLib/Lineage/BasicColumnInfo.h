#pragma once
// The columns of one object of any type that has a column table, name and
// data type, in column order. Keeps its own copy of the repository names.

#include <cstdint>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The column names and widths follow the object type: {cp}_col_name and
// {cp}_data_type for most types, the measures' omm_name and omm_data_type for
// OLAP cubes (23), the attributes' oda_att_name and oda_type for OLAP
// dimensions (24).
struct BasicColumnInfoRow {
    TextColumn name;
    TextColumn data_type;

    static ColumnDescriptors GetColumnDescriptors(BasicColumnInfoRow& row, int32_t objectType);
};

class IBasicColumnInfo {
public:
    virtual ~IBasicColumnInfo() = default;
    // A type without a column table throws std::logic_error before anything
    // runs.
    virtual RowSet<BasicColumnInfoRow> GetColumns(int32_t objKey, int32_t objectType) = 0;
};

class BasicColumnInfo : public NameBoundTable<IBasicColumnInfo> {
public:
    using NameBoundTable::NameBoundTable;

    RowSet<BasicColumnInfoRow> GetColumns(int32_t objKey, int32_t objectType) override;
};

}  // namespace Quorix::Dao
