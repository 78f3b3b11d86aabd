/*
 * Checks the lookups from product version text to tool number, where text without an exact match
 * gives 0.
 */
#include "common/ToolVersions.h"

#include <gtest/gtest.h>

TEST(ToolVersions, ExactProductVersionsNameTheirToolNumbers)
{
    const std::pair<std::string, int> msas[] = {
        {"2012", 11}, {"2014", 12}, {"2016", 13}, {"2017", 14}, {"2019", 15}, {"2018", 0}, {"", 0}, {" 2016", 0},
    };
    for (const auto& [version, number] : msas)
        EXPECT_EQ(GetMsasToolVersion(version), number) << version;
    // The prefix is required and case-sensitive: "2019" is 15 in the lookup above but 0 here.
    const std::pair<std::string, int> ssis[] = {
        {"SSIS 2005", 9},  {"SSIS 2008", 10}, {"SSIS 2012", 11}, {"SSIS 2014", 12}, {"SSIS 2016", 13},
        {"SSIS 2017", 14}, {"SSIS 2019", 15}, {"ssis 2019", 0},  {"2019", 0},       {"", 0},
    };
    for (const auto& [version, number] : ssis)
        EXPECT_EQ(GetSsisToolVersion(version), number) << version;
}
