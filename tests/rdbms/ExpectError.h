#pragma once
// Checks that a call throws an error of a given type with an exact text.

#include <gtest/gtest.h>

#include <string>

template <typename Error, typename Fn> void ExpectError(Fn&& fn, const std::string& text)
{
    try {
        fn();
        ADD_FAILURE() << "expected an error: " << text;
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), text);
    }
}
