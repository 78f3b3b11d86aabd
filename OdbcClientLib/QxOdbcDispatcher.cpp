/*
 * Maps the public handles to back-end handles and routes each call to the back end that serves it.
 * A lookup takes mutex_, copies the handle's binding and drops the lock; the back end is then
 * called without the lock, so a slow query does not hold up other threads. Guarded wraps the ODBC
 * operations and turns exceptions into return codes, a diagnostic record or the end of the
 * process. Environments and connections start unbound; QxOdbcConnect binds them, and SQLDisconnect
 * or SQLFreeConnect releases the binding together with the connection's statements. Records the
 * dispatcher makes itself sit in ownDiagnostics_ until read by SQLError or cleared by the handle's
 * next call.
 */
#include "OdbcClientLib/QxOdbcDispatcher.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "OdbcClientLib/ScopeGuard.h"
#include "common/Utf16Conversion.h"

namespace Quorix {

using namespace Odbc;

namespace {

// Public handles are counter values dressed as pointers. They are only converted and compared,
// never dereferenced, so a stale or made-up handle simply fails its lookup.
std::uint64_t Number(SQLHANDLE handle)
{
    return reinterpret_cast<std::uintptr_t>(handle);
}

SQLHANDLE HandleOf(std::uint64_t number)
{
    return reinterpret_cast<SQLHANDLE>(static_cast<std::uintptr_t>(number));
}

// A free that the back end reports done, or that found nothing left to free.
bool FreedOrGone(SQLRETURN rc)
{
    return SQL_SUCCEEDED(rc) || rc == SQL_INVALID_HANDLE;
}

// A kind outside the three known ones is shown as its number.
std::string KindWord(SQLSMALLINT kind)
{
    switch (kind) {
    case SQL_HANDLE_ENV: return "environment";
    case SQL_HANDLE_DBC: return "connection";
    case SQL_HANDLE_STMT: return "statement";
    default: return std::to_string(kind);
    }
}

}  // namespace

// The text reads like "Invalid statement handle: 7". Guarded answers this type with
// SQL_INVALID_HANDLE, while other logic errors end the process.
QxOdbcDispatcher::InvalidHandleException::InvalidHandleException(SQLSMALLINT kind, std::uint64_t handle)
    : std::logic_error("Invalid " + KindWord(kind) + " handle: " + std::to_string(handle))
{
}

// A mistake of the caller in one call: answered with SQL_ERROR and a
// diagnostic record on the handle instead of ending the process.
class QxOdbcDispatcher::CallerMistake : public std::runtime_error {
public:
    CallerMistake(std::uint64_t handle, std::string sqlState, const std::string& message)
        : std::runtime_error(message), handle(handle), sqlState(std::move(sqlState))
    {
    }
    // The public handle number, used as the key in ownDiagnostics_. It should be a registered
    // handle, otherwise nobody can read the record back.
    std::uint64_t handle;
    std::string sqlState;
};

QxOdbcDispatcher::QxOdbcDispatcher(BackEndList backEnds) : backEnds_(std::move(backEnds))
{
}

// The swap leaves the previous handler in the parameter, which is destroyed only after the lock is
// released, so its destructor does not run under mutex_.
void QxOdbcDispatcher::SetFatalErrorHandler(FatalErrorHandler handler)
{
    std::lock_guard lock(mutex_);
    fatalErrorHandler_.swap(handler);
}

// Reads backEnds_ without the lock; the list is set in the constructor and not changed by any
// operation here. When two back ends report the same architecture, the first one wins.
IQxOdbcBackEnd* QxOdbcDispatcher::FindBackEnd(std::int32_t architecture) const
{
    for (const auto& backEnd : backEnds_) {
        if (backEnd->GetArchitecture() == architecture)
            return backEnd.get();
    }
    return nullptr;
}

// For calls that have no handle to carry a diagnostic record; QxOdbcConnect uses FindBackEnd
// instead and reports an unknown architecture on the connection.
IQxOdbcBackEnd& QxOdbcDispatcher::GetBackEnd(std::int32_t architecture) const
{
    IQxOdbcBackEnd* backEnd = FindBackEnd(architecture);
    if (backEnd == nullptr) {
        throw std::runtime_error("No such back end available with that architecture");
    }
    return *backEnd;
}

// Builds the message, locks the dispatcher for good, tells the handler, writes to stderr and
// aborts; it does not return. It must be entered without mutex_ held. The callers here meet that,
// since unwinding to their catch blocks has already destroyed the lock guards of the failed
// operation.
void QxOdbcDispatcher::ReportFatalOdbcError(std::exception_ptr failure)
{
    std::wstring message = L"An internal error has occurred and this application will exit.\n\n";
    if (failure) {
        // Rethrowing is the way to get from an exception_ptr back to a typed exception and its
        // text.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            message += Utf16ToWide(Utf8ToUtf16(e.what()));
        } catch (...) {
            message += L"Unknown exception";
        }
    }
    // Never released: every other thread that enters the dispatcher now waits
    // until the process has ended.
    mutex_.lock();
    // The handler runs with mutex_ held. An exception from it is dropped so that the message still
    // reaches stderr and the abort still happens.
    if (fatalErrorHandler_) {
        try {
            fatalErrorHandler_(message);
        } catch (...) {
            // The process ends either way.
        }
    }
    std::fprintf(stderr, "%s\n", Utf16ToUtf8(WideToUtf16(message)).c_str());
    std::fflush(stderr);
    std::abort();
}

