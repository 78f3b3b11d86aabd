/*
 * Checks how a script type code becomes a display name and when a language key belongs to it. The
 * language matters for code "X" alone; the other codes tested here drop it, which also affects
 * equality.
 */
#include "repository/ScriptType.h"

#include <gtest/gtest.h>

TEST(ScriptType, NamesByFirstLetter)
{
    // Just the first letter counts, so "Wx" is Windows. A letter without a name gives "Unknown",
    // while an empty code gives "None".
    const std::pair<std::string, std::string> cases[] = {
        {"", "None"},      {"B", "Block"},   {"O", "OLAP (XML/A)"}, {"P", "PowerShell (32-bit)"},
        {"U", "Unix"},     {"W", "Windows"}, {"X", "User-defined"}, {"Q", "Unknown"},
        {"Wx", "Windows"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(ScriptType(code).GetName(), name) << code;
}

TEST(ScriptType, UserDefinedTypesCarryTheirLanguage)
{
    const auto python = MakeScriptType("X", 4, false, "Python");
    EXPECT_EQ(python.code, "X");
    EXPECT_EQ(python.languageKey, 4);
    EXPECT_TRUE(python.languageKeyPresent);
    EXPECT_EQ(python.GetName(), "Python");
    EXPECT_TRUE(IsUserDefinedScriptType(python));

    // With the third argument true, the given key 9 is replaced by 0, yet the key still counts as
    // present.
    const auto unnamed = MakeScriptType("X", 9, true, "");
    EXPECT_EQ(unnamed.languageKey, 0);
    EXPECT_TRUE(unnamed.languageKeyPresent);
    EXPECT_EQ(unnamed.GetName(), "Unknown");

    const auto windows = MakeScriptType("W", 4, false, "Python");
    EXPECT_EQ(windows.GetName(), "Windows");
    EXPECT_FALSE(windows.languageKeyPresent);
    EXPECT_EQ(windows.languageKey, 0);
}

TEST(ScriptType, EqualityComparesKeysOnlyWhenPresent)
{
    // Key 3 is dropped for "P", so both sides are equal.
    EXPECT_EQ(MakeScriptType("P", 3, false, "x"), MakePowerShellScriptType());
    EXPECT_NE(MakeScriptType("X", 0, true, ""), MakePowerShellScriptType());
    EXPECT_NE(MakeScriptType("X", 1, false, "a"), MakeScriptType("X", 2, false, "a"));
    // The language name takes no part in the comparison.
    EXPECT_EQ(MakeScriptType("X", 1, false, "a"), MakeScriptType("X", 1, false, "b"));
    EXPECT_EQ(MakeDefaultScriptType().GetName(), "None");
    EXPECT_TRUE(MakeDefaultScriptType().code.empty());
}
