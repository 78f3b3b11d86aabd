// The texts an ODBC load sends and the facts it reads from them: the row
// INSERT with its parameter markers, the text forms of values held in C
// types, PostgreSQL arrays and their INSERT, and the source driver's
// classification.

#include "tasks/odbcload/LoadValueType.h"
#include "tasks/odbcload/PostgreSqlArrays.h"
#include "tasks/odbcload/RowBatch.h"
#include "tasks/odbcload/SourceConnection.h"
#include "tasks/odbcload/TargetRowWriter.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(RowInsertStatement, CarriesTheHintOnSqlServerTheColumnListAndOneMarkerPerValue)
{
    struct Case {
        TargetTable table;
        const char* statement;
    };
    const Case cases[] = {
        {{"db.dbo.sales", 2, "TABLOCK", {}, 3, {}}, "INSERT INTO db.dbo.sales  WITH ( TABLOCK )  VALUES (?,?,?)"},
        {{"db.dbo.sales", 2, "", {"id", "name"}, 2, {}}, "INSERT INTO db.dbo.sales \n(id, name)\nVALUES (?,?)"},
        {{"SALES", 5, "TABLOCK", {"ID"}, 1, {}}, "INSERT INTO SALES \n(ID)\nVALUES (?)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowInsertStatement(c.table), c.statement);
}

RowBatch Values(std::initializer_list<std::initializer_list<const char*>> rows)
{
    RowBatch batch(rows.begin()->size());
    for (const auto& row : rows) {
        batch.BeginRow();
        for (const char* value : row) {
            if (value)
                batch.AddValue(value);
            else
                batch.AddNull();
        }
    }
    return batch;
}

TEST(RowBatch, KeepsNullApartFromEmptyTextAndTracksTheLongestValue)
{
    RowBatch batch = Values({{"a", nullptr}, {"", "long value"}});
    EXPECT_EQ(batch.Rows(), 2u);
    EXPECT_FALSE(batch.IsNull(1, 0));
    EXPECT_EQ(batch.Value(1, 0), "");
    EXPECT_TRUE(batch.IsNull(0, 1));
    EXPECT_EQ(batch.Value(1, 1), "long value");
    EXPECT_EQ(batch.LongestValue(1), 10u);
    EXPECT_EQ(batch.Bytes(), 11u);
    batch.Clear();
    EXPECT_EQ(batch.Rows(), 0u);
    batch.BeginRow();
    EXPECT_THROW(batch.BeginRow(), std::logic_error) << "a row left incomplete";
}

TEST(RowBatch, KeepsTextsAsUtf8WithEachMalformedPartAsOneReplacementCharacter)
{
    struct Case {
        std::string value;
        std::string kept;
        bool changed;
    };
    const Case cases[] = {
        {"Gr\xC3\xBC\xC3\x9F", "Gr\xC3\xBC\xC3\x9F", false},
        {"a\xFF"
         "b",
         "a\uFFFD"
         "b",
         true},
        {"\xF0\x9F\x98", "\uFFFD", true},
        {"\xC0\xAF", "\uFFFD\uFFFD", true},
    };
    RowBatch batch(1);
    for (const Case& c : cases) {
        batch.BeginRow();
        EXPECT_EQ(batch.AddText(c.value), c.changed) << c.value;
        EXPECT_EQ(batch.Value(batch.Rows() - 1, 0), c.kept);
    }
}

TEST(PostgreSqlArrays, QuoteEveryTextEscapeQuotesAndBackslashesAndKeepNull)
{
    const RowBatch batch = Values({{"plain"}, {nullptr}, {""}, {"say \"hi\" \\ {x}, y"}, {"NULL"}, {"Grüße \"€\" \\"}});
    std::string text = "left by the last batch, and longer than this one's array";
    PostgreSqlArrayText(batch, 0, ValueKind::Text, text);
    EXPECT_EQ(text, R"({"plain",NULL,"","say \"hi\" \\ {x}, y","NULL","Grüße \"€\" \\"})");
}

template <typename T> std::string Bytes(const T& value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Values held in C types read back as texts PostgreSQL takes exactly: the
// fraction's significant digits down to nanoseconds, the shortest text of a
// floating-point number that reads back the same, binary as bytea hex.
TEST(LoadValueText, WritesEachKindInTheFormPostgreSqlReadsExactly)
{
    using namespace Quorix::Odbc;
    struct Case {
        ValueKind kind;
        std::string bytes;
        const char* text;
    };
    const Case cases[] = {
        {ValueKind::Date, Bytes(SQL_DATE_STRUCT {1, 1, 1}), "0001-01-01"},
        {ValueKind::Date, Bytes(SQL_DATE_STRUCT {2024, 2, 29}), "2024-02-29"},
        {ValueKind::Time, Bytes(SQL_TIME_STRUCT {23, 59, 58}), "23:59:58"},
        {ValueKind::Timestamp, Bytes(SQL_TIMESTAMP_STRUCT {1066, 10, 14, 9, 0, 0, 0}), "1066-10-14 09:00:00"},
        {ValueKind::Timestamp, Bytes(SQL_TIMESTAMP_STRUCT {2024, 2, 29, 23, 59, 59, 123'456'700}),
         "2024-02-29 23:59:59.1234567"},
        {ValueKind::Timestamp, Bytes(SQL_TIMESTAMP_STRUCT {9999, 12, 31, 23, 59, 59, 999'999'999}),
         "9999-12-31 23:59:59.999999999"},
        {ValueKind::Timestamp, Bytes(SQL_TIMESTAMP_STRUCT {2000, 1, 1, 0, 0, 0, 1}), "2000-01-01 00:00:00.000000001"},
        {ValueKind::Double, Bytes(0.1), "0.1"},
        {ValueKind::Double, Bytes(-1.7976931348623157e308), "-1.7976931348623157e+308"},
        {ValueKind::Double, Bytes(4.9e-324), "5e-324"},
        {ValueKind::Double, Bytes(-std::numeric_limits<double>::infinity()), "-Infinity"},
        {ValueKind::Double, Bytes(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {ValueKind::Real, Bytes(1.17549435e-38f), "1.1754944e-38"},
        {ValueKind::Real, Bytes(std::numeric_limits<float>::infinity()), "Infinity"},
        {ValueKind::Binary, std::string("\x00\xFF\x10", 3), "\\x00ff10"},
        {ValueKind::Binary, "", "\\x"},
        {ValueKind::Number, "-12.50", "-12.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueText(c.kind, c.bytes), c.text);
}

TEST(PostgreSqlArrays, WriteValuesOfCTypesInTheirTextFormsWithBackslashesEscaped)
{
    RowBatch batch(1);
    for (const std::string& value : {std::string("\x01\\", 2), std::string()}) {
        batch.BeginRow();
        batch.AddValue(value);
    }
    batch.BeginRow();
    batch.AddNull();
    std::string text;
    PostgreSqlArrayText(batch, 0, ValueKind::Binary, text);
    EXPECT_EQ(text, R"({"\\x015c","\\x",NULL})");

    RowBatch timestamps(1);
    timestamps.BeginRow();
    timestamps.AddValue(Bytes(Quorix::Odbc::SQL_TIMESTAMP_STRUCT {2024, 2, 29, 23, 59, 59, 500'000'000}));
    timestamps.BeginRow();
    timestamps.AddNull();
    PostgreSqlArrayText(timestamps, 0, ValueKind::Timestamp, text);
    EXPECT_EQ(text, R"({"2024-02-29 23:59:59.5",NULL})");
}

TEST(PostgreSqlArrays, InsertCastsEachArrayToItsColumnType)
{
    const std::vector<PostgreSqlColumn> table {
        {"id", "integer"}, {"Amount", "numeric"}, {"note", "character varying"}, {"tags", "text[]"}};
    EXPECT_EQ(PostgreSqlArrayInsert("db.public.t", table, {}, 2),
              R"(INSERT INTO db.public.t ("id", "Amount") SELECT * FROM unnest()"
              "(SELECT CAST(convert_from(CAST(? AS bytea), 'UTF8') AS integer[])), "
              "(SELECT CAST(convert_from(CAST(? AS bytea), 'UTF8') AS numeric[])))");
    // Unquoted names fold to lower case; quoted ones keep theirs.
    EXPECT_EQ(PostgreSqlArrayInsert("t", table, {"NOTE", "\"Amount\""}, 2),
              R"(INSERT INTO t (NOTE, "Amount") SELECT * FROM unnest()"
              "(SELECT CAST(convert_from(CAST(? AS bytea), 'UTF8') AS character varying[])), "
              "(SELECT CAST(convert_from(CAST(? AS bytea), 'UTF8') AS numeric[])))");
    EXPECT_FALSE(PostgreSqlArrayInsert("t", table, {"Amount"}, 1)) << "folds to amount, which the table lacks";
    EXPECT_FALSE(PostgreSqlArrayInsert("t", table, {"tags"}, 1)) << "an array column";
    EXPECT_FALSE(PostgreSqlArrayInsert("t", table, {}, 5)) << "more values than columns";
    EXPECT_FALSE(PostgreSqlArrayInsert("t", table, {"id"}, 2)) << "values and columns differ";
}

TEST(SourceDriver, Odbc3AndTextDriversAreRecognised)
{
    struct Case {
        const char* version;
        const char* driver;
        bool odbc3;
        bool text;
    };
    const Case cases[] = {
        {"03.51", "psqlodbcw.so13.02.0000postgresPostgreSQL15.6", true, false},
        {"02.50", "Microsoft Text Driver (*.txt; *.csv)4.00", false, true},
        {"03.00", "TEXT FILES", true, true},
        {"03.00", "Oracle in OraClient Text", true, false},
        {"03.00", "DB2 TEXT", true, false},
        {"03.00", "Progress text", true, false},
        {"03.00", "text only in lower case", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        const SourceDriverFacts facts = ClassifySourceDriver(c.version, c.driver);
        EXPECT_EQ(facts.odbc3, c.odbc3);
        EXPECT_EQ(facts.textDriver, c.text);
    }
}

}  // namespace
