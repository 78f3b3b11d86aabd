/*
 * Checks printf-style formatting into a string, including a result of over 5000 characters that
 * must not be cut.
 */
#include "common/Format.h"

#include <gtest/gtest.h>

TEST(Format, FormatsLikePrintfWithoutTruncation)
{
    EXPECT_EQ(Format("Job %s Suspended", "Nightly"), "Job Nightly Suspended");
    EXPECT_EQ(Format("%d/%d %05.1f", 12, -3, 2.25), "12/-3 002.2");
    EXPECT_EQ(Format("%s", ""), "");
    const std::string longText(5000, 'x');
    EXPECT_EQ(Format("[%s]", longText.c_str()), "[" + longText + "]");
}
