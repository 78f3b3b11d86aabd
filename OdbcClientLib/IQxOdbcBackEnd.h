#pragma once
// What the dispatcher needs of a driver manager: one operation for each ODBC
// function the client library can forward, called with the back end's own
// handles, plus the back end's DSN architecture and its largest row size.

#include <cstdint>
#include <optional>

#include "OdbcClientLib/QxOdbcSqlTypes.h"

namespace Quorix {

// A back-end handle carried on its own (the driver manager's handle for the
// direct back end, the bridge server's for the bridge).
using QxOdbcHandle = Odbc::SQLHANDLE;

class IQxOdbcBackEnd {
public:
    using SQLCHAR = Odbc::SQLCHAR;
    using SQLWCHAR = Odbc::SQLWCHAR;
    using SQLSMALLINT = Odbc::SQLSMALLINT;
    using SQLUSMALLINT = Odbc::SQLUSMALLINT;
    using SQLINTEGER = Odbc::SQLINTEGER;
    using SQLLEN = Odbc::SQLLEN;
    using SQLULEN = Odbc::SQLULEN;
    using SQLRETURN = Odbc::SQLRETURN;
    using SQLPOINTER = Odbc::SQLPOINTER;
    using SQLHANDLE = Odbc::SQLHANDLE;
    using SQLHENV = Odbc::SQLHENV;
    using SQLHDBC = Odbc::SQLHDBC;
    using SQLHSTMT = Odbc::SQLHSTMT;
    using SQLHWND = Odbc::SQLHWND;
    using BOOL = Odbc::BOOL;
    using WORD = Odbc::WORD;
    using DWORD = Odbc::DWORD;

    virtual ~IQxOdbcBackEnd() = default;

    virtual std::int32_t GetArchitecture() const = 0;
    virtual std::optional<std::uint64_t> GetMaxRowSize(SQLUSMALLINT columnCount) = 0;

