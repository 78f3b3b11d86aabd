/*
 * Manages an ODBC connection handle from connect to release, and the transactions and information
 * queries made on it. A handle connected here is disconnected and freed by the destructor, while
 * an attached one is left alone. Transactions work by switching autocommit off and on again, with
 * a flag that rejects nested begins and unmatched ends. Failed calls become exceptions that carry
 * diagnostic records, which are read before further calls on the handle can replace them.
 */
#include "rdbms/Connection.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "OdbcClientLib/QxOdbc.h"
#include "common/Utf16Conversion.h"
#include "rdbms/DatabaseKinds.h"
#include "rdbms/Environment.h"
#include "rdbms/ExceptionBase.h"
#include "rdbms/Statement.h"

namespace Quorix::Rdbms {

Connection::Connection(std::shared_ptr<IEnvironment> environment, const std::wstring& dataSource,
                       const std::wstring& user, const std::wstring& password, std::int32_t dsnArchitecture)
    : environment_(std::move(environment))
{
    // The raw handle needed below comes from the concrete Environment, so another IEnvironment
    // implementation, or a null pointer, is rejected here.
    const auto ours = std::dynamic_pointer_cast<Environment>(environment_);
    if (!ours)
        throw std::runtime_error("Invalid environment object passed to Connection constructor");

    SQLHDBC handle = nullptr;
    SQLRETURN rc = Odbc::SQLAllocConnect(ours->GetHandle(), &handle);
    if (!SQL_SUCCEEDED(rc))
        throw ExceptionBase(rc, L"Failed to allocate a new SQL Connection handle", ours->GetDiagnosticRecords());

    rc = Odbc::QxOdbcConnect(handle, WideToUtf16(dataSource).c_str(), WideToUtf16(user).c_str(),
                             WideToUtf16(password).c_str(), dsnArchitecture);
    if (SQL_SUCCEEDED(rc)) {
        // Stored only on success. When the constructor throws, the destructor does not run, so the
        // failure path below has to free the handle itself.
        handle_ = handle;
        return;
    }

    DiagnosticRecords connectRecords;
    // Read before the disconnect and the free, after which the connect error could no longer be
    // fetched from this handle.
    ReadDiagnosticRecords(connectRecords, SQL_HANDLE_DBC, handle);
    const std::wstring reason = FormatDiagnosticRecords(connectRecords);
    // A failed connect may leave the handle bound to its back end.
    Odbc::SQLDisconnect(handle);
    Odbc::SQLFreeConnect(handle);
    std::wstring message = L"Failed to connect to the Data Source [" + dataSource + L"] as [" + user + L"]";
    if (!reason.empty())
        message += L"\nConnection Error Message: " + reason + L"\n";
    throw ExceptionBase(rc, message, ours->GetDiagnosticRecords());
}

Connection::Connection(AttachTag, SQLHDBC handle, std::shared_ptr<IEnvironment> environment)
    : environment_(std::move(environment)), handle_(handle), borrowed_(true)
{
}

std::shared_ptr<Connection> Connection::Attach(SQLHDBC handle, std::shared_ptr<Environment> environment)
{
    return std::make_shared<Connection>(AttachTag {}, handle, std::move(environment));
}

Connection::~Connection()
{
    if (borrowed_)
        return;
    // ODBC refuses to free a handle that is still connected, so the disconnect comes first.
    Odbc::SQLDisconnect(handle_);
    Odbc::SQLFreeConnect(handle_);
}

std::shared_ptr<IStatement> Connection::CreateStatement()
{
    // shared_from_this needs a connection already owned by a shared_ptr; on any other it throws
    // std::bad_weak_ptr.
    return std::make_shared<Statement>(shared_from_this());
}

DiagnosticRecords Connection::GetDiagnosticRecords() const
{
    DiagnosticRecords records;
    ReadDiagnosticRecords(records, SQL_HANDLE_DBC, handle_);
    return records;
}

// Calls SQLGetInfoW twice: first without a buffer to learn the length, then with one of that size
// to fetch the text. Both lengths count bytes, not characters.
std::wstring Connection::GetInfoText(SQLUSMALLINT infoType) const
{
    SQLSMALLINT length = 0;
    SQLRETURN rc = Odbc::SQLGetInfoW(handle_, infoType, nullptr, 0, &length);
    if (!SQL_SUCCEEDED(rc))
        throw ExceptionBase(rc, L"Unable to retrieve connection information", GetDiagnosticRecords());

    // Room for the terminator as well.
    const auto capacity = static_cast<SQLSMALLINT>(std::clamp<SQLSMALLINT>(length, 0, 32765) + 2);
    // A five-character name reports 10 bytes and gets 12. The clamp to 32765 keeps the sum within
    // SQLSMALLINT, whose maximum is 32767.
    std::vector<char> buffer(static_cast<std::size_t>(capacity));
    rc = Odbc::SQLGetInfoW(handle_, infoType, buffer.data(), capacity, &length);
    if (!SQL_SUCCEEDED(rc))
        throw ExceptionBase(rc, L"Unable to retrieve connection information", GetDiagnosticRecords());
    // UTF-16 units take two bytes each, so an odd count cannot be whole text.
    if (length % 2 != 0)
        throw ExceptionBase(rc, L"Uneven number of bytes returned for wide character string", GetDiagnosticRecords());

    // The second call may report more than the first did; only what fits in front of the
    // terminator is converted.
    const auto bytes = std::clamp<SQLSMALLINT>(length, 0, capacity - 2);
    return Utf16ToWide(Utf16FromBytes(buffer.data(), static_cast<std::size_t>(bytes)));
}

std::wstring Connection::GetDriverName() const
{
    return GetInfoText(Odbc::SQL_DRIVER_NAME);
}
std::wstring Connection::GetDriverVersion() const
{
    return GetInfoText(Odbc::SQL_DRIVER_VER);
}
std::wstring Connection::GetDatabaseName() const
{
    return GetInfoText(Odbc::SQL_DATABASE_NAME);
}
std::wstring Connection::GetDbmsName() const
{
    return GetInfoText(Odbc::SQL_DBMS_NAME);
}
std::wstring Connection::GetDbmsVersion() const
{
    return GetInfoText(Odbc::SQL_DBMS_VER);
}
std::wstring Connection::GetServerName() const
{
    return GetInfoText(Odbc::SQL_SERVER_NAME);
}

namespace {

SQLRETURN SetAutocommit(SQLHDBC handle, SQLULEN value)
{
    // For this attribute ODBC takes the number itself in the pointer argument, not the address of
    // a variable.
    return Odbc::SQLSetConnectAttr(handle, Odbc::SQL_ATTR_AUTOCOMMIT,
                                   reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(value)), 0);
}

}  // namespace

