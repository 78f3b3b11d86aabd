/*
 * Checks path endings and the expansion of tokens in file names. Date and sequence tokens stand
 * between dollar signs, while a general table of tokens can use another delimiter. The time is
 * passed in, so the results do not depend on the clock.
 */
#include "common/FileNameTokens.h"

#include <gtest/gtest.h>

#include "common/PathText.h"

namespace {

// std::tm counts years from 1900 and months from 0, so the calendar values are shifted here.
std::tm At(int year, int month, int day, int hour = 4, int minute = 5, int second = 6)
{
    std::tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

}  // namespace

TEST(PathText, TrailingSeparators)
{
    // The separator follows the path's own style: a backslash after "C:\work", otherwise a slash.
    // Blanks at the end go first, so a blank path stays empty.
    EXPECT_EQ(EnsureTrailingPathSeparator("C:\\work "), "C:\\work\\");
    EXPECT_EQ(EnsureTrailingPathSeparator("/tmp/x"), "/tmp/x/");
    EXPECT_EQ(EnsureTrailingPathSeparator("data"), "data/");
    EXPECT_EQ(EnsureTrailingPathSeparator("dir\\"), "dir\\");
    EXPECT_EQ(EnsureTrailingPathSeparator("  "), "");
    std::string text = "  a,b ";
    EnsureTrailingChar(text, ',', true);
    EXPECT_EQ(text, "a,b,");
    EnsureTrailingChar(text, ',', false);
    EXPECT_EQ(text, "a,b,");
    std::string empty;
    EnsureTrailingChar(empty, ',', false);
    EXPECT_EQ(empty, "");
}

TEST(FileNameTokens, ExpandsDateSequenceAndCompositeTokens)
{
    const std::tm march3 = At(2026, 3, 3);
    EXPECT_EQ(ExpandFileNameTokens("load_$YYYY$$MM$$DD$_$SEQUENCE$.txt", 7, march3), "load_20260303_7.txt");
    EXPECT_EQ(ExpandFileNameTokens("$yy$-$HH$$MI$$SS$", 0, march3), "26-040506");
    EXPECT_EQ(ExpandFileNameTokens("$YY$", 0, At(2005, 1, 1)), "05");
    EXPECT_EQ(ExpandFileNameTokens("$YYYYMMDD$", 0, march3), "20260303");
    EXPECT_EQ(ExpandFileNameTokens("$yyyy-mm-dd$", 0, march3), "2026-03-03");
    // Date parts are also found inside a longer token: X stays, DD becomes 03 and the dollar signs
    // go.
    EXPECT_EQ(ExpandFileNameTokens("$XDD$", 0, march3), "X03");
    EXPECT_EQ(ExpandFileNameTokens("a$UNKNOWN$b$$c$", 0, march3), "a$UNKNOWN$b$$c$");
    EXPECT_EQ(ExpandFileNameTokens("$SEQUENCE$", -12, march3), "-12");
}

TEST(FileNameTokens, TableKeepsFirstValueAndReplacesFirstOccurrence)
{
    const TokenValues tokens = {{"a", "1"}, {"A", "2"}, {"ab", "X"}};
    // The later "A" does not displace the value "1", and "#b#" has no entry, so it stays with its
    // delimiters.
    EXPECT_EQ(ReplaceDelimitedTokens(tokens, '#', "#ab#-#a#-#b#"), "X-1-#b#");
    // An earlier replacement that produces the token again is where it is replaced.
    EXPECT_EQ(ReplaceDelimitedTokens({{"a", "#bb#"}, {"bb", "2"}}, '#', "#a#-#bb#"), "2-#bb#");
}
