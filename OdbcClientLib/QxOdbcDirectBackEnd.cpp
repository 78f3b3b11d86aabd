#include "OdbcClientLib/QxOdbcDirectBackEnd.h"

#include <string>
#include <type_traits>

#include "OdbcClientLib/QxOdbcDiagnostic.h"

namespace Quorix {

using namespace Odbc;

namespace {

// The function a call of this thread found missing, until the thread's next
// call that reaches the driver manager. Diagnostic requests answer it first.
thread_local const char* missingFunction = nullptr;

QxOdbcDiagnostic MissingFunctionDiagnostic()
{
    return {"IM001", std::string("The driver manager does not provide ") + missingFunction, 0};
}

template <typename Function, typename... Args> auto Forward(Function function, const char* name, Args... args)
{
    using Result = decltype(function(args...));
    if (function == nullptr) {
        missingFunction = name;
        if constexpr (std::is_same_v<Result, SQLRETURN>) {
            return SQL_ERROR;
        } else {
            return Result {0};
        }
    }
    missingFunction = nullptr;
    return function(args...);
}

template <typename Char>
SQLRETURN AnswerMissingFunction(SQLSMALLINT record, Char* state, SQLINTEGER* nativeError, Char* message,
                                SQLSMALLINT messageSize, SQLSMALLINT* messageLength)
{
    if (record != 1)
        return SQL_NO_DATA;
    return WriteDiagnosticRecord(MissingFunctionDiagnostic(), state, nativeError, message, messageSize, messageLength);
}

std::u16string PaddedText(const SQLWCHAR* text)
{
    constexpr std::size_t minimumLength = 256;
    std::u16string padded(text != nullptr ? text : u"");
    if (padded.size() < minimumLength)
        padded.resize(minimumLength, u'\0');
    return padded;
}

}  // namespace

QxOdbcDirectBackEnd::QxOdbcDirectBackEnd() : QxOdbcDirectBackEnd(std::make_unique<QxOdbcDriverManager>())
{
}

QxOdbcDirectBackEnd::QxOdbcDirectBackEnd(std::unique_ptr<QxOdbcDriverManager> driverManager)
    : driverManager_(std::move(driverManager))
{
}

SQLRETURN QxOdbcDirectBackEnd::SQLFreeEnv(SQLHENV environment)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLFreeEnv, "SQLFreeEnv", environment);
}

SQLRETURN QxOdbcDirectBackEnd::SQLFreeConnect(SQLHDBC connection)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLFreeConnect, "SQLFreeConnect", connection);
}

SQLRETURN QxOdbcDirectBackEnd::SQLAllocEnv(SQLHENV* environment)
{
    const auto& f = driverManager_->Functions();
    const SQLRETURN rc = Forward(f.SQLAllocEnv, "SQLAllocEnv", environment);
    if (SQL_SUCCEEDED(rc)) {
        Forward(f.SQLSetEnvAttr, "SQLSetEnvAttr", *environment, SQL_ATTR_ODBC_VERSION,
                reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), SQLINTEGER {0});
    }
    return rc;
}

SQLRETURN QxOdbcDirectBackEnd::SQLAllocConnect(SQLHENV environment, SQLHDBC* connection)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLAllocConnect, "SQLAllocConnect", environment, connection);
}

SQLRETURN QxOdbcDirectBackEnd::SQLConnectW(SQLHDBC connection, const SQLWCHAR* dataSourceName, const SQLWCHAR* user,
                                           const SQLWCHAR* password)
{
    const auto& f = driverManager_->Functions();
    constexpr auto nts = static_cast<SQLSMALLINT>(SQL_NTS);
    // For an ANSI driver the driver manager converts each text from a buffer
    // of a fixed size, reading past the end of a shorter text: it gets copies
    // padded with NULs.
    const std::u16string paddedName = PaddedText(dataSourceName);
    const std::u16string paddedUser = PaddedText(user);
    const std::u16string paddedPassword = PaddedText(password);
    return Forward(f.SQLConnectW, "SQLConnectW", connection, paddedName.c_str(), nts, paddedUser.c_str(), nts,
                   paddedPassword.c_str(), nts);
}

