/*
 * Checks that a variable name is wrapped as "QXENV~name~", with an empty name giving empty text,
 * and that looking up a variable separates unset from set but empty.
 */
#include "common/EnvironmentMarker.h"

#include <gtest/gtest.h>

TEST(EnvironmentMarker, WrapsTheNameOrGivesNothing)
{
    EXPECT_EQ(MakeEnvironmentMarker("ZIV_META_DSN"), "QXENV~ZIV_META_DSN~");
    EXPECT_EQ(MakeEnvironmentMarker(""), "");
    EXPECT_EQ(MakeEnvironmentMarkerWide(L"ZIV_META_PWD"), L"QXENV~ZIV_META_PWD~");
    EXPECT_EQ(MakeEnvironmentMarkerWide(L""), L"");
}

TEST(EnvironmentMarker, LookupTellsMissingFromEmpty)
{
    ASSERT_EQ(setenv("QX_TEST_EMPTY", "", 1), 0);
    // A value of 3000 characters must come back whole.
    ASSERT_EQ(setenv("QX_TEST_LONG", std::string(3000, 'v').c_str(), 1), 0);
    EXPECT_FALSE(GetEnvironmentVariableValue("QX_TEST_MISSING").has_value());
    EXPECT_EQ(GetEnvironmentVariableValue("QX_TEST_EMPTY"), "");
    EXPECT_EQ(GetEnvironmentVariableValue("QX_TEST_LONG"), std::string(3000, 'v'));
}
