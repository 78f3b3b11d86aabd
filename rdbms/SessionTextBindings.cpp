/*
 * Stands between the callers' UTF-8 buffers and a driver that is given UTF-16 ones. Binding
 * records the caller's pointers and binds a wide buffer kept in a map entry; BeforeExecute fills
 * the wide buffers of input parameters, and AfterExecute and AfterFetch copy results back through
 * ToCaller. The caller's buffers and indicators are therefore used long after the bind call has
 * returned and must live as long as the binding is recorded. The driver in turn holds the
 * addresses of the wide buffer and its indicator, so a wide buffer that is reallocated has to be
 * bound again.
 */
#include "rdbms/SessionTextBindings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "OdbcClientLib/QxOdbc.h"
#include "common/Utf16Conversion.h"

namespace Quorix::Rdbms {

using namespace Odbc;

namespace {

// The byte length of the longest start of text that fits in limit bytes
// without splitting a character.
std::size_t FittingLength(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    // text[length] is the first byte left out. While it is a continuation byte (10xxxxxx) the cut
    // would split a character, so it moves back: for the bytes 61 C3 A9 and limit 2, A9 is
    // skipped, C3 stops the loop, and 1 is returned.
    std::size_t length = limit;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

bool IsOutput(SQLSMALLINT inputOutputType)
{
    return inputOutputType == SQL_PARAM_OUTPUT || inputOutputType == SQL_PARAM_INPUT_OUTPUT ||
        inputOutputType == SQL_RETURN_VALUE;
}

bool IsInput(SQLSMALLINT inputOutputType)
{
    return inputOutputType == SQL_PARAM_INPUT || inputOutputType == SQL_PARAM_INPUT_OUTPUT;
}

// Before an execution an output parameter's buffer starts with this
// noncharacter and its indicator holds the buffer's size (a driver reads
// some negative indicators even of output parameters). Both unchanged
// afterwards: the driver filled nothing, and the caller's buffer stays as
// it was.
constexpr SQLWCHAR NotFilledMark = 0xFFFF;

SQLLEN ByteSize(const std::vector<SQLWCHAR>& wide)
{
    return static_cast<SQLLEN>(wide.size() * sizeof(SQLWCHAR));
}

}  // namespace

void CopyUtf8(std::string_view text, char* buffer, std::size_t capacity)
{
    // One byte is kept for the NUL; with a capacity of 0 the subtraction would wrap round, hence
    // the precondition in the header.
    const std::size_t length = FittingLength(text, capacity - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

SQLRETURN SessionTextBindings::BindColumn(SQLHSTMT statement, SQLUSMALLINT column, SQLPOINTER buffer,
                                          SQLLEN bufferLength, SQLLEN* indicator)
{
    Binding& binding = columns_[column];
    binding.buffer = buffer;
    binding.bufferLength = bufferLength;
    binding.indicator = indicator;
    // No character takes fewer UTF-8 bytes than UTF-16 units: whatever fits
    // the caller's buffer fits this one.
    binding.wide.assign(static_cast<std::size_t>(std::max<SQLLEN>(bufferLength, 1)), 0);
    const SQLRETURN rc =
        SQLBindCol(statement, column, SQL_C_WCHAR, binding.wide.data(), ByteSize(binding.wide), &binding.wideIndicator);
    // Without an entry, AfterFetch leaves the caller's buffer for a refused column alone.
    if (!SQL_SUCCEEDED(rc))
        columns_.erase(column);
    return rc;
}

SQLRETURN SessionTextBindings::BindParameter(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT inputOutputType,
                                             SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT decimalDigits,
                                             SQLPOINTER buffer, SQLLEN bufferLength, SQLLEN* indicator)
{
    Binding& binding = parameters_[number];
    binding.buffer = buffer;
    binding.bufferLength = bufferLength;
    binding.indicator = indicator;
    binding.inputOutputType = inputOutputType;
    binding.sqlType = sqlType;
    binding.columnSize = columnSize;
    binding.decimalDigits = decimalDigits;
    // Room for the caller's buffer or for the declared size plus a NUL, whichever is larger:
    // bufferLength 10 and columnSize 20 give 21 units. At least one unit is needed because
    // BeforeExecute writes wide[0].
    const SQLLEN units = std::max<SQLLEN>({bufferLength, static_cast<SQLLEN>(columnSize) + 1, 1});
    binding.wide.assign(static_cast<std::size_t>(units), 0);
    const SQLRETURN rc = BindWide(statement, number, binding);
    if (!SQL_SUCCEEDED(rc))
        parameters_.erase(number);
    return rc;
}

SQLRETURN SessionTextBindings::BindWide(SQLHSTMT statement, SQLUSMALLINT number, Binding& binding)
{
    return SQLBindParameter(statement, number, binding.inputOutputType, SQL_C_WCHAR, binding.sqlType,
                            binding.columnSize, binding.decimalDigits, binding.wide.data(), ByteSize(binding.wide),
                            &binding.wideIndicator);
}

SQLRETURN SessionTextBindings::BeforeExecute(SQLHSTMT statement)
{
    for (auto& [number, binding] : parameters_) {
        // A parameter that is both input and output goes on below and carries its value instead of
        // the mark.
        if (!IsInput(binding.inputOutputType)) {
            binding.wide[0] = NotFilledMark;
            binding.wideIndicator = ByteSize(binding.wide);
            continue;
        }
        // No indicator means NUL-terminated text, as in ODBC itself.
        const SQLLEN given = binding.indicator ? *binding.indicator : SQL_NTS;
        if (given == SQL_NULL_DATA) {
            binding.wideIndicator = SQL_NULL_DATA;
            continue;
        }
        const char* text = static_cast<const char*>(binding.buffer);
        // A null text pointer counts as empty text. An indicator of 0 or more is the length in
        // bytes; a negative one ends the text at its NUL, looked for within bufferLength when that
        // is positive.
        std::size_t length = 0;
        if (text != nullptr)
            length = given >= 0            ? static_cast<std::size_t>(given)
                : binding.bufferLength > 0 ? strnlen(text, static_cast<std::size_t>(binding.bufferLength))
                                           : std::strlen(text);
        const std::u16string value = Utf8ToUtf16(std::string_view(text == nullptr ? "" : text, length));
        // The extra unit is for the NUL: a value of 21 units does not fit a buffer of 21. Growing
        // the buffer can move it, so the driver must get the new address before the execution.
        if (value.size() + 1 > binding.wide.size()) {
            binding.wide.assign(value.size() + 1, 0);
            const SQLRETURN rc = BindWide(statement, number, binding);
            if (!SQL_SUCCEEDED(rc))
                return rc;
        }
        std::copy(value.begin(), value.end(), binding.wide.begin());
        binding.wide[value.size()] = 0;
        binding.wideIndicator = static_cast<SQLLEN>(value.size() * sizeof(SQLWCHAR));
    }
    return SQL_SUCCESS;
}

void SessionTextBindings::AfterExecute()
{
    for (auto& [number, binding] : parameters_)
        if (IsOutput(binding.inputOutputType))
            ToCaller(binding);
}

void SessionTextBindings::AfterFetch()
{
    for (auto& [column, binding] : columns_)
        ToCaller(binding);
}

void SessionTextBindings::ToCaller(Binding& binding)
{
    if (binding.wideIndicator == ByteSize(binding.wide) && binding.wide[0] == NotFilledMark)
        return;
    // A NULL is reported through the indicator alone; the caller's text buffer keeps its old
    // bytes.
    if (binding.wideIndicator == SQL_NULL_DATA) {
        if (binding.indicator)
            *binding.indicator = SQL_NULL_DATA;
        return;
    }
    // The driver ends the text with a NUL inside the buffer; a longer value
    // arrives cut.
    const std::size_t capacity = binding.wide.size() - 1;
    const bool cut = binding.wideIndicator == SQL_NO_TOTAL ||
        static_cast<std::size_t>(binding.wideIndicator) / sizeof(SQLWCHAR) > capacity;
    const std::size_t units = cut ? capacity : static_cast<std::size_t>(binding.wideIndicator) / sizeof(SQLWCHAR);
    const std::string text = Utf16ToUtf8(std::u16string_view(binding.wide.data(), units));
    if (binding.buffer != nullptr && binding.bufferLength > 0)
        CopyUtf8(text, static_cast<char*>(binding.buffer), static_cast<std::size_t>(binding.bufferLength));
    // The indicator gets the length of the converted text even where CopyUtf8 had to shorten it,
    // so a caller can see the cut by comparing it with its buffer size.
    if (binding.indicator) {
        // What the whole value takes, as far as it can be told: the units
        // the driver could not hand over count one byte each.
        SQLLEN total = static_cast<SQLLEN>(text.size());
        // With a buffer of 10 units and a driver indicator of 24 bytes, the value has 12 units and
        // 9 arrived; if those are ASCII, the total is 9 + 12 - 9 = 12.
        if (cut)
            total = binding.wideIndicator == SQL_NO_TOTAL
                ? SQL_NO_TOTAL
                : total + binding.wideIndicator / static_cast<SQLLEN>(sizeof(SQLWCHAR)) - static_cast<SQLLEN>(units);
        *binding.indicator = total;
    }
}

}  // namespace Quorix::Rdbms
