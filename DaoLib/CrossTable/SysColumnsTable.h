#pragma once
// The column names of one table as the repository database's own catalogue
// knows them, in the catalogue's column order. Each database variant asks
// its catalogue; the table is named with its schema (DB2, SQL Server),
// owner (Oracle) or database (Teradata).

#include <string>
#include <vector>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// Catalogue names are up to 128 characters long on every database.
#define QX_SYS_COLUMNS_COLUMNS(COLUMN) COLUMN(Text, ColumnName, 128)

struct SysColumnsTableRow {
    QX_DAO_ROW(SysColumnsTableRow, QX_SYS_COLUMNS_COLUMNS)
};

class ISysColumnsTable {
public:
    virtual ~ISysColumnsTable() = default;
    // Empty when the catalogue has no such table; a NULL name gives an
    // empty text at its place.
    virtual std::vector<std::wstring> GetByTableNameAndDatabaseName(const std::wstring& tableName,
                                                                    const std::wstring& databaseName) = 0;
};

class SysColumnsTable : public NameBoundTable<ISysColumnsTable> {
public:
    using NameBoundTable::NameBoundTable;

protected:
    // The names the catalogue query yields, in its order.
    std::vector<std::wstring> ColumnNames(const SqlText& catalogueQuery) const;
};

// DB2 and Oracle keep names upper-cased: the given names are upper-cased by
// the database before they are compared.
class SysColumnsTableDb2 : public SysColumnsTable {
public:
    using SysColumnsTable::SysColumnsTable;
    std::vector<std::wstring> GetByTableNameAndDatabaseName(const std::wstring& tableName,
                                                            const std::wstring& databaseName) override;
};

class SysColumnsTableOracle : public SysColumnsTable {
public:
    using SysColumnsTable::SysColumnsTable;
    std::vector<std::wstring> GetByTableNameAndDatabaseName(const std::wstring& tableName,
                                                            const std::wstring& databaseName) override;
};

// The table is resolved by OBJECT_ID of its two-part name, each part
// bracketed, so that a name holding a dot or a bracket stays one part.
class SysColumnsTableSqlServer : public SysColumnsTable {
public:
    using SysColumnsTable::SysColumnsTable;
    std::vector<std::wstring> GetByTableNameAndDatabaseName(const std::wstring& tableName,
                                                            const std::wstring& databaseName) override;
};

// Names compare exactly as given.
class SysColumnsTableTeradata : public SysColumnsTable {
public:
    using SysColumnsTable::SysColumnsTable;
    std::vector<std::wstring> GetByTableNameAndDatabaseName(const std::wstring& tableName,
                                                            const std::wstring& databaseName) override;
};

}  // namespace Quorix::Dao
