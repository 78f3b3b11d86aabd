#pragma once
// The one error of the narrow ODBC road (Session*): the first diagnostic
// record of a handle, read once, with the statement text that failed.

#include <cstdint>
#include <string>
#include <string_view>

#include "OdbcClientLib/QxOdbcSqlTypes.h"

namespace Quorix::Rdbms {

struct SessionError {
    // What reading the diagnostic answered; the texts are empty when nothing
    // could be read.
    Odbc::SQLRETURN readCode = Odbc::SQL_NO_DATA;
    std::string state;  // SQLSTATE, at most five characters
    std::int32_t nativeError = 0;
    std::string message;
    std::int16_t messageLength = 0;  // as the driver reported it, before any cut
    std::string statement;  // the SQL text of the failing call, when a statement ran one

    bool Read() const { return Odbc::SQL_SUCCEEDED(readCode); }
};

// True for an SQLSTATE that says the connection is gone: class 08 (a
// connection exception; 08S01 a lost link), and PostgreSQL's 57P01 and
// 57P02, with which the server ends a session and which its driver passes
// on as they are.
bool IsConnectionLostState(std::string_view state);

// Reads the next diagnostic record of the first non-null handle of
// statement, connection, environment (SQLErrorW), its texts as UTF-8, the
// message cut to messageCapacity bytes.
SessionError ReadSessionError(Odbc::SQLHENV environment, Odbc::SQLHDBC connection, Odbc::SQLHSTMT statement,
                              Odbc::SQLSMALLINT messageCapacity);

// The usual capacity: 255 bytes of message.
inline constexpr Odbc::SQLSMALLINT DefaultErrorCapacity = 255;

}  // namespace Quorix::Rdbms
