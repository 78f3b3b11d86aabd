#pragma once
// How a load's values are bound on its target. Every value is fetched as the
// source driver's text (ODBC's canonical forms of dates, times and numbers)
// except binary, which stays bytes; each is bound with the SQL type, size
// and decimal digits of its target column as the target's driver describes
// it, so that the driver converts the text by ODBC's rules, the same
// whatever the target session's date format or decimal character, or
// refuses it. A date or a number never crosses in a C structure that the
// source's driver fills: where it cannot, it answers NULL, today's date or
// its own limit as a success.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OdbcClientLib/QxOdbcSqlTypes.h"
#include "tasks/odbcload/DateTimeText.h"

// How a value is held on its way: the source driver's text (UTF-8), the
// bytes of a binary column, or a PostgreSQL boolean as its own text (t or
// f), which a text column takes as it is and any other as 1 or 0.
enum class ValueForm { Text, Bytes, Boolean };

// How the values of a source column of the SQL type are held.
ValueForm SourceValueForm(Quorix::Odbc::SQLSMALLINT sqlType);

// A column of a result as its driver describes it (a target table's, whose
// values it takes); a target column that was not described (SQL type 0)
// takes its values as text.
struct DescribedColumn {
    std::string name;
    Quorix::Odbc::SQLSMALLINT sqlType = 0;
    Quorix::Odbc::SQLULEN columnSize = 0;
    Quorix::Odbc::SQLSMALLINT decimalDigits = 0;
    // A timestamp with a time zone, as the PostgreSQL catalogue tells (its
    // driver describes both timestamps alike).
    bool zoned = false;
};

// What the target's database and driver make of the values bound.
struct TargetRules {
    std::int32_t databaseType = 0;
    // A PostgreSQL driver: it parses date and time parameters itself into
    // its own structure, which holds no infinity, no year beyond 9999 and,
    // for dates, no era, and turns text bound for a binary column into
    // other bytes. Those go as text, which the server reads by its own
    // rules, as the array statements of a PostgreSQL target do.
    bool postgreSqlDriver = false;
};

// The C type, SQL type, column size and decimal digits of one parameter.
struct BoundType {
    Quorix::Odbc::SQLSMALLINT cType;
    Quorix::Odbc::SQLSMALLINT sqlType;
    Quorix::Odbc::SQLULEN columnSize;
    Quorix::Odbc::SQLSMALLINT decimalDigits;
};

// Why a value is refused before it is sent: its SQLSTATE and reason.
struct ValueRefusal {
    const char* state;
    const char* reason;
};

// The values of one source column bound for one target column.
class ColumnBinding {
public:
    ColumnBinding(const DescribedColumn& column, const TargetRules& rules, ValueForm form);

    ValueForm HeldAs() const { return form_; }
    // Bytes go as bytes (SQL_C_BINARY); everything else as text (SQL_C_CHAR).
    bool SendsBytes() const { return sendsBytes_; }
    // The value as it is sent: bytes for a binary column as they are, and
    // for any other column as the target database's text of them; a
    // boolean for a column of another type than text as 1 or 0; a time
    // fraction finer than the column holds fitted to its digits; any other
    // text as it is.
    void AppendValue(std::string_view value, std::string& out) const;
    std::string Value(std::string_view value) const;
    // The value as the log and a failure show it: as sent, bytes as the
    // target database's text of them.
    std::string Shown(std::string_view value) const;
    // The type declared for values of which the longest is `length` bytes
    // and the finest has `fractionDigits` digits after its decimal point
    // (which only a number column described without a precision uses).
    BoundType Type(std::size_t length, int fractionDigits) const;
    // The declaration depends on the values' fraction digits.
    bool TakesFractionDigits() const { return fractionFromValues_; }
    // Why the column would not hold the value as it is: a date or time in
    // another form than the column's where the server reads the text by its
    // own rules (DateTimeText.h), or on PostgreSQL a text holding a NUL,
    // which it holds in no column and its driver would cut there. Nothing
    // where it holds the value.
    std::optional<ValueRefusal> Refusal(std::string_view value) const;

private:
    enum class Family { Text, Binary, Exact, Declared, Time };
    Family family_ = Family::Text;
    ValueForm form_;
    bool sendsBytes_ = false;
    bool postgreSqlText_ = false;
    bool fractionFromValues_ = false;
    Quorix::Odbc::SQLSMALLINT sqlType_ = 0;
    Quorix::Odbc::SQLULEN columnSize_ = 0;
    Quorix::Odbc::SQLSMALLINT decimalDigits_ = 0;
    int fractionDigits_ = -1;
    bool truncateFractions_ = false;
    std::optional<DateTimeForm> exactForm_;
};

using ColumnBindings = std::vector<ColumnBinding>;

// Digits after the decimal point of a number's text (before an exponent).
int NumberFractionDigits(std::string_view text);

// What a failure names: "Source row R, column C, value 'V': ", a longer
// value by its first 60 bytes and its length ("value 'V' of N characters:
// "), a NUL in it as \0, or "Source row R: " without a column.
std::string RefusedValueCause(std::int32_t sourceRow, const std::string& column, std::string_view value);

// A boolean's text (t or f) as the digit that columns of numbers and bits
// take (1 or 0); any other text as it is.
std::string_view BooleanDigit(std::string_view text);

// Bytes as text: PostgreSQL's form ("\x" and lower-case hex digits) or
// ODBC's (upper-case hex digits), which SQL Server, Oracle, DB2 and
// Teradata read back as the same bytes.
void AppendBinaryText(std::string_view bytes, bool postgreSqlForm, std::string& out);

// Two hex digits a byte at `out`, lower or upper case; the end of what was
// written.
char* WriteHexDigits(std::string_view bytes, bool lowerCase, char* out);
