/*
 * Checks how timestamps become SQL text, either as plain digits with a chosen number of fraction
 * digits or as an Oracle TO_DATE expression, by comparing whole strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "DaoLib/TimestampLiterals.h"

namespace Quorix::Dao {
namespace {

// The fraction is cut, not rounded: 123456789 nanoseconds at seven digits give 1234567, not
// 1234568. A year is padded to four digits but may be longer, and an all-zero timestamp is written
// as it is, without a check of the calendar.
TEST(FormatTimestamp, PadsFieldsAndCutsTheFractionToItsDigits)
{
    struct Case {
        Rdbms::TIMESTAMP_STRUCT timestamp;
        int32_t digits;
        std::wstring expected;
    };
    const Case cases[] = {
        {{2021, 3, 7, 4, 5, 6, 0}, 7, L"2021-03-07 04:05:06.0000000"},
        {{2021, 3, 7, 4, 5, 6, 0}, 3, L"2021-03-07 04:05:06.000"},
        // Nanoseconds are left-padded to nine digits before the cut.
        {{2021, 3, 7, 4, 5, 6, 5}, 7, L"2021-03-07 04:05:06.0000000"},
        {{2021, 3, 7, 4, 5, 6, 123456789}, 7, L"2021-03-07 04:05:06.1234567"},
        {{2021, 3, 7, 4, 5, 6, 123456789}, 3, L"2021-03-07 04:05:06.123"},
        {{2021, 3, 7, 4, 5, 6, 500000000}, 3, L"2021-03-07 04:05:06.500"},
        {{999, 12, 31, 23, 59, 59, 0}, 3, L"0999-12-31 23:59:59.000"},
        {{12345, 1, 1, 0, 0, 0, 0}, 3, L"12345-01-01 00:00:00.000"},
        {{0, 0, 0, 0, 0, 0, 0}, 7, L"0000-00-00 00:00:00.0000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTimestamp(c.timestamp, c.digits), c.expected);
    }
}

// A fraction of 999999999 is dropped without carrying, so the seconds stay 03.
TEST(FormatOracleDateLiteral, WritesAToDateExpressionWithoutFraction)
{
    EXPECT_EQ(FormatOracleDateLiteral({2021, 3, 7, 5, 4, 3, 999999999}),
              L"TO_DATE('2021-03-07 05:04:03', 'yyyy-mm-dd hh24:mi:ss')");
    EXPECT_EQ(FormatOracleDateLiteral({99, 1, 2, 3, 4, 5, 0}),
              L"TO_DATE('0099-01-02 03:04:05', 'yyyy-mm-dd hh24:mi:ss')");
    EXPECT_EQ(FormatOracleDateLiteral({0, 0, 0, 0, 0, 0, 0}),
              L"TO_DATE('0000-00-00 00:00:00', 'yyyy-mm-dd hh24:mi:ss')");
}

}  // namespace
}  // namespace Quorix::Dao
