// The statement a SQLite source is read through and the decoding of the
// values it writes: the statement's end cut by SQLite's lexical rules, one
// expression a column, and REALs in their fewest round-trip digits.

#include "tasks/odbcload/SqliteSource.h"
#include "tasks/odbcload/SqliteValues.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace {

// A closing semicolon and the blanks and comments after it are dropped by
// SQLite's rules whatever the connection: a backslash is ordinary, [names]
// and `names` are quoted, a block comment left open ends with the text.
TEST(SqliteSource, DropsAClosingSemicolonAndCommentsBySqlitesLexicalRules)
{
    const std::pair<std::string, std::string> cases[] = {
        {"SELECT id, p FROM paths WHERE p LIKE 'C:\\%';", "SELECT id, p FROM paths WHERE p LIKE 'C:\\%'"},
        {"SELECT id, [v] FROM [t];", "SELECT id, [v] FROM [t]"},
        {"SELECT `v;--` FROM `t` ; -- done\n", "SELECT `v;--` FROM `t`"},
        {"SELECT [a;--] FROM t;", "SELECT [a;--] FROM t"},
        {"SELECT \"a\"\";--\" FROM t;;\n/* done */ ;", "SELECT \"a\"\";--\" FROM t"},
        {"SELECT 'it''s; -- no' -- yes\n;", "SELECT 'it''s; -- no'"},
        {"SELECT 1; /* left open", "SELECT 1"},
        {"SELECT 1 /* a */ /* b; */ ;", "SELECT 1"},
        {"SELECT 4/2, 1-1 FROM t\r\n;\r\n", "SELECT 4/2, 1-1 FROM t"},
        {"SELECT 1; SELECT 2;", "SELECT 1; SELECT 2"},
        {"SELECT 'left open; -- x", "SELECT 'left open; -- x"},
        {"SELECT [left open;", "SELECT [left open;"},
    };
    for (const auto& [statement, body] : cases)
        EXPECT_EQ(SqliteStatementBody(statement), body) << statement;
}

// The probe describes the statement's columns and, last, a computed one;
// the statement's columns its driver describes alike are computed too, and
// the others hold most likely the values of the type they declare.
TEST(SqliteSource, TellsTheColumnsThatAreComputedAndWhatTheOthersHold)
{
    EXPECT_EQ(SqliteProbeStatement("SELECT id, v FROM s"),
              "WITH qx_load_source AS (\nSELECT id, v FROM s\n) SELECT *, json_quote(random()) FROM qx_load_source "
              "LIMIT 0");
    using namespace Quorix::Odbc;
    const SQLSMALLINT computed = SQL_VARCHAR;
    const std::tuple<SQLSMALLINT, SQLULEN, SqliteColumn> cases[] = {
        {SQL_VARCHAR, 255, SqliteColumn::Computed},   {SQL_VARCHAR, 16, SqliteColumn::Text},
        {SQL_LONGVARCHAR, 65536, SqliteColumn::Text}, {SQL_TYPE_DATE, 10, SqliteColumn::Text},
        {SQL_INTEGER, 10, SqliteColumn::Integer},     {SQL_BIGINT, 20, SqliteColumn::Integer},
        {SQL_DOUBLE, 54, SqliteColumn::Real},         {SQL_NUMERIC, 12, SqliteColumn::Real},
        {SQL_BINARY, 255, SqliteColumn::Bytes},
    };
    for (const auto& [sqlType, size, column] : cases)
        EXPECT_EQ(SqliteColumnOf(sqlType, size, computed, 255), column) << sqlType << " " << size;
}

