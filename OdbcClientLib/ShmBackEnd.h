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

    QX_ODBC_DECLARE_BACK_END_OPERATIONS(override)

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

    // The A/W twins, one template each, by character type (SQLCHAR or SQLWCHAR).
    template <typename Char>
    SQLRETURN GetInfo(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer, SQLSMALLINT bufferSize,
                      SQLSMALLINT* length);
    template <typename Char> SQLRETURN ExecDirect(SQLHSTMT statement, Char* text, SQLINTEGER length);
    // SQLColumnsA/W and SQLTablesW: four texts with their lengths.
    template <typename Char>
    SQLRETURN Catalog(BridgeRequestCode code, SQLHSTMT statement, Char* catalog, SQLSMALLINT catalogLength,
                      Char* schema, SQLSMALLINT schemaLength, Char* table, SQLSMALLINT tableLength, Char* last,
                      SQLSMALLINT lastLength);
    template <typename Char>
    SQLRETURN DescribeCol(SQLHSTMT statement, SQLUSMALLINT column, Char* name, SQLSMALLINT nameSize,
                          SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                          SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable);
    template <typename Char>
    SQLRETURN Error(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, Char* state, SQLINTEGER* nativeError,
                    Char* message, SQLSMALLINT messageSize, SQLSMALLINT* messageLength);
    template <typename Char>
    SQLRETURN GetDiagRec(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, Char* state, SQLINTEGER* nativeError,
                         Char* message, SQLSMALLINT messageSize, SQLSMALLINT* messageLength);
    template <typename Char>
    SQLRETURN GetDiagField(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER buffer,
                           SQLSMALLINT bufferSize, SQLSMALLINT* length);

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