SQLRETURN QxOdbcDirectBackEnd::SQLDisconnect(SQLHDBC connection)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLDisconnect, "SQLDisconnect", connection);
}

SQLRETURN QxOdbcDirectBackEnd::SQLFreeStmt(SQLHSTMT statement, SQLUSMALLINT option)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLFreeStmt, "SQLFreeStmt", statement, option);
}

SQLRETURN QxOdbcDirectBackEnd::SQLDataSourcesW(SQLHENV environment, SQLUSMALLINT direction, SQLWCHAR* name,
                                               SQLSMALLINT nameSize, SQLSMALLINT* nameLength, SQLWCHAR* description,
                                               SQLSMALLINT descriptionSize, SQLSMALLINT* descriptionLength)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLDataSourcesW, "SQLDataSourcesW", environment, direction, name, nameSize, nameLength,
                   description, descriptionSize, descriptionLength);
}

SQLRETURN QxOdbcDirectBackEnd::SQLAllocStmt(SQLHDBC connection, SQLHSTMT* statement)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLAllocStmt, "SQLAllocStmt", connection, statement);
}

SQLRETURN QxOdbcDirectBackEnd::SQLFetch(SQLHSTMT statement)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLFetch, "SQLFetch", statement);
}

SQLRETURN QxOdbcDirectBackEnd::SQLRowCount(SQLHSTMT statement, SQLLEN* count)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLRowCount, "SQLRowCount", statement, count);
}

SQLRETURN QxOdbcDirectBackEnd::SQLMoreResults(SQLHSTMT statement)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLMoreResults, "SQLMoreResults", statement);
}

SQLRETURN QxOdbcDirectBackEnd::SQLCancel(SQLHSTMT statement)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLCancel, "SQLCancel", statement);
}

SQLRETURN QxOdbcDirectBackEnd::SQLNumResultCols(SQLHSTMT statement, SQLSMALLINT* count)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLNumResultCols, "SQLNumResultCols", statement, count);
}

SQLRETURN QxOdbcDirectBackEnd::SQLSetConnectOptionW(SQLHDBC connection, SQLUSMALLINT option, SQLULEN value)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLSetConnectOptionW, "SQLSetConnectOptionW", connection, option, value);
}

SQLRETURN QxOdbcDirectBackEnd::SQLErrorW(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLWCHAR* state,
                                         SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT messageSize,
                                         SQLSMALLINT* messageLength)
{
    if (missingFunction != nullptr) {
        const SQLRETURN rc = AnswerMissingFunction(1, state, nativeError, message, messageSize, messageLength);
        missingFunction = nullptr;
        return rc;
    }
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLErrorW, "SQLErrorW", environment, connection, statement, state, nativeError, message,
                   messageSize, messageLength);
}

SQLRETURN QxOdbcDirectBackEnd::SQLErrorA(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLCHAR* state,
                                         SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageSize,
                                         SQLSMALLINT* messageLength)
{
    if (missingFunction != nullptr) {
        const SQLRETURN rc = AnswerMissingFunction(1, state, nativeError, message, messageSize, messageLength);
        missingFunction = nullptr;
        return rc;
    }
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLErrorA, "SQLErrorA", environment, connection, statement, state, nativeError, message,
                   messageSize, messageLength);
}

SQLRETURN QxOdbcDirectBackEnd::SQLExecDirectA(SQLHSTMT statement, SQLCHAR* text, SQLINTEGER length)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLExecDirectA, "SQLExecDirectA", statement, text, length);
}

SQLRETURN QxOdbcDirectBackEnd::SQLExecDirectW(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLExecDirectW, "SQLExecDirectW", statement, text, length);
}

SQLRETURN QxOdbcDirectBackEnd::SQLBindCol(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                                          SQLLEN bufferLength, SQLLEN* indicator)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLBindCol, "SQLBindCol", statement, column, cType, buffer, bufferLength, indicator);
}

SQLRETURN QxOdbcDirectBackEnd::SQLBindParameter(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT inputOutputType,
                                                SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize,
                                                SQLSMALLINT decimalDigits, SQLPOINTER buffer, SQLLEN bufferLength,
                                                SQLLEN* indicator)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLBindParameter, "SQLBindParameter", statement, number, inputOutputType, cType, sqlType,
                   columnSize, decimalDigits, buffer, bufferLength, indicator);
}

