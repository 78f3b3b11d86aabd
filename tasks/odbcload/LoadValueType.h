#pragma once
// How the values of one load column travel: fetched from the source in the
// C type that holds them exactly, and bound on the target with the matching
// SQL type, so that the drivers convert them by ODBC's rules. As text, the
// target would read them by its own session's rules (an Oracle session's
// date format and decimal character, SQL Server's three fraction digits of
// `datetime`).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "OdbcClientLib/QxOdbcSqlTypes.h"

enum class ValueKind {
    // Fetched and bound as text.
    Text,
    // Fetched as text (digits, a '.' and a sign, as ODBC writes numbers
    // whatever the locale) and bound as text of the source's numeric type,
    // precision and scale.
    Number,
    // SQL_C_DOUBLE / SQL_C_FLOAT.
    Double,
    Real,
    // SQL_C_TYPE_DATE, SQL_C_TYPE_TIME (times without fraction digits; a
    // time with fractions travels as text, which keeps them),
    // SQL_C_TYPE_TIMESTAMP (fraction in nanoseconds).
    Date,
    Time,
    Timestamp,
    // SQL_C_BINARY.
    Binary,
};

struct LoadValueType {
    ValueKind kind = ValueKind::Text;
    // The source column's SQL type, size and decimal digits as described.
    Quorix::Odbc::SQLSMALLINT sqlType = Quorix::Odbc::SQL_VARCHAR;
    Quorix::Odbc::SQLULEN columnSize = 0;
    Quorix::Odbc::SQLSMALLINT decimalDigits = 0;
};

using ValueTypes = std::vector<LoadValueType>;

// The type a source column described with these travels as.
LoadValueType LoadValueTypeOf(Quorix::Odbc::SQLSMALLINT sqlType, Quorix::Odbc::SQLULEN columnSize,
                              Quorix::Odbc::SQLSMALLINT decimalDigits);

// The type as a target of the database type declares it: timestamps with
// no more fraction digits than its drivers take (SQL Server's seven,
// Teradata's six), which would refuse the binding itself. A value with more
// digits than that is refused by the driver, row by row, as ODBC converts.
LoadValueType ForTarget(LoadValueType type, std::int32_t databaseType);

// The kinds whose values are text, fetched and held as UTF-8.
constexpr bool IsTextKind(ValueKind kind)
{
    return kind == ValueKind::Text || kind == ValueKind::Number;
}

// The C type the column is fetched and bound with (SQL_C_CHAR for text).
Quorix::Odbc::SQLSMALLINT FetchCType(ValueKind kind);

// Bytes of one value of a kind of fixed size (the C structure or number);
// 0 for text and binary.
std::size_t FixedValueSize(ValueKind kind);

// The SQL type, column size and decimal digits a value of the type is bound
// with on the target, for a value of `length` bytes (text and binary).
struct BoundSqlType {
    Quorix::Odbc::SQLSMALLINT sqlType;
    Quorix::Odbc::SQLULEN columnSize;
    Quorix::Odbc::SQLSMALLINT decimalDigits;
};
BoundSqlType TargetSqlType(const LoadValueType& type, std::size_t length);

// A fetched value (its bytes as held in a row batch) as text in the forms
// PostgreSQL reads exactly and the logs show: ISO dates and times with the
// fraction's significant digits, the shortest text that reads back as the
// same floating-point number ("Infinity", "-Infinity", "NaN" beyond), binary
// as "\x" and hex digits. Text kinds are copied as they are.
void AppendValueText(ValueKind kind, std::string_view bytes, std::string& out);
std::string ValueText(ValueKind kind, std::string_view bytes);
