/*
 * Asks the driver for the shape of result columns, one at a time or for a whole target table.
 * TargetColumnsQuery writes a query that returns no row, and DescribeTargetColumns runs it,
 * describes its leading columns and closes the cursor on success and failure alike. The result is
 * either complete or absent, never a part of the columns.
 */
#include "tasks/odbcload/DescribedColumns.h"

#include <cstring>

using namespace Quorix::Odbc;

namespace {

constexpr SQLSMALLINT TargetNameCapacity = 256;

}  // namespace

std::optional<DescribedColumn> DescribeResultColumn(Quorix::Rdbms::SessionStatement& statement, SQLUSMALLINT number,
                                                    SQLSMALLINT nameCapacity)
{
    DescribedColumn column;
    std::vector<char> name(static_cast<std::size_t>(nameCapacity), '\0');
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT nullable = 0;
    if (!SQL_SUCCEEDED(statement.DescribeColumn(number, name.data(), nameCapacity, &nameLength, &column.sqlType,
                                                &column.columnSize, &column.decimalDigits, &nullable)))
        return std::nullopt;
    // The length is taken from the buffer, because ODBC reports a name's full length even when it
    // was cut: a 40-byte name in a 24-byte buffer leaves 23 bytes to read. The zero fill gives the
    // search an end.
    column.name.assign(name.data(), strnlen(name.data(), name.size()));
    return column;
}

std::string TargetColumnsQuery(const std::string& table, const std::vector<std::string>& columns)
{
    std::string list;
    for (const std::string& column : columns)
        list += (list.empty() ? "" : ", ") + column;
    // Names go in as they are given: columns a and b of table T give "SELECT a, b FROM T WHERE 1 =
    // 0".
    return "SELECT " + (list.empty() ? std::string("*") : list) + " FROM " + table + " WHERE 1 = 0";
}

std::optional<std::vector<DescribedColumn>> DescribeTargetColumns(Quorix::Rdbms::SessionStatement& statement,
                                                                  const std::string& query, std::size_t count,
                                                                  Quorix::Rdbms::SessionError& failure)
{
    SQLSMALLINT described = 0;
    std::optional<std::vector<DescribedColumn>> columns;
    if (!SQL_SUCCEEDED(statement.ExecuteDirect(query)) || !SQL_SUCCEEDED(statement.NumResultCols(&described))) {
        failure = statement.Error();
    } else if (static_cast<std::size_t>(described) < count) {
        // No driver call failed here, so only the message is filled. Extra columns are no error;
        // those after the first `count` are ignored.
        failure.message = "it has fewer columns than the load has values";
    } else {
        columns.emplace();
        for (std::size_t i = 0; i < count && columns; ++i) {
            if (auto column = DescribeResultColumn(statement, static_cast<SQLUSMALLINT>(i + 1), TargetNameCapacity)) {
                columns->push_back(std::move(*column));
            } else {
                // The error is fetched before the cursor is closed, since a further call on the
                // statement would replace its diagnostics. Dropping the vector also ends the loop.
                failure = statement.Error();
                columns.reset();
            }
        }
    }
    statement.CloseCursor();
    return columns;
}