// Runs an operation and maps its exceptions: an unknown handle gives SQL_INVALID_HANDLE, a
// caller's mistake gives SQL_ERROR with a record on the handle, and anything else is fatal. No
// exception leaves it, so ODBC callers only see return codes.
template <typename Operation> SQLRETURN QxOdbcDispatcher::Guarded(Operation&& operation)
{
    try {
        return operation();
    } catch (const InvalidHandleException&) {
        return SQL_INVALID_HANDLE;
    } catch (const CallerMistake& mistake) {
        // Storing the record can itself throw, for example when memory runs out. The catch (...)
        // further down belongs to the outer try and does not cover this handler, so the block
        // needs its own.
        try {
            std::lock_guard lock(mutex_);
            // Assignment replaces an older record, so a handle holds at most one record of the
            // dispatcher's own.
            ownDiagnostics_[mistake.handle] = {mistake.sqlState, mistake.what(), 0};
        } catch (...) {
            ReportFatalOdbcError(std::current_exception());
        }
        return SQL_ERROR;
    } catch (...) {
        ReportFatalOdbcError(std::current_exception());
    }
}

// For statement calls with rules of their own: the callable receives the back end and the back
// end's statement handle, and may throw CallerMistake.
template <typename Call> SQLRETURN QxOdbcDispatcher::OnStatement(SQLHSTMT statement, Call&& call)
{
    return Guarded([&] {
        const Binding binding = LookupStatement(statement);
        return call(*binding.backEnd, binding.handle);
    });
}

// The operation is a member pointer given as a template argument, so one body serves all plain
// statement calls. The virtual call goes to whichever back end the statement was allocated on.
template <auto operation, typename... Arguments>
SQLRETURN QxOdbcDispatcher::ForwardOnStatement(SQLHSTMT statement, Arguments... arguments)
{
    return Guarded([&] {
        const Binding binding = LookupStatement(statement);
        return (binding.backEnd->*operation)(binding.handle, arguments...);
    });
}

// Lookups ---------------------------------------------------------------

QxOdbcDispatcher::Binding QxOdbcDispatcher::LookupEnvironment(SQLHENV environment)
{
    // Besides finding the entry, this drops the record left by an earlier call on the handle, as
    // ODBC does at the start of each new call. The diagnostic functions must therefore use
    // LookupForDiagnostics, or they would erase what they are asked for. The binding is returned
    // by value because the map may change once the lock is gone.
    const std::uint64_t number = Number(environment);
    std::lock_guard lock(mutex_);
    const auto entry = environments_.find(number);
    if (entry == environments_.end())
        throw InvalidHandleException(SQL_HANDLE_ENV, number);
    if (!ownDiagnostics_.empty())
        ownDiagnostics_.erase(number);
    return entry->second;
}

QxOdbcDispatcher::Binding QxOdbcDispatcher::LookupConnection(SQLHDBC connection)
{
    const std::uint64_t number = Number(connection);
    std::lock_guard lock(mutex_);
    const auto entry = connections_.find(number);
    if (entry == connections_.end())
        throw InvalidHandleException(SQL_HANDLE_DBC, number);
    // The emptiness test spares the usual case, in which no record exists, a search.
    if (!ownDiagnostics_.empty())
        ownDiagnostics_.erase(number);
    return entry->second.binding;
}

// Works like the other lookups but searches a list, so its cost grows with the number of open
// statements.
QxOdbcDispatcher::Binding QxOdbcDispatcher::LookupStatement(SQLHSTMT statement)
{
    const std::uint64_t number = Number(statement);
    std::lock_guard lock(mutex_);
    const auto entry =
        std::find_if(statements_.begin(), statements_.end(), [number](const auto& s) { return s.statement == number; });
    if (entry == statements_.end())
        throw InvalidHandleException(SQL_HANDLE_STMT, number);
    // Entries are added only with a live back end, so an unbound one means the table is damaged.
    // This plain logic_error is not an InvalidHandleException, so Guarded treats it as fatal.
    if (!entry->binding.IsBound())
        throw std::logic_error("invalid statement handle");
    if (!ownDiagnostics_.empty())
        ownDiagnostics_.erase(number);
    return entry->binding;
}

