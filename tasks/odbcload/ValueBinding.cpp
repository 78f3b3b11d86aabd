#include "tasks/odbcload/ValueBinding.h"

#include <algorithm>

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/SqlQuoting.h"
#include "repository/RepositoryText.h"

using namespace Quorix::Odbc;

namespace {

constexpr std::size_t ShownValueLength = 60;
// Longer texts and bytes for a column that was not described go as long
// text or long binary.
constexpr std::size_t LongValue = 4000;

// SQL Server's driver's own types of a time and a timestamp with a zone's
// offset, which it converts from text by ODBC's rules as it does the others.
constexpr SQLSMALLINT SqlServerTime = -154;
constexpr SQLSMALLINT SqlServerZonedTimestamp = -155;

bool IsSqlServer(std::int32_t databaseType)
{
    return databaseType == DatabaseType::SqlServer || databaseType == DatabaseType::ParallelDataWarehouse;
}

// The most digits a number of the database holds: what a number column
// described without a precision declares.
SQLULEN MaxPrecision(const TargetRules& rules)
{
    if (rules.postgreSqlDriver)
        return 1000;
    return rules.databaseType == DatabaseType::Db2 ? 31 : 38;
}

// The most fraction digits of a second the database's driver takes for a
// time or timestamp parameter.
int MaxFractionDigits(std::int32_t databaseType)
{
    if (IsSqlServer(databaseType))
        return 7;
    switch (databaseType) {
    case DatabaseType::Teradata: return 6;
    case DatabaseType::Db2: return 12;
    default: return 9;
    }
}

// ODBC 2's codes of dates and times, as ODBC 3 names them.
SQLSMALLINT Odbc3Type(SQLSMALLINT type)
{
    switch (type) {
    case SQL_DATE: return SQL_TYPE_DATE;
    case SQL_TIME: return SQL_TYPE_TIME;
    case SQL_TIMESTAMP: return SQL_TYPE_TIMESTAMP;
    default: return type;
    }
}

}  // namespace

ValueForm SourceValueForm(SQLSMALLINT sqlType)
{
    const bool binary = sqlType == SQL_BINARY || sqlType == SQL_VARBINARY || sqlType == SQL_LONGVARBINARY;
    return binary ? ValueForm::Bytes : ValueForm::Text;
}

ColumnBinding::ColumnBinding(const DescribedColumn& column, const TargetRules& rules, ValueForm form)
    : form_(form), postgreSqlText_(rules.postgreSqlDriver), sqlType_(Odbc3Type(column.sqlType)),
      columnSize_(column.columnSize), decimalDigits_(column.decimalDigits)
{
    const bool bytes = form == ValueForm::Bytes;
    switch (sqlType_) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR: family_ = Family::Text; break;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        if (bytes || !rules.postgreSqlDriver) {
            family_ = Family::Binary;
            sendsBytes_ = bytes;
        } else {
            sqlType_ = 0;
        }
        break;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        family_ = Family::Exact;
        fractionFromValues_ = columnSize_ == 0;
        columnSize_ = columnSize_ == 0 ? MaxPrecision(rules) : std::min(columnSize_, MaxPrecision(rules));
        decimalDigits_ = std::clamp<SQLSMALLINT>(decimalDigits_, 0, static_cast<SQLSMALLINT>(columnSize_));
        break;
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
    case SQL_BIT: family_ = Family::Declared; break;
    case SQL_TYPE_DATE:
        if (rules.postgreSqlDriver) {
            sqlType_ = 0;
            exactForm_ = DateTimeForm::Date;
        } else {
            family_ = Family::Declared;
        }
        break;
    case SqlServerTime:
    case SqlServerZonedTimestamp:
        if (!IsSqlServer(rules.databaseType)) {
            sqlType_ = 0;
            break;
        }
        [[fallthrough]];
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP: {
        if (rules.postgreSqlDriver) {
            exactForm_ = sqlType_ == SQL_TYPE_TIME ? DateTimeForm::Time
                : column.zoned                     ? DateTimeForm::ZonedTimestamp
                                                   : DateTimeForm::Timestamp;
            sqlType_ = 0;
            break;
        }
        family_ = Family::Time;
        truncateFractions_ = rules.databaseType == DatabaseType::Db2;
        const int digits = std::clamp<int>(decimalDigits_, 0, MaxFractionDigits(rules.databaseType));
        if (digits != decimalDigits_) {
            // "hh:mm:ss" or "yyyy-mm-dd hh:mm:ss" (and " +hh:mm"), and the
            // point and digits.
            const SQLULEN whole = sqlType_ == SQL_TYPE_TIMESTAMP ? 19 : sqlType_ == SqlServerZonedTimestamp ? 26 : 8;
            columnSize_ = digits > 0 ? whole + 1 + static_cast<SQLULEN>(digits) : whole;
            decimalDigits_ = static_cast<SQLSMALLINT>(digits);
        }
        fractionDigits_ = digits;
        break;
    }
    default: sqlType_ = 0; break;
    }
    // A column not described, or of a type of its driver's own: text, or
    // bytes as they are; its database converts them.
    if (sqlType_ == 0) {
        family_ = bytes ? Family::Binary : Family::Text;
        sendsBytes_ = bytes;
    }
}

