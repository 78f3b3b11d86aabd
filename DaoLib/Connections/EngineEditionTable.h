#pragma once
// The product version, engine edition and edition name of the SQL Server
// instance that holds the repository, from its server properties. It reads
// no repository table and exists for SQL Server repositories only.

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The names only label the columns: the statement writes its own
// expressions, and the columns are bound by position. The two texts come as
// CHAR(128), padded with blanks.
#define QX_ENGINE_EDITION_COLUMNS(COLUMN)                                                                              \
    COLUMN(Text, ProductVersion, 4000)                                                                                 \
    COLUMN(Integer, EngineEdition)                                                                                     \
    COLUMN(Text, Edition, 4000)

struct EngineEditionTableRow {
    QX_DAO_ROW(EngineEditionTableRow, QX_ENGINE_EDITION_COLUMNS)
};

class IEngineEditionTable {
public:
    virtual ~IEngineEditionTable() = default;
    // One row.
    virtual RowSet<EngineEditionTableRow> Get() = 0;
};

class EngineEditionTableSqlServer : public NameBoundTable<IEngineEditionTable> {
public:
    using NameBoundTable::NameBoundTable;

    RowSet<EngineEditionTableRow> Get() override;
};

}  // namespace Quorix::Dao
