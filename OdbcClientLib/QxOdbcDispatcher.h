#pragma once
// The one object behind the call interface (QxOdbc.h). It issues the public
// handle numbers, maps each public environment, connection and statement to
// the back end serving it and to the back end's own handle, binds a
// connection to a back end when it connects (chosen by DSN architecture),
// replays the options set before, and frees back-end handles on disconnect
// and free.
//
// Outcomes of a failure inside an operation: a handle that is not registered
// gives SQL_INVALID_HANDLE; a caller's mistake gives SQL_ERROR with a
// diagnostic record on the handle; anything else means broken internal state
// and ends the process through the fatal path.
//
// The mutex is held only around the handle tables, never during a back-end
// call, so calls of different threads reach their back ends concurrently.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "OdbcClientLib/IQxOdbcBackEnd.h"
#include "OdbcClientLib/QxOdbcDiagnostic.h"
#include "OdbcClientLib/QxOdbcSqlTypes.h"

namespace Quorix {

class QxOdbcDispatcher : QxOdbcTypeNames {
public:
    using BackEndList = std::vector<std::unique_ptr<IQxOdbcBackEnd>>;
    using FatalErrorHandler = std::function<void(const std::wstring& message)>;
    using DataSourceList = std::vector<std::pair<std::wstring, std::wstring>>;

    class InvalidHandleException : public std::logic_error {
    public:
        InvalidHandleException(Odbc::SQLSMALLINT kind, std::uint64_t handle);
    };

    explicit QxOdbcDispatcher(BackEndList backEnds);
    QxOdbcDispatcher(const QxOdbcDispatcher&) = delete;
    QxOdbcDispatcher& operator=(const QxOdbcDispatcher&) = delete;

    // Installs the callable that receives the fatal message before the process
    // ends. It must not call the ODBC interface.
    void SetFatalErrorHandler(FatalErrorHandler handler);

    // The first back end of the architecture; throws std::runtime_error "No
    // such back end available with that architecture" when there is none.
    IQxOdbcBackEnd& GetBackEnd(std::int32_t architecture) const;

    // Hands the message of a failure to the handler, writes it to the standard
    // error stream and aborts. Other threads entering the dispatcher wait.
    [[noreturn]] void ReportFatalOdbcError(std::exception_ptr failure);

    // The operations of the call interface (QxOdbc.h), one for each of its
    // functions in the ODBC function list.
#define QX_ODBC_DECLARE_OPERATION(name, call, backEnd, manager, bridge, result, parameters, arguments)                 \
    QX_ODBC_IF_CALL(call)(result name parameters;)
    QX_ODBC_FUNCTIONS(QX_ODBC_DECLARE_OPERATION)
#undef QX_ODBC_DECLARE_OPERATION
    Odbc::SQLRETURN QxOdbcConnect(Odbc::SQLHDBC connection, const Odbc::SQLWCHAR* dataSourceName,
                                  const Odbc::SQLWCHAR* user, const Odbc::SQLWCHAR* password,
                                  std::int32_t dsnArchitecture);
    DataSourceList QxOdbcGetDataSources(std::int32_t dsnArchitecture);
    std::optional<std::uint64_t> QxOdbcGetMaxRowSize(Odbc::SQLHDBC connection, Odbc::SQLUSMALLINT columnCount);

private:
    struct Binding {
        IQxOdbcBackEnd* backEnd = nullptr;
        QxOdbcHandle handle = nullptr;
        bool IsBound() const { return backEnd != nullptr; }
    };
    struct ConnectionEntry {
        Binding binding;
        // The back-end environment made for this connection alone: freed with the
        // connection, so that connections sharing one public environment neither
        // leak nor free each other's.
        QxOdbcHandle backEndEnvironment = nullptr;
        std::uint64_t environment = 0;
        // Options to apply whenever the connection (re)binds; emptied by a
        // successful disconnect.
        std::vector<std::pair<Odbc::SQLUSMALLINT, Odbc::SQLULEN>> options;
    };
    struct StatementEntry {
        std::uint64_t connection;
        std::uint64_t statement;
        Binding binding;
    };
    // The back-end handles a connection held until it was unbound.
    struct ReleasedConnection {
        Binding connection;
        QxOdbcHandle environment = nullptr;
    };
    class CallerMistake;