// Fetches the binding and the dispatcher's own record under one lock, so both belong to the same
// moment. The record is kept unless consume is set. A kind other than environment, connection or
// statement counts as an invalid handle.
std::pair<QxOdbcDispatcher::Binding, std::optional<QxOdbcDiagnostic>>
QxOdbcDispatcher::LookupForDiagnostics(SQLSMALLINT kind, SQLHANDLE handle, bool consume)
{
    const std::uint64_t number = Number(handle);
    std::lock_guard lock(mutex_);
    Binding binding;
    if (kind == SQL_HANDLE_ENV) {
        const auto entry = environments_.find(number);
        if (entry == environments_.end())
            throw InvalidHandleException(kind, number);
        binding = entry->second;
    } else if (kind == SQL_HANDLE_DBC) {
        const auto entry = connections_.find(number);
        if (entry == connections_.end())
            throw InvalidHandleException(kind, number);
        binding = entry->second.binding;
    } else if (kind == SQL_HANDLE_STMT) {
        const auto entry = std::find_if(statements_.begin(), statements_.end(),
                                        [number](const auto& s) { return s.statement == number; });
        if (entry == statements_.end())
            throw InvalidHandleException(kind, number);
        binding = entry->binding;
    } else {
        throw InvalidHandleException(kind, number);
    }

    std::optional<QxOdbcDiagnostic> own;
    if (const auto record = ownDiagnostics_.find(number); record != ownDiagnostics_.end()) {
        own = record->second;
        if (consume)
            ownDiagnostics_.erase(record);
    }
    return {binding, std::move(own)};
}

// Allocation ------------------------------------------------------------

SQLRETURN QxOdbcDispatcher::SQLAllocEnv(SQLHENV* environment)
{
    // Checked outside Guarded because there is no handle yet on which a diagnostic record could be
    // left.
    if (environment == nullptr)
        return SQL_ERROR;
    return Guarded([&] {
        std::lock_guard lock(mutex_);
        // One counter numbers environments, connections and statements alike. A number therefore
        // names a single handle, which lets ownDiagnostics_ use it as key without the kind.
        const std::uint64_t number = nextHandle_++;
        // The environment starts unbound: which back end is needed is known only when
        // QxOdbcConnect is given a DSN architecture.
        environments_.emplace(number, Binding {});
        *environment = HandleOf(number);
        return SQL_SUCCESS;
    });
}

SQLRETURN QxOdbcDispatcher::SQLAllocConnect(SQLHENV environment, SQLHDBC* connection)
{
    return Guarded([&] {
        const std::uint64_t environmentNumber = Number(environment);
        std::lock_guard lock(mutex_);
        if (!environments_.contains(environmentNumber)) {
            throw InvalidHandleException(SQL_HANDLE_ENV, environmentNumber);
        }
        if (!ownDiagnostics_.empty())
            ownDiagnostics_.erase(environmentNumber);
        if (connection == nullptr) {
            // Thrown while the lock is held. Unwinding releases it before Guarded's handler locks
            // mutex_ again to store the record.
            throw CallerMistake(environmentNumber, "HY009", "Invalid use of null pointer");
        }
        const std::uint64_t number = nextHandle_++;
        ConnectionEntry entry;
        // Remembered by number and not by pointer, so the connection can outlive its environment;
        // later searches for the number accept that it is gone.
        entry.environment = environmentNumber;
        connections_.emplace(number, std::move(entry));
        *connection = HandleOf(number);
        return SQL_SUCCESS;
    });
}

SQLRETURN QxOdbcDispatcher::SQLAllocStmt(SQLHDBC connection, SQLHSTMT* statement)
{
    return Guarded([&] {
        const std::uint64_t connectionNumber = Number(connection);
        // The lookup comes first so that the two mistakes below are recorded on a connection known
        // to exist.
        const Binding binding = LookupConnection(connection);
        if (statement == nullptr) {
            throw CallerMistake(connectionNumber, "HY009", "Invalid use of null pointer");
        }
        // A statement lives in the back end, which is known only after QxOdbcConnect has bound the
        // connection.
        if (!binding.IsBound()) {
            throw CallerMistake(connectionNumber, "08003",
                                "Attempting to allocate a statement on an unconnected handle");
        }
        QxOdbcHandle backEndStatement = nullptr;
        const SQLRETURN rc = binding.backEnd->SQLAllocStmt(binding.handle, &backEndStatement);
        // The failure's details stay with the back end and are read through the connection handle,
        // whose binding is in place.
        if (!SQL_SUCCEEDED(rc))
            return rc;

        // Covers the steps until the statement is registered: if adding the entry throws, the
        // back-end statement is closed and not left without an owner.
        auto closer = MakeScopeExitStmtHandleCloser(*binding.backEnd, backEndStatement);
        {
            std::lock_guard lock(mutex_);
            const std::uint64_t number = nextHandle_++;
            statements_.push_back({connectionNumber, number, {binding.backEnd, backEndStatement}});
            *statement = HandleOf(number);
        }
        // From here the entry in statements_ stands for the back-end handle, which SQLFreeStmt
        // with SQL_DROP or the release of the connection gives up.
        closer.Dismiss();
        return rc;
    });
}

// Statements --------------------------------------------------------------

// The statement calls without rules of their own.
#define QX_ODBC_FORWARD_ON_STATEMENT(name, call, backEnd, manager, bridge, result, parameters, arguments)              \
    QX_ODBC_IF_STATEMENT_CALL(call)                                                                                    \
    (result QxOdbcDispatcher::name parameters {                                                                        \
        return ForwardOnStatement<&IQxOdbcBackEnd::name>(QX_ODBC_ARGUMENTS arguments);                                 \
    })
// Each expansion names the IQxOdbcBackEnd member in the template argument, so an operation missing
// there fails at compile time.
QX_ODBC_FUNCTIONS(QX_ODBC_FORWARD_ON_STATEMENT)
#undef QX_ODBC_FORWARD_ON_STATEMENT

