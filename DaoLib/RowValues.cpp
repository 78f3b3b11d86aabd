/*
 * Turns each typed value into its SQL literal, chosen by overload, and joins a row's columns into
 * INSERT and UPDATE lists, where names and values line up only when both come from the same
 * ColumnLiterals.
 */
#include "DaoLib/RowValues.h"

#include <algorithm>

#include "DaoLib/SqlText.h"

namespace Quorix::Dao {

std::wstring ValueLiteral(IntegerValue number, const SqlDialect&)
{
    return std::to_wstring(number);
}

std::wstring ValueLiteral(const TextValue& text, const SqlDialect&)
{
    return Quoted(text);
}

std::wstring ValueLiteral(const TimestampValue& timestamp, const SqlDialect& dialect)
{
    return dialect.TimestampOrNull(timestamp);
}

ColumnLiterals Omitting(ColumnLiterals columns, std::initializer_list<std::wstring_view> omitted)
{
    // Names are compared exactly, case included. One that matches no column is passed over without
    // an error, and the remaining columns keep their order.
    std::erase_if(columns, [omitted](const ColumnLiteral& c) {
        return std::find(omitted.begin(), omitted.end(), c.column) != omitted.end();
    });
    return columns;
}

std::wstring ColumnNameList(const ColumnLiterals& columns)
{
    return Joined(columns, L", ", [](const ColumnLiteral& c) { return std::wstring(c.column); });
}

std::wstring ValueList(const ColumnLiterals& columns)
{
    return Joined(columns, L", ", [](const ColumnLiteral& c) { return c.literal; });
}

std::wstring AssignmentList(const ColumnLiterals& columns)
{
    return Joined(columns, L", ", [](const ColumnLiteral& c) { return std::wstring(c.column) + L" = " + c.literal; });
}

}  // namespace Quorix::Dao
