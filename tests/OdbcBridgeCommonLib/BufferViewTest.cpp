/*
 * Exercises the reading and writing of bridge data at the edges of its buffers: counts larger than
 * the bytes present, too little room to write, numbers too wide for their field and reply headers
 * that disagree with the buffer. Failures surface as exceptions, and MessageOf turns them into
 * text so that a test can tell which check fired and not merely that one did. The later tests
 * build whole replies and value lists, then read them back through views limited to the bytes that
 * count.
 */
#include <gtest/gtest.h>

#include <limits>

#include "OdbcBridgeCommonLib/BufferView.h"
#include "OdbcBridgeCommonLib/Frame.h"
#include "OdbcBridgeCommonLib/NarrowOrThrow.h"
#include "OdbcBridgeCommonLib/QxOdbcTypes.h"

using namespace Quorix;

namespace {

// Returns the text of the exception that f throws, or a fixed marker when it returns normally, so
// success and failure can share one comparison. Anything not derived from std::exception passes
// through to the test framework.
template <typename F> std::string MessageOf(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no exception)";
}

// Both texts are compared whole, including the number after the colon. If that number shifts in
// the library, the tests using them fail although the behaviour is unchanged.
const std::string kReadPastEnd = "Precondition failed at OdbcBridgeCommonLib/BufferView:149";
const std::string kReplyTooLong = "Precondition failed at OdbcBridgeCommonLib/BufferView:182";

}  // namespace

