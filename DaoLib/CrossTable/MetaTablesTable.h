#pragma once
// The repository's list of named tables (qx_meta_tables): a name with its
// schema, table and version number. Read by name, compared case-blind.

#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_META_TABLES_COLUMNS(COLUMN)                                                                                 \
    COLUMN(Text, mt_name, 64)                                                                                          \
    COLUMN(Text, mt_schema, 64)                                                                                        \
    COLUMN(Text, mt_table, 64)                                                                                         \
    COLUMN(Integer, mt_version)

struct MetaTablesTableRow {
    QX_DAO_ROW(MetaTablesTableRow, QX_META_TABLES_COLUMNS)
};

class IMetaTablesTable {
public:
    virtual ~IMetaTablesTable() = default;
    virtual RowSet<MetaTablesTableRow> GetByName(const std::wstring& name) = 0;
};

class MetaTablesTable : public NameBoundTable<IMetaTablesTable> {
public:
    using NameBoundTable::NameBoundTable;

    RowSet<MetaTablesTableRow> GetByName(const std::wstring& name) override;
};

}  // namespace Quorix::Dao