SQLRETURN QxOdbcDispatcher::SQLColAttributesA(SQLHSTMT statement, SQLUSMALLINT column, SQLUSMALLINT field,
                                              SQLPOINTER text, SQLSMALLINT textSize, SQLSMALLINT* textLength,
                                              SQLLEN* number)
{
    // Only the display size is let through. It comes back as a number in the last parameter, so
    // the wide back-end function can serve this narrow call without converting text.
    return OnStatement(statement, [&](IQxOdbcBackEnd& backEnd, QxOdbcHandle handle) {
        if (field != SQL_COLUMN_DISPLAY_SIZE) {
            throw CallerMistake(Number(statement), "HY091", "SQLColAttributesA only works for SQL_COLUMN_DISPLAY_SIZE");
        }
        return backEnd.SQLColAttributesW(handle, column, field, text, textSize, textLength, number);
    });
}

SQLRETURN QxOdbcDispatcher::SQLFreeStmt(SQLHSTMT statement, SQLUSMALLINT option)
{
    return OnStatement(statement, [&](IQxOdbcBackEnd& backEnd, QxOdbcHandle handle) {
        const SQLRETURN rc = backEnd.SQLFreeStmt(handle, option);
        // Only SQL_DROP ends the handle; the other options leave it registered for further use.
        // When the back end answers SQL_INVALID_HANDLE the statement is already gone there, so the
        // entry is removed too, though the caller still gets that code.
        if (option == SQL_DROP && FreedOrGone(rc)) {
            const std::uint64_t number = Number(statement);
            std::lock_guard lock(mutex_);
            // Searched again because the lock was not held during the back-end call; another
            // thread may have changed the list or removed this entry meanwhile.
            const auto entry = std::find_if(statements_.begin(), statements_.end(),
                                            [number](const auto& s) { return s.statement == number; });
            if (entry != statements_.end())
                statements_.erase(entry);
        }
        return rc;
    });
}

// Connections -------------------------------------------------------------

SQLRETURN QxOdbcDispatcher::GetInfo(SQLHDBC connection, bool wide, SQLUSMALLINT infoType, SQLPOINTER buffer,
                                    SQLSMALLINT bufferSize, SQLSMALLINT* length)
{
    // Shared body of the two SQLGetInfo variants. The width must be passed on, because text
    // answers are written to the caller's buffer in the characters of the function called.
    return Guarded([&] {
        const Binding binding = LookupConnection(connection);
        if (!binding.IsBound()) {
            throw CallerMistake(Number(connection), "08003", "Cannot call GetInfo on a disconnected connection handle");
        }
        return wide ? binding.backEnd->SQLGetInfoW(binding.handle, infoType, buffer, bufferSize, length)
                    : binding.backEnd->SQLGetInfoA(binding.handle, infoType, buffer, bufferSize, length);
    });
}

SQLRETURN QxOdbcDispatcher::SQLGetInfoA(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer,
                                        SQLSMALLINT bufferSize, SQLSMALLINT* length)
{
    return GetInfo(connection, false, infoType, buffer, bufferSize, length);
}

SQLRETURN QxOdbcDispatcher::SQLGetInfoW(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer,
                                        SQLSMALLINT bufferSize, SQLSMALLINT* length)
{
    return GetInfo(connection, true, infoType, buffer, bufferSize, length);
}

SQLRETURN QxOdbcDispatcher::SQLSetConnectOptionA(SQLHDBC connection, SQLUSMALLINT option, SQLULEN value)
{
    return Guarded([&] {
        const std::uint64_t number = Number(connection);
        const Binding binding = LookupConnection(connection);
        // The login timeout is a number, which is why the wide back-end function below can take it
        // unchanged.
        if (option != SQL_LOGIN_TIMEOUT) {
            throw CallerMistake(number, "HY092", "SQLSetConnectOptionA only works with SQL_LOGIN_TIMEOUT");
        }
        SQLRETURN rc = SQL_SUCCESS;
        // A bound connection gets the option at once, and a value the back end refuses is not
        // kept. On an unbound connection it is only stored: a timeout set before connecting is
        // applied by QxOdbcConnect just before SQLConnectW.
        if (binding.IsBound()) {
            rc = binding.backEnd->SQLSetConnectOptionW(binding.handle, option, value);
            if (!SQL_SUCCEEDED(rc))
                return rc;
        }
        // Kept in both states: a bound connection that connects again without a
        // disconnect gets fresh back-end handles, which need the option too.
        std::lock_guard lock(mutex_);
        // The connection may have been freed while the back end was called without the lock, so
        // the entry is looked up afresh.
        const auto entry = connections_.find(number);
        if (entry == connections_.end())
            throw InvalidHandleException(SQL_HANDLE_DBC, number);
        // Values are appended, not replaced. Setting 15 and then 30 stores both, and the replay in
        // that order leaves 30 in force.
        entry->second.options.emplace_back(option, value);
        return rc;
    });
}

