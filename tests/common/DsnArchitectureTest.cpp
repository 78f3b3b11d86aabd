/*
 * Checks the mapping between the architecture numbers 0 and 1 and the texts "32" and "64", in
 * narrow and wide form. Formatting an unknown number throws, while parsing an unknown text returns
 * an empty optional.
 */
#include "common/DsnArchitecture.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(DsnArchitecture, NamesBothArchitectures)
{
    EXPECT_EQ(ArchitectureToString(0), "32");
    EXPECT_EQ(ArchitectureToString(1), "64");
    EXPECT_EQ(ArchitectureToWideString(0), L"32");
    EXPECT_EQ(ArchitectureToWideString(1), L"64");
}

TEST(DsnArchitecture, OtherValuesAreOutOfRange)
{
    for (int32_t value : {2, -1}) {
        try {
            ArchitectureToString(value);
            // Reached only if nothing was thrown; the explicit try block is needed to compare the
            // message as well.
            ADD_FAILURE() << value;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "Invalid architecture enum");
        }
        EXPECT_THROW(ArchitectureToWideString(value), std::out_of_range);
    }
}

TEST(DsnArchitecture, ParsesOnlyTheExactTexts)
{
    EXPECT_EQ(ParseArchitecture("32"), 0);
    EXPECT_EQ(ParseArchitecture("64"), 1);
    EXPECT_EQ(ParseArchitectureWide(L"32"), 0);
    EXPECT_EQ(ParseArchitectureWide(L"64"), 1);
    for (const char* text : {"", "x64", " 64", "64 ", "064"}) {
        EXPECT_FALSE(ParseArchitecture(text).has_value()) << text;
        // Widening character by character is enough because these texts are plain ASCII.
        const std::string narrow(text);
        EXPECT_FALSE(ParseArchitectureWide(std::wstring(narrow.begin(), narrow.end())).has_value()) << text;
    }
}