// Each column is one expression; a statement evaluated once a row sits
// in a subquery an OFFSET keeps from being flattened into the outer one.
TEST(SqliteSource, ReadsEachColumnThroughOneExpressionAndAComputedOneOnce)
{
    const std::string columns = "WITH qx_load_source (c1, c2) AS (\nSELECT v, b FROM s -- x\n) SELECT ";
    EXPECT_EQ(
        SqliteExactStatement("SELECT v, b FROM s -- x", {SqliteColumn::Text, SqliteColumn::Bytes}, false),
        columns +
            "CASE WHEN +c1 COLLATE BINARY >= char(2) AND +c1 COLLATE BINARY < x'' AND instr(c1, char(0)) = 0 THEN c1 "
            "ELSE CASE typeof(c1) "
            "WHEN 'text' THEN CASE WHEN unicode(c1) = 1 OR instr(c1, char(0)) THEN char(1) || 'j' || "
            "json_quote(c1) ELSE c1 END WHEN 'integer' THEN c1 WHEN 'real' THEN printf(char(1) || "
            "'r%!.20e', c1) WHEN 'blob' THEN char(1) || 'x' || hex(c1) ELSE c1 END END, CASE WHEN +c2 COLLATE "
            "BINARY >= x'02' THEN c2 ELSE CASE typeof(c2) WHEN 'blob' THEN CASE WHEN substr(c2, 1, 1) = x'01' THEN "
            "char(1) || 'x' || hex(c2) ELSE c2 END WHEN 'integer' THEN c2 WHEN 'real' THEN printf(char(1) || "
            "'r%!.20e', c2) WHEN 'text' THEN CASE WHEN unicode(c2) = 1 OR instr(c2, char(0)) THEN char(1) || "
            "'j' || json_quote(c2) ELSE c2 END ELSE c2 END END FROM qx_load_source");
    // Evaluated once, every column is read as it is in the subquery and
    // written from its value in the outer query.
    const std::string once =
        SqliteExactStatement("SELECT id, random() FROM s", {SqliteColumn::Integer, SqliteColumn::Computed}, true);
    EXPECT_TRUE(once.starts_with("WITH qx_load_source (c1, c2) AS (\nSELECT id, random() FROM s\n) SELECT CASE WHEN "
                                 "typeof(c1) = 'integer' THEN c1 ELSE CASE typeof(c1) WHEN 'integer' THEN "))
        << once;
    EXPECT_TRUE(once.ends_with(" FROM (SELECT c1, c2 FROM qx_load_source LIMIT -1 OFFSET 0)")) << once;
    // A REAL column's REALs are written as integers, scaled by powers of two
    // that SQLite computes from integers; its other values are marked.
    const std::string real = SqliteExactStatement("SELECT r FROM s", {SqliteColumn::Real}, false);
    EXPECT_NE(real.find("CASE WHEN +c1 COLLATE BINARY < '' AND +c1 COLLATE BINARY <> CAST(c1 AS INTEGER) THEN "),
              std::string::npos)
        << real;
    EXPECT_NE(real.find("WHEN +c1 COLLATE BINARY < 64 THEN 4035225266123964416 + CAST(c1 * 4503599627370496 AS "
                        "INTEGER)"),
              std::string::npos);
    EXPECT_NE(real.find("WHEN +c1 COLLATE BINARY >= (1.0 / 4398046511104) THEN 0 + CAST(c1 * (CAST(4611686018427387904 "
                        "AS REAL) * 4294967296) AS INTEGER)"),
              std::string::npos);
    EXPECT_NE(real.find("WHEN 'integer' THEN char(1) || 'v' || c1"), std::string::npos);
}

// The functions a program calls, from its instructions as EXPLAIN lists
// them: scalar and aggregate calls, nothing else.
TEST(SqliteSource, TellsTheFunctionsAProgramCalls)
{
    EXPECT_EQ(SqliteCalledFunctions({{"Init", ""},
                                     {"Function", "random(0)"},
                                     {"PureFunc", "typeof(1)"},
                                     {"AggStep", "max(1)"},
                                     {"AggFinal", "max(1)"},
                                     {"CollSeq", "BINARY-8"},
                                     {"String8", "'random(0)'"}}),
              (std::set<std::string> {"max", "random", "typeof"}));
}