SQLRETURN QxOdbcDispatcher::SQLSetConnectAttr(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                              SQLINTEGER length)
{
    return Guarded([&] {
        const Binding binding = LookupConnection(connection);
        // Autocommit is an integer attribute, so no text depends on the width of the function
        // called. Other attributes are refused even before the connection state is looked at.
        if (attribute != SQL_ATTR_AUTOCOMMIT) {
            throw CallerMistake(Number(connection), "HY092", "SQLSetConnectAttr only works with SQL_ATTR_AUTOCOMMIT");
        }
        if (!binding.IsBound()) {
            throw CallerMistake(Number(connection), "08003",
                                "Cannot set autocommit on a disconnected connection handle");
        }
        return binding.backEnd->SQLSetConnectAttrW(binding.handle, attribute, value, length);
    });
}

SQLRETURN QxOdbcDispatcher::SQLEndTran(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT completion)
{
    return Guarded([&] {
        // The handle is looked up as a connection whatever kind says. An environment handle
        // therefore gives SQL_INVALID_HANDLE, and HY092 appears only when a real connection comes
        // with a different kind.
        const Binding binding = LookupConnection(handle);
        if (kind != SQL_HANDLE_DBC) {
            throw CallerMistake(Number(handle), "HY092", "SQLEndTran only works on a connection handle");
        }
        if (!binding.IsBound()) {
            throw CallerMistake(Number(handle), "08003",
                                "Cannot end a transaction on a disconnected connection handle");
        }
        return binding.backEnd->SQLEndTran(SQL_HANDLE_DBC, binding.handle, completion);
    });
}

// Takes a connection's back-end handles out of the tables and hands them to the caller, who must
// free them after dropping the lock. mutex_ must be held on entry. On an unbound connection the
// result is unbound too, which FreeReleased accepts.
QxOdbcDispatcher::ReleasedConnection QxOdbcDispatcher::UnbindConnectionLocked(std::uint64_t connection,
                                                                              bool forgetOptions)
{
    const auto entry = connections_.find(connection);
    if (entry == connections_.end())
        throw InvalidHandleException(SQL_HANDLE_DBC, connection);

    // The back end's disconnect (or free) released the statements with it.
    for (const auto& statement : statements_) {
        if (statement.connection == connection)
            ownDiagnostics_.erase(statement.statement);
    }
    // The records were erased first, because afterwards the numbers of these statements could no
    // longer be found.
    std::erase_if(statements_, [connection](const auto& s) { return s.connection == connection; });

    ConnectionEntry& entryData = entry->second;
    // Copied out before the fields are reset; these are the last references the dispatcher has to
    // the handles.
    ReleasedConnection released {entryData.binding, entryData.backEndEnvironment};
    entryData.binding = {};
    entryData.backEndEnvironment = nullptr;
    if (forgetOptions)
        entryData.options.clear();

    // The environment is unbound only if it still points to this connection's back-end
    // environment. If A and then B connected on the same one, it points to B's, and releasing A
    // must leave it alone.
    const auto environment = environments_.find(entryData.environment);
    if (environment != environments_.end() && released.environment != nullptr &&
        environment->second.handle == released.environment) {
        environment->second = {};
    }
    return released;
}

// Frees the connection before its environment, the order ODBC requires. Results are ignored, as
// the handles are already out of the tables and no public handle could report a failure.
void QxOdbcDispatcher::FreeReleased(const ReleasedConnection& released)
{
    if (!released.connection.IsBound())
        return;
    released.connection.backEnd->SQLFreeConnect(released.connection.handle);
    if (released.environment != nullptr) {
        released.connection.backEnd->SQLFreeEnv(released.environment);
    }
}