SQLRETURN QxOdbcDirectBackEnd::SQLGetInfoA(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer,
                                           SQLSMALLINT bufferSize, SQLSMALLINT* length)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLGetInfoA, "SQLGetInfoA", connection, infoType, buffer, bufferSize, length);
}

SQLRETURN QxOdbcDirectBackEnd::SQLGetInfoW(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer,
                                           SQLSMALLINT bufferSize, SQLSMALLINT* length)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLGetInfoW, "SQLGetInfoW", connection, infoType, buffer, bufferSize, length);
}

SQLRETURN QxOdbcDirectBackEnd::SQLColumnsW(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                                           SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* table,
                                           SQLSMALLINT tableLength, SQLWCHAR* column, SQLSMALLINT columnLength)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLColumnsW, "SQLColumnsW", statement, catalog, catalogLength, schema, schemaLength, table,
                   tableLength, column, columnLength);
}

SQLRETURN QxOdbcDirectBackEnd::SQLColumnsA(SQLHSTMT statement, SQLCHAR* catalog, SQLSMALLINT catalogLength,
                                           SQLCHAR* schema, SQLSMALLINT schemaLength, SQLCHAR* table,
                                           SQLSMALLINT tableLength, SQLCHAR* column, SQLSMALLINT columnLength)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLColumnsA, "SQLColumnsA", statement, catalog, catalogLength, schema, schemaLength, table,
                   tableLength, column, columnLength);
}

SQLRETURN QxOdbcDirectBackEnd::SQLDescribeParam(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT* sqlType,
                                                SQLULEN* size, SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLDescribeParam, "SQLDescribeParam", statement, number, sqlType, size, decimalDigits, nullable);
}

SQLRETURN QxOdbcDirectBackEnd::SQLPrepareW(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLPrepareW, "SQLPrepareW", statement, text, length);
}

SQLRETURN QxOdbcDirectBackEnd::SQLColAttributesW(SQLHSTMT statement, SQLUSMALLINT column, SQLUSMALLINT field,
                                                 SQLPOINTER text, SQLSMALLINT textSize, SQLSMALLINT* textLength,
                                                 SQLLEN* number)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLColAttributesW, "SQLColAttributesW", statement, column, field, text, textSize, textLength,
                   number);
}

SQLRETURN QxOdbcDirectBackEnd::SQLDescribeColA(SQLHSTMT statement, SQLUSMALLINT column, SQLCHAR* name,
                                               SQLSMALLINT nameSize, SQLSMALLINT* nameLength, SQLSMALLINT* sqlType,
                                               SQLULEN* columnSize, SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLDescribeColA, "SQLDescribeColA", statement, column, name, nameSize, nameLength, sqlType,
                   columnSize, decimalDigits, nullable);
}

SQLRETURN QxOdbcDirectBackEnd::SQLDescribeColW(SQLHSTMT statement, SQLUSMALLINT column, SQLWCHAR* name,
                                               SQLSMALLINT nameSize, SQLSMALLINT* nameLength, SQLSMALLINT* sqlType,
                                               SQLULEN* columnSize, SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLDescribeColW, "SQLDescribeColW", statement, column, name, nameSize, nameLength, sqlType,
                   columnSize, decimalDigits, nullable);
}

SQLRETURN QxOdbcDirectBackEnd::SQLTablesW(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                                          SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* table,
                                          SQLSMALLINT tableLength, SQLWCHAR* tableType, SQLSMALLINT tableTypeLength)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLTablesW, "SQLTablesW", statement, catalog, catalogLength, schema, schemaLength, table,
                   tableLength, tableType, tableTypeLength);
}

SQLRETURN QxOdbcDirectBackEnd::SQLGetDiagRecW(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state,
                                              SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT messageSize,
                                              SQLSMALLINT* messageLength)
{
    if (missingFunction != nullptr) {
        return AnswerMissingFunction(record, state, nativeError, message, messageSize, messageLength);
    }
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLGetDiagRecW, "SQLGetDiagRecW", kind, handle, record, state, nativeError, message, messageSize,
                   messageLength);
}

