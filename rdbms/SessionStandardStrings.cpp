/*
 * Asks the server for one setting on a short-lived statement and turns the textual answer into an
 * enum value, folding each failure on the way into NotReported.
 */
#include "rdbms/SessionStandardStrings.h"

#include <strings.h>

using namespace Quorix::Odbc;

namespace Quorix::Rdbms {

StandardStrings AskStandardStrings(const SessionConnection& connection)
{
    SessionStatement statement;
    if (!connection.Allocated() || !SQL_SUCCEEDED(statement.Allocate(connection)) ||
        !SQL_SUCCEEDED(statement.ExecuteDirect("SELECT current_setting('standard_conforming_strings')")))
        return StandardStrings::NotReported;
    // Eight bytes hold either expected word with its NUL; a longer answer arrives cut and matches
    // neither comparison.
    char answer[8] = {};
    SQLLEN indicator = SQL_NULL_DATA;
    if (!SQL_SUCCEEDED(statement.BindColumn(1, SQL_C_CHAR, answer, sizeof answer, &indicator)) ||
        !SQL_SUCCEEDED(statement.Fetch()) || indicator == SQL_NULL_DATA)
        return StandardStrings::NotReported;
    if (strcasecmp(answer, "on") == 0)
        return StandardStrings::On;
    if (strcasecmp(answer, "off") == 0)
        return StandardStrings::Off;
    return StandardStrings::NotReported;
}

}  // namespace Quorix::Rdbms
