#pragma once
// The column mappings of a source mapping with the columns of its parent
// object they feed, and the type of the object named as each source table.
// The parent's column table and prefix depend on its type, so the row's
// first four column names are made at run time. Keeps its own copy of the
// repository names.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_SOURCE_MAPPING_WITH_PARENT_COL_COLUMNS(COLUMN)                                                              \
    COLUMN(Integer, oo_type_key)                                                                                       \
    COLUMN(Integer, smc_source_mapping_key)                                                                            \
    COLUMN(Integer, smc_parent_col_key)                                                                                \
    COLUMN(Text, smc_src_table, 64)                                                                                    \
    COLUMN(Text, smc_src_column, 64)                                                                                   \
    COLUMN(Text, smc_transform_type, 1)                                                                                \
    COLUMN(Text, smc_transform_model, 4000)                                                                            \
    COLUMN(Text, smc_transform_code, 4000)                                                                             \
    COLUMN(Text, smc_join_flag, 1)                                                                                     \
    COLUMN(Text, smc_src_strategy, 4000)                                                                               \
    COLUMN(Text, smc_pre_join_source, 64)                                                                              \
    COLUMN(Text, smc_attributes, 4000)                                                                                 \
    COLUMN(Text, smc_doc_1, 4000)                                                                                      \
    COLUMN(Text, smc_doc_2, 4000)                                                                                      \
    COLUMN(Text, smc_doc_3, 4000)                                                                                      \
    COLUMN(Text, smc_doc_4, 4000)                                                                                      \
    COLUMN(Text, smc_doc_5, 4000)                                                                                      \
    COLUMN(Text, smc_doc_6, 4000)                                                                                      \
    COLUMN(Text, smc_doc_7, 4000)                                                                                      \
    COLUMN(Text, smc_doc_8, 4000)                                                                                      \
    COLUMN(Text, smc_doc_9, 4000)                                                                                      \
    COLUMN(Text, smc_doc_10, 4000)                                                                                     \
    COLUMN(Text, smc_doc_11, 4000)                                                                                     \
    COLUMN(Text, smc_doc_12, 4000)                                                                                     \
    COLUMN(Text, smc_doc_13, 4000)                                                                                     \
    COLUMN(Text, smc_doc_14, 4000)                                                                                     \
    COLUMN(Text, smc_doc_15, 4000)                                                                                     \
    COLUMN(Text, smc_doc_16, 4000)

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
