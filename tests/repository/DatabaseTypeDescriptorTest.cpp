/*
 * Pins down how a database type is identified: by a code letter and, for the custom code 'x', a
 * key as well. The factory decides which of its arguments survive for a given code, and validity,
 * equality and order build on that result.
 */
#include "repository/DatabaseTypeDescriptor.h"

#include <gtest/gtest.h>

TEST(DatabaseTypeDescriptor, CustomTypeKeepsKeyAndNameEvenWhenKeyColumnIsNull)
{
    // The true flag marks the key column as null, so 17 is dropped and the key becomes 0. A key is
    // still present, which keeps the type valid.
    const auto custom = DatabaseTypeDescriptor::FromCodeKeyAndName('x', 17, true, "Snowflake");
    EXPECT_EQ(custom.Code(), 'x');
    EXPECT_EQ(custom.CustomKey(), 0);
    EXPECT_EQ(custom.Name(), "Snowflake");
    EXPECT_TRUE(custom.IsValid());
}

TEST(DatabaseTypeDescriptor, BuiltInCodeDropsKeyAndName)
{
    const auto builtIn = DatabaseTypeDescriptor::FromCodeKeyAndName('a', 5, false, "ignored");
    EXPECT_EQ(builtIn, DatabaseTypeDescriptor::CodeA);
    EXPECT_FALSE(builtIn.CustomKey().has_value());
    EXPECT_TRUE(builtIn.Name().empty());
    EXPECT_TRUE(builtIn.IsValid());
}

TEST(DatabaseTypeDescriptor, ValidityByCode)
{
    for (const char code : std::string("123456789a"))
        EXPECT_TRUE(DatabaseTypeDescriptor(code).IsValid()) << code;
    // The explicit length 5 keeps the zero byte in the string. A bare 'x' is invalid because it
    // has no key.
    for (const char code : std::string("x0Ab\0", 5))
        EXPECT_FALSE(DatabaseTypeDescriptor(code).IsValid()) << int(code);
}

TEST(DatabaseTypeDescriptor, EqualityAndOrderIgnoreTheName)
{
    const auto two = DatabaseTypeDescriptor::FromCodeKeyAndName('x', 2, false, "one name");
    const auto twoAgain = DatabaseTypeDescriptor::FromCodeKeyAndName('x', 2, false, "another name");
    const auto three = DatabaseTypeDescriptor::FromCodeKeyAndName('x', 3, false, "");
    EXPECT_EQ(two, twoAgain);
    EXPECT_LT(two, three);
    EXPECT_NE(DatabaseTypeDescriptor('x'), two);
    EXPECT_LT(DatabaseTypeDescriptor('x'), two);  // no key before a key
    for (const auto& builtIn : BuiltInDatabaseTypeDescriptors())
        EXPECT_LT(builtIn, two);
}

TEST(DatabaseTypeDescriptor, BuiltInSetHoldsNoneAndTheTenTypesInOrder)
{
    std::string codes;
    for (const auto& value : BuiltInDatabaseTypeDescriptors())
        codes += value.Code();
    // The set includes '0', although that code is not valid.
    EXPECT_EQ(codes, "0123456789a");
}
