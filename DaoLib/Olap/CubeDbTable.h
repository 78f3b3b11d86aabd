#pragma once
// The cube databases of the repository (qx_cube_db): registered by name and
// description, found by name. Only the insert's key read-back differs
// between the repository databases.

#include <cstdint>
#include <string>

#include "DaoLib/DialectVariant.h"
#include "DaoLib/Olap/AnalysisDatabases.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/SqlDialect.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_CUBE_DB_COLUMNS(COLUMN) QX_ANALYSIS_DATABASE_COLUMNS(COLUMN, cdb)

struct CubeDbTableRow {
    QX_DAO_ROW(CubeDbTableRow, QX_CUBE_DB_COLUMNS)
};

class ICubeDbTable {
public:
    virtual ~ICubeDbTable() = default;
    // A new database created and updated now; its key, -1 when it cannot be
    // read back. An existing database of the name is not looked for.
    virtual int32_t Insert(const std::wstring& name, const std::wstring& description) = 0;
    // Case-blind.
    virtual RowSet<CubeDbTableRow> GetByName(const std::wstring& name) = 0;
};

class CubeDbTable : public RepositoryBoundTable<ICubeDbTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    int32_t Insert(const std::wstring& name, const std::wstring& description) override;
    RowSet<CubeDbTableRow> GetByName(const std::wstring& name) override;

protected:
    // The key read-back.
    virtual const SqlDialect& Dialect() const = 0;
};

class CubeDbTableSqlServer : public DialectVariant<CubeDbTable, &SqlDialect::SqlServer> {
public:
    using DialectVariant::DialectVariant;
};
class CubeDbTableDb2 : public DialectVariant<CubeDbTable, &SqlDialect::Db2> {
public:
    using DialectVariant::DialectVariant;
};
class CubeDbTableTeradata : public DialectVariant<CubeDbTable, &SqlDialect::Teradata> {
public:
    using DialectVariant::DialectVariant;
};
class CubeDbTableOracle : public DialectVariant<CubeDbTable, &SqlDialect::Oracle> {
public:
    using DialectVariant::DialectVariant;
};

}  // namespace Quorix::Dao
