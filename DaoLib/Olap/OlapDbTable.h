#pragma once
// The OLAP databases of the repository (qx_olap_db): registered by name and
// description, found by key or by name. The insert's key read-back and the
// case-blind name comparison differ between the repository databases.

#include <cstdint>
#include <string>

#include "DaoLib/DialectVariant.h"
#include "DaoLib/Olap/AnalysisDatabases.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/SqlDialect.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_OLAP_DB_COLUMNS(COLUMN) QX_ANALYSIS_DATABASE_COLUMNS(COLUMN, odb)

struct OlapDbTableRow {
    QX_DAO_ROW(OlapDbTableRow, QX_OLAP_DB_COLUMNS)
};

class IOlapDbTable {
public:
    virtual ~IOlapDbTable() = default;
    // A new database created and updated now; its key, -1 when it cannot be
    // read back. An existing database of the name is not looked for.
    virtual int32_t Insert(const std::wstring& name, const std::wstring& description) = 0;
    virtual RowSet<OlapDbTableRow> GetByKey(int32_t key) = 0;
    // Case-blind.
    virtual RowSet<OlapDbTableRow> GetByName(const std::wstring& name) = 0;
};

class OlapDbTable : public RepositoryBoundTable<IOlapDbTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    int32_t Insert(const std::wstring& name, const std::wstring& description) override;
    RowSet<OlapDbTableRow> GetByKey(int32_t key) override;
    RowSet<OlapDbTableRow> GetByName(const std::wstring& name) override;

protected:
    // The key read-back and the form of the name comparison.
    virtual const SqlDialect& Dialect() const = 0;
};

class OlapDbTableSqlServer : public DialectVariant<OlapDbTable, &SqlDialect::SqlServer> {
public:
    using DialectVariant::DialectVariant;
};
class OlapDbTableDb2 : public DialectVariant<OlapDbTable, &SqlDialect::Db2> {
public:
    using DialectVariant::DialectVariant;
};
class OlapDbTableTeradata : public DialectVariant<OlapDbTable, &SqlDialect::Teradata> {
public:
    using DialectVariant::DialectVariant;
};
class OlapDbTableOracle : public DialectVariant<OlapDbTable, &SqlDialect::Oracle> {
public:
    using DialectVariant::DialectVariant;
};

}  // namespace Quorix::Dao
