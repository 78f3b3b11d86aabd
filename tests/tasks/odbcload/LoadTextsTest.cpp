// The texts an ODBC load sends and the facts it reads from them: the row
// INSERT with its parameter markers, PostgreSQL arrays and their INSERT,
// and the source driver's classification.

#include "tasks/odbcload/PostgreSqlArrays.h"
#include "tasks/odbcload/RowBatch.h"
#include "tasks/odbcload/SourceConnection.h"
#include "tasks/odbcload/TargetRowWriter.h"

#include <gtest/gtest.h>

namespace {

TEST(RowInsertStatement, CarriesTheHintOnSqlServerTheColumnListAndOneMarkerPerValue)
{
    struct Case {
        TargetTable table;
        const char* statement;
    };
    const Case cases[] = {
        {{"db.dbo.sales", 2, "TABLOCK", {}, 3}, "INSERT INTO db.dbo.sales  WITH ( TABLOCK )  VALUES (?,?,?)"},
        {{"db.dbo.sales", 2, "", {"id", "name"}, 2}, "INSERT INTO db.dbo.sales \n(id, name)\nVALUES (?,?)"},
        {{"SALES", 5, "TABLOCK", {"ID"}, 1}, "INSERT INTO SALES \n(ID)\nVALUES (?)"},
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

TEST(PostgreSqlArrays, QuoteEveryTextEscapeQuotesAndBackslashesAndKeepNull)
{
    const RowBatch batch = Values({{"plain"}, {nullptr}, {""}, {"say \"hi\" \\ {x}, y"}, {"NULL"}, {"Grüße \"€\" \\"}});
    std::string text = "left by the last batch, and longer than this one's array";
    PostgreSqlArrayText(batch, 0, text);
    EXPECT_EQ(text, R"({"plain",NULL,"","say \"hi\" \\ {x}, y","NULL","Grüße \"€\" \\"})");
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
