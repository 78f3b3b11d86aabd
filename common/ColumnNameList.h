#pragma once
// Joins the column names of a row type into a select list. Works on any
// range of column descriptors (anything with a wide `columnName` or `name`
// member) and on a range of plain names, so the data-access layer keeps the
// one descriptor type of its own.

#include <concepts>
#include <ranges>
#include <string>
#include <string_view>

template <typename Column> std::wstring_view ColumnNameOf(const Column& column)
{
    if constexpr (requires {
                      {
                          column.columnName
                          } -> std::convertible_to<std::wstring_view>;
                  }) {
        return column.columnName;
    } else if constexpr (requires {
                             {
                                 column.name
                                 } -> std::convertible_to<std::wstring_view>;
                         }) {
        return column.name;
    } else {
        return std::wstring_view(column);
    }
}

// The names in range order separated by ", "; an empty range gives the
// empty text.
template <std::ranges::input_range Columns> std::wstring JoinColumnNames(const Columns& columns)
{
    std::wstring joined;
    bool first = true;
    for (const auto& column : columns) {
        if (!first)
            joined += L", ";
        joined += ColumnNameOf(column);
        first = false;
    }
    return joined;
}
