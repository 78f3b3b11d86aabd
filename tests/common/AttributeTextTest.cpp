/*
 * Checks lookups in a text that packs flags ("key;"), numbers ("key=12;") and length-prefixed
 * strings ("key=0005;value"), where what follows the key decides its kind. Missing or malformed
 * entries mostly fall back to the caller's default. The last test joins column names with ", ".
 */
#include "common/AttributeText.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/ColumnNameList.h"

TEST(AttributeText, FlagsAndValuesAreTold)
{
    EXPECT_TRUE(HasAttributeFlag("A;QxExternal~;B;", "QxExternal~"));
    EXPECT_FALSE(HasAttributeFlag("QxExternal~=0003;yes", "QxExternal~"));
    EXPECT_TRUE(HasAttributeValue("QxExternal~=0003;yes", "QxExternal~"));
}

TEST(AttributeText, Numbers)
{
    EXPECT_EQ(GetAttributeInt("QxClustBuck~=12;", "QxClustBuck~", 7), 12);
    // Without the closing semicolon the number does not count and the default 7 returns; with a
    // semicolon but no digits the result is 0.
    EXPECT_EQ(GetAttributeInt("QxClustBuck~=12", "QxClustBuck~", 7), 7);
    EXPECT_EQ(GetAttributeInt("QxClustBuck~=ab;", "QxClustBuck~", 7), 0);
    EXPECT_EQ(GetAttributeInt("K= -5x;", "K", 7), -5);
    EXPECT_EQ(GetAttributeInt("K=99999999999;", "K", 7), 2147483647);
    EXPECT_EQ(GetAttributeInt("", "K", 7), 7);
}

TEST(AttributeText, LengthPrefixedStrings)
{
    const std::string text = "X;QxExtLocn~=0005;a;b=c;rest";
    EXPECT_EQ(GetAttributeString(text, "QxExtLocn~", "dflt"), "a;b=c");
    // The key starts at 2, its value at 18 with length 5, and the next entry at 24, past the
    // semicolon at 23. The length lets the value hold ";" and "=".
    EXPECT_EQ(FindAttributeValue(text, "QxExtLocn~"), (AttributeValueLocation {2, 18, 5, 24}));
    EXPECT_EQ(GetAttributeString("QxExtLocn~=0000;abc", "QxExtLocn~", "dflt"), "dflt");
    EXPECT_EQ(GetAttributeString("QxExtLocn~=zz;abc", "QxExtLocn~", "dflt"), "dflt");
    EXPECT_EQ(GetAttributeString("QxExtLocn~=-3;abc", "QxExtLocn~", "dflt"), "dflt");
    // A length beyond the end of the text is cut to what is left.
    EXPECT_EQ(GetAttributeString("QxExtLocn~=0009;abc", "QxExtLocn~", "dflt"), "abc");
    EXPECT_EQ(GetAttributeString("QxExtLocn~=0009;", "QxExtLocn~", "dflt"), "");
    EXPECT_EQ(FindAttributeValue("none", "QxExtLocn~"), AttributeValueLocation {});
}

namespace {
struct Descriptor {
    std::wstring columnName;
    int width = 1;
};
}  // namespace

TEST(ColumnNameList, JoinsNamesOfDescriptorsOrPlainNames)
{
    const std::vector<Descriptor> columns = {{L"a"}, {L"b"}, {L"c"}};
    EXPECT_EQ(JoinColumnNames(columns), L"a, b, c");
    EXPECT_EQ(JoinColumnNames(std::vector<Descriptor> {{L"only"}}), L"only");
    EXPECT_EQ(JoinColumnNames(std::vector<Descriptor> {}), L"");
    EXPECT_EQ(JoinColumnNames(std::vector<std::wstring> {L"x", L"y"}), L"x, y");
}
