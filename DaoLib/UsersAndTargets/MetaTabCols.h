#pragma once
// Which physical columns the repository's column tables (qx_agg_col ...
// qx_view_col, see ColumnTableObjectTypes) have, as the database's own
// catalogue tells: the object types whose column table holds a column of a
// name, and the columns of an object type's column table. Each database has
// its catalogue view, its schema filter and its row.

#include <cstdint>
#include <locale>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DaoLib/ColumnValues.h"
#include "DaoLib/MetaTableNames.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"
#include "common/TextConversion.h"

namespace Quorix::Dao {

// Catalogue names are read 128 characters wide, the longest any of the
// four databases allows.
#define QX_META_TAB_COLS_DB2_COLUMNS(COLUMN) COLUMN(Text, TABNAME, 128) COLUMN(Text, COLNAME, 128)
#define QX_META_TAB_COLS_ORACLE_COLUMNS(COLUMN) COLUMN(Text, TABLE_NAME, 128) COLUMN(Text, COLUMN_NAME, 128)
#define QX_META_TAB_COLS_SQL_SERVER_COLUMNS(COLUMN) COLUMN(Text, TABLE_NAME, 128) COLUMN(Text, COLUMN_NAME, 128)
#define QX_META_TAB_COLS_TERADATA_COLUMNS(COLUMN) COLUMN(Text, TableName, 128) COLUMN(Text, ColumnName, 128)

struct MetaTabColsRowDb2 {
    QX_DAO_ROW(MetaTabColsRowDb2, QX_META_TAB_COLS_DB2_COLUMNS)
    const TextColumn& Table() const { return TABNAME; }
    const TextColumn& Column() const { return COLNAME; }
};
struct MetaTabColsRowOracle {
    QX_DAO_ROW(MetaTabColsRowOracle, QX_META_TAB_COLS_ORACLE_COLUMNS)
    const TextColumn& Table() const { return TABLE_NAME; }
    const TextColumn& Column() const { return COLUMN_NAME; }
};
struct MetaTabColsRowSqlServer {
    QX_DAO_ROW(MetaTabColsRowSqlServer, QX_META_TAB_COLS_SQL_SERVER_COLUMNS)
    const TextColumn& Table() const { return TABLE_NAME; }
    const TextColumn& Column() const { return COLUMN_NAME; }
};
struct MetaTabColsRowTeradata {
    QX_DAO_ROW(MetaTabColsRowTeradata, QX_META_TAB_COLS_TERADATA_COLUMNS)
    const TextColumn& Table() const { return TableName; }
    const TextColumn& Column() const { return ColumnName; }
};

class IMetaTabCols {
public:
    virtual ~IMetaTabCols() = default;
    // The keys of the object types whose column table has a column of the
    // name, compared case-blind, in the catalogue's column order; a table
    // the catalogue lists twice gives its keys twice.
    virtual std::vector<int32_t> GetObjectTypesByColumnName(const std::wstring& columnName) = 0;
    // The columns of the object type's column table as the catalogue spells
    // them, in its order; a type without column table throws
    // std::logic_error.
    virtual std::vector<std::wstring> GetColumnNamesByObjectType(int32_t objectType) = 0;
};

class MetaTabCols : public RepositoryBoundTable<IMetaTabCols> {
public:
    MetaTabCols(const Rdbms::IMetadataRepository* repository, std::shared_ptr<Rdbms::IStatement> statement);

protected:
    // The quoted upper-case names of all column tables as an IN list.
    const std::wstring& TableList() const { return m_tableList; }
    // The schema the repository's tables are in: the schema prefix without
    // its trailing separator. An empty prefix names none and throws
    // std::out_of_range.
    std::wstring Schema() const;

private:
    std::wstring m_tableList;
};

// The operations on one catalogue, whose rows are of type Row.
template <class Row> class CatalogueColumns : public MetaTabCols {
public:
    using MetaTabCols::MetaTabCols;

    std::vector<int32_t> GetObjectTypesByColumnName(const std::wstring& columnName) override
    {
        const std::locale locale;
        const std::wstring sought = ToUpper(columnName, locale);
        std::vector<int32_t> types;
        for (const Row& row : this->template SelectRows<Row>(SelectColumns(L"IN " + TableList()))) {
            if (ToUpper(Rdbms::ToWString(row.Column()), locale) != sought)
                continue;
            const auto table = ColumnTableObjectTypes.find(ToUpper(Rdbms::ToWString(row.Table()), locale));
            if (table != ColumnTableObjectTypes.end())
                types.insert(types.end(), table->second.begin(), table->second.end());
        }
        return types;
    }

    std::vector<std::wstring> GetColumnNamesByObjectType(int32_t objectType) override
    {
        const std::wstring table = ToUpper(GetMetaColTableNameAndColumnPrefix(objectType).first, std::locale());
        return CollectRows(this->template SelectRows<Row>(SelectColumns(L"= " + TableLiteral(table))),
                           [](const Row& row) { return Rdbms::ToWString(row.Column()); });
    }

protected:
    // The catalogue query of the columns whose table name meets the
    // condition ("IN (...)", "= '...'"), ordered by column name.
    virtual SqlText SelectColumns(std::wstring_view tableCondition) const = 0;
    // One table name as a literal.
    virtual std::wstring TableLiteral(const std::wstring& table) const { return Quoted(table); }
};

// SYSCAT.COLUMNS of the schema, its name in capitals.
class MetaTabColsDb2 : public CatalogueColumns<MetaTabColsRowDb2> {
public:
    using CatalogueColumns::CatalogueColumns;

protected:
    SqlText SelectColumns(std::wstring_view tableCondition) const override;
};

// USER_TAB_COLUMNS: the connected user's own tables.
class MetaTabColsOracle : public CatalogueColumns<MetaTabColsRowOracle> {
public:
    using CatalogueColumns::CatalogueColumns;

protected:
    SqlText SelectColumns(std::wstring_view tableCondition) const override;
};

// INFORMATION_SCHEMA.COLUMNS: every schema of the current database; one
// table name goes as a national literal.
class MetaTabColsSqlServer : public CatalogueColumns<MetaTabColsRowSqlServer> {
public:
    using CatalogueColumns::CatalogueColumns;

protected:
    SqlText SelectColumns(std::wstring_view tableCondition) const override;
    std::wstring TableLiteral(const std::wstring& table) const override { return L"N" + Quoted(table); }
};

// DBC.Columns of the database, its name in the case given.
class MetaTabColsTeradata : public CatalogueColumns<MetaTabColsRowTeradata> {
public:
    using CatalogueColumns::CatalogueColumns;

protected:
    SqlText SelectColumns(std::wstring_view tableCondition) const override;
};

}  // namespace Quorix::Dao