// Connects in stages: release an old binding, allocate a back-end environment and connection,
// enter them in the tables, replay the stored options, then connect. Each connection gets a
// back-end environment of its own, so it can be freed without regard to others made on the same
// public environment.
SQLRETURN QxOdbcDispatcher::QxOdbcConnect(SQLHDBC connection, const SQLWCHAR* dataSourceName, const SQLWCHAR* user,
                                          const SQLWCHAR* password, std::int32_t dsnArchitecture)
{
    return Guarded([&] {
        const std::uint64_t number = Number(connection);
        const Binding current = LookupConnection(connection);
        // Resolved before the old binding is touched, so an unknown architecture leaves an
        // existing connection as it was.
        IQxOdbcBackEnd* backEnd = FindBackEnd(dsnArchitecture);
        if (backEnd == nullptr) {
            throw CallerMistake(number, "HY000",
                                "No such back end available with that architecture: " +
                                    std::to_string(dsnArchitecture));
        }

        // Connecting again without a disconnect (say after a failed connect):
        // the old back-end handles go first, so that none is left behind.
        if (current.IsBound()) {
            ReleasedConnection released;
            {
                std::lock_guard lock(mutex_);
                // Passing false keeps the stored options, which the fresh back-end connection
                // needs below.
                released = UnbindConnectionLocked(number, false);
            }
            // Another thread may have released the binding between the lookup and this lock; then
            // there is nothing to disconnect.
            if (released.connection.IsBound()) {
                released.connection.backEnd->SQLDisconnect(released.connection.handle);
            }
            FreeReleased(released);
        }

        QxOdbcHandle backEndEnvironment = nullptr;
        SQLRETURN rc = backEnd->SQLAllocEnv(&backEndEnvironment);
        // No back-end handle exists yet that could explain the failure, so the dispatcher records
        // one itself with the return code in the text.
        if (!SQL_SUCCEEDED(rc)) {
            throw CallerMistake(number, "HY000",
                                "Unable to allocate back end environment handle: " + std::to_string(rc));
        }
        auto environmentCloser = MakeScopeExitEnvHandleCloser(*backEnd, backEndEnvironment);

        QxOdbcHandle backEndConnection = nullptr;
        rc = backEnd->SQLAllocConnect(backEndEnvironment, &backEndConnection);
        if (!SQL_SUCCEEDED(rc))
            return rc;
        // Declared after the environment's closer and so destroyed before it: on an early exit the
        // connection goes first, then its environment.
        auto connectionCloser = MakeScopeExitDbcHandleCloser(*backEnd, backEndConnection);

        std::vector<std::pair<SQLUSMALLINT, SQLULEN>> options;
        {
            std::lock_guard lock(mutex_);
            const auto entry = connections_.find(number);
            if (entry == connections_.end())
                throw InvalidHandleException(SQL_HANDLE_DBC, number);
            // Bound before the connect is tried. If an option or SQLConnectW then fails, the
            // diagnostic calls still find the back-end handle holding the reason; the handles stay
            // until a disconnect, a free or another connect.
            entry->second.binding = {backEnd, backEndConnection};
            entry->second.backEndEnvironment = backEndEnvironment;
            // The tables now own both handles, so the closers must not free them. Dismissing under
            // the same lock leaves no step in between that could fail.
            connectionCloser.Dismiss();
            environmentCloser.Dismiss();
            const auto environment = environments_.find(entry->second.environment);
            // A public environment freed earlier is simply skipped. Otherwise it follows the
            // latest connect, and diagnostics asked of it go to that back-end environment.
            if (environment != environments_.end()) {
                environment->second = {backEnd, backEndEnvironment};
            }
            // Copied so that the replay can run without the lock while another thread adds
            // options.
            options = entry->second.options;
        }

        for (const auto& [option, value] : options) {
            rc = backEnd->SQLSetConnectOptionW(backEndConnection, option, value);
            // The binding stays in place, so the back end's record for the refused option can be
            // read from the connection.
            if (!SQL_SUCCEEDED(rc))
                return rc;
        }
        return backEnd->SQLConnectW(backEndConnection, dataSourceName, user, password);
    });
}

SQLRETURN QxOdbcDispatcher::SQLDisconnect(SQLHDBC connection)
{
    return Guarded([&] {
        const Binding binding = LookupConnection(connection);
        // Disconnecting an unbound connection succeeds and does nothing; options stored for a
        // later connect are kept.
        if (!binding.IsBound())
            return SQL_SUCCESS;
        const SQLRETURN rc = binding.backEnd->SQLDisconnect(binding.handle);
        // On failure nothing is released: the connection and its statements stay usable, and the
        // caller can read the diagnostics or try again.
        if (!SQL_SUCCEEDED(rc))
            return rc;

        ReleasedConnection released;
        {
            std::lock_guard lock(mutex_);
            // Passing true forgets the stored options, so a login timeout has to be set again
            // before the next connect.
            released = UnbindConnectionLocked(Number(connection), true);
        }
        FreeReleased(released);
        return rc;
    });
}

SQLRETURN QxOdbcDispatcher::SQLFreeConnect(SQLHDBC connection)
{
    return Guarded([&] {
        const std::uint64_t number = Number(connection);
        const Binding binding = LookupConnection(connection);
        SQLRETURN rc = SQL_SUCCESS;
        // A connection that never was bound, or is already disconnected, exists only in the tables
        // and skips the back end.
        if (binding.IsBound()) {
            rc = binding.backEnd->SQLFreeConnect(binding.handle);
            // A back end that refuses the free keeps the public handle valid. SQL_INVALID_HANDLE
            // counts as gone there, so the entry is removed as well, but the code is still
            // returned.
            if (!FreedOrGone(rc))
                return rc;
        }
        ReleasedConnection released;
        {
            std::lock_guard lock(mutex_);
            // Must come before the erase, since it needs the entry to find the statements and the
            // back-end environment.
            released = UnbindConnectionLocked(number, true);
            connections_.erase(number);
            ownDiagnostics_.erase(number);
        }
        // The back end has freed the connection itself; its environment remains.
        if (released.connection.IsBound() && released.environment != nullptr) {
            released.connection.backEnd->SQLFreeEnv(released.environment);
        }
        return rc;
    });
}

SQLRETURN QxOdbcDispatcher::SQLFreeEnv(SQLHENV environment)
{
    return Guarded([&] {
        // Called for its check alone: it throws for an unknown environment, which Guarded turns
        // into SQL_INVALID_HANDLE.
        LookupEnvironment(environment);
        // Back-end environments belong to the connections made on this one and
        // are freed with them; connections outliving it stay usable.
        const std::uint64_t number = Number(environment);
        std::lock_guard lock(mutex_);
        environments_.erase(number);
        ownDiagnostics_.erase(number);
        return SQL_SUCCESS;
    });
}

