#include "tasks/odbcload/LoadValueType.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/DatabaseTypes.h"

using namespace Quorix::Odbc;

namespace {

// Longer values are bound as long text or long binary.
constexpr std::size_t LongValue = 4000;
// ODBC carries at most nanoseconds.
constexpr SQLSMALLINT MaxFractionDigits = 9;

template <typename T> T Load(std::string_view bytes)
{
    T value {};
    std::memcpy(&value, bytes.data(), std::min(sizeof value, bytes.size()));
    return value;
}

void AppendDate(SQLSMALLINT year, unsigned month, unsigned day, std::string& out)
{
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04d-%02u-%02u", year, month, day);
    out.append(text, static_cast<std::size_t>(length));
}

void AppendTime(unsigned hour, unsigned minute, unsigned second, std::uint32_t fraction, std::string& out)
{
    char text[32];
    int length = std::snprintf(text, sizeof text, "%02u:%02u:%02u", hour, minute, second);
    if (fraction > 0) {
        length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), ".%09u", fraction);
        while (text[length - 1] == '0')
            --length;
    }
    out.append(text, static_cast<std::size_t>(length));
}

template <typename Number> void AppendNumber(Number value, std::string& out)
{
    if (std::isnan(value)) {
        out += "NaN";
    } else if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
    } else {
        char text[64];
        const auto result = std::to_chars(text, text + sizeof text, value);
        out.append(text, result.ptr);
    }
}

}  // namespace

LoadValueType LoadValueTypeOf(SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT decimalDigits)
{
    LoadValueType type {ValueKind::Text, sqlType, columnSize, decimalDigits};
    switch (sqlType) {
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT: type.kind = ValueKind::Number; break;
    case SQL_FLOAT:
    case SQL_DOUBLE: type.kind = ValueKind::Double; break;
    case SQL_REAL: type.kind = ValueKind::Real; break;
    case SQL_DATE:
    case SQL_TYPE_DATE: type.kind = ValueKind::Date; break;
    case SQL_TIME:
    case SQL_TYPE_TIME:
        if (decimalDigits <= 0)
            type.kind = ValueKind::Time;
        break;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        type.kind = ValueKind::Timestamp;
        type.decimalDigits = std::clamp<SQLSMALLINT>(decimalDigits, 0, MaxFractionDigits);
        break;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: type.kind = ValueKind::Binary; break;
    default: break;
    }
    return type;
}

LoadValueType ForTarget(LoadValueType type, std::int32_t databaseType)
{
    SQLSMALLINT digits = MaxFractionDigits;
    if (databaseType == DatabaseType::SqlServer || databaseType == DatabaseType::ParallelDataWarehouse)
        digits = 7;
    else if (databaseType == DatabaseType::Teradata)
        digits = 6;
    if (type.kind == ValueKind::Timestamp)
        type.decimalDigits = std::min(type.decimalDigits, digits);
    return type;
}

SQLSMALLINT FetchCType(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Text:
    case ValueKind::Number: return SQL_C_CHAR;
    case ValueKind::Double: return SQL_C_DOUBLE;
    case ValueKind::Real: return SQL_C_FLOAT;
    case ValueKind::Date: return SQL_C_TYPE_DATE;
    case ValueKind::Time: return SQL_C_TYPE_TIME;
    case ValueKind::Timestamp: return SQL_C_TYPE_TIMESTAMP;
    case ValueKind::Binary: return SQL_C_BINARY;
    }
    return SQL_C_CHAR;
}

std::size_t FixedValueSize(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Double: return sizeof(double);
    case ValueKind::Real: return sizeof(float);
    case ValueKind::Date: return sizeof(SQL_DATE_STRUCT);
    case ValueKind::Time: return sizeof(SQL_TIME_STRUCT);
    case ValueKind::Timestamp: return sizeof(SQL_TIMESTAMP_STRUCT);
    default: return 0;
    }
}

BoundSqlType TargetSqlType(const LoadValueType& type, std::size_t length)
{
    const auto atLeastOne = std::max<SQLULEN>(length, 1);
    switch (type.kind) {
    case ValueKind::Text: return {length > LongValue ? SQL_LONGVARCHAR : SQL_VARCHAR, atLeastOne, 0};
    case ValueKind::Number: return {type.sqlType, std::max<SQLULEN>(type.columnSize, 1), type.decimalDigits};
    case ValueKind::Double: return {SQL_DOUBLE, 15, 0};
    case ValueKind::Real: return {SQL_REAL, 7, 0};
    case ValueKind::Date: return {SQL_TYPE_DATE, 10, 0};
    case ValueKind::Time: return {SQL_TYPE_TIME, 8, 0};
    case ValueKind::Timestamp:
        // "yyyy-mm-dd hh:mm:ss", and a point and the fraction's digits.
        return {SQL_TYPE_TIMESTAMP, static_cast<SQLULEN>(type.decimalDigits > 0 ? 20 + type.decimalDigits : 19),
                type.decimalDigits};
    case ValueKind::Binary: return {length > LongValue ? SQL_LONGVARBINARY : SQL_VARBINARY, atLeastOne, 0};
    }
    return {SQL_VARCHAR, atLeastOne, 0};
}

void AppendValueText(ValueKind kind, std::string_view bytes, std::string& out)
{
    switch (kind) {
    case ValueKind::Text:
    case ValueKind::Number: out.append(bytes); return;
    case ValueKind::Double: AppendNumber(Load<double>(bytes), out); return;
    case ValueKind::Real: AppendNumber(Load<float>(bytes), out); return;
    case ValueKind::Date: {
        const auto date = Load<SQL_DATE_STRUCT>(bytes);
        AppendDate(date.year, date.month, date.day, out);
        return;
    }
    case ValueKind::Time: {
        const auto time = Load<SQL_TIME_STRUCT>(bytes);
        AppendTime(time.hour, time.minute, time.second, 0, out);
        return;
    }
    case ValueKind::Timestamp: {
        const auto timestamp = Load<SQL_TIMESTAMP_STRUCT>(bytes);
        AppendDate(timestamp.year, timestamp.month, timestamp.day, out);
        out += ' ';
        AppendTime(timestamp.hour, timestamp.minute, timestamp.second, timestamp.fraction, out);
        return;
    }
    case ValueKind::Binary: {
        static constexpr char Digits[] = "0123456789abcdef";
        out += "\\x";
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            out += Digits[byte >> 4];
            out += Digits[byte & 0x0F];
        }
        return;
    }
    }
}

std::string ValueText(ValueKind kind, std::string_view bytes)
{
    std::string text;
    AppendValueText(kind, bytes, text);
    return text;
}