void ColumnBinding::AppendValue(std::string_view value, std::string& out) const
{
    if (form_ == ValueForm::Bytes && !sendsBytes_)
        AppendBinaryText(value, postgreSqlText_, out);
    else if (form_ == ValueForm::Boolean && family_ != Family::Text)
        out += BooleanDigit(value);
    else if (family_ == Family::Time)
        out += FitTimeFraction(value, fractionDigits_, truncateFractions_ ? FractionFit::Truncate : FractionFit::Round);
    else
        out.append(value);
}

std::optional<ValueRefusal> ColumnBinding::Refusal(std::string_view value) const
{
    if (form_ == ValueForm::Bytes)
        return std::nullopt;
    if (exactForm_ && !IsExactDateTime(value, *exactForm_))
        return ValueRefusal {"22007",
                             "Not a date or time of the form yyyy-mm-dd hh:mm:ss.fff, which the column holds as it is"};
    if (postgreSqlText_ && value.find('\0') != std::string_view::npos)
        return ValueRefusal {"22021", "A text holding a NUL, which PostgreSQL holds in no column"};
    return std::nullopt;
}

std::string ColumnBinding::Value(std::string_view value) const
{
    std::string text;
    AppendValue(value, text);
    return text;
}

std::string ColumnBinding::Shown(std::string_view value) const
{
    if (!sendsBytes_)
        return Value(value);
    std::string text;
    AppendBinaryText(value, postgreSqlText_, text);
    return text;
}

BoundType ColumnBinding::Type(std::size_t length, int fractionDigits) const
{
    const auto atLeastOne = std::max<SQLULEN>(length, 1);
    const bool longValue = length > LongValue;
    switch (family_) {
    case Family::Text:
        return {SQL_C_CHAR, sqlType_ != 0 ? sqlType_ : longValue ? SQL_LONGVARCHAR : SQL_VARCHAR, atLeastOne, 0};
    case Family::Binary:
        return {sendsBytes_ ? SQL_C_BINARY : SQL_C_CHAR,
                sqlType_ != 0   ? sqlType_
                    : longValue ? SQL_LONGVARBINARY
                                : SQL_VARBINARY,
                atLeastOne, 0};
    case Family::Exact:
        return {SQL_C_CHAR, sqlType_, columnSize_,
                fractionFromValues_ ? static_cast<SQLSMALLINT>(std::clamp<SQLULEN>(
                                          static_cast<SQLULEN>(std::max(fractionDigits, 0)), 0, columnSize_))
                                    : decimalDigits_};
    case Family::Declared:
    case Family::Time: return {SQL_C_CHAR, sqlType_, columnSize_, decimalDigits_};
    }
    return {SQL_C_CHAR, SQL_VARCHAR, atLeastOne, 0};
}

int NumberFractionDigits(std::string_view text)
{
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos)
        return 0;
    int digits = 0;
    for (std::size_t at = point + 1; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        ++digits;
    return digits;
}

std::string RefusedValueCause(std::int32_t sourceRow, const std::string& column, std::string_view value)
{
    if (column.empty())
        return Format("Source row %d: ", sourceRow);
    // A NUL would end the message where it is read as a C string.
    std::string shown = CutTo(value, ShownValueLength);
    for (std::size_t at = 0; (at = shown.find('\0', at)) != std::string::npos; at += 2)
        shown.replace(at, 1, "\\0");
    std::string cause = Format("Source row %d, column %s, value ", sourceRow, column.c_str()) + QuoteSqlLiteral(shown);
    // A longer value is named by its start and its length.
    if (value.size() > ShownValueLength)
        cause +=
            Format(" of %zu characters", static_cast<std::size_t>(std::count_if(value.begin(), value.end(), [](char c) {
                       return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                   })));
    return cause + ": ";
}

std::string_view BooleanDigit(std::string_view text)
{
    return text == "t" ? "1" : text == "f" ? "0" : text;
}

char* WriteHexDigits(std::string_view bytes, bool lowerCase, char* out)
{
    const char* digits = lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = digits[byte >> 4];
        *out++ = digits[byte & 0x0F];
    }
    return out;
}

void AppendBinaryText(std::string_view bytes, bool postgreSqlForm, std::string& out)
{
    if (postgreSqlForm)
        out += "\\x";
    const std::size_t at = out.size();
    out.resize(at + 2 * bytes.size());
    WriteHexDigits(bytes, postgreSqlForm, out.data() + at);
}
