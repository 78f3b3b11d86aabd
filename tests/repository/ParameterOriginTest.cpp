// Where a parameter's value comes from: the names and comments the trigger
// reading writes, the statement of each repository dialect that reads the
// value with its origin, and what each answer makes of it.

#include "repository/ParameterOrigin.h"
#include "tests/fixtures/RecordedOrigins.h"
#include "tests/repository/ScriptedReaderTest.h"

#include <optional>

using qxtest::Null;

namespace {

TEST(ParameterOrigin, TriggerPrefixOfANameEndingInANumber)
{
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"SALES_0", "SALES"},       {" sales_12 ", "sales"},
        {"A_1_2", "A_1"},           {"stage load_007", "stage load"},
        {"SALES_", std::nullopt},   {"SALES_1a", std::nullopt},
        {"SALES_-1", std::nullopt}, {"_1", std::nullopt},
        {"SALES1", std::nullopt},   {"region", std::nullopt},
    };
    for (const auto& [name, prefix] : cases)
        EXPECT_EQ(TriggerPrefixCandidate(name), prefix) << name;
}

TEST(ParameterOrigin, CommentOfTheTriggerReading)
{
    const std::pair<std::string, bool> cases[] = {
        {"/data/in/sales.csv loaded at 31/01/24 23:59:07 ", true},
        {"/data/in/sales.csv loaded at 31/01/24 23:59:07", true},
        // Padded, or cut by a narrow column.
        {"/data/in/sales.csv loaded at 31/01/24 23:59:07      ", true},
        {"/data/in/sales.csv loaded at 31/01/24 23:5", true},
        {"/data/in/sales.csv loaded at ", true},
        {"/data/in/sales.csv loaded at", true},
        {"a loaded at b.csv loaded at 01/02/24 10:00:00 ", true},
        {"Customer file loaded at night", false},
        {"loaded at 31/01/24 23:59:07 ", false},
        {"/data/in/sales.csv loaded at 31-01-24 23:59:07 ", false},
        {"/data/in/sales.csv loaded at 31/01/24 23:59:07 by hand", false},
        {"Region of the nightly load", false},
        {"", false},
    };
    for (const auto& [comment, trigger] : cases)
        EXPECT_EQ(IsTriggerReadingComment(comment), trigger) << comment;
}

class ParameterOriginLookup : public ScriptedReaderTest {
protected:
    // The origin the repository's lookup gives the value of the name, and
    // the value.
    std::pair<std::string, ValueOrigin> Lookup(const std::string& name)
    {
        int32_t found = 0;
        ValueOrigin origin = ValueOrigin::Job;
        std::string value = meta->GetParameterValue(name, found, &origin);
        EXPECT_EQ(found, 1) << name;
        return {value, origin};
    }
};

TEST_F(ParameterOriginLookup, StatementOfEachDialectReadsTheOriginWithTheValue)
{
    struct Case {
        int32_t type;
        std::string sql;
    };
    const std::string sqlServer = "SELECT dss_parameter_value, dss_parameter_comments, trigger_prefix.load_tables "
                                  "FROM dbo.dss_parameter, (SELECT COUNT(*) AS load_tables FROM dbo.qx_load_tab WHERE "
                                  "UPPER(lt_trig_prefix) = UPPER('O''K')) trigger_prefix WHERE "
                                  "UPPER(LTRIM(RTRIM(dss_parameter_name))) = UPPER(LTRIM(RTRIM('O''K_1'))) ";
    const Case cases[] = {
        {2, sqlServer + ";"},
        {3, sqlServer + ";"},
        {4,
         "SELECT dss_parameter_value, dss_parameter_comments, trigger_prefix.load_tables FROM dbo.dss_parameter, "
         "(SELECT COUNT(*) AS load_tables FROM dbo.qx_load_tab WHERE UPPER(lt_trig_prefix) = UPPER('O''K')) "
         "trigger_prefix WHERE UPPER(TRIM(BOTH FROM dss_parameter_name)) = UPPER(TRIM(BOTH FROM 'O''K_1')) ;"},
        {5,
         "SELECT dss_parameter_value, dss_parameter_comments, trigger_prefix.load_tables FROM dss_parameter, "
         "(SELECT COUNT(*) AS load_tables FROM qx_load_tab WHERE UPPER(lt_trig_prefix) = UPPER('O''K')) "
         "trigger_prefix WHERE UPPER(LTRIM(RTRIM(dss_parameter_name))) = UPPER(LTRIM(RTRIM('O''K_1'))) "},
    };
    for (const auto& c : cases) {
        odbc->Reset();
        UseRepository(c.type);
        odbc->On("dss_parameter").Rows({{"v", Null, 0}});
        EXPECT_EQ(Lookup("O'K_1"), std::pair(std::string("v"), ValueOrigin::Job)) << DialectName(c.type);
        EXPECT_EQ(OnlyStatementWith("dss_parameter"), c.sql) << DialectName(c.type);
    }
    // A name no trigger reading writes needs no load table.
    odbc->Reset();
    UseRepository(2);
    odbc->On("dss_parameter").Rows({{"v", Null}});
    EXPECT_EQ(Lookup("region"), std::pair(std::string("v"), ValueOrigin::Job));
    EXPECT_EQ(OnlyStatementWith("dss_parameter"),
              "SELECT dss_parameter_value, dss_parameter_comments FROM dbo.dss_parameter WHERE "
              "UPPER(LTRIM(RTRIM(dss_parameter_name))) = UPPER(LTRIM(RTRIM('region'))) ;");
}

