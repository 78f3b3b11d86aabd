#pragma once
// The program's only road to ODBC: the ODBC functions it uses, under their
// ODBC names and parameter lists, and three calls of its own. Every function
// hands its arguments to the process-wide dispatcher (QxOdbcDispatcher.h),
// which maps the public handles to the back end serving them.
//
// A result is a success when SQL_SUCCEEDED(rc) holds (0 or 1). A handle that
// is not registered for the kind the function expects gives
// SQL_INVALID_HANDLE. A caller's mistake that the dispatcher detects itself
// (a statement on an unconnected connection, an unsupported option, an
// unknown DSN architecture) gives SQL_ERROR with one diagnostic record on
// the handle, read like any other with SQLErrorA/W or SQLGetDiagRecA/W.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "OdbcBridgeCommonLib/QxOdbcFunctionList.h"
#include "OdbcClientLib/QxOdbcSqlTypes.h"

namespace Quorix::Odbc {

// DSN architectures: 32-bit data sources go through the bridge server,
// 64-bit ones to the driver manager loaded into this process.
inline constexpr std::int32_t QX_DSN_ARCHITECTURE_32 = 0;
inline constexpr std::int32_t QX_DSN_ARCHITECTURE_64 = 1;

// The ODBC functions: the rows of the ODBC function list
// (OdbcBridgeCommonLib/QxOdbcFunctionList.h) that the call interface has,
// where their parameters and notes stand.
#define QX_ODBC_DECLARE_CALL(name, call, backEnd, manager, bridge, result, parameters, arguments)                      \
    QX_ODBC_IF_CALL(call)(result name parameters;)
QX_ODBC_FUNCTIONS(QX_ODBC_DECLARE_CALL)
#undef QX_ODBC_DECLARE_CALL

// Connects the connection to a data source through the back end of the DSN
// architecture. The texts are NUL-terminated UTF-16. On failure the
// connection's diagnostics tell why; disconnect or free it afterwards.
SQLRETURN QxOdbcConnect(SQLHDBC connection, const SQLWCHAR* dataSourceName, const SQLWCHAR* user,
                        const SQLWCHAR* password, std::int32_t dsnArchitecture);

// The data sources (name, driver description) the driver manager of the
// architecture knows, in its order. Throws std::runtime_error for an
// architecture without a back end.
std::vector<std::pair<std::wstring, std::wstring>> QxOdbcGetDataSources(std::int32_t dsnArchitecture);

// The largest number of bytes one fetched row of `columnCount` columns may
// take on this connection; none when there is no limit. Throws for a handle
// that is not a connected connection.
std::optional<std::uint64_t> QxOdbcGetMaxRowSize(SQLHDBC connection, SQLUSMALLINT columnCount);

}  // namespace Quorix::Odbc
