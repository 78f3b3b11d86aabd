/*
 * Builds the catalogue queries behind the column look-ups. The constructor makes the IN list of
 * table names once, and CatalogueColumns passes SelectColumns either that list or a single name as
 * the condition, then reads the rows through the row type's Table and Column. Each SelectColumns
 * has to select from the view that its row type's columns belong to.
 */
#include "DaoLib/UsersAndTargets/MetaTabCols.h"

#include <stdexcept>

namespace Quorix::Dao {
namespace {

std::wstring ColumnTableList()
{
    std::vector<std::wstring> tables;
    // Only the names go into the list; GetObjectTypesByColumnName finds the types again by
    // upper-cased table name, so the map's keys must be in capitals.
    for (const auto& [table, types] : ColumnTableObjectTypes)
        tables.push_back(table);
    return CodeList(tables);
}

}  // namespace

MetaTabCols::MetaTabCols(const Rdbms::IMetadataRepository* repository, std::shared_ptr<Rdbms::IStatement> statement)
    : RepositoryBoundTable(repository, std::move(statement)), m_tableList(ColumnTableList())
{
}

std::wstring MetaTabCols::Schema() const
{
    const std::wstring& prefix = Repository().GetSchemaPrefix();
    // For an empty prefix size() - 1 would wrap round and substr would quietly give an empty
    // schema name.
    if (prefix.empty())
        throw std::out_of_range("The repository has no schema prefix to find its tables in the catalogue");
    return prefix.substr(0, prefix.size() - 1);
}

SqlText MetaTabColsDb2::SelectColumns(std::wstring_view tableCondition) const
{
    // DB2 stores unquoted names in capitals, so the prefix "repo." is sought as 'REPO'.
    return std::move(Sql() << L"SELECT " << SelectColumnList<MetaTabColsRowDb2>()
                           << L" FROM SYSCAT.COLUMNS WHERE TABSCHEMA = " << Quoted(ToUpper(Schema(), std::locale()))
                           << L" AND TABNAME " << tableCondition << L" ORDER BY COLNAME");
}

SqlText MetaTabColsOracle::SelectColumns(std::wstring_view tableCondition) const
{
    // Schema() is not called here, so an empty prefix does not throw as it does for DB2 and
    // Teradata.
    return std::move(Sql() << L"SELECT " << SelectColumnList<MetaTabColsRowOracle>()
                           << L" FROM USER_TAB_COLUMNS WHERE TABLE_NAME " << tableCondition
                           << L" ORDER BY COLUMN_NAME");
}

SqlText MetaTabColsSqlServer::SelectColumns(std::wstring_view tableCondition) const
{
    return std::move(Sql() << L"SELECT " << SelectColumnList<MetaTabColsRowSqlServer>()
                           << L" FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME " << tableCondition
                           << L" ORDER BY COLUMN_NAME");
}

SqlText MetaTabColsTeradata::SelectColumns(std::wstring_view tableCondition) const
{
    return std::move(Sql() << L"SELECT " << SelectColumnList<MetaTabColsRowTeradata>()
                           << L" FROM DBC.Columns WHERE DatabaseName = " << Quoted(Schema()) << L" AND TableName "
                           << tableCondition << L" ORDER BY ColumnName");
}

}  // namespace Quorix::Dao
