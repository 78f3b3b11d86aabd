#include "OdbcClientLib/QxOdbc.h"

#include "OdbcClientLib/QxOdbcDispatcher.h"

// Each function hands its arguments unchanged to the dispatcher operation of
// the same name.

namespace Quorix::Odbc {

SQLRETURN SQLAllocEnv(SQLHENV* environment)
{
    return GetOdbcDispatcher().SQLAllocEnv(environment);
}

SQLRETURN SQLAllocConnect(SQLHENV environment, SQLHDBC* connection)
{
    return GetOdbcDispatcher().SQLAllocConnect(environment, connection);
}

SQLRETURN SQLAllocStmt(SQLHDBC connection, SQLHSTMT* statement)
{
    return GetOdbcDispatcher().SQLAllocStmt(connection, statement);
}

SQLRETURN SQLExecDirectA(SQLHSTMT statement, SQLCHAR* text, SQLINTEGER length)
{
    return GetOdbcDispatcher().SQLExecDirectA(statement, text, length);
}

SQLRETURN SQLExecDirectW(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length)
{
    return GetOdbcDispatcher().SQLExecDirectW(statement, text, length);
}

SQLRETURN SQLBindCol(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN bufferLength,
                     SQLLEN* indicator)
{
    return GetOdbcDispatcher().SQLBindCol(statement, column, cType, buffer, bufferLength, indicator);
}

SQLRETURN SQLBindParameter(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT inputOutputType, SQLSMALLINT cType,
                           SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT decimalDigits, SQLPOINTER buffer,
                           SQLLEN bufferLength, SQLLEN* indicator)
{
    return GetOdbcDispatcher().SQLBindParameter(statement, number, inputOutputType, cType, sqlType, columnSize,
                                                decimalDigits, buffer, bufferLength, indicator);
}

SQLRETURN SQLFetch(SQLHSTMT statement)
{
    return GetOdbcDispatcher().SQLFetch(statement);
}

SQLRETURN SQLMoreResults(SQLHSTMT statement)
{
    return GetOdbcDispatcher().SQLMoreResults(statement);
}

SQLRETURN SQLRowCount(SQLHSTMT statement, SQLLEN* count)
{
    return GetOdbcDispatcher().SQLRowCount(statement, count);
}

SQLRETURN SQLNumResultCols(SQLHSTMT statement, SQLSMALLINT* count)
{
    return GetOdbcDispatcher().SQLNumResultCols(statement, count);
}

SQLRETURN SQLDescribeColA(SQLHSTMT statement, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameSize,
                          SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                          SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable)
{
    return GetOdbcDispatcher().SQLDescribeColA(statement, column, name, nameSize, nameLength, sqlType, columnSize,
                                               decimalDigits, nullable);
}

SQLRETURN SQLColAttributesA(SQLHSTMT statement, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                            SQLSMALLINT textSize, SQLSMALLINT* textLength, SQLLEN* number)
{
    return GetOdbcDispatcher().SQLColAttributesA(statement, column, field, text, textSize, textLength, number);
}

SQLRETURN SQLColumnsA(SQLHSTMT statement, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                      SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column,
                      SQLSMALLINT columnLength)
{
    return GetOdbcDispatcher().SQLColumnsA(statement, catalog, catalogLength, schema, schemaLength, table, tableLength,
                                           column, columnLength);
}

SQLRETURN SQLTablesW(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                     SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* tableType,
                     SQLSMALLINT tableTypeLength)
{
    return GetOdbcDispatcher().SQLTablesW(statement, catalog, catalogLength, schema, schemaLength, table, tableLength,
                                          tableType, tableTypeLength);
}

SQLRETURN SQLFreeStmt(SQLHSTMT statement, SQLUSMALLINT option)
{
    return GetOdbcDispatcher().SQLFreeStmt(statement, option);
}

SQLRETURN SQLGetInfoA(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer, SQLSMALLINT bufferSize,
                      SQLSMALLINT* length)
{
    return GetOdbcDispatcher().SQLGetInfoA(connection, infoType, buffer, bufferSize, length);
}

SQLRETURN SQLGetInfoW(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer, SQLSMALLINT bufferSize,
                      SQLSMALLINT* length)
{
    return GetOdbcDispatcher().SQLGetInfoW(connection, infoType, buffer, bufferSize, length);
}

SQLRETURN SQLSetConnectOptionA(SQLHDBC connection, SQLUSMALLINT option, SQLULEN value)
{
    return GetOdbcDispatcher().SQLSetConnectOptionA(connection, option, value);
}

SQLRETURN SQLSetConnectAttr(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length)
{
    return GetOdbcDispatcher().SQLSetConnectAttr(connection, attribute, value, length);
}

SQLRETURN SQLEndTran(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT completion)
{
    return GetOdbcDispatcher().SQLEndTran(kind, handle, completion);
}

SQLRETURN SQLDisconnect(SQLHDBC connection)
{
    return GetOdbcDispatcher().SQLDisconnect(connection);
}

SQLRETURN SQLFreeConnect(SQLHDBC connection)
{
    return GetOdbcDispatcher().SQLFreeConnect(connection);
}

SQLRETURN SQLFreeEnv(SQLHENV environment)
{
    return GetOdbcDispatcher().SQLFreeEnv(environment);
}

SQLRETURN SQLFreeHandle(SQLSMALLINT kind, SQLHANDLE handle)
{
    return GetOdbcDispatcher().SQLFreeHandle(kind, handle);
}

SQLRETURN SQLErrorW(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLWCHAR* state,
                    SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT messageSize, SQLSMALLINT* messageLength)
{
    return GetOdbcDispatcher().SQLErrorW(environment, connection, statement, state, nativeError, message, messageSize,
                                         messageLength);
}

SQLRETURN SQLErrorA(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLCHAR* state,
                    SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageSize, SQLSMALLINT* messageLength)
{
    return GetOdbcDispatcher().SQLErrorA(environment, connection, statement, state, nativeError, message, messageSize,
                                         messageLength);
}

SQLRETURN SQLGetDiagRecW(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state,
                         SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT messageSize,
                         SQLSMALLINT* messageLength)
{
    return GetOdbcDispatcher().SQLGetDiagRecW(kind, handle, record, state, nativeError, message, messageSize,
                                              messageLength);
}

SQLRETURN SQLGetDiagRecA(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                         SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageSize, SQLSMALLINT* messageLength)
{
    return GetOdbcDispatcher().SQLGetDiagRecA(kind, handle, record, state, nativeError, message, messageSize,
                                              messageLength);
}

SQLRETURN SQLGetDiagFieldA(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER buffer,
                           SQLSMALLINT bufferSize, SQLSMALLINT* length)
{
    return GetOdbcDispatcher().SQLGetDiagFieldA(kind, handle, record, field, buffer, bufferSize, length);
}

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
