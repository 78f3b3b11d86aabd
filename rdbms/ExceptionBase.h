#pragma once
// The one error of a failing ODBC call: the call's return code, a fixed
// message of the failing operation, and the diagnostic records of the handle
// concerned.

#include <memory>
#include <stdexcept>
#include <string_view>

#include "rdbms/DiagnosticRecord.h"

namespace Quorix::Rdbms {

class Environment;
class Connection;
class Statement;

class ExceptionBase : public std::runtime_error {
public:
    ExceptionBase(SQLRETURN returnCode, std::wstring_view message, DiagnosticRecords records);
    // The records are read from the object's handle.
    ExceptionBase(SQLRETURN returnCode, std::wstring_view message, const std::shared_ptr<Environment>& environment);
    ExceptionBase(SQLRETURN returnCode, std::wstring_view message, const std::shared_ptr<Connection>& connection);
    ExceptionBase(SQLRETURN returnCode, std::wstring_view message, const std::shared_ptr<Statement>& statement);

    const DiagnosticRecords& GetRecords() const noexcept { return records_; }

private:
    DiagnosticRecords records_;
};

}  // namespace Quorix::Rdbms
