#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "OdbcBridgeCommonLib/BufferView.h"
#include "OdbcBridgeCommonLib/QxOdbcTypes.h"
#include "OdbcClientLib/IQxOdbcBackEnd.h"
#include "OdbcClientLib/QxOdbcDiagnostic.h"
#include "OdbcClientLib/ShmBackEndState.h"

namespace Quorix {

// The back end of DSN architecture 0: every ODBC call travels to the bridge
// server over the calling thread's channel. The server holds the driver's
// handles (the client sees small ids); the client keeps what must live in its
// own memory: each statement's bindings and the batch of rows the server
// sent ahead.
//
// A failure of the bridge itself (the server ended, a malformed reply, an
// argument the bridge cannot carry) never leaves an operation as an
// exception: it answers SQL_ERROR with one diagnostic record on the handle,
// which SQLErrorA/W and SQLGetDiagRecA/W return.
class QxOdbcShmBackEnd : public IQxOdbcBackEnd {
public:
    explicit QxOdbcShmBackEnd(std::int32_t architecture, std::unique_ptr<IShmServerFactory> factory = nullptr);
    ~QxOdbcShmBackEnd() override;

    std::int32_t GetArchitecture() const override { return state_->Architecture(); }
    std::optional<std::uint64_t> GetMaxRowSize(SQLUSMALLINT columnCount) override;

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
    struct ColumnBinding {
        SQLSMALLINT cType = 0;
        SQLPOINTER buffer = nullptr;
        std::uint32_t bufferLength = 0;
        SQLLEN* indicator = nullptr;
    };
    struct ParameterBinding {
        SQLSMALLINT inputOutputType = 0;
        SQLSMALLINT cType = 0;
        SQLPOINTER buffer = nullptr;
        std::uint32_t bufferLength = 0;
        SQLLEN* indicator = nullptr;
    };
    struct StatementRecord {
        std::int64_t connection = 0;
        std::vector<ColumnBinding> columns;
        std::vector<ParameterBinding> parameters;
        std::vector<ValueTarget> columnTargets;  // where fetched values land, by column number
        std::vector<std::uint8_t> batch;
        BufferView position;
    };

    template <typename Reply, typename Request> Reply Exchange(BridgeRequestCode code, const Request& request);
    void Send(BridgeRequestCode code, const SharedMemoryBufferClient::RequestWriter& writeRequest,
              const SharedMemoryBufferClient::ReplyHandler& handleReply);

    // Runs an operation; a failure becomes SQL_ERROR with a diagnostic on the handle.
    template <typename Operation> SQLRETURN Guarded(SQLHANDLE handle, Operation&& operation);
    // Diagnostic operations: a failure gives SQL_ERROR and records nothing.
    template <typename Operation> SQLRETURN Quiet(Operation&& operation);

    StatementRecord& Record(SQLHSTMT statement);  // statement mutex held
    void WriteParameterList(BufferView& request, const StatementRecord& record) const;
    // Applies an execute reply's output-parameter values to the parameter bindings.
    void ApplyOutputParameters(SQLHSTMT statement, BufferView& reply);

    std::optional<QxOdbcDiagnostic> TakeLocalDiagnostic(SQLHANDLE handle);
    // Record `record` (from 1) of the handle's own diagnostics; `any` tells
    // whether the handle has any.
    std::optional<QxOdbcDiagnostic> LocalDiagnostic(SQLHANDLE handle, SQLSMALLINT record, bool& any);
    void RecordLocalDiagnostic(SQLHANDLE handle, QxOdbcDiagnostic diagnostic);
    void ClearLocalDiagnostics(SQLHANDLE handle);

    std::unique_ptr<ShmBackEndState> state_;
    std::mutex statementMutex_;
    std::unordered_map<std::int64_t, StatementRecord> statements_;
    std::mutex diagnosticsMutex_;
    std::unordered_map<std::int64_t, std::deque<QxOdbcDiagnostic>> localDiagnostics_;
};

}  // namespace Quorix
