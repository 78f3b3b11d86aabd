#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include "ExpectError.h"
#include "rdbms/CompoundDataType.h"
#include "rdbms/ScalarDataType.h"

using namespace Quorix::Rdbms;

namespace {

// Leaves a text buffer of the given width as the driver does after a fetch.
void Fetch(WStringDataType& text, std::uint64_t width, SQLLEN indicator, std::int32_t truncation = 0)
{
    text.Allocate(width, truncation);
    auto* chars = static_cast<SQLWCHAR*>(text.GetBuffer());
    for (std::uint64_t i = 0; i < width; ++i)
        chars[i] = u'a' + static_cast<SQLWCHAR>(i % 26);
    *text.GetIndicator() = indicator;
}

}  // namespace

TEST(DataType, NewBuffersAreNull)
{
    LongDataType number;
    TimestampDataType stamp;
    WStringDataType text;
    EXPECT_TRUE(number.IsNull());
    EXPECT_TRUE(stamp.IsNull());
    EXPECT_TRUE(text.IsNull());
    EXPECT_EQ(ToWString(text), L"");
    ExpectError<std::logic_error>([&] { number.GetValue(); }, "Can't access null object");
    ExpectError<std::logic_error>([&] { text.GetItemCount(); }, "Can't access null object");
}

TEST(DataType, ScalarReportsItsSizeAndCType)
{
    LongDataType number;
    TimestampDataType stamp;
    EXPECT_EQ(number.GetBufferSize(), 4);
    EXPECT_EQ(number.GetCType(), -16);
    EXPECT_EQ(stamp.GetBufferSize(), 16);
    EXPECT_EQ(stamp.GetCType(), 11);
    ExpectError<std::logic_error>([&] { number.Allocate(2, 0); }, "Item count must be 1");
}

TEST(DataType, ScalarIndicatorDecidesValidity)
{
    LongDataType number;
    number.SetValue(42);
    EXPECT_FALSE(number.IsNull());
    EXPECT_EQ(number.GetValue(), 42);
    EXPECT_EQ(LongDataType(number).GetValue(), 42);

    *number.GetIndicator() = 8;
    ExpectError<std::logic_error>([&] { number.IsNull(); }, "Data is not valid");
    ExpectError<std::logic_error>([&] { number.GetValue(); }, "Data is not valid");
    ExpectError<std::logic_error>([&] { LongDataType copy(number); }, "Data is not valid");

    number.SetNull();
    EXPECT_TRUE(LongDataType(number).IsNull());
}

TEST(DataType, TextIndicatorCases)
{
    struct Case {
        const char* name;
        std::uint64_t width;
        SQLLEN indicator;
        std::int32_t truncation;
        std::optional<std::uint64_t> count;  // empty: "Data is not valid"
    };
    const Case cases[] = {
        {"empty value", 10, 0, 0, 0},
        {"full width", 4000, 8000, 0, 4000},
        {"one past the width", 4000, 8002, 0, std::nullopt},
        {"odd byte count", 10, 7, 0, std::nullopt},
        {"negative length", 10, -3, 0, std::nullopt},
        {"no total without truncation", 10, SQL_NO_TOTAL, 0, std::nullopt},
        {"no total with truncation", 10, SQL_NO_TOTAL, 1, 10},
        {"longer than the width with truncation", 10, 40, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WStringDataType text;
        Fetch(text, c.width, c.indicator, c.truncation);
        if (c.count) {
            EXPECT_FALSE(text.IsNull());
            EXPECT_EQ(text.GetItemCount(), *c.count);
            EXPECT_EQ(ToWString(text).size(), *c.count);
        } else {
            ExpectError<std::logic_error>([&] { text.IsNull(); }, "Data is not valid");
            ExpectError<std::logic_error>([&] { ToWString(text); }, "Data is not valid");
            ExpectError<std::logic_error>([&] { WStringDataType copy(text); }, "Data is not valid");
        }
    }
}

TEST(DataType, TextAllocateKeepsALargeEnoughArray)
{
    WStringDataType text;
    Fetch(text, 64, 6);
    ASSERT_EQ(text.GetBufferSize(), 65 * 2);
    const void* array = text.GetBuffer();

    text.Allocate(10, 0);
    EXPECT_EQ(text.GetBuffer(), array);
    EXPECT_EQ(ToWString(text), L"abc");

    text.Allocate(100, 0);
    EXPECT_EQ(text.GetBufferSize(), 101 * 2);
    EXPECT_TRUE(text.IsNull());

    ExpectError<std::logic_error>([&] { text.Allocate(0, 0); }, "Size of buffer cannot be zero items");
}

TEST(DataType, TextCopyAndMove)
{
    WStringDataType source;
    Fetch(source, 64, 6);
    WStringDataType copy(source);
    EXPECT_EQ(*copy.GetIndicator(), 6);
    EXPECT_EQ(copy.GetColumnSize(), 3u);
    EXPECT_GE(copy.GetBufferSize(), 4 * 2);
    EXPECT_EQ(static_cast<const SQLWCHAR*>(copy.GetBuffer())[3], u'\0');
    EXPECT_EQ(ToWString(copy), L"abc");
    EXPECT_TRUE(WStringDataType(WStringDataType()).IsNull());

    WStringDataType moved(std::move(copy));
    EXPECT_EQ(ToWString(moved), L"abc");
    EXPECT_TRUE(copy.IsNull());
    EXPECT_EQ(copy.GetBuffer(), nullptr);

    WStringDataType invalid;
    Fetch(invalid, 4, 7);
    ExpectError<std::logic_error>([&] { WStringDataType taken(std::move(invalid)); }, "Data is not valid");
    EXPECT_NE(invalid.GetBuffer(), nullptr);
}

TEST(DataType, WidthsCountUtf16Units)
{
    WStringDataType text;
    AssignWString(text, L"x\U0001F600");  // a character outside the basic plane takes two units
    EXPECT_EQ(*text.GetIndicator(), 6);
    EXPECT_EQ(text.GetItemCount(), 3u);
    EXPECT_EQ(ToWString(text), L"x\U0001F600");
}