    virtual SQLRETURN SQLFreeEnv(SQLHENV environment) = 0;
    virtual SQLRETURN SQLFreeConnect(SQLHDBC connection) = 0;
    virtual SQLRETURN SQLAllocEnv(SQLHENV* environment) = 0;
    virtual SQLRETURN SQLAllocConnect(SQLHENV environment, SQLHDBC* connection) = 0;
    // The texts are NUL-terminated.
    virtual SQLRETURN SQLConnectW(SQLHDBC connection, const SQLWCHAR* dataSourceName, const SQLWCHAR* user,
                                  const SQLWCHAR* password) = 0;
    virtual SQLRETURN SQLDisconnect(SQLHDBC connection) = 0;
    virtual SQLRETURN SQLFreeStmt(SQLHSTMT statement, SQLUSMALLINT option) = 0;
    virtual SQLRETURN SQLDataSourcesW(SQLHENV environment, SQLUSMALLINT direction, SQLWCHAR* name, SQLSMALLINT nameSize,
                                      SQLSMALLINT* nameLength, SQLWCHAR* description, SQLSMALLINT descriptionSize,
                                      SQLSMALLINT* descriptionLength) = 0;
    virtual SQLRETURN SQLAllocStmt(SQLHDBC connection, SQLHSTMT* statement) = 0;
    virtual SQLRETURN SQLFetch(SQLHSTMT statement) = 0;
    virtual SQLRETURN SQLRowCount(SQLHSTMT statement, SQLLEN* count) = 0;
    virtual SQLRETURN SQLMoreResults(SQLHSTMT statement) = 0;
    virtual SQLRETURN SQLCancel(SQLHSTMT statement) = 0;
    virtual SQLRETURN SQLNumResultCols(SQLHSTMT statement, SQLSMALLINT* count) = 0;
    virtual SQLRETURN SQLSetConnectOptionW(SQLHDBC connection, SQLUSMALLINT option, SQLULEN value) = 0;
    virtual SQLRETURN SQLErrorW(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLWCHAR* state,
                                SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT messageSize,
                                SQLSMALLINT* messageLength) = 0;
    virtual SQLRETURN SQLErrorA(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLCHAR* state,
                                SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageSize,
                                SQLSMALLINT* messageLength) = 0;
    virtual SQLRETURN SQLExecDirectA(SQLHSTMT statement, SQLCHAR* text, SQLINTEGER length) = 0;
    virtual SQLRETURN SQLExecDirectW(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length) = 0;
    virtual SQLRETURN SQLBindCol(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                                 SQLLEN bufferLength, SQLLEN* indicator) = 0;
    virtual SQLRETURN SQLBindParameter(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT inputOutputType,
                                       SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize,
                                       SQLSMALLINT decimalDigits, SQLPOINTER buffer, SQLLEN bufferLength,
                                       SQLLEN* indicator) = 0;
    virtual SQLRETURN SQLGetInfoA(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer, SQLSMALLINT bufferSize,
                                  SQLSMALLINT* length) = 0;
    virtual SQLRETURN SQLGetInfoW(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer, SQLSMALLINT bufferSize,
                                  SQLSMALLINT* length) = 0;
    virtual SQLRETURN SQLColumnsW(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                                  SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* column,
                                  SQLSMALLINT columnLength) = 0;
    virtual SQLRETURN SQLColumnsA(SQLHSTMT statement, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                  SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column,
                                  SQLSMALLINT columnLength) = 0;
    virtual SQLRETURN SQLDescribeParam(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT* sqlType, SQLULEN* size,
                                       SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable) = 0;
    virtual SQLRETURN SQLPrepareW(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length) = 0;
    virtual SQLRETURN SQLColAttributesW(SQLHSTMT statement, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                                        SQLSMALLINT textSize, SQLSMALLINT* textLength, SQLLEN* number) = 0;
    virtual SQLRETURN SQLDescribeColA(SQLHSTMT statement, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameSize,
                                      SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                      SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable) = 0;
    virtual SQLRETURN SQLDescribeColW(SQLHSTMT statement, SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT nameSize,
                                      SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                      SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable) = 0;
    virtual SQLRETURN SQLTablesW(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                                 SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                                 SQLWCHAR* tableType, SQLSMALLINT tableTypeLength) = 0;
    virtual SQLRETURN SQLGetDiagRecW(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state,
                                     SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT messageSize,
                                     SQLSMALLINT* messageLength) = 0;
    virtual SQLRETURN SQLGetDiagRecA(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                                     SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageSize,
                                     SQLSMALLINT* messageLength) = 0;
    virtual SQLRETURN SQLGetDiagFieldW(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field,
                                       SQLPOINTER buffer, SQLSMALLINT bufferSize, SQLSMALLINT* length) = 0;
    virtual SQLRETURN SQLGetDiagFieldA(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field,
                                       SQLPOINTER buffer, SQLSMALLINT bufferSize, SQLSMALLINT* length) = 0;
    virtual SQLRETURN SQLSetStmtAttrW(SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value,
                                      SQLINTEGER length) = 0;
    virtual SQLRETURN SQLDriversW(SQLHENV environment, SQLUSMALLINT direction, SQLWCHAR* description,
                                  SQLSMALLINT descriptionSize, SQLSMALLINT* descriptionLength, SQLWCHAR* attributes,
                                  SQLSMALLINT attributesSize, SQLSMALLINT* attributesLength) = 0;
    virtual BOOL SQLConfigDataSourceW(SQLHWND window, WORD request, const SQLWCHAR* driver,
                                      const SQLWCHAR* attributes) = 0;
    virtual SQLRETURN SQLInstallerErrorW(WORD errorNumber, DWORD* errorCode, SQLWCHAR* message, WORD messageSize,
                                         WORD* messageLength) = 0;
    virtual SQLRETURN SQLEndTran(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT completion) = 0;
    virtual SQLRETURN SQLGetConnectAttrW(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                         SQLINTEGER bufferLength, SQLINTEGER* length) = 0;
    virtual SQLRETURN SQLSetConnectAttrW(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                         SQLINTEGER length) = 0;
    virtual SQLRETURN SQLNumParams(SQLHSTMT statement, SQLSMALLINT* count) = 0;
};

}  // namespace Quorix
