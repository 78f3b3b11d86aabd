/*
 * Pins that each single quote is doubled, in wide and narrow strings, and that a literal adds its
 * enclosing quotes, so that an empty value gives two quotes.
 */
#include "common/SqlQuoting.h"

#include <gtest/gtest.h>

TEST(SqlQuoting, DoublesEveryQuoteAndNothingElse)
{
    EXPECT_EQ(EscapeSqlQuotes(L"O'Brien"), L"O''Brien");
    EXPECT_EQ(EscapeSqlQuotes(L"''"), L"''''");
    EXPECT_EQ(EscapeSqlQuotes(L"plain \"text\""), L"plain \"text\"");
    EXPECT_EQ(EscapeSqlQuotes(std::string("a'; DROP TABLE t; --")), "a''; DROP TABLE t; --");
}

TEST(SqlQuoting, LiteralsAreEnclosed)
{
    EXPECT_EQ(QuoteSqlLiteral(L""), L"''");
    EXPECT_EQ(QuoteSqlLiteral(L"'"), L"''''");
    EXPECT_EQ(QuoteSqlLiteral(std::string("it's")), "'it''s'");
}
