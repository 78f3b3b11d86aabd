#pragma once
// Diagnostic records that the client library answers itself (its own caller
// checks, a function the driver manager lacks) and the writers that put a
// record or a text into a caller's ODBC output buffers.

#include <span>
#include <string>
#include <string_view>

#include "OdbcClientLib/QxOdbcSqlTypes.h"

namespace Quorix {

struct QxOdbcDiagnostic {
    std::string sqlState;  // five characters
    std::string message;  // UTF-8
    Odbc::SQLINTEGER nativeError = 0;
};

// Copies text into a caller's buffer of `capacity` characters, the
// terminating NUL included, cutting it when it does not fit; nothing is
// written when the buffer is null or its capacity is not above 0. Returns
// true when the text was cut.
bool CopyTextToBuffer(std::string_view text, Odbc::SQLCHAR* buffer, Odbc::SQLLEN capacity);
bool CopyTextToBuffer(std::u16string_view text, Odbc::SQLWCHAR* buffer, Odbc::SQLLEN capacity);

// Fills the outputs of SQLError / SQLGetDiagRec (each may be null; the state
// buffer holds six characters). The message length is the full length in
// characters; SQL_SUCCESS_WITH_INFO when the message was cut.
Odbc::SQLRETURN WriteDiagnosticRecord(const QxOdbcDiagnostic& diagnostic, Odbc::SQLCHAR* state,
                                      Odbc::SQLINTEGER* nativeError, Odbc::SQLCHAR* message,
                                      Odbc::SQLSMALLINT messageSize, Odbc::SQLSMALLINT* messageLength);
Odbc::SQLRETURN WriteDiagnosticRecord(const QxOdbcDiagnostic& diagnostic, Odbc::SQLWCHAR* state,
                                      Odbc::SQLINTEGER* nativeError, Odbc::SQLWCHAR* message,
                                      Odbc::SQLSMALLINT messageSize, Odbc::SQLSMALLINT* messageLength);

// Answers SQLGetDiagFieldA over a handle's records: SQL_DIAG_NUMBER, and
// per record SQL_DIAG_SQLSTATE, SQL_DIAG_NATIVE and SQL_DIAG_MESSAGE_TEXT.
// A record beyond the last gives SQL_NO_DATA; other fields SQL_ERROR.
Odbc::SQLRETURN WriteDiagnosticField(std::span<const QxOdbcDiagnostic> records, Odbc::SQLSMALLINT record,
                                     Odbc::SQLSMALLINT field, Odbc::SQLPOINTER buffer, Odbc::SQLSMALLINT bufferSize,
                                     Odbc::SQLSMALLINT* length);

}  // namespace Quorix
