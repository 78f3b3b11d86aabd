/*
 * Each variant writes only the query for its own catalogue and passes it to ColumnNames, which
 * runs it and gathers the names into a vector. The query must select the name as its single column
 * and do its own sorting, since nothing is sorted afterwards.
 */
#include "DaoLib/CrossTable/SysColumnsTable.h"

#include "DaoLib/ColumnValues.h"
#include "rdbms/TransformRowSet.h"

namespace Quorix::Dao {
namespace {

// A SQL Server name part between brackets, its closing brackets doubled; an
// empty part stays empty (the default schema).
std::wstring BracketedNamePart(std::wstring_view part)
{
    if (part.empty())
        return {};
    std::wstring bracketed = L"[";
    // A lone closing bracket would end the name early: a]b becomes [a]]b]. An opening bracket
    // needs no doubling.
    for (wchar_t c : part) {
        bracketed += c;
        if (c == L']')
            bracketed += c;
    }
    return bracketed + L"]";
}

}  // namespace

std::vector<std::wstring> SysColumnsTable::ColumnNames(const SqlText& catalogueQuery) const
{
    // Rows become plain strings first, and none is skipped, so a name's place in the vector is its
    // place in the query result.
    RowSet<std::wstring> names = TransformRowSet<SysColumnsTableRow>(
        SelectRows<SysColumnsTableRow>(catalogueQuery),
        [](const SysColumnsTableRow& row) { return Rdbms::ToWString(row.ColumnName); });
    return CollectRows(names, [](const std::wstring& name) { return name; });
}

std::vector<std::wstring> SysColumnsTableDb2::GetByTableNameAndDatabaseName(const std::wstring& tableName,
                                                                            const std::wstring& databaseName)
{
    // Only the given names are upper-cased, not the catalogue's: sales is looked up as SALES and
    // does not match a table stored as Sales.
    return ColumnNames(Sql() << L"SELECT ColName FROM SYSCAT.Columns\nWHERE TabName = UPPER(" << Quoted(tableName)
                             << L")\nAND TabSchema = UPPER(" << Quoted(databaseName) << L")\nORDER BY ColNo");
}

std::vector<std::wstring> SysColumnsTableOracle::GetByTableNameAndDatabaseName(const std::wstring& tableName,
                                                                               const std::wstring& databaseName)
{
    // all_tab_columns lists only what the connected user may access, so a table without such
    // rights gives an empty result too.
    return ColumnNames(Sql() << L"SELECT column_name FROM all_tab_columns\nWHERE table_name = UPPER("
                             << Quoted(tableName) << L")\nAND owner = UPPER(" << Quoted(databaseName)
                             << L")\nORDER BY column_id");
}

std::vector<std::wstring> SysColumnsTableSqlServer::GetByTableNameAndDatabaseName(const std::wstring& tableName,
                                                                                  const std::wstring& databaseName)
{
    // Schema dbo and table Orders give N'[dbo].[Orders]'; an empty schema gives N'.[Orders]'. For
    // an unknown table OBJECT_ID is NULL, which equals no id, so no rows come back.
    return ColumnNames(Sql() << L"SELECT a.name FROM sysobjects b, syscolumns a\nWHERE b.id = OBJECT_ID(N"
                             << Quoted(BracketedNamePart(databaseName) + L"." + BracketedNamePart(tableName))
                             << L")\nAND b.id = a.id\nORDER BY colid");
}

std::vector<std::wstring> SysColumnsTableTeradata::GetByTableNameAndDatabaseName(const std::wstring& tableName,
                                                                                 const std::wstring& databaseName)
{
    // An empty databaseName stands for no default here; it is compared like any other text.
    return ColumnNames(Sql() << L"SELECT ColumnName FROM DBC.ColumnsV\nWHERE TableName = " << Quoted(tableName)
                             << L"\nAND DatabaseName = " << Quoted(databaseName) << L"\nORDER BY ColumnID ");
}

}  // namespace Quorix::Dao