SQLRETURN QxOdbcDispatcher::SQLFreeHandle(SQLSMALLINT kind, SQLHANDLE handle)
{
    // Each kind leads to its older counterpart, so the rules for releasing are kept in one place.
    // For a statement that means SQL_DROP.
    switch (kind) {
    case SQL_HANDLE_ENV: return SQLFreeEnv(handle);
    case SQL_HANDLE_DBC: return SQLFreeConnect(handle);
    case SQL_HANDLE_STMT: return SQLFreeStmt(handle, SQL_DROP);
    default: return SQL_INVALID_HANDLE;
    }
}

// Diagnostics -------------------------------------------------------------

template <typename Char>
SQLRETURN QxOdbcDispatcher::GetDiagRec(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, Char* state,
                                       SQLINTEGER* nativeError, Char* message, SQLSMALLINT messageSize,
                                       SQLSMALLINT* messageLength)
{
    // The character type picks the back-end function at compile time, because the state and
    // message pointers fit only the variant of their own width.
    constexpr bool wide = std::is_same_v<Char, SQLWCHAR>;
    return Guarded([&] {
        // Record -1 stands for SQLError, which consumes the record it reads.
        const auto [binding, own] = LookupForDiagnostics(kind, handle, record == -1);
        // The dispatcher's own record hides those of the back end: it belongs to the latest call
        // on the handle, which was refused.
        if (own) {
            if (record == -1 || record == 1) {
                return WriteDiagnosticRecord(*own, state, nativeError, message, messageSize, messageLength);
            }
            // There is just one own record, so record 2 gives SQL_NO_DATA, while 0 is no valid
            // record number and gives SQL_ERROR.
            return record > 1 ? SQL_NO_DATA : SQL_ERROR;
        }
        // An unbound handle has no back end that could hold records, so without an own record
        // there is nothing to report.
        if (!binding.IsBound())
            return SQL_NO_DATA;

        if (record == -1) {
            // SQLError takes all three handles and reads from the one that is set, so only the
            // handle of the requested kind is passed on.
            const QxOdbcHandle environment = kind == SQL_HANDLE_ENV ? binding.handle : nullptr;
            const QxOdbcHandle connection = kind == SQL_HANDLE_DBC ? binding.handle : nullptr;
            const QxOdbcHandle statement = kind == SQL_HANDLE_STMT ? binding.handle : nullptr;
            if constexpr (wide) {
                return binding.backEnd->SQLErrorW(environment, connection, statement, state, nativeError, message,
                                                  messageSize, messageLength);
            } else {
                return binding.backEnd->SQLErrorA(environment, connection, statement, state, nativeError, message,
                                                  messageSize, messageLength);
            }
        }
        if constexpr (wide) {
            return binding.backEnd->SQLGetDiagRecW(kind, binding.handle, record, state, nativeError, message,
                                                   messageSize, messageLength);
        } else {
            return binding.backEnd->SQLGetDiagRecA(kind, binding.handle, record, state, nativeError, message,
                                                   messageSize, messageLength);
        }
    });
}

// Picks the most specific handle given: the statement before the connection, the connection before
// the environment. It then asks GetDiagRec for record -1. An own record is erased as it is read,
// so a caller that loops gets it once and then reaches the back end's records.
template <typename Char>
SQLRETURN QxOdbcDispatcher::Error(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, Char* state,
                                  SQLINTEGER* nativeError, Char* message, SQLSMALLINT messageSize,
                                  SQLSMALLINT* messageLength)
{
    // Both texts are emptied first, so a caller that ignores the return code reads empty strings
    // and not old contents.
    if (state != nullptr)
        state[0] = 0;
    if (message != nullptr && messageSize > 0)
        message[0] = 0;
    if (statement != nullptr) {
        return GetDiagRec(SQL_HANDLE_STMT, statement, -1, state, nativeError, message, messageSize, messageLength);
    }
    if (connection != nullptr) {
        return GetDiagRec(SQL_HANDLE_DBC, connection, -1, state, nativeError, message, messageSize, messageLength);
    }
    if (environment != nullptr) {
        return GetDiagRec(SQL_HANDLE_ENV, environment, -1, state, nativeError, message, messageSize, messageLength);
    }
    return SQL_INVALID_HANDLE;
}

SQLRETURN QxOdbcDispatcher::SQLErrorW(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLWCHAR* state,
                                      SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT messageSize,
                                      SQLSMALLINT* messageLength)
{
    return Error(environment, connection, statement, state, nativeError, message, messageSize, messageLength);
}

SQLRETURN QxOdbcDispatcher::SQLErrorA(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLCHAR* state,
                                      SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageSize,
                                      SQLSMALLINT* messageLength)
{
    return Error(environment, connection, statement, state, nativeError, message, messageSize, messageLength);
}

SQLRETURN QxOdbcDispatcher::SQLGetDiagRecW(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state,
                                           SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT messageSize,
                                           SQLSMALLINT* messageLength)
{
    return GetDiagRec(kind, handle, record, state, nativeError, message, messageSize, messageLength);
}

SQLRETURN QxOdbcDispatcher::SQLGetDiagRecA(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                                           SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageSize,
                                           SQLSMALLINT* messageLength)
{
    return GetDiagRec(kind, handle, record, state, nativeError, message, messageSize, messageLength);
}

