/*
 * Runs SQL on one ODBC statement handle, held from constructor to destructor, and turns return
 * codes into results or into exceptions that carry the handle's diagnostics. Parameters are bound
 * before Execute and columns before Fetch; the driver works directly on the IDataType buffers,
 * which must outlive their binding. Two claim numbers record which result holder owns the open
 * cursor and which the column bindings. Execute, CloseCursor and BindColumns reset them, so that a
 * late ReleaseResult from an earlier holder cannot disturb its successor.
 */
#include "rdbms/Statement.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "OdbcClientLib/QxOdbc.h"
#include "common/Utf16Conversion.h"
#include "rdbms/Connection.h"
#include "rdbms/Environment.h"
#include "rdbms/ExceptionBase.h"
#include "rdbms/SqlTypeForCType.h"

namespace Quorix::Rdbms {
namespace {

constexpr SQLSMALLINT kMessageCapacity = 1024;

// An empty optional stands for failure and makes the caller throw; SQL_NO_DATA is an ordinary
// result.
std::optional<StatementResult> ToStatementResult(SQLRETURN rc)
{
    switch (rc) {
    case SQL_SUCCESS: return StatementResult::Success;
    case SQL_SUCCESS_WITH_INFO: return StatementResult::SuccessWithInfo;
    case SQL_NO_DATA: return StatementResult::NoData;
    default: return std::nullopt;
    }
}

}  // namespace

Statement::Statement(std::shared_ptr<IConnection> connection) : connection_(std::move(connection))
{
    // The raw handle comes from this layer's Connection, so a null pointer or another IConnection
    // is refused before anything is allocated.
    const auto ours = std::dynamic_pointer_cast<Connection>(connection_);
    if (!ours)
        throw std::runtime_error("Invalid connection object passed to Statement constructor");
    const SQLRETURN rc = Odbc::SQLAllocStmt(ours->GetHandle(), &handle_);
    // The connection is asked for the diagnostics, since there is no statement handle to ask.
    if (!SQL_SUCCEEDED(rc))
        throw ExceptionBase(rc, L"Failed to allocate a new SQL Statement handle", ours->GetDiagnosticRecords());
}

Statement::~Statement()
{
    Odbc::SQLFreeStmt(handle_, Odbc::SQL_CLOSE);
    Odbc::SQLFreeStmt(handle_, Odbc::SQL_UNBIND);
    Odbc::SQLFreeStmt(handle_, Odbc::SQL_DROP);
}

void Statement::Fail(SQLRETURN rc, std::wstring_view message) const
{
    // The records are read at once, because the next ODBC call on the handle would discard them.
    throw ExceptionBase(rc, message, GetDiagnosticRecords());
}

StatementResult Statement::Execute(const std::wstring& sql)
{
    // The callback runs first: if it throws, the previous cursor and its claim are still as they
    // were.
    if (executeCallback_)
        executeCallback_(sql);

    // A cursor left open would make the execution fail. SQL_CLOSE succeeds when none is open and
    // keeps column and parameter bindings.
    SQLRETURN rc = Odbc::SQLFreeStmt(handle_, Odbc::SQL_CLOSE);
    if (!SQL_SUCCEEDED(rc))
        Fail(rc, L"Failed to close the associated cursor for a statement handle");
    // The earlier holder no longer owns the cursor about to open, but bindingClaim_ stays because
    // its columns are still bound.
    cursorClaim_ = 0;

    // SQL_NTS makes the driver stop at the first NUL, so a NUL inside the text ends the statement
    // there.
    std::u16string text = WideToUtf16(sql);
    rc = Odbc::SQLExecDirectW(handle_, text.data(), Odbc::SQL_NTS);
    if (const auto result = ToStatementResult(rc))
        return *result;
    Fail(rc, L"Execution of a SQL statement returned an error");
}

int Statement::GetResultColumnCount()
{
    SQLSMALLINT count = 0;
    const SQLRETURN rc = Odbc::SQLNumResultCols(handle_, &count);
    if (!SQL_SUCCEEDED(rc))
        Fail(rc, L"Error executing SQLNumResultCols");
    return count;
}

StatementResult Statement::Fetch()
{
    const SQLRETURN rc = Odbc::SQLFetch(handle_);
    if (const auto result = ToStatementResult(rc))
        return *result;
    Fail(rc, L"Fetching results from the Server returned an error");
}

void Statement::CloseCursor()
{
    const SQLRETURN rc = Odbc::SQLFreeStmt(handle_, Odbc::SQL_CLOSE);
    if (!SQL_SUCCEEDED(rc))
        Fail(rc, L"Closing a cursor returned an error");
    cursorClaim_ = 0;
}

DiagnosticRecords Statement::GetDiagnosticRecords() const
{
    DiagnosticRecords records;
    ReadDiagnosticRecords(records, SQL_HANDLE_STMT, handle_);
    return records;
}

ErrorRecord Statement::GetLastError()
{
    const auto connection = std::dynamic_pointer_cast<Connection>(connection_);
    const auto environment =
        connection ? std::dynamic_pointer_cast<Environment>(connection->GetEnvironment()) : nullptr;
    // SQLErrorW is given all three handles; without this layer's connection and environment the
    // answer is an empty record.
    if (!environment)
        return {};

    ErrorRecord error;
    SQLWCHAR message[kMessageCapacity] = {};
    SQLSMALLINT length = 0;
    error.returnCode = Odbc::SQLErrorW(environment->GetHandle(), connection->GetHandle(), handle_,
                                       error.sqlState.data(), &error.nativeError, message, kMessageCapacity, &length);
    // The driver may report the full length of a message it had to cut: 1500 becomes 1023, the
    // units that the buffer holds before its NUL.
    const auto count = std::clamp<SQLSMALLINT>(length, 0, kMessageCapacity - 1);
    error.message = Utf16ToWide(std::u16string_view(message, count));
    return error;
}

std::optional<std::int32_t> Statement::GetRowCount()
{
    SQLLEN count = 0;
    const SQLRETURN rc = Odbc::SQLRowCount(handle_, &count);
    // ODBC uses -1 for a row count that is not available.
    if (!SQL_SUCCEEDED(rc) || count == -1)
        return std::nullopt;
    return static_cast<std::int32_t>(count);
}

void Statement::BindColumns(const Dao::ColumnDescriptors& columns)
{
    // Bindings from an earlier, wider result would otherwise remain: after five columns, binding
    // three would leave the driver writing into two old buffers.
    SQLRETURN rc = Odbc::SQLFreeStmt(handle_, Odbc::SQL_UNBIND);
    if (!SQL_SUCCEEDED(rc))
        Fail(rc, L"Failed to unbind the column buffers for a statement handle");
    bindingClaim_ = 0;

    SQLUSMALLINT ordinal = 0;
    for (const Dao::ColumnDescriptor& column : columns) {
        ++ordinal;
        IDataType& buffer = *column.buffer;
        // Allocation comes first because SQLBindCol stores the buffer's address and size as they
        // are now.
        buffer.Allocate(column.width, column.truncation);
        rc = Odbc::SQLBindCol(handle_, ordinal, buffer.GetCType(), buffer.GetBuffer(), buffer.GetBufferSize(),
                              buffer.GetIndicator());
        if (!SQL_SUCCEEDED(rc))
            Fail(rc,
                 L"Failed to bind the column [" + column.columnName + L"][" + std::to_wstring(ordinal) +
                     L"] to a statement handle");
    }
}

void Statement::BindParameters(const std::vector<ParameterDescriptor>& parameters)
{
    SQLRETURN rc = Odbc::SQLFreeStmt(handle_, Odbc::SQL_RESET_PARAMS);
    if (!SQL_SUCCEEDED(rc))
        Fail(rc, L"Failed to unbind the parameters of a statement handle");

    SQLUSMALLINT ordinal = 0;
    for (const ParameterDescriptor& parameter : parameters) {
        ++ordinal;
        IDataType& buffer = *parameter.buffer;
        buffer.Allocate(parameter.itemCount, 0);
        // The lookup comes before the explicit sqlType is considered, so an unmapped C type throws
        // even when the caller names a SQL type.
        const auto mapped = SqlTypeForCType(buffer.GetCType());
        if (!mapped)
            throw std::runtime_error("Unexpected SQL_C_XXX datatype used");
        const auto sqlType = static_cast<SQLSMALLINT>(parameter.sqlType.value_or(*mapped));
        rc = Odbc::SQLBindParameter(handle_, ordinal, parameter.inputOutputKind, buffer.GetCType(), sqlType,
                                    buffer.GetColumnSize(), parameter.decimalDigits, buffer.GetBuffer(),
                                    buffer.GetBufferSize(), buffer.GetIndicator());
        if (!SQL_SUCCEEDED(rc))
            Fail(rc, L"Failed to bind the parameter [" + std::to_wstring(ordinal) + L"] to a statement handle");
    }
}

void Statement::SetExecuteCallback(ExecuteCallback callback)
{
    executeCallback_ = std::move(callback);
}

IStatement::ResultClaim Statement::ClaimResult()
{
    // A new claim takes over both cursor and bindings: once claim 5 is given out, releasing claim
    // 4 does nothing.
    ++lastClaim_;
    cursorClaim_ = lastClaim_;
    bindingClaim_ = lastClaim_;
    return lastClaim_;
}

void Statement::ReleaseResult(ResultClaim claim) noexcept
{
    // Zero means no holder in both fields, so it must not be compared with them.
    if (claim == 0)
        return;
    // The two are tested apart because they can part ways: after claim 5 and another Execute,
    // releasing 5 unbinds the columns but leaves the new cursor open.
    if (cursorClaim_ == claim) {
        Odbc::SQLFreeStmt(handle_, Odbc::SQL_CLOSE);
        cursorClaim_ = 0;
    }
    if (bindingClaim_ == claim) {
        Odbc::SQLFreeStmt(handle_, Odbc::SQL_UNBIND);
        bindingClaim_ = 0;
    }
}

}  // namespace Quorix::Rdbms
