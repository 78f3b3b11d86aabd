#include "repository/RepositoryText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CutTo, NeverSplitsACharacterAndKeepsTextThatIsNotUtf8)
{
    const struct {
        std::string text;
        std::size_t length;
        std::string expected;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        // "é" is two bytes, "€" three: the cut steps back before them.
        {"ab\xC3\xA9", 3, "ab"},
        {"a\xE2\x82\xAC", 3, "a"},
        {"\xF0\x9F\x98\x80z", 3, ""},
        // A run of continuation bytes longer than any character is no
        // UTF-8: it is cut at the length, not dropped.
        {std::string(8, '\x80'), 5, std::string(5, '\x80')},
        {"ab" + std::string(6, '\xBF'), 6, "ab" + std::string(4, '\xBF')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutTo(c.text, c.length), c.expected) << c.text << " " << c.length;
}

}  // namespace