    template <typename Operation> Odbc::SQLRETURN Guarded(Operation&& operation);
    // Runs call(back end, back-end statement) for a registered statement.
    template <typename Call> Odbc::SQLRETURN OnStatement(Odbc::SQLHSTMT statement, Call&& call);
    // Passes a call on a registered statement to the back-end operation.
    template <auto operation, typename... Arguments>
    Odbc::SQLRETURN ForwardOnStatement(Odbc::SQLHSTMT statement, Arguments... arguments);
    IQxOdbcBackEnd* FindBackEnd(std::int32_t architecture) const;

    Binding LookupEnvironment(Odbc::SQLHENV environment);
    Binding LookupConnection(Odbc::SQLHDBC connection);
    Binding LookupStatement(Odbc::SQLHSTMT statement);
    // The binding of a handle of any kind, and its own pending diagnostic.
    std::pair<Binding, std::optional<QxOdbcDiagnostic>> LookupForDiagnostics(Odbc::SQLSMALLINT kind,
                                                                             Odbc::SQLHANDLE handle, bool consume);
    template <typename Char>
    Odbc::SQLRETURN GetDiagRec(Odbc::SQLSMALLINT kind, Odbc::SQLHANDLE handle, Odbc::SQLSMALLINT record, Char* state,
                               Odbc::SQLINTEGER* nativeError, Char* message, Odbc::SQLSMALLINT messageSize,
                               Odbc::SQLSMALLINT* messageLength);
    template <typename Char>
    Odbc::SQLRETURN Error(Odbc::SQLHENV environment, Odbc::SQLHDBC connection, Odbc::SQLHSTMT statement, Char* state,
                          Odbc::SQLINTEGER* nativeError, Char* message, Odbc::SQLSMALLINT messageSize,
                          Odbc::SQLSMALLINT* messageLength);
    Odbc::SQLRETURN GetInfo(Odbc::SQLHDBC connection, bool wide, Odbc::SQLUSMALLINT infoType, Odbc::SQLPOINTER buffer,
                            Odbc::SQLSMALLINT bufferSize, Odbc::SQLSMALLINT* length);

    // Takes a connection's back-end handles out of its entry (mutex held),
    // with its statements and, when it mirrors them, its environment's.
    ReleasedConnection UnbindConnectionLocked(std::uint64_t connection, bool forgetOptions);
    static void FreeReleased(const ReleasedConnection& released);

    const BackEndList backEnds_;

    std::mutex mutex_;
    std::uint64_t nextHandle_ = 1;
    std::unordered_map<std::uint64_t, Binding> environments_;
    std::unordered_map<std::uint64_t, ConnectionEntry> connections_;
    std::vector<StatementEntry> statements_;
    // Diagnostics the dispatcher raised itself, by public handle; a handle's
    // record is dropped when the next operation on it starts.
    std::unordered_map<std::uint64_t, QxOdbcDiagnostic> ownDiagnostics_;
    FatalErrorHandler fatalErrorHandler_;
};

// The process-wide dispatcher, built by the first call. A failed build (the
// driver manager cannot be loaded) leaves as an exception; the next call
// tries again.
QxOdbcDispatcher& GetOdbcDispatcher();

// The back ends the process-wide dispatcher is built with: the bridge back
// end for 32-bit data sources (when built in) and the direct back end.
QxOdbcDispatcher::BackEndList MakeDefaultOdbcBackEnds();

// For tests: the back ends the process-wide dispatcher is to be built with
// instead of the default ones. Throws std::logic_error once the dispatcher
// has been built.
void SetOdbcBackEndFactoryForTesting(std::function<QxOdbcDispatcher::BackEndList()> factory);

}  // namespace Quorix
