#pragma once
// The variable part of an INSERT or UPDATE written from a record of optional
// values: a table of entries (column name, value function) names the columns
// once, and a filled record gives the columns, values or assignments of the
// members that are present.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/SqlQuoting.h"

namespace Quorix::Dao {

template <class T> struct OptionalColumnEntry {
    std::wstring columnName;
    // No value when the member is absent, else the member's SQL literal (the
    // plain text for a bound entry).
    std::function<std::optional<std::wstring>(const T&)> value;
    // A secret such as a password never enters the statement text, which may
    // be logged: the text holds the parameter marker "?" and the value is
    // bound to it (OptionalColumnParameters).
    bool bound = false;
};

template <class T> using OptionalColumnTable = std::vector<OptionalColumnEntry<T>>;

// Value function of one member through the given formatter.
template <class T, class V, class F>
std::function<std::optional<std::wstring>(const T&)> OptionalColumn(std::optional<V> T::*member, F formatter)
{
    return [member, formatter](const T& values) -> std::optional<std::wstring> {
        const std::optional<V>& value = values.*member;
        if (!value)
            return std::nullopt;
        return std::wstring(formatter(*value));
    };
}

// Value function of a text member, written as a quoted literal.
template <class T>
std::function<std::optional<std::wstring>(const T&)> OptionalColumn(std::optional<std::wstring> T::*member)
{
    return OptionalColumn(member, [](const std::wstring& text) { return QuoteSqlLiteral(text); });
}

// Value function of a text member bound as a parameter: the text itself.
template <class T>
std::function<std::optional<std::wstring>(const T&)> BoundOptionalColumn(std::optional<std::wstring> T::*member)
{
    return OptionalColumn(member, [](const std::wstring& text) { return text; });
}

// Value function of a 32-bit integer member, written in decimal.
template <class T>
std::function<std::optional<std::wstring>(const T&)> OptionalColumn(std::optional<int32_t> T::*member)
{
    return OptionalColumn(member, [](int32_t number) { return std::to_wstring(number); });
}

// (prefix + name, ...) and (prefix + value, ...) of the present members,
// each joined with ", "; both empty when no member is present. An entry
// without a value function throws std::bad_function_call.
template <class T>
std::pair<std::wstring, std::wstring> BuildOptionalColumnLists(std::wstring_view prefix,
                                                               const OptionalColumnTable<T>& table, const T& values)
{
    std::pair<std::wstring, std::wstring> lists;
    bool first = true;
    for (const OptionalColumnEntry<T>& entry : table) {
        std::optional<std::wstring> value = entry.value(values);
        if (!value)
            continue;
        if (!first) {
            lists.first += L", ";
            lists.second += L", ";
        }
        first = false;
        lists.first.append(prefix).append(entry.columnName);
        lists.second.append(prefix).append(entry.bound ? L"?" : *value);
    }
    return lists;
}

// prefix + name + " = " + value of the present members, joined with ", ".
template <class T>
std::wstring BuildOptionalColumnAssignments(std::wstring_view prefix, const OptionalColumnTable<T>& table,
                                            const T& values)
{
    std::wstring assignments;
    bool first = true;
    for (const OptionalColumnEntry<T>& entry : table) {
        std::optional<std::wstring> value = entry.value(values);
        if (!value)
            continue;
        if (!first)
            assignments += L", ";
        first = false;
        assignments.append(prefix).append(entry.columnName).append(L" = ").append(entry.bound ? L"?" : *value);
    }
    return assignments;
}

// The texts of the present bound members, in table order: the values of the
// markers the two functions above write.
template <class T>
std::vector<std::wstring> OptionalColumnParameters(const OptionalColumnTable<T>& table, const T& values)
{
    std::vector<std::wstring> parameters;
    for (const OptionalColumnEntry<T>& entry : table) {
        if (!entry.bound)
            continue;
        if (std::optional<std::wstring> value = entry.value(values))
            parameters.push_back(std::move(*value));
    }
    return parameters;
}

using OptionalText = std::optional<std::wstring>;
using OptionalInteger = std::optional<int32_t>;
using OptionalSecret = std::optional<std::wstring>;

}  // namespace Quorix::Dao

// Declares a record of optional members and its optional-column table from
// one list of (kind, column) pairs, kind Text, Integer or Secret (a text bound
// as a parameter); each member is named after its column:
//   #define QX_EXAMPLE_OPTIONAL_COLUMNS(COLUMN) COLUMN(Text, ex_name) COLUMN(Integer, ex_size)
//   struct ExampleOptionalColumns { QX_DAO_OPTIONAL_RECORD(QX_EXAMPLE_OPTIONAL_COLUMNS) };
//   const OptionalColumnTable<ExampleOptionalColumns> ExampleOptionalColumnTable =
//       QX_DAO_OPTIONAL_COLUMN_TABLE(ExampleOptionalColumns, QX_EXAMPLE_OPTIONAL_COLUMNS);
#define QX_DAO_OPTIONAL_MEMBER(kind, column) ::Quorix::Dao::Optional##kind column;
#define QX_DAO_OPTIONAL_RECORD(COLUMNS) COLUMNS(QX_DAO_OPTIONAL_MEMBER)
#define QX_DAO_OPTIONAL_ENTRY(kind, column) QX_DAO_OPTIONAL_ENTRY_##kind(column)
#define QX_DAO_OPTIONAL_ENTRY_Text(column) {L"" #column, ::Quorix::Dao::OptionalColumn(&Record::column)},
#define QX_DAO_OPTIONAL_ENTRY_Integer(column) {L"" #column, ::Quorix::Dao::OptionalColumn(&Record::column)},
#define QX_DAO_OPTIONAL_ENTRY_Secret(column) {L"" #column, ::Quorix::Dao::BoundOptionalColumn(&Record::column), true},
#define QX_DAO_OPTIONAL_COLUMN_TABLE(RecordType, COLUMNS)                                                              \
    [] {                                                                                                               \
        using Record = RecordType;                                                                                     \
        return ::Quorix::Dao::OptionalColumnTable<Record> {COLUMNS(QX_DAO_OPTIONAL_ENTRY)};                            \
    }()
