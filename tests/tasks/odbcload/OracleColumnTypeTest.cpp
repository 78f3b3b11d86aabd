// How the direct path describes a load column's Oracle type: the bytes of
// UTF-8 its values take, its precision and scale, and for dates the format
// and the fraction digits.

#include "tasks/odbcload/OracleColumnType.h"

#include <gtest/gtest.h>

namespace {

// Runs every type text through DescribeOracleColumnType in one table-driven pass. The expectations
// are non-fatal, so one bad row does not hide the results of the rows after it.
TEST(OracleColumnType, DescribesOrRefusesEachTypeText)
{
    struct Case {
        const char* type;
        // For character types this is four bytes per character plus one: VARCHAR2(30) gives 30 * 4
        // + 1 = 121, and CHAR(1) gives 5.
        std::uint32_t dataSize;
        // Compared after the eight-bit wrap, so a length of 4000 is expected as 4000 % 256 = 160,
        // while the size still uses the full 4000.
        int precision;
        int scale;
        bool date;
        // An empty string means the type is accepted. Otherwise the whole message must match,
        // including the type text in upper case: "NUMBER(x,2)" is reported as X,2.
        const char* refusal;
        // The defaults let non-date rows leave out the last two fields, yet those rows are still
        // checked for zero digits and an empty format.
        int fractionDigits = 0;
        const char* dateFormat = "";
    };
    const Case cases[] = {
        {"NUMBER(10,2)", 42, 10, 2, false, ""},
        {"number", 42, 22, 0, false, ""},
        {"INTEGER", 42, 22, 0, false, ""},
        {"DOUBLE PRECISION", 42, 126, 0, false, ""},
        {"VARCHAR2(30)", 121, 30, 0, false, ""},
        {"CHAR(1)", 5, 1, 0, false, ""},
        {"DATE", 75, 0, 0, true, "", 0, "YYYY-MM-DD HH24:MI:SS"},
        {"TIMESTAMP(6)", 75, 6, 0, true, "", 6, "YYYY-MM-DD HH24:MI:SS.FF"},
        {"TIMESTAMP(9)", 75, 9, 0, true, "", 9, "YYYY-MM-DD HH24:MI:SS.FF"},
        {"TIMESTAMP(0)", 75, 0, 0, true, "", 0, "YYYY-MM-DD HH24:MI:SS.FF"},
        // Neither kind with a scale: the size follows the scale text.
        {"RAW(16,3)", 2, 16, 3, false, ""},
        // Precision is held in eight bits.
        {"VARCHAR2(4000)", 16001, 4000 % 256, 0, false, ""},
        {"CHAR", 0, 0, 0, false, "Unsupported data type CHAR. Reverting to ODBC based load"},
        {"TIMESTAMP", 75, 0, 0, true, "Unsupported data type TIMESTAMP. Reverting to ODBC based load"},
        {"VARCHAR2(1O)", 0, 0, 0, false, "Invalid data precision 1O. Reverting to ODBC based load"},
        {"VARCHAR2()", 0, 0, 0, false,
         "Invalid data type VARCHAR2(). Brace position invalid ()/). Reverting to ODBC based load"},
        {"VARCHAR2(30", 0, 0, 0, false,
         "Invalid data type VARCHAR2(30. Braces invalid (30/. Reverting to ODBC based load"},
        {"NUMBER)10(", 42, 0, 0, false,
         "Invalid data type NUMBER)10(. Braces invalid (/)10(. Reverting to ODBC based load"},
        {"NUMBER(x,2)", 42, 0, 0, false, "Invalid data precision/scale X,2. Reverting to ODBC based load"},
        {"NUMBER(10,2b)", 42, 0, 0, false,
         "Invalid data scale NUMBER(10,2B) at loc 10,2B/,2B. Reverting to ODBC based load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const OracleColumnType column = DescribeOracleColumnType(c.type);
        EXPECT_EQ(column.refusal, c.refusal);
        // A refused row is checked by its message alone; its size, precision, scale and date
        // values are not compared.
        if (*c.refusal != '\0')
            continue;
        EXPECT_EQ(column.dataSize, c.dataSize);
        EXPECT_EQ(column.precision, c.precision);
        EXPECT_EQ(column.scale, c.scale);
        EXPECT_EQ(column.date, c.date);
        EXPECT_EQ(column.fractionDigits, c.fractionDigits);
        // Compares the characters, since EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(column.dateFormat, c.dateFormat);
    }
}

}  // namespace
