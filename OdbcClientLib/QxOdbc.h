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

#include "OdbcClientLib/QxOdbcSqlTypes.h"

namespace Quorix::Odbc {

// DSN architectures: 32-bit data sources go through the bridge server,
// 64-bit ones to the driver manager loaded into this process.
inline constexpr std::int32_t QX_DSN_ARCHITECTURE_32 = 0;
inline constexpr std::int32_t QX_DSN_ARCHITECTURE_64 = 1;

SQLRETURN SQLAllocEnv(SQLHENV* environment);
SQLRETURN SQLAllocConnect(SQLHENV environment, SQLHDBC* connection);
SQLRETURN SQLAllocStmt(SQLHDBC connection, SQLHSTMT* statement);

SQLRETURN SQLExecDirectA(SQLHSTMT statement, SQLCHAR* text, SQLINTEGER length);
SQLRETURN SQLExecDirectW(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length);

SQLRETURN SQLBindCol(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN bufferLength,
                     SQLLEN* indicator);
SQLRETURN SQLBindParameter(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT inputOutputType, SQLSMALLINT cType,
                           SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT decimalDigits, SQLPOINTER buffer,
                           SQLLEN bufferLength, SQLLEN* indicator);

SQLRETURN SQLFetch(SQLHSTMT statement);
SQLRETURN SQLMoreResults(SQLHSTMT statement);
SQLRETURN SQLRowCount(SQLHSTMT statement, SQLLEN* count);
SQLRETURN SQLNumResultCols(SQLHSTMT statement, SQLSMALLINT* count);

SQLRETURN SQLDescribeColA(SQLHSTMT statement, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameSize,
                          SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                          SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable);
// Only SQL_COLUMN_DISPLAY_SIZE is supported; the answer is in `number`.
SQLRETURN SQLColAttributesA(SQLHSTMT statement, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                            SQLSMALLINT textSize, SQLSMALLINT* textLength, SQLLEN* number);

SQLRETURN SQLColumnsA(SQLHSTMT statement, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                      SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column,
                      SQLSMALLINT columnLength);
SQLRETURN SQLTablesW(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                     SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* tableType,
                     SQLSMALLINT tableTypeLength);

SQLRETURN SQLFreeStmt(SQLHSTMT statement, SQLUSMALLINT option);

SQLRETURN SQLGetInfoA(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer, SQLSMALLINT bufferSize,
                      SQLSMALLINT* length);
SQLRETURN SQLGetInfoW(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer, SQLSMALLINT bufferSize,
                      SQLSMALLINT* length);

// Only SQL_LOGIN_TIMEOUT is supported. Set before QxOdbcConnect, the option
// is kept and applied when the connection connects.
SQLRETURN SQLSetConnectOptionA(SQLHDBC connection, SQLUSMALLINT option, SQLULEN value);

// Only SQL_ATTR_AUTOCOMMIT is supported, on a connected connection; the value
// is SQL_AUTOCOMMIT_ON or SQL_AUTOCOMMIT_OFF.
SQLRETURN SQLSetConnectAttr(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length);
// Commits or rolls back the open transaction of a connected connection (kind
// SQL_HANDLE_DBC only).
SQLRETURN SQLEndTran(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT completion);

SQLRETURN SQLDisconnect(SQLHDBC connection);
SQLRETURN SQLFreeConnect(SQLHDBC connection);
SQLRETURN SQLFreeEnv(SQLHENV environment);
SQLRETURN SQLFreeHandle(SQLSMALLINT kind, SQLHANDLE handle);

// Reads (and consumes) the next diagnostic record of the first non-null of
// statement, connection, environment.
SQLRETURN SQLErrorW(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLWCHAR* state,
                    SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT messageSize, SQLSMALLINT* messageLength);
SQLRETURN SQLErrorA(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLCHAR* state,
                    SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageSize, SQLSMALLINT* messageLength);
SQLRETURN SQLGetDiagRecW(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state,
                         SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT messageSize,
                         SQLSMALLINT* messageLength);
SQLRETURN SQLGetDiagRecA(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                         SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageSize,
                         SQLSMALLINT* messageLength);
SQLRETURN SQLGetDiagFieldA(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER buffer,
                           SQLSMALLINT bufferSize, SQLSMALLINT* length);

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