SQLRETURN QxOdbcDirectBackEnd::SQLGetDiagRecA(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                                              SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageSize,
                                              SQLSMALLINT* messageLength)
{
    if (missingFunction != nullptr) {
        return AnswerMissingFunction(record, state, nativeError, message, messageSize, messageLength);
    }
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLGetDiagRecA, "SQLGetDiagRecA", kind, handle, record, state, nativeError, message, messageSize,
                   messageLength);
}

SQLRETURN QxOdbcDirectBackEnd::SQLGetDiagFieldW(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record,
                                                SQLSMALLINT field, SQLPOINTER buffer, SQLSMALLINT bufferSize,
                                                SQLSMALLINT* length)
{
    if (missingFunction != nullptr) {
        // The writer answers text fields in narrow characters only.
        if (field == SQL_DIAG_SQLSTATE || field == SQL_DIAG_MESSAGE_TEXT)
            return SQL_ERROR;
        const QxOdbcDiagnostic diagnostic = MissingFunctionDiagnostic();
        return WriteDiagnosticField({&diagnostic, 1}, record, field, buffer, bufferSize, length);
    }
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLGetDiagFieldW, "SQLGetDiagFieldW", kind, handle, record, field, buffer, bufferSize, length);
}

SQLRETURN QxOdbcDirectBackEnd::SQLGetDiagFieldA(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record,
                                                SQLSMALLINT field, SQLPOINTER buffer, SQLSMALLINT bufferSize,
                                                SQLSMALLINT* length)
{
    if (missingFunction != nullptr) {
        const QxOdbcDiagnostic diagnostic = MissingFunctionDiagnostic();
        return WriteDiagnosticField({&diagnostic, 1}, record, field, buffer, bufferSize, length);
    }
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLGetDiagFieldA, "SQLGetDiagFieldA", kind, handle, record, field, buffer, bufferSize, length);
}

SQLRETURN QxOdbcDirectBackEnd::SQLSetStmtAttrW(SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value,
                                               SQLINTEGER length)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLSetStmtAttrW, "SQLSetStmtAttrW", statement, attribute, value, length);
}

SQLRETURN QxOdbcDirectBackEnd::SQLDriversW(SQLHENV environment, SQLUSMALLINT direction, SQLWCHAR* description,
                                           SQLSMALLINT descriptionSize, SQLSMALLINT* descriptionLength,
                                           SQLWCHAR* attributes, SQLSMALLINT attributesSize,
                                           SQLSMALLINT* attributesLength)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLDriversW, "SQLDriversW", environment, direction, description, descriptionSize,
                   descriptionLength, attributes, attributesSize, attributesLength);
}

BOOL QxOdbcDirectBackEnd::SQLConfigDataSourceW(SQLHWND window, WORD request, const SQLWCHAR* driver,
                                               const SQLWCHAR* attributes)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLConfigDataSourceW, "SQLConfigDataSourceW", window, request, driver, attributes);
}

SQLRETURN QxOdbcDirectBackEnd::SQLInstallerErrorW(WORD errorNumber, DWORD* errorCode, SQLWCHAR* message,
                                                  WORD messageSize, WORD* messageLength)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLInstallerErrorW, "SQLInstallerErrorW", errorNumber, errorCode, message, messageSize,
                   messageLength);
}

SQLRETURN QxOdbcDirectBackEnd::SQLEndTran(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT completion)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLEndTran, "SQLEndTran", kind, handle, completion);
}

SQLRETURN QxOdbcDirectBackEnd::SQLGetConnectAttrW(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                                  SQLINTEGER bufferLength, SQLINTEGER* length)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLGetConnectAttrW, "SQLGetConnectAttrW", connection, attribute, value, bufferLength, length);
}

SQLRETURN QxOdbcDirectBackEnd::SQLSetConnectAttrW(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                                  SQLINTEGER length)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLSetConnectAttrW, "SQLSetConnectAttrW", connection, attribute, value, length);
}

SQLRETURN QxOdbcDirectBackEnd::SQLNumParams(SQLHSTMT statement, SQLSMALLINT* count)
{
    const auto& f = driverManager_->Functions();
    return Forward(f.SQLNumParams, "SQLNumParams", statement, count);
}

}  // namespace Quorix
