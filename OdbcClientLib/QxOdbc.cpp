/*
 * Implements the public ODBC entry points as thin calls on the process-wide dispatcher. The
 * function list expands into one definition for each row that has a call interface; three library
 * calls are written out by hand. The first call to reach GetOdbcDispatcher builds the dispatcher.
 */
#include "OdbcClientLib/QxOdbc.h"

#include "OdbcClientLib/QxOdbcDispatcher.h"

// Each function hands its arguments unchanged to the dispatcher operation of
// the same name.

namespace Quorix::Odbc {

#define QX_ODBC_DEFINE_CALL(name, call, backEnd, manager, bridge, result, parameters, arguments)                       \
    QX_ODBC_IF_CALL(call)(result name parameters { return GetOdbcDispatcher().name(QX_ODBC_ARGUMENTS arguments); })
// A listed function needs a dispatcher operation of the same name, or this does not compile.
QX_ODBC_FUNCTIONS(QX_ODBC_DEFINE_CALL)
#undef QX_ODBC_DEFINE_CALL

SQLRETURN QxOdbcConnect(SQLHDBC connection, const SQLWCHAR* dataSourceName, const SQLWCHAR* user,
                        const SQLWCHAR* password, std::int32_t dsnArchitecture)
{
    return GetOdbcDispatcher().QxOdbcConnect(connection, dataSourceName, user, password, dsnArchitecture);
}

std::vector<std::pair<std::wstring, std::wstring>> QxOdbcGetDataSources(std::int32_t dsnArchitecture)
{
    return GetOdbcDispatcher().QxOdbcGetDataSources(dsnArchitecture);
}

std::optional<std::uint64_t> QxOdbcGetMaxRowSize(SQLHDBC connection, SQLUSMALLINT columnCount)
{
    return GetOdbcDispatcher().QxOdbcGetMaxRowSize(connection, columnCount);
}

}  // namespace Quorix::Odbc