// What the statement writes, decoded in place: REALs in their fewest
// round-trip digits, blobs as their bytes, JSON strings as their text; in a
// column of REALs an unmarked value is a REAL of a window and a marked one
// any other value; a value without the mark elsewhere as it is, one with an
// unknown form refused.
TEST(SqliteValues, DecodesRealsBlobsAndTextsAndRefusesWhatTheStatementDoesNotWrite)
{
    struct Case {
        std::string read;
        bool ofReals;
        SqliteValue value;
        std::string decoded;
    };
    using V = SqliteValue;
    const Case cases[] = {
        {"plain", false, V::AsRead, "plain"},
        {"", false, V::AsRead, ""},
        {"12", false, V::AsRead, "12"},
        {"\x01r1.00000000000000005551e-01", false, V::Text, "0.1"},
        {"\x01r3.00000000000000044409e-01", true, V::Text, "0.30000000000000004"},
        {"\x01r1.79769313486231562234e+308", false, V::Text, "1.7976931348623157e+308"},
        {"\x01r4.94065645841246544288e-324", false, V::Text, "5.0e-324"},
        {"\x01r-9.00719925474099200000e+15", false, V::Text, "-9007199254740992.0"},
        {"\x01r0.0e+00", false, V::Text, "0.0"},
        {"\x01rInf", false, V::Text, "Inf"},
        {"\x01r-Inf", false, V::Text, "-Inf"},
        // Windows 7 (from 2^0), 0 (from 2^-42) and 14 (from 2^42) of REALs.
        {"4041395197613461996", true, V::Text, "1.37"},
        {"4029055334634466836", true, V::Text, "-1.37"},
        {"4503599627370496", true, V::Text, "2.2737367544323206e-13"},
        {"8214565720323785216", true, V::Text, "140737488355328.5"},
        {"0", true, V::Text, "0.0"},
        {"\x01v12", true, V::AsRead, "12"},
        {"\x01vabc", true, V::AsRead, "abc"},
        {"\x01x00FF41", false, V::Bytes, std::string("\x00\xFF\x41", 3)},
        {"\x01x", true, V::Bytes, ""},
        {"\x01j\"a\\u0000b\\u0001\\\"\\\\\\/\\n\\t\"", false, V::Text, std::string("a\0b\x01\"\\/\n\t", 9)},
        {"\x01j\"\xC3\xA4\\u00e4\\ud83d\\ude00\"", false, V::Text, "\xC3\xA4\xC3\xA4\xF0\x9F\x98\x80"},
        {"\x01", false, V::Malformed, ""},
        {"\x01q", false, V::Malformed, ""},
        {"\x01r12abc", false, V::Malformed, ""},
        {"\x01x0F0", false, V::Malformed, ""},
        {"\x01xZZ", false, V::Malformed, ""},
        {"\x01j\"unclosed", false, V::Malformed, ""},
        {"\x01j\"\\ud83d\"", false, V::Malformed, ""},
        {"\x01j\"\\q\"", false, V::Malformed, ""},
        {"1.5", true, V::Malformed, ""},
        {"9223372036854775807", true, V::Malformed, ""},
        {"abc", true, V::Malformed, ""},
    };
    for (const Case& c : cases) {
        std::string value = c.read;
        std::size_t length = value.size();
        EXPECT_EQ(DecodeSqliteValue(value, length, c.ofReals), c.value) << c.read;
        if (c.value != SqliteValue::Malformed) {
            EXPECT_EQ(value.substr(0, length), c.decoded) << c.read;
        }
    }
}

// A REAL's text: SQLite's own form (plain up to an exponent of 14 or its
// digits less one, ".0" where there is no fraction) with the fewest digits
// that read back as the same double.
TEST(SqliteValues, WritesARealInSqlitesFormWithTheFewestDigitsThatGiveItBack)
{
    const std::pair<double, std::string> cases[] = {
        {0.1, "0.1"},
        {100, "100.0"},
        {-1.5, "-1.5"},
        {0.0001, "0.0001"},
        {1e-5, "1.0e-05"},
        {123456789012345.0, "123456789012345.0"},
        {1e15, "1.0e+15"},
        {9007199254740992.0, "9007199254740992.0"},
        {9223372036854775808.0, "9.223372036854776e+18"},
        {123456789.12345679, "123456789.12345679"},
        {1.0 / 3, "0.3333333333333333"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {5e-324, "5.0e-324"},
        {2.4534094041869293e-307, "2.4534094041869293e-307"},
        {1e308, "1.0e+308"},
        {0, "0.0"},
    };
    char text[32];
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(std::string(text, SqliteRealText(value, text)), expected) << expected;

    // Random doubles over the whole range read back as themselves, in as
    // many significant digits as the shortest text that does.
    std::mt19937_64 random(78);
    for (int i = 0; i < 100000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value))
            continue;
        const std::string written(text, SqliteRealText(value, text));
        double read = 0;
        std::from_chars(written.data(), written.data() + written.size(), read);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(value)) << written;
        char shortest[32];
        const std::string_view scientific(
            shortest,
            std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific).ptr - shortest);
        const auto significant = [](std::string_view number) {
            std::string digits;
            for (const char c : number.substr(0, number.find('e')))
                if (c >= '0' && c <= '9')
                    digits += c;
            digits.erase(0, digits.find_first_not_of('0'));
            digits.erase(digits.find_last_not_of('0') + 1);
            return digits;
        };
        ASSERT_EQ(significant(written), significant(scientific)) << written;
    }
}

}  // namespace
