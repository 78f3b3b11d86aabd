#pragma once
// The column rows of the source mappings of a name (case-blind), each with
// its source table and column, the object type of the repository object
// named exactly like the source table (NULL when there is none; a row for
// each such object) and the parent column it feeds. The same on every
// database.

#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_SOURCE_MAPPING_SOURCE_COL_COLUMNS(COLUMN)                                                                   \
    COLUMN(Text, smc_src_table, 64)                                                                                    \
    COLUMN(Text, smc_src_column, 64)                                                                                   \
    COLUMN(Integer, oo_type_key)                                                                                       \
    COLUMN(Integer, smc_parent_col_key)

struct SourceMappingSourceColRow {
    QX_DAO_ROW(SourceMappingSourceColRow, QX_SOURCE_MAPPING_SOURCE_COL_COLUMNS)
};

class ISourceMappingSourceCol {
public:
    virtual ~ISourceMappingSourceCol() = default;
    virtual RowSet<SourceMappingSourceColRow> GetBySourceMappingName(const std::wstring& name) = 0;
};

class SourceMappingSourceCol : public RepositoryBoundTable<ISourceMappingSourceCol> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<SourceMappingSourceColRow> GetBySourceMappingName(const std::wstring& name) override;
};

}  // namespace Quorix::Dao
