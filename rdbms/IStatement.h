#pragma once
// A statement: runs SQL text directly, fetches rows into bound buffers and
// reports counts and errors.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rdbms/ColumnDescriptor.h"
#include "rdbms/DiagnosticRecord.h"
#include "rdbms/ParameterDescriptor.h"

namespace Quorix::Rdbms {

class IConnection;

// Outcomes of Execute and Fetch that are not errors.
enum class StatementResult { Success = 0, SuccessWithInfo = 1, NoData = 2 };

// The next error the driver reports for a statement (SQLErrorW).
struct ErrorRecord {
    SQLRETURN returnCode = 0;
    std::array<SQLWCHAR, 6> sqlState {};
    std::int32_t nativeError = 0;
    std::wstring message;
};

using ExecuteCallback = std::function<void(const std::wstring& sql)>;

class IStatement {
public:
    virtual ~IStatement() = default;

    // Closes any open result first.
    virtual StatementResult Execute(const std::wstring& sql) = 0;
    virtual int GetResultColumnCount() = 0;
    virtual StatementResult Fetch() = 0;
    virtual void CloseCursor() = 0;
    virtual DiagnosticRecords GetDiagnosticRecords() const = 0;
    virtual ErrorRecord GetLastError() = 0;
    // Rows the last statement affected; empty when the driver cannot tell.
    virtual std::optional<std::int32_t> GetRowCount() = 0;
    virtual const std::shared_ptr<IConnection>& GetConnection() const = 0;
    // Unbinds every column, then binds the list's buffers to ordinals 1, 2 ...
    virtual void BindColumns(const Dao::ColumnDescriptors& columns) = 0;
    // Unbinds every parameter, then binds the list's buffers to markers 1, 2 ...
    // An empty list only unbinds.
    virtual void BindParameters(const std::vector<ParameterDescriptor>& parameters) = 0;
    // Called with each SQL text before it runs; an empty function removes it.
    virtual void SetExecuteCallback(ExecuteCallback callback) = 0;

    // A statement has one result and one set of bound columns at a time. The
    // holder that reads them (a row set) claims both after binding; releasing
    // the claim closes the cursor and unbinds only what the claim still holds,
    // so an older holder never disturbs a newer one. A new Execute or
    // CloseCursor ends the claim on the cursor, a new BindColumns the claim on
    // the bindings.
    using ResultClaim = std::uint64_t;
    virtual ResultClaim ClaimResult() = 0;
    virtual void ReleaseResult(ResultClaim claim) noexcept = 0;
};

}  // namespace Quorix::Rdbms
