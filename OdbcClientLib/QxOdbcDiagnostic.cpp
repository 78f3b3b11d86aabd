/*
 * Puts diagnostic records into the output buffers of the ODBC diagnostic calls. Both text
 * overloads go through one template that cuts and terminates, and the writers use its result to
 * choose between SQL_SUCCESS and SQL_SUCCESS_WITH_INFO. No state is kept between calls.
 */
#include "OdbcClientLib/QxOdbcDiagnostic.h"

#include <algorithm>
#include <cstring>

#include "common/Utf16Conversion.h"

namespace Quorix {

using namespace Odbc;

namespace {

// The capacity counts the terminating NUL: with a capacity of 6, five characters fit whole, while
// ten are cut to five and give true. Without a usable buffer a non-empty text counts as cut, so
// the caller learns that there was something to read.
template <typename Char> bool CopyCharacters(std::basic_string_view<Char> text, Char* buffer, SQLLEN capacity)
{
    if (buffer == nullptr || capacity <= 0)
        return !text.empty();
    const auto count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(capacity - 1));
    std::copy_n(text.data(), count, buffer);
    buffer[count] = 0;
    return count < text.size();
}

SQLSMALLINT ClampLength(std::size_t length)
{
    // The length goes out in a signed 16-bit field, so a text of 40000 characters is reported as
    // 32767 and not as a negative number.
    return static_cast<SQLSMALLINT>(std::min<std::size_t>(length, 0x7FFF));
}

}  // namespace

bool CopyTextToBuffer(std::string_view text, SQLCHAR* buffer, SQLLEN capacity)
{
    return CopyCharacters(text, reinterpret_cast<char*>(buffer), capacity);
}

bool CopyTextToBuffer(std::u16string_view text, SQLWCHAR* buffer, SQLLEN capacity)
{
    return CopyCharacters(text, buffer, capacity);
}

SQLRETURN WriteDiagnosticRecord(const QxOdbcDiagnostic& diagnostic, SQLCHAR* state, SQLINTEGER* nativeError,
                                SQLCHAR* message, SQLSMALLINT messageSize, SQLSMALLINT* messageLength)
{
    CopyTextToBuffer(diagnostic.sqlState, state, SQL_SQLSTATE_SIZE + 1);
    if (nativeError != nullptr)
        *nativeError = diagnostic.nativeError;
    if (messageLength != nullptr)
        *messageLength = ClampLength(diagnostic.message.size());
    return CopyTextToBuffer(diagnostic.message, message, messageSize) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

SQLRETURN WriteDiagnosticRecord(const QxOdbcDiagnostic& diagnostic, SQLWCHAR* state, SQLINTEGER* nativeError,
                                SQLWCHAR* message, SQLSMALLINT messageSize, SQLSMALLINT* messageLength)
{
    // Converted before anything is measured, since length and capacity count UTF-16 units here,
    // not UTF-8 bytes.
    const std::u16string wideMessage = Utf8ToUtf16(diagnostic.message);
    CopyTextToBuffer(Utf8ToUtf16(diagnostic.sqlState), state, SQL_SQLSTATE_SIZE + 1);
    if (nativeError != nullptr)
        *nativeError = diagnostic.nativeError;
    if (messageLength != nullptr)
        *messageLength = ClampLength(wideMessage.size());
    return CopyTextToBuffer(wideMessage, message, messageSize) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

SQLRETURN WriteDiagnosticField(std::span<const QxOdbcDiagnostic> records, SQLSMALLINT record, SQLSMALLINT field,
                               SQLPOINTER buffer, SQLSMALLINT bufferSize, SQLSMALLINT* length)
{
    const auto writeInteger = [&](SQLINTEGER value) {
        // memcpy asks no alignment of the caller's buffer.
        if (buffer != nullptr)
            std::memcpy(buffer, &value, sizeof value);
        return SQL_SUCCESS;
    };
    const auto writeText = [&](const std::string& text) {
        if (length != nullptr)
            *length = ClampLength(text.size());
        return CopyTextToBuffer(text, static_cast<SQLCHAR*>(buffer), bufferSize) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    };

    // Answered before the record number is checked, because the count belongs to the handle and
    // not to a record; record 0 works here.
    if (field == SQL_DIAG_NUMBER)
        return writeInteger(static_cast<SQLINTEGER>(records.size()));
    if (record < 1)
        return SQL_ERROR;
    // With one record held, record 2 gives SQL_NO_DATA, which ends a caller's loop over the
    // records.
    if (static_cast<std::size_t>(record) > records.size())
        return SQL_NO_DATA;
    const QxOdbcDiagnostic& diagnostic = records[static_cast<std::size_t>(record) - 1];
    switch (field) {
    case SQL_DIAG_SQLSTATE: return writeText(diagnostic.sqlState);
    case SQL_DIAG_NATIVE: return writeInteger(diagnostic.nativeError);
    case SQL_DIAG_MESSAGE_TEXT: return writeText(diagnostic.message);
    default: return SQL_ERROR;
    }
}

}  // namespace Quorix
