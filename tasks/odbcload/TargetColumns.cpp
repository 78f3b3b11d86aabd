#include "tasks/odbcload/TargetColumns.h"

#include <array>
#include <cstring>

using namespace Quorix::Odbc;

namespace {

constexpr SQLSMALLINT NameCapacity = 256;

}  // namespace

std::string TargetColumnsQuery(const std::string& table, const std::vector<std::string>& columns)
{
    std::string list;
    for (const std::string& column : columns)
        list += (list.empty() ? "" : ", ") + column;
    return "SELECT " + (list.empty() ? std::string("*") : list) + " FROM " + table + " WHERE 1 = 0";
}

std::optional<std::vector<TargetColumn>> DescribeTargetColumns(Quorix::Rdbms::SessionStatement& statement,
                                                               const std::string& query, std::size_t count,
                                                               Quorix::Rdbms::SessionError& failure)
{
    SQLSMALLINT described = 0;
    std::optional<std::vector<TargetColumn>> columns;
    if (!SQL_SUCCEEDED(statement.ExecuteDirect(query)) || !SQL_SUCCEEDED(statement.NumResultCols(&described))) {
        failure = statement.Error();
    } else if (static_cast<std::size_t>(described) < count) {
        failure.message = "it has fewer columns than the load has values";
    } else {
        columns.emplace(count);
        for (std::size_t i = 0; i < count && columns; ++i) {
            TargetColumn& column = (*columns)[i];
            std::array<char, NameCapacity> name {};
            SQLSMALLINT nameLength = 0;
            SQLSMALLINT nullable = 0;
            if (!SQL_SUCCEEDED(statement.DescribeColumn(static_cast<SQLUSMALLINT>(i + 1), name.data(), NameCapacity,
                                                        &nameLength, &column.sqlType, &column.columnSize,
                                                        &column.decimalDigits, &nullable))) {
                failure = statement.Error();
                columns.reset();
            }
            if (columns)
                column.name.assign(name.data(), strnlen(name.data(), name.size()));
        }
    }
    statement.CloseCursor();
    return columns;
}
