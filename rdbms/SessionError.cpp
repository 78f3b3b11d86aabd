/*
 * Reads one ODBC diagnostic record as UTF-16 and turns it into a SessionError whose texts are
 * UTF-8, the message cut to the caller's limit. A failed read returns early with just the read
 * code set, so callers must test Read() before using the texts. IsConnectionLostState sorts the
 * resulting SQLSTATE.
 */
#include "rdbms/SessionError.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "OdbcClientLib/QxOdbc.h"
#include "common/Utf16Conversion.h"
#include "rdbms/SessionTextBindings.h"

namespace Quorix::Rdbms {

using namespace Odbc;

SessionError ReadSessionError(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLSMALLINT messageCapacity)
{
    SQLWCHAR state[6] = {};
    SQLINTEGER nativeError = 0;
    const SQLSMALLINT capacity = std::max<SQLSMALLINT>(messageCapacity, 1);
    std::vector<SQLWCHAR> message(static_cast<std::size_t>(capacity) + 1, 0);
    SQLSMALLINT length = 0;
    SessionError error;
    error.readCode =
        SQLErrorW(environment, connection, statement, state, &nativeError, message.data(), capacity, &length);
    if (!error.Read())
        return error;
    error.state = Utf16ToUtf8(std::u16string_view(state, std::char_traits<SQLWCHAR>::length(state)));
    error.state.resize(std::min<std::size_t>(error.state.size(), 5));
    // The message as UTF-8 in at most messageCapacity bytes, as an 8-bit
    // buffer of that size would have held it.
    const std::string text = Utf16ToUtf8(std::u16string_view(message.data()));
    std::vector<char> cut(static_cast<std::size_t>(capacity), 0);
    CopyUtf8(text, cut.data(), cut.size());
    error.message = cut.data();
    error.nativeError = nativeError;
    // A message that filled the buffer keeps the driver's length, so the cut shows; a shorter one
    // gets its UTF-8 size, so 10 units with one é give 11.
    error.messageLength = static_cast<std::int16_t>(
        length >= capacity ? length : static_cast<SQLSMALLINT>(std::min<std::size_t>(text.size(), 32767)));
    return error;
}

bool IsConnectionLostState(std::string_view state)
{
    return state.starts_with("08") || state == "57P01" || state == "57P02";
}

}  // namespace Quorix::Rdbms