TEST_F(ParameterOriginLookup, TriggerPrefixOrCommentMakesAValueOneFromOutside)
{
    struct Case {
        const char* what;
        qxtest::Cell comment;
        qxtest::Cell loadTables;
        ValueOrigin origin;
    };
    const Case cases[] = {
        {"no load table, no comment", Null, 0, ValueOrigin::Job},
        {"a designer's comment", "Region of the nightly load", 0, ValueOrigin::Job},
        {"a load table's prefix", Null, 1, ValueOrigin::Outside},
        {"two load tables' prefix", "Region", 2, ValueOrigin::Outside},
        {"the trigger reading's comment", "/in/s.csv loaded at 01/02/24 10:00:00 ", 0, ValueOrigin::Outside},
        {"a count that cannot be read", Null, Null, ValueOrigin::Outside},
        {"a comment too long to read whole", std::string(5000, 'c'), 0, ValueOrigin::Outside},
    };
    for (const Case& c : cases) {
        odbc->Reset();
        odbc->On("dss_parameter").Rows({{"2024-01-31", c.comment, c.loadTables}});
        EXPECT_EQ(Lookup("SALES_0"), std::pair(std::string("2024-01-31"), c.origin)) << c.what;
    }
}

// Where the origin cannot be read (the comment column or the load tables
// missing, an answer without its columns), the value is still found, from
// outside.
TEST_F(ParameterOriginLookup, OriginThatCannotBeReadIsOutside)
{
    odbc->On("dss_parameter_comments").Fails("42S22", "Invalid column name 'dss_parameter_comments'");
    odbc->On("dss_parameter").Rows({{"North"}});
    EXPECT_EQ(Lookup("region"), std::pair(std::string("North"), ValueOrigin::Outside));
    EXPECT_EQ(StatementsWith("dss_parameter").back(),
              "SELECT dss_parameter_value FROM dbo.dss_parameter WHERE UPPER(LTRIM(RTRIM(dss_parameter_name))) = "
              "UPPER(LTRIM(RTRIM('region'))) ;");

    for (const std::string name : {"SALES_3", "region"}) {
        odbc->Reset();
        odbc->On("dss_parameter").Rows({{"North"}});
        EXPECT_EQ(Lookup(name), std::pair(std::string("North"), ValueOrigin::Outside)) << name;
        EXPECT_EQ(StatementsWith("dss_parameter").size(), 1u);
    }

    // No row: not found, and not looked up again.
    odbc->Reset();
    odbc->On("dss_parameter").Rows({});
    int32_t found = 1;
    ValueOrigin origin = ValueOrigin::Job;
    EXPECT_EQ(meta->GetParameterValue("gone", found, &origin), "");
    EXPECT_EQ(found, 0);
    EXPECT_EQ(origin, ValueOrigin::Outside);
    EXPECT_EQ(StatementsWith("dss_parameter").size(), 1u);
}

// The origin travels with each value to the context that writes it, on
// every road of the repository's substitution; without a context the value
// alone is read.
TEST_F(ParameterOriginLookup, EachValueReachesItsContextWithItsOrigin)
{
    odbc->On("'REGION'").Rows({{"North", "Set by the designers", 0}});
    odbc->On("'SALES_0'").Rows({{"2024-01-31", Null, 1}});
    const std::string text = "a = '$PREGION$' AND d = '$PSALES_0$'";
    const std::vector<std::pair<std::string, ValueOrigin>> expected = {{"REGION", ValueOrigin::Job},
                                                                       {"SALES_0", ValueOrigin::Outside}};

    qxtest::RecordedOrigins statement;
    EXPECT_EQ(meta->SubstituteParameters(text, &statement), "a = 'North' AND d = '2024-01-31'");
    EXPECT_EQ(statement.written, expected);

    qxtest::RecordedOrigins script;
    structQxlObject object;
    object.name = "sales";
    std::string line = text;
    meta->StringSubstitutions(object, line, false, &script);
    EXPECT_EQ(script.written, expected);

    odbc->Reset();
    odbc->On("dss_parameter").Rows({{"North"}});
    EXPECT_EQ(meta->SubstituteParameters("$PREGION$"), "North");
    EXPECT_EQ(OnlyStatementWith("dss_parameter"),
              "SELECT dss_parameter_value FROM dbo.dss_parameter WHERE UPPER(LTRIM(RTRIM(dss_parameter_name))) = "
              "UPPER(LTRIM(RTRIM('REGION'))) ;");
}

}  // namespace
