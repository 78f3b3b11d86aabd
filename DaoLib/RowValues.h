#pragma once
// The values of one whole row, for the inserts and updates that write every
// column of a wide table: a record declared from the row's own column list,
// and its columns as SQL literals in row order.
//
//   struct StageColValues {
//     QX_DAO_ROW_VALUES(QX_STAGE_COL_COLUMNS)
//   };
//   ColumnLiterals columns = values.Literals(dialect);
//   Sql() << L"INSERT INTO ... (" << ColumnNameList(columns) << L") VALUES (" << ValueList(columns) << L")"
//
// Members are named after their columns: Integer int32_t, Text std::wstring
// (quotes doubled, never NULL), Timestamp an optional timestamp (absent is
// written as the dialect's NULL timestamp, never as a year-0 literal).

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DaoLib/SqlDialect.h"
#include "rdbms/OdbcTypes.h"

namespace Quorix::Dao {

using IntegerValue = int32_t;
using TextValue = std::wstring;
using TimestampValue = std::optional<Rdbms::TIMESTAMP_STRUCT>;

// One column and its value as a literal.
struct ColumnLiteral {
    std::wstring_view column;
    std::wstring literal;
};
using ColumnLiterals = std::vector<ColumnLiteral>;

std::wstring ValueLiteral(IntegerValue number, const SqlDialect& dialect);
std::wstring ValueLiteral(const TextValue& text, const SqlDialect& dialect);
// In the dialect's form.
std::wstring ValueLiteral(const TimestampValue& timestamp, const SqlDialect& dialect);

// The columns without the named ones.
ColumnLiterals Omitting(ColumnLiterals columns, std::initializer_list<std::wstring_view> omitted);
// "a, b, c".
std::wstring ColumnNameList(const ColumnLiterals& columns);
// "1, 'x', NULL".
std::wstring ValueList(const ColumnLiterals& columns);
// "a = 1, b = 'x', c = NULL".
std::wstring AssignmentList(const ColumnLiterals& columns);

}  // namespace Quorix::Dao

#define QX_DAO_ROW_VALUE_MEMBER(kind, column, ...) ::Quorix::Dao::kind##Value column {};
#define QX_DAO_ROW_VALUE_LITERAL(kind, column, ...)                                                                    \
    ::Quorix::Dao::ColumnLiteral {L"" #column, ::Quorix::Dao::ValueLiteral(column, dialect)},

#define QX_DAO_ROW_VALUES(COLUMNS)                                                                                     \
    COLUMNS(QX_DAO_ROW_VALUE_MEMBER)                                                                                   \
    ::Quorix::Dao::ColumnLiterals Literals(const ::Quorix::Dao::SqlDialect& dialect) const                             \
    {                                                                                                                  \
        return ::Quorix::Dao::ColumnLiterals {COLUMNS(QX_DAO_ROW_VALUE_LITERAL)};                                      \
    }
