/*
 * Checks the removal of SQL comments from a statement through a table of texts and expected
 * results. Line and block comments go and the outer white space is trimmed, while comment marks
 * inside quotes stay.
 */
#include "repository/SqlCommentStripping.h"

#include <gtest/gtest.h>

struct StripCase {
    // Becomes part of the test name through PrintTo, so it must be unique and use only letters,
    // digits or underscores.
    const char* name;
    std::string text;
    std::string expected;
};

// The case's name, in test names and in failure reports.
void PrintTo(const StripCase& c, std::ostream* out)
{
    *out << c.name;
}

class StripSqlCommentsTest : public testing::TestWithParam<StripCase> { };

TEST_P(StripSqlCommentsTest, Strips)
{
    EXPECT_EQ(StripSqlComments(GetParam().text), GetParam().expected);
}

// A line comment takes its line break along, so "select a --why" and "from t" become one line. A
// comment on a line of its own also takes the empty line after it. An unclosed block stays whole,
// and for nested blocks just the inner one goes.
INSTANTIATE_TEST_SUITE_P(
    Cases, StripSqlCommentsTest,
    testing::Values(
        StripCase {"OnlyComment", "-- nothing here", ""}, StripCase {"OnlyBlockComment", "  /* nothing */  ", ""},
        StripCase {"OnlyWhiteSpace", " \t\r\n ", ""}, StripCase {"NoComment", "  select 1  \r\n", "select 1"},
        StripCase {"LastLineComment", "select a\r\nfrom t -- trailing", "select a\r\nfrom t"},
        StripCase {"CommentJoinsLinesCrLf", "select a --why\r\nfrom t", "select a from t"},
        StripCase {"CommentEndsAtLineFeed", "select a --why\nfrom t", "select a from t"},
        StripCase {"CommentLineThenEmptyLineCrLf", "select 1\r\n-- note\r\n\r\nselect 2", "select 1\r\nselect 2"},
        StripCase {"CommentLineThenEmptyLineLf", "select 1\n-- note\n\nselect 2", "select 1\nselect 2"},
        StripCase {"BlockComment", "select /* the key */ k from t", "select  k from t"},
        StripCase {"MultiLineBlockComment", "select 1 /* a\r\n b */\r\n", "select 1"},
        StripCase {"UnterminatedBlockStays", "select 1 /* open\r\nselect 2", "select 1 /* open\r\nselect 2"},
        StripCase {"NestedBlockRemovesInnerOnly", "a /* outer /* inner */ rest */ b", "a /* outer  rest */ b"},
        StripCase {"DashesInLiteralStay", "select '--x' from t -- c", "select '--x' from t"},
        StripCase {"BlockOpenerInLiteralStays", "select '/* x */' from t", "select '/* x */' from t"},
        StripCase {"DoubledQuoteInLiteral", "select 'it''s -- here' -- c", "select 'it''s -- here'"},
        StripCase {"QuotedIdentifier", "select \"a--b\" from t", "select \"a--b\" from t"},
        StripCase {"QuoteInsideCommentIgnored", "select 1 /* don't */ , 2 -- isn't\r\n", "select 1  , 2"}),
    testing::PrintToStringParamName());

TEST(StripSqlComments, LeavesTheCallersTextAlone)
{
    // The result is dropped on purpose; the point is that the input is unchanged.
    const std::string text = "select 1 -- c";
    StripSqlComments(text);
    EXPECT_EQ(text, "select 1 -- c");
}
