#pragma once
// The column mappings of a source mapping with the columns of its parent
// object they feed, and the type of the object named as each source table.
// The parent's column table and prefix depend on its type, so the row's
// first four column names are made at run time. Keeps its own copy of the
// repository names.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/SourceMapping/SourceMappingRows.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The object type of the source table, then the column mapping's row.
#define QX_SOURCE_MAPPING_WITH_PARENT_COL_COLUMNS(COLUMN)                                                              \
    COLUMN(Integer, oo_type_key)                                                                                       \
    QX_SOURCE_MAPPING_COL_COLUMNS(COLUMN)

// The parent column ({cp}_col_name, {cp}_col_key, {cp}_display_name,
// {cp}_data_type), the source table's object type (NULL when no object has
// its name) and the column mapping.
struct SourceMappingWithParentColJoinRow {
    TextColumn col_name;
    IntegerColumn col_key;
    TextColumn display_name;
    TextColumn data_type;
    QX_SOURCE_MAPPING_WITH_PARENT_COL_COLUMNS(QX_DAO_ROW_MEMBER)

    static ColumnDescriptors GetColumnDescriptors(SourceMappingWithParentColJoinRow& row,
                                                  const std::wstring& columnPrefix);
};

class ISourceMappingWithParentColJoin {
public:
    virtual ~ISourceMappingWithParentColJoin() = default;
    // The parent columns that have a column mapping in the source mapping, in
    // column order. The column table (without the table-name prefix) and the
    // column prefix must be plain SQL names (std::invalid_argument
    // otherwise).
    virtual RowSet<SourceMappingWithParentColJoinRow> ListColumnMappings(const std::wstring& columnTableName,
                                                                         const std::wstring& columnPrefix,
                                                                         int32_t sourceMappingKey) = 0;
    // The same for the source mappings of the table name (case-blind), the
    // parent's column table taken from its object type.
    virtual RowSet<SourceMappingWithParentColJoinRow>
    ListColumnMappingsByTableName(int32_t objectTypeKey, const std::wstring& sourceMappingTableName) = 0;
};

class SourceMappingWithParentColJoin : public NameBoundTable<ISourceMappingWithParentColJoin> {
public:
    using NameBoundTable::NameBoundTable;

    RowSet<SourceMappingWithParentColJoinRow> ListColumnMappings(const std::wstring& columnTableName,
                                                                 const std::wstring& columnPrefix,
                                                                 int32_t sourceMappingKey) override;
    RowSet<SourceMappingWithParentColJoinRow>
    ListColumnMappingsByTableName(int32_t objectTypeKey, const std::wstring& sourceMappingTableName) override;

private:
    // "SELECT {cols}\nFROM {P}{ct}\n" for the prefix.
    SqlText SelectFrom(const std::wstring& columnTableName, const std::wstring& columnPrefix) const;
};

}  // namespace Quorix::Dao