SQLRETURN QxOdbcDispatcher::SQLGetDiagFieldA(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field,
                                             SQLPOINTER buffer, SQLSMALLINT bufferSize, SQLSMALLINT* length)
{
    return Guarded([&] {
        // The record is not consumed, so a caller may ask for the state, the native error and the
        // message one after another.
        const auto [binding, own] = LookupForDiagnostics(kind, handle, false);
        if (own)
            return WriteDiagnosticField({&*own, 1}, record, field, buffer, bufferSize, length);
        if (!binding.IsBound()) {
            // Without a back end the record count is 0 and no record field can be answered.
            if (field != SQL_DIAG_NUMBER)
                return SQL_ERROR;
            if (buffer != nullptr) {
                const SQLINTEGER none = 0;
                std::memcpy(buffer, &none, sizeof none);
            }
            return SQL_SUCCESS;
        }
        return binding.backEnd->SQLGetDiagFieldA(kind, binding.handle, record, field, buffer, bufferSize, length);
    });
}

// Library calls -------------------------------------------------------------

QxOdbcDispatcher::DataSourceList QxOdbcDispatcher::QxOdbcGetDataSources(std::int32_t dsnArchitecture)
{
    // Runs outside Guarded: an unknown architecture reaches the caller as a std::runtime_error,
    // since no handle is involved that could carry a record.
    IQxOdbcBackEnd& backEnd = GetBackEnd(dsnArchitecture);
    QxOdbcHandle environment = nullptr;
    if (!SQL_SUCCEEDED(backEnd.SQLAllocEnv(&environment)))
        return {};
    // The back-end environment serves this listing alone and is closed on every way out, including
    // an exception while the list grows.
    auto environmentCloser = MakeScopeExitEnvHandleCloser(backEnd, environment);

    // Counted in characters, not bytes, as SQLDataSourcesW expects.
    constexpr SQLSMALLINT bufferSize = 1024;
    std::u16string name(bufferSize, u'\0');
    std::u16string description(bufferSize, u'\0');
    DataSourceList dataSources;
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;; direction = SQL_FETCH_NEXT) {
        // Emptied for each round, so a text the driver manager does not fill in comes out empty
        // and not as that of the previous data source.
        name[0] = description[0] = u'\0';
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT descriptionLength = 0;
        const SQLRETURN rc = backEnd.SQLDataSourcesW(environment, direction, name.data(), bufferSize, &nameLength,
                                                     description.data(), bufferSize, &descriptionLength);
        // SQL_NO_DATA ends the list in the normal way. An error ends it too, and the sources read
        // so far are returned.
        if (!SQL_SUCCEEDED(rc))
            break;
        // A NUL in the last place ensures that reading through c_str() stops inside the buffer; a
        // text keeps at most 1023 characters. Going through c_str() also drops what follows the
        // first NUL, which the full-size strings would carry along.
        name.back() = description.back() = u'\0';
        dataSources.emplace_back(Utf16ToWide(name.c_str()), Utf16ToWide(description.c_str()));
    }
    return dataSources;
}

std::optional<std::uint64_t> QxOdbcDispatcher::QxOdbcGetMaxRowSize(SQLHDBC connection, SQLUSMALLINT columnCount)
{
    // Not wrapped in Guarded, because the result has no room for a return code: an unknown handle
    // and an unconnected connection both reach the caller as exceptions.
    const Binding binding = LookupConnection(connection);
    if (!binding.IsBound()) {
        throw std::logic_error("Attempting to get max row size on an unconnected handle");
    }
    return binding.backEnd->GetMaxRowSize(columnCount);
}

// The process-wide dispatcher ---------------------------------------------

namespace {

// Guards the two variables below, which decide the back ends before a dispatcher and its own mutex
// exist.
std::mutex backEndFactoryMutex;
std::function<QxOdbcDispatcher::BackEndList()> backEndFactory;
// Set once the back ends have been asked for; from then on a new factory could have no effect.
bool backEndsTaken = false;

QxOdbcDispatcher::BackEndList MakeProcessBackEnds()
{
    std::function<QxOdbcDispatcher::BackEndList()> factory;
    {
        std::lock_guard lock(backEndFactoryMutex);
        // Set under the same lock that reads the factory, so a factory is either used here or
        // refused by its setter, never accepted and then ignored.
        backEndsTaken = true;
        factory = backEndFactory;
    }
    // The factory runs after the lock is released. When none was set, the default back ends are
    // built.
    return factory ? factory() : MakeDefaultOdbcBackEnds();
}

}  // namespace

QxOdbcDispatcher& GetOdbcDispatcher()
{
    // A function-local static is built on the first call, and threads arriving meanwhile wait for
    // it. The back ends are therefore built on first use, not at program start.
    static QxOdbcDispatcher dispatcher(MakeProcessBackEnds());
    return dispatcher;
}

// Must be called before the first GetOdbcDispatcher(). A later call throws std::logic_error,
// because the running dispatcher keeps the back ends it was built with.
void SetOdbcBackEndFactoryForTesting(std::function<QxOdbcDispatcher::BackEndList()> factory)
{
    std::lock_guard lock(backEndFactoryMutex);
    if (backEndsTaken) {
        throw std::logic_error("The ODBC dispatcher is built already; set its back ends earlier");
    }
    backEndFactory = std::move(factory);
}

}  // namespace Quorix