TEST(BufferView, ReadsPastTheEndAreBrokenPreconditions)
{
    // The first four bytes are a little-endian count of 5, but just two bytes follow it.
    std::uint8_t data[6] = {5, 0, 0, 0, 'a', 'b'};
    BufferView counted(data, sizeof data);
    EXPECT_THROW(counted.ReadCountedBytes(), std::logic_error);

    // The view ends after 3 bytes although the array is longer, so the 4-byte read must be judged
    // by the view's size.
    BufferView shortCount(data, 3);
    EXPECT_EQ(MessageOf([&] { shortCount.ReadUInt32(); }), kReadPastEnd);

    // A huge UTF-16 count must not overflow the size check.
    std::uint8_t huge[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    // The count is 4294967295 UTF-16 units, which would take 8589934590 bytes, while none follow.
    BufferView wide(huge, sizeof huge);
    EXPECT_EQ(MessageOf([&] { wide.ReadCountedUtf16(); }), kReadPastEnd);
}

TEST(BufferView, WritesPastTheEndNameThePieceThatFailed)
{
    std::uint8_t data[7];
    // Here the 4-byte count itself does not fit into 3 bytes.
    BufferView count(data, 3);
    EXPECT_EQ(MessageOf([&] { count.WriteCountedBytes(std::string_view("x")); }),
              "attempted to write 4 bytes to a buffer with room for only 3");
    // The count takes 4 of the 7 bytes, so the message reports the 3 that are left and the 5 that
    // "hello" needs.
    BufferView body(data, 7);
    EXPECT_EQ(MessageOf([&] { body.WriteCountedBytes(std::string_view("hello")); }),
              "attempted to write 5 bytes to a buffer with room for only 3");
    // A frame starts with a 4-byte length field, so the constructor already refuses a buffer of 3
    // bytes.
    EXPECT_THROW(FrameWriter(data, 3), BufferViewOverflowException);
}

TEST(NarrowOrThrow, RefusesValuesOutsideTheWireWidth)
{
    // Each of these values lies just outside its target type. The check must compare numeric
    // values and not converted ones: cast to int64, the largest uint64 would become -1 and seem to
    // fit.
    EXPECT_EQ(MessageOf([] { NarrowOrThrow<std::int32_t>(2147483648LL); }), "2147483648 is out of range: > 2147483647");
    EXPECT_EQ(MessageOf([] { NarrowOrThrow<std::uint32_t>(-1); }), "-1 is out of range: < 0");
    EXPECT_EQ(MessageOf([] { NarrowOrThrow<std::uint16_t>(65536); }), "65536 is out of range: > 65535");
    EXPECT_EQ(MessageOf([] { NarrowOrThrow<std::int64_t>(std::numeric_limits<std::uint64_t>::max()); }),
              "18446744073709551615 is out of range: > 9223372036854775807");
    // The lower limit itself is still accepted.
    EXPECT_EQ(NarrowOrThrow<std::int32_t>(-2147483648LL), std::numeric_limits<std::int32_t>::min());
}

TEST(ReplyFrame, HeaderChecksBoundTheFrameToItsBuffer)
{
    // The length field does not count its own 4 bytes, so a buffer of 16 can hold a length of at
    // most 12. A length of 3 passes that bound but cannot cover the 4-byte status read next.
    struct Case {
        std::uint32_t length;
        std::size_t capacity;
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {12, 16, ""},  // length == capacity - 4
        {13, 16, kReplyTooLong},  // length == capacity - 3
        {3, 16, kReadPastEnd},  // too short for the status
        {0, 3, kReadPastEnd},  // buffer too small for the length field
    };
    for (const Case& c : cases) {
        // The memory is 16 bytes in each case and only the stated capacity varies, so the test
        // itself stays inside the allocation.
        std::vector<std::uint8_t> buffer(16, 0);
        std::memcpy(buffer.data(), &c.length, 4);
        EXPECT_EQ(MessageOf([&] { ReadFrame(buffer.data(), c.capacity); }),
                  c.error.empty() ? "(no exception)" : c.error)
            << "length " << c.length << " capacity " << c.capacity;
    }
}

TEST(ReplyFrame, EmptyPayloadAndServerExceptions)
{
    std::vector<std::uint8_t> buffer(64, 0);
    {
        // Nothing closes the reply explicitly, so it must be complete once the writer leaves this
        // block. Reading it inside the block could see an unfinished header.
        ReplyWriter reply(buffer.data(), buffer.size());
    }
    ReceivedFrame empty = ReadFrame(buffer.data(), buffer.size());
    EXPECT_EQ(empty.word, 0u);
    // The frame's length covers the status word alone, so even a 2-byte read fails although the
    // buffer has plenty of bytes left.
    EXPECT_EQ(MessageOf([&] { empty.body.ReadInt16(); }), kReadPastEnd);

    // Length, status and text count take 12 of the 64 bytes, so 52 of the 100 characters survive.
    // Status 1 marks the reply as an exception.
    WriteServerExceptionReply(buffer.data(), buffer.size(), std::string(100, 'x'));
    ReceivedFrame failure = ReadFrame(buffer.data(), buffer.size());
    EXPECT_EQ(failure.word, 1u);
    EXPECT_EQ(failure.body.ReadCountedBytes(), std::string(64 - 12, 'x'));  // cut to fit

    // A message count beyond the payload.
    const std::uint32_t lying[] = {8, 1, 50};
    std::memcpy(buffer.data(), lying, sizeof lying);
    ReceivedFrame bad = ReadFrame(buffer.data(), buffer.size());
    EXPECT_EQ(MessageOf([&] { bad.body.ReadCountedBytes(); }), kReadPastEnd);
}

TEST(TextArgument, FollowsTheTextRule)
{
    // A null pointer gives an empty result whatever the length, while a non-null text of length 0
    // gives a single NUL, so the two stay distinct. Accepted lengths get a NUL appended, and a
    // negative length other than kNts gives an empty result.
    EXPECT_EQ(TextArgument(static_cast<const char*>(nullptr), 5), "");
    EXPECT_EQ(TextArgument("abc", OdbcConst::kNts), std::string("abc\0", 4));
    EXPECT_EQ(TextArgument("abcdef", 2), std::string("ab\0", 3));
    EXPECT_EQ(TextArgument("abc", 0), std::string("\0", 1));
    EXPECT_EQ(TextArgument("abc", -4), "");
    EXPECT_EQ(TextArgument(u"xyz", OdbcConst::kNts), std::u16string(u"xyz\0", 4));
}

TEST(BoundValueList, AppliesValuesAndRefusesWhatDoesNotFit)
{
    std::vector<std::uint8_t> buffer(128);
    // Writes a count and then the values, and returns a view of just those bytes. The lists share
    // one buffer, so each must be applied before the next is made.
    auto makeList = [&](std::vector<BoundValue> values) {
        BufferView out(buffer.data(), buffer.size());
        out.WriteUInt32(static_cast<std::uint32_t>(values.size()));
        for (const BoundValue& v : values)
            WriteBoundValue(out, v);
        return BufferView(buffer.data(), out.Consumed());
    };

    char first[8] = {};
    std::int64_t firstIndicator = 0;
    std::int64_t secondIndicator = 0;
    char second[4] = {};
    // A value's first number is its position in this vector. Slot 0 has no buffer.
    std::vector<ValueTarget> targets {
        {}, {first, sizeof first, &firstIndicator}, {second, sizeof second, &secondIndicator}};

    // The first value carries 4 bytes including the NUL but stores 3 as its indicator. The second
    // has no bytes and just sets its indicator to -1.
    BufferView ok = makeList({{1, 3, std::string_view("abc\0", 4)}, {2, -1, {}}});
    ApplyBoundValueList(ok, targets);
    EXPECT_STREQ(first, "abc");
    EXPECT_EQ(firstIndicator, 3);
    EXPECT_EQ(secondIndicator, -1);

    // Position 5 lies beyond the three targets.
    BufferView beyond = makeList({{5, 1, "x"}});
    EXPECT_EQ(MessageOf([&] { ApplyBoundValueList(beyond, targets); }), "invalid vector subscript");

    // Position 0 exists but has nowhere to write, which is a different failure from a position out
    // of range.
    BufferView noBuffer = makeList({{0, 0, {}}});
    EXPECT_EQ(MessageOf([&] { ApplyBoundValueList(noBuffer, targets); }),
              "Precondition failed at OdbcBridgeCommonLib/QxOdbcTypes:77");

    // Five bytes are meant for a buffer of 4. The size must be checked before copying, since the
    // four zeros have to survive.
    BufferView tooLong = makeList({{2, 5, "hello"}});
    EXPECT_THROW(ApplyBoundValueList(tooLong, targets), std::runtime_error);
    EXPECT_EQ(std::string(second, 4), std::string(4, '\0')) << "nothing written past or into a too-small buffer";
}
