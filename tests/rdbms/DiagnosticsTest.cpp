/*
 * Checks the narrow text that ExceptionBase builds from a return code, a message and its
 * diagnostic records, and that formatting no records gives an empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "rdbms/DiagnosticRecord.h"
#include "rdbms/ExceptionBase.h"

using namespace Quorix::Rdbms;

namespace {

// The array of six is five state characters and the terminating zero. All six are copied, so
// sqlState must have room for the terminator too.
DiagnosticRecord Record(const char16_t (&state)[6], std::int32_t native, std::wstring message)
{
    DiagnosticRecord record;
    std::copy(std::begin(state), std::end(state), record.sqlState.begin());
    record.nativeError = native;
    record.message = std::move(message);
    return record;
}

}  // namespace

TEST(Diagnostics, ExceptionText)
{
    struct Case {
        const char* name;
        SQLRETURN returnCode;
        DiagnosticRecords records;
        std::string text;
    };
    // A blank line parts the message from the first record, a single newline parts one record from
    // the next, and nothing follows the last. The final case shows wide text leaving as UTF-8,
    // with one accented letter becoming the two bytes C3 A9.
    const Case cases[] = {
        {"no records", -1, {}, "ReturnCode = -1, Message = M"},
        {"one record",
         -1,
         {Record(u"42S02", 208, L"T")},
         "ReturnCode = -1, Message = M\n\n[State=42S02, NativeError=208, Message=T]"},
        {"two records, negative native error, code 100",
         100,
         {Record(u"01000", -5, L"first"), Record(u"HY000", 7, L"second")},
         "ReturnCode = 100, Message = M\n\n[State=01000, NativeError=-5, Message=first]\n"
         "[State=HY000, NativeError=7, Message=second]"},
        {"invalid handle, non-ASCII text",
         -2,
         {Record(u"08001", 0, L"caf\u00e9")},
         "ReturnCode = -2, Message = M\n\n[State=08001, NativeError=0, Message=caf\xc3\xa9]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExceptionBase error(c.returnCode, L"M", c.records);
        EXPECT_STREQ(error.what(), c.text.c_str());
        EXPECT_EQ(error.GetRecords().size(), c.records.size());
    }
}

TEST(Diagnostics, FormattingWithoutRecordsIsEmpty)
{
    EXPECT_EQ(FormatDiagnosticRecords({}), L"");
}
