/*
 * Expects the system's text for a known errno value and an empty string for the other codes tried.
 */
#include "common/SystemMessage.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(SystemMessage, GivesTheSystemTextOrNothing)
{
    EXPECT_EQ(FormatSystemMessage(0), "");
    EXPECT_EQ(FormatSystemMessage(ENOENT), "No such file or directory");
    EXPECT_EQ(FormatSystemMessage(987654), "");
    EXPECT_EQ(FormatNtStatusMessage(5), "");
}
