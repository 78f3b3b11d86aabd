// What may stand in target SQL as a name, a name list or a piece of SQL:
// real DDL passes, every way to end, extend or comment out a statement is
// refused.

#include "target/sql/TargetNames.h"

#include <gtest/gtest.h>

using namespace Quorix::TargetAccess;

namespace {

TEST(TargetNames, FragmentsOfRealDdlPass)
{
    for (const char* text :
         {"decimal(18,2)", "getdate()", "'It''s; -- not a comment'", "varchar(20) CHARACTER SET latin",
          "\"Quoted \"\"name\"\"\"", "[odd ]] name]", "CASE WHEN a > 0 THEN 1 ELSE 0 END",
          "PARTITION BY RANGE (sold_on)\n\tINTERVAL (1)", "", "$TABLESPACE$"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(IsSafeSqlFragment(text, "<EOS>"));
    }
}

TEST(TargetNames, FragmentsThatCouldChangeTheStatementAreRefused)
{
    for (const char* text : {"int); DROP TABLE sales_history; CREATE TABLE intruder (x int", "int)", "(int",
                             "int -- rest", "int /* rest", "int */", "'open literal", "\"open name", "[open name",
                             "'a\nb'", "int\x01", "int {fn now()}", "int <EOS> DROP TABLE t", "1'; DROP TABLE t; --"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(IsSafeSqlFragment(text, "<EOS>"));
    }
}

TEST(TargetNames, NameListsHoldOnlyNames)
{
    EXPECT_TRUE(IsSafeNameList("id"));
    EXPECT_TRUE(IsSafeNameList("id, region ,\"Sold On\""));
    EXPECT_FALSE(IsSafeNameList(""));
    EXPECT_FALSE(IsSafeNameList("id,"));
    EXPECT_FALSE(IsSafeNameList("id, region) ; DROP TABLE t; (x"));
    EXPECT_FALSE(IsSafeNameList("id desc"));
}

TEST(TargetNames, IdentifiersAreQuotedAsTheirDatabaseQuotesThem)
{
    // A closing quote inside the name is doubled, so it cannot end the name.
    EXPECT_EQ(QuotedIdentifier(2, "load date"), "[load date]");
    EXPECT_EQ(QuotedIdentifier(11, "a]b"), "[a]]b]");
    EXPECT_EQ(QuotedIdentifier(5, "load date"), "\"load date\"");
    EXPECT_EQ(QuotedIdentifier(4, "a\"b, c"), "\"a\"\"b, c\"");
}

}  // namespace
