#pragma once
// The back end of the 64-bit data sources: every operation calls the
// function of the same name of the driver manager loaded into this process,
// on the calling thread, and returns its result unchanged. Environments ask
// for ODBC 3 behaviour (a zero-row UPDATE or DELETE gives SQL_NO_DATA).
//
// A function the driver manager does not provide is never called: the
// operation gives SQL_ERROR (FALSE for SQLConfigDataSourceW) and the calling
// thread's next diagnostic request answers IM001 naming the function.

#include <memory>
#include <string>

#include "OdbcClientLib/IQxOdbcBackEnd.h"
#include "OdbcClientLib/QxOdbcDriverManager.h"

namespace Quorix {

class QxOdbcDirectBackEnd : public IQxOdbcBackEnd {
public:
    // Loads and binds the driver manager; throws std::runtime_error when it
    // cannot be loaded.
    QxOdbcDirectBackEnd();
    explicit QxOdbcDirectBackEnd(std::unique_ptr<QxOdbcDriverManager> driverManager);

    std::int32_t GetArchitecture() const override { return 1; }
    std::optional<std::uint64_t> GetMaxRowSize(SQLUSMALLINT) override { return std::nullopt; }

    SQLRETURN SQLFreeEnv(SQLHENV environment) override;
    SQLRETURN SQLFreeConnect(SQLHDBC connection) override;
    SQLRETURN SQLAllocEnv(SQLHENV* environment) override;
    SQLRETURN SQLAllocConnect(SQLHENV environment, SQLHDBC* connection) override;
    SQLRETURN SQLConnectW(SQLHDBC connection, const SQLWCHAR* dataSourceName, const SQLWCHAR* user,
                          const SQLWCHAR* password) override;
    SQLRETURN SQLDisconnect(SQLHDBC connection) override;
    SQLRETURN SQLFreeStmt(SQLHSTMT statement, SQLUSMALLINT option) override;
    SQLRETURN SQLDataSourcesW(SQLHENV environment, SQLUSMALLINT direction, SQLWCHAR* name, SQLSMALLINT nameSize,
                              SQLSMALLINT* nameLength, SQLWCHAR* description, SQLSMALLINT descriptionSize,
                              SQLSMALLINT* descriptionLength) override;
    SQLRETURN SQLAllocStmt(SQLHDBC connection, SQLHSTMT* statement) override;
    SQLRETURN SQLFetch(SQLHSTMT statement) override;
    SQLRETURN SQLRowCount(SQLHSTMT statement, SQLLEN* count) override;
    SQLRETURN SQLMoreResults(SQLHSTMT statement) override;
    SQLRETURN SQLCancel(SQLHSTMT statement) override;
    SQLRETURN SQLNumResultCols(SQLHSTMT statement, SQLSMALLINT* count) override;
    SQLRETURN SQLSetConnectOptionW(SQLHDBC connection, SQLUSMALLINT option, SQLULEN value) override;
    SQLRETURN SQLErrorW(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLWCHAR* state,
                        SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT messageSize,
                        SQLSMALLINT* messageLength) override;
    SQLRETURN SQLErrorA(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLCHAR* state,
                        SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageSize,
                        SQLSMALLINT* messageLength) override;
    SQLRETURN SQLExecDirectA(SQLHSTMT statement, SQLCHAR* text, SQLINTEGER length) override;
    SQLRETURN SQLExecDirectW(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length) override;
    SQLRETURN SQLBindCol(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                         SQLLEN bufferLength, SQLLEN* indicator) override;
    SQLRETURN SQLBindParameter(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT inputOutputType, SQLSMALLINT cType,
                               SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT decimalDigits, SQLPOINTER buffer,
                               SQLLEN bufferLength, SQLLEN* indicator) override;
    SQLRETURN SQLGetInfoA(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer, SQLSMALLINT bufferSize,
                          SQLSMALLINT* length) override;
    SQLRETURN SQLGetInfoW(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer, SQLSMALLINT bufferSize,
                          SQLSMALLINT* length) override;
    SQLRETURN SQLColumnsW(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                          SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* column,
                          SQLSMALLINT columnLength) override;
    SQLRETURN SQLColumnsA(SQLHSTMT statement, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                          SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column,
                          SQLSMALLINT columnLength) override;
    SQLRETURN SQLDescribeParam(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT* sqlType, SQLULEN* size,
                               SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable) override;
    SQLRETURN SQLPrepareW(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length) override;
    SQLRETURN SQLColAttributesW(SQLHSTMT statement, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                                SQLSMALLINT textSize, SQLSMALLINT* textLength, SQLLEN* number) override;
    SQLRETURN SQLDescribeColA(SQLHSTMT statement, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameSize,
                              SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                              SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable) override;
    SQLRETURN SQLDescribeColW(SQLHSTMT statement, SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT nameSize,
                              SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                              SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable) override;
    SQLRETURN SQLTablesW(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                         SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* tableType,
                         SQLSMALLINT tableTypeLength) override;
    SQLRETURN SQLGetDiagRecW(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state,
                             SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT messageSize,
                             SQLSMALLINT* messageLength) override;
    SQLRETURN SQLGetDiagRecA(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                             SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageSize,
                             SQLSMALLINT* messageLength) override;
    SQLRETURN SQLGetDiagFieldW(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field,
                               SQLPOINTER buffer, SQLSMALLINT bufferSize, SQLSMALLINT* length) override;
    SQLRETURN SQLGetDiagFieldA(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field,
                               SQLPOINTER buffer, SQLSMALLINT bufferSize, SQLSMALLINT* length) override;
    SQLRETURN SQLSetStmtAttrW(SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) override;
    SQLRETURN SQLDriversW(SQLHENV environment, SQLUSMALLINT direction, SQLWCHAR* description,
                          SQLSMALLINT descriptionSize, SQLSMALLINT* descriptionLength, SQLWCHAR* attributes,
                          SQLSMALLINT attributesSize, SQLSMALLINT* attributesLength) override;
    BOOL SQLConfigDataSourceW(SQLHWND window, WORD request, const SQLWCHAR* driver,
                              const SQLWCHAR* attributes) override;
    SQLRETURN SQLInstallerErrorW(WORD errorNumber, DWORD* errorCode, SQLWCHAR* message, WORD messageSize,
                                 WORD* messageLength) override;
    SQLRETURN SQLEndTran(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT completion) override;
    SQLRETURN SQLGetConnectAttrW(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                 SQLINTEGER* length) override;
    SQLRETURN SQLSetConnectAttrW(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                 SQLINTEGER length) override;
    SQLRETURN SQLNumParams(SQLHSTMT statement, SQLSMALLINT* count) override;

private:
    std::unique_ptr<QxOdbcDriverManager> driverManager_;
};

}  // namespace Quorix
