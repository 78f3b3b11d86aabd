#pragma once
// Timestamps written into SQL text. Callers add the quotes around
// FormatTimestamp; FormatOracleDateLiteral is a whole Oracle expression.

#include <cstdint>
#include <string>

#include "rdbms/OdbcTypes.h"

namespace Quorix::Dao {

// "YYYY-MM-DD hh:mm:ss.F": the year zero-filled to four digits, the other
// fields to two (a longer field is written whole), and F exactly
// fractionDigits digits of the fraction of a second: the nanoseconds
// zero-filled on the left to nine digits and cut after fractionDigits (so 5
// nanoseconds with 7 digits give "0000000"). More than nine digits are
// filled with zeros on the right; zero or fewer digits leave out the point.
std::wstring FormatTimestamp(const Rdbms::TIMESTAMP_STRUCT& timestamp, int32_t fractionDigits);

// "TO_DATE('YYYY-MM-DD hh:mm:ss', 'yyyy-mm-dd hh24:mi:ss')"; the fraction is
// dropped.
std::wstring FormatOracleDateLiteral(const Rdbms::TIMESTAMP_STRUCT& timestamp);

}  // namespace Quorix::Dao
