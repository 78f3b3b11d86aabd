/*
 * Builds the exception for a failed ODBC call. The constructors that take an object read the
 * diagnostic records from its handle, then delegate to the first one, which formats the text and
 * keeps the records.
 */
#include "rdbms/ExceptionBase.h"

#include <string>
#include <utility>

#include "common/TextConversion.h"
#include "rdbms/Connection.h"
#include "rdbms/Environment.h"
#include "rdbms/Statement.h"

namespace Quorix::Rdbms {
namespace {

// Gives, for example, "ReturnCode = -1, Message = ..." followed by a blank line and the records,
// or the first line alone when there are none.
std::string BuildText(SQLRETURN returnCode, std::wstring_view message, const DiagnosticRecords& records)
{
    std::wstring text = L"ReturnCode = " + std::to_wstring(returnCode) + L", Message = ";
    text += message;
    const std::wstring formatted = FormatDiagnosticRecords(records);
    if (!formatted.empty())
        text += L"\n\n" + formatted;
    return ToUtf8(text);
}

DiagnosticRecords ReadRecords(SQLSMALLINT handleType, SQLHANDLE handle)
{
    DiagnosticRecords records;
    ReadDiagnosticRecords(records, handleType, handle);
    return records;
}

}  // namespace

ExceptionBase::ExceptionBase(SQLRETURN returnCode, std::wstring_view message, DiagnosticRecords records)
    : std::runtime_error(BuildText(returnCode, message, records)), records_(std::move(records))
{
}

ExceptionBase::ExceptionBase(SQLRETURN returnCode, std::wstring_view message,
                             const std::shared_ptr<Environment>& environment)
    : ExceptionBase(returnCode, message, ReadRecords(SQL_HANDLE_ENV, environment->GetHandle()))
{
}

ExceptionBase::ExceptionBase(SQLRETURN returnCode, std::wstring_view message,
                             const std::shared_ptr<Connection>& connection)
    : ExceptionBase(returnCode, message, ReadRecords(SQL_HANDLE_DBC, connection->GetHandle()))
{
}

ExceptionBase::ExceptionBase(SQLRETURN returnCode, std::wstring_view message,
                             const std::shared_ptr<Statement>& statement)
    : ExceptionBase(returnCode, message, ReadRecords(SQL_HANDLE_STMT, statement->GetHandle()))
{
}

}  // namespace Quorix::Rdbms
