/*
 * Checks the conversion between wide text and UTF-8, and upper-casing. Valid text has to survive
 * both directions, while malformed input has to throw std::range_error rather than be replaced.
 */
#include "common/TextConversion.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(TextConversion, RoundTripsAcrossAllEncodingLengths)
{
    // One character for each UTF-8 length, 1 + 2 + 3 + 4 = 10 bytes in all.
    const std::wstring text = L"a\u00e9\u20ac\U0001F600";
    const std::string utf8 = ToUtf8(text);
    EXPECT_EQ(utf8, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(FromUtf8(utf8), text);
    EXPECT_EQ(ToUtf8(L""), "");
    EXPECT_EQ(FromUtf8(""), L"");
}

TEST(TextConversion, MalformedUtf8IsABadConversion)
{
    const char* cases[] = {
        "\xFF",  // never a UTF-8 byte
        "\xC3",  // cut off by the end
        "a\xE2\x82",  // cut off inside a three-byte form
        "\xC0\xAF",  // overlong form of '/'
        "\xED\xA0\x80",  // encoded surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\x80",  // stray continuation byte
    };
    for (const char* input : cases) {
        try {
            FromUtf8(input);
            ADD_FAILURE() << "accepted " << testing::PrintToString(std::string(input));
        } catch (const std::range_error& error) {
            EXPECT_STREQ(error.what(), "bad conversion");
        }
    }
}

TEST(TextConversion, WideTextThatIsNoUnicodeIsABadConversion)
{
    EXPECT_THROW(ToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), std::range_error);
    // One past the last code point, 0x10FFFF; the value fits only where wchar_t is wider than 16
    // bits.
    EXPECT_THROW(ToUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))), std::range_error);
}

TEST(TextConversion, ToUpperKeepsLengthAndUsesTheLocale)
{
    // The locale is passed in, so the result does not hang on the global one.
    EXPECT_EQ(ToUpper(L"abc_1z", std::locale::classic()), L"ABC_1Z");
    EXPECT_EQ(ToUpper(L"", std::locale::classic()), L"");
}
