/*
 * Checks the conversions between UTF-16, wide text, UTF-8 and raw bytes. Valid text has to come
 * back unchanged; invalid parts become U+FFFD while the text around them is kept, and nothing is
 * thrown.
 */
#include "common/Utf16Conversion.h"

#include <gtest/gtest.h>

TEST(Utf16Conversion, ValidTextRoundTripsIncludingSurrogatePairs)
{
    const std::u16string utf16 = u"a\u00e9\U0001F600";
    // The first two characters take one unit each and the last a surrogate pair: 1 + 1 + 2 = 4.
    ASSERT_EQ(utf16.size(), 4u);
    EXPECT_EQ(Utf16ToWide(utf16), L"a\u00e9\U0001F600");
    EXPECT_EQ(WideToUtf16(L"a\u00e9\U0001F600"), utf16);
    EXPECT_EQ(Utf16ToUtf8(utf16), "a\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToUtf16("a\xC3\xA9\xF0\x9F\x98\x80"), utf16);
    // Runs of ASCII between other characters, at both ends.
    const std::u16string mixed = u"ab\u00e9\u20accd\U0001F600ef";
    EXPECT_EQ(Utf16ToUtf8(mixed),
              "ab\xC3\xA9\xE2\x82\xAC"
              "cd\xF0\x9F\x98\x80"
              "ef");
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(mixed)), mixed);
}

TEST(Utf16Conversion, InvalidInputIsReplacedNotRejected)
{
    const std::u16string loneHigh = {u'a', char16_t(0xD83D)};
    const std::u16string loneLow = {char16_t(0xDE00), u'b'};
    // A low surrogate before a high one forms no pair, so each is replaced on its own.
    const std::u16string reversed = {char16_t(0xDE00), char16_t(0xD83D)};
    EXPECT_EQ(Utf16ToWide(loneHigh), L"a\uFFFD");
    EXPECT_EQ(Utf16ToUtf8(loneLow),
              "\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Utf16ToUtf8(std::u16string {u'x', char16_t(0xD83D), u'y'}),
              "x\xEF\xBF\xBD"
              "y");
    EXPECT_EQ(Utf16ToWide(reversed), L"\uFFFD\uFFFD");
    EXPECT_EQ(WideToUtf16(std::wstring {L'x', wchar_t(0x110000), wchar_t(0xDC00)}), u"x\uFFFD\uFFFD");
    // The literal is split because "b" would be read as a further hex digit of the escape. The
    // cut-off sequence of two bytes at the end gives one replacement, not two.
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b\xE2\x82"),
              u"a\uFFFDb\uFFFD");
}

TEST(Utf16Conversion, BytesWithAnOddLengthEndInAReplacement)
{
    const char16_t units[] = {u'h', u'i'};
    EXPECT_EQ(Utf16FromBytes(units, 4), u"hi");
    // Three bytes hold one whole unit and half of the next.
    EXPECT_EQ(Utf16FromBytes(units, 3), u"h\uFFFD");
    EXPECT_EQ(Utf16FromBytes(nullptr, 0), u"");
}