// ODBC has no call to begin a transaction: with autocommit off, the next statement opens one. The
// flag is set only after the switch succeeded, so a failed begin can be tried again.
void Connection::BeginTransaction()
{
    if (inTransaction_)
        throw std::logic_error("A transaction is already open on the connection");
    const SQLRETURN rc = SetAutocommit(handle_, Odbc::SQL_AUTOCOMMIT_OFF);
    if (!SQL_SUCCEEDED(rc))
        throw ExceptionBase(rc, L"Failed to begin a transaction", GetDiagnosticRecords());
    inTransaction_ = true;
}

void Connection::EndTransaction(bool commit)
{
    if (!inTransaction_)
        throw std::logic_error("No transaction is open on the connection");
    // Cleared before the calls that can fail, so the connection counts as outside a transaction
    // even when this method throws.
    inTransaction_ = false;
    SQLRETURN rc = Odbc::SQLEndTran(SQL_HANDLE_DBC, handle_, commit ? Odbc::SQL_COMMIT : Odbc::SQL_ROLLBACK);
    // Copied at once, because the rollback and the autocommit switch below replace the records on
    // the handle.
    DiagnosticRecords endRecords;
    if (!SQL_SUCCEEDED(rc)) {
        endRecords = GetDiagnosticRecords();
        // Switching autocommit on commits what is open: a failed commit is
        // rolled back first.
        if (commit)
            Odbc::SQLEndTran(SQL_HANDLE_DBC, handle_, Odbc::SQL_ROLLBACK);
    }
    // Done after a failed end as well, so that later statements do not silently join a
    // transaction.
    const SQLRETURN autocommitRc = SetAutocommit(handle_, Odbc::SQL_AUTOCOMMIT_ON);
    // The failed commit or rollback is reported first; an autocommit failure is thrown only when
    // the end itself succeeded.
    if (!SQL_SUCCEEDED(rc)) {
        throw ExceptionBase(rc, commit ? L"Failed to commit a transaction" : L"Failed to roll back a transaction",
                            std::move(endRecords));
    }
    if (!SQL_SUCCEEDED(autocommitRc))
        throw ExceptionBase(autocommitRc, L"Failed to switch autocommit on again", GetDiagnosticRecords());
}

// Asks the driver for four texts and joins each name with its version by a space, the form handed
// to DetectDatabaseKinds. A failure of any query throws, so no kinds are derived from partial
// information.
std::vector<std::int32_t> Connection::GetDatabaseKinds() const
{
    const std::wstring dbmsVersion = GetDbmsVersion();
    const std::wstring dbmsName = GetDbmsName();
    const std::wstring driverVersion = GetDriverVersion();
    const std::wstring driverName = GetDriverName();
    return DetectDatabaseKinds(dbmsName + L" " + dbmsVersion, driverName + L" " + driverVersion);
}

}  // namespace Quorix::Rdbms
