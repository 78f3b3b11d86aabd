#include "rdbms/SessionError.h"

#include <cstring>
#include <vector>

#include "OdbcClientLib/QxOdbc.h"

namespace Quorix::Rdbms {

using namespace Odbc;

SessionError ReadSessionError(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLSMALLINT messageCapacity)
{
    SQLCHAR state[6] = {};
    SQLINTEGER nativeError = 0;
    std::vector<SQLCHAR> message(static_cast<size_t>(messageCapacity) + 1, 0);
    SQLSMALLINT length = 0;
    SessionError error;
    error.readCode =
        SQLErrorA(environment, connection, statement, state, &nativeError, message.data(), messageCapacity, &length);
    if (!error.Read())
        return error;
    const auto* stateText = reinterpret_cast<const char*>(state);
    const auto* messageText = reinterpret_cast<const char*>(message.data());
    error.state.assign(stateText, strnlen(stateText, 5));
    error.message.assign(messageText, strnlen(messageText, static_cast<size_t>(messageCapacity)));
    error.nativeError = nativeError;
    error.messageLength = length;
    return error;
}

}  // namespace Quorix::Rdbms
