// The select list an ODBC load builds from its load columns.

#include "tasks/odbcload/LoadColumnPass.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace {

LoadColumnRow Plain(std::string table, std::string column, std::string name)
{
    return {std::move(table), std::move(column), "", "", std::move(name), "VARCHAR2(10)", "N"};
}

LoadColumnRow Derived(std::string table, std::string column, std::string code, std::string name)
{
    return {std::move(table), std::move(column), "D", std::move(code), std::move(name), "NUMBER", "Y"};
}

TEST(LoadColumnPass, BuildsTheSelectListAndTheTargetColumns)
{
    struct Case {
        const char* name;
        LoadColumnRules rules;
        std::set<std::string> missing;  // table.column absent from the source
        std::vector<LoadColumnRow> rows;
        std::string selectList;
        std::string targetList;
        std::int32_t transformations, columns, rejected;
        std::string missingText;
    };
    const LoadColumnRules plain {};
    const LoadColumnRules checked {.checkMissingColumns = true};
    const Case cases[] = {
        {"plain columns, qualified or not",
         plain,
         {},
         {Plain("s", "id", "id"), Plain("", "name", "name")},
         "s.id,name",
         "id, name",
         0,
         2,
         0,
         ""},
        {"a derived column takes its code; a column without source an empty text",
         plain,
         {},
         {Derived("s", "amount", "s.amount * 100", "cents"), Plain("s", "", "spare")},
         "s.amount * 100,''",
         "cents, spare",
         1,
         0,
         1,
         ""},
        {"a derived type without code is a plain column",
         plain,
         {},
         {Derived("s", "amount", "", "amount")},
         "s.amount",
         "amount",
         0,
         1,
         0,
         ""},
        {"names with a blank in brackets on a SQL Server repository",
         {.bracketNamesWithBlanks = true},
         {},
         {Plain("my sales", "unit price", "price")},
         "[my sales].[unit price]",
         "price",
         0,
         1,
         0,
         ""},
        {"a text driver drops the table prefix",
         {.textDriver = true},
         {},
         {Plain("s", "id", "id"), Derived("s", "a", "s.a + 1", "b")},
         "id,s.a + 1",
         "id, b",
         1,
         1,
         0,
         ""},
        {"missing plain columns load as empty texts and are listed",
         checked,
         {"s.gone", "s.lost"},
         {Plain("s", "gone", "a"), Plain("s", "kept", "b"), Plain("s", "lost", "c")},
         "'',s.kept,''",
         "a, b, c",
         0,
         3,
         0,
         "The following column(s) where missing from the source system: s.gone,s.lost"},
        {"a missing column's references in a derived code become NULL, as written, upper and lower",
         checked,
         {"S.Col"},
         {Derived("S", "Col", "coalesce(S.Col, s.col, S.COL) + Col + COL + col", "x")},
         "coalesce(NULL, NULL, NULL) + NULL + NULL + NULL",
         "x",
         1,
         0,
         0,
         "The following column(s) where missing from the source system: S.Col"},
        {"columns without a table are not looked up",
         checked,
         {".id"},
         {Plain("", "id", "id")},
         "id",
         "id",
         0,
         1,
         0,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> asked;
        LoadColumnPass pass(c.rules, [&](const std::string& table, const std::string& column) {
            asked.push_back(table + "." + column);
            return !c.missing.contains(table + "." + column);
        });
        for (const LoadColumnRow& row : c.rows)
            pass.Add(row);
        EXPECT_EQ(pass.SelectList(), c.selectList);
        EXPECT_EQ(pass.TargetColumnList(), c.targetList);
        EXPECT_EQ(pass.Transformations(), c.transformations);
        EXPECT_EQ(pass.Columns(), c.columns);
        EXPECT_EQ(pass.Rejected(), c.rejected);
        EXPECT_EQ(pass.MissingColumnsText(), c.missingText);
        if (!c.rules.checkMissingColumns) {
            EXPECT_TRUE(asked.empty());
        }
    }
}

TEST(LoadColumnPass, FlagsDateNumericDerivedAndSourcelessColumns)
{
    LoadColumnPass pass({.checkMissingColumns = true},
                        [](const std::string&, const std::string& column) { return column != "gone"; });
    LoadColumnRow date = Plain("s", "day", "day");
    date.dataType = "date";
    pass.Add(date);
    pass.Add(Derived("s", "a", "s.a * 2", "b"));
    pass.Add(Plain("s", "gone", "c"));
    pass.Add(Plain("s", "", "d"));
    LoadColumnRow timestamp = Plain("s", "at", "at");
    timestamp.dataType = "TIMESTAMP(6)";
    pass.Add(timestamp);
    const auto& flags = pass.Flags();
    ASSERT_EQ(flags.size(), 5u);
    EXPECT_TRUE(flags[0].date);
    EXPECT_FALSE(flags[4].date) << "only DATE itself marks a date column";
    EXPECT_TRUE(flags[1].derived && flags[1].numeric);
    EXPECT_FALSE(flags[0].noSource || flags[1].noSource || flags[4].noSource);
    EXPECT_TRUE(flags[2].noSource && flags[3].noSource);
}

}  // namespace
