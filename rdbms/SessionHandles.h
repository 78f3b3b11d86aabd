#pragma once
// The narrow ODBC road of the scheduler, the repository access object and
// the executors: an environment, a connection and a statement, each owning
// its handle and freeing it when it goes. Every method makes the one ODBC
// call it is named after, with the caller's arguments, and answers that
// call's return code, so that code written as a sequence of ODBC calls keeps
// its calls, texts and order. Texts are UTF-8 on the callers' side and
// UTF-16 on the driver's: statement texts, 8-bit text buffers (SQL_C_CHAR)
// and diagnostics are converted here, explicitly, whatever the process
// locale (SessionTextBindings.h). Failures are read with Error() into one
// SessionError.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "OdbcClientLib/QxOdbcSqlTypes.h"
#include "rdbms/DiagnosticRecord.h"
#include "rdbms/SessionError.h"
#include "rdbms/SessionTextBindings.h"

namespace Quorix::Rdbms {

class SessionEnvironment;
class SessionConnection;
class SessionStatement;
class Environment;
class Connection;

// SQLErrorA over the first non-null of statement, connection, environment
// (null pointers and unallocated owners count as null handles).
SessionError ReadSessionError(const SessionEnvironment* environment, const SessionConnection* connection,
                              const SessionStatement* statement,
                              Odbc::SQLSMALLINT messageCapacity = DefaultErrorCapacity);

// Movable owner of one handle; the moved-from owner holds none.
template <typename Handle> class OwnedHandle {
public:
    OwnedHandle() = default;
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    bool Allocated() const { return handle_ != nullptr; }

protected:
    ~OwnedHandle() = default;
    Handle handle_ = nullptr;
};

class SessionEnvironment : public OwnedHandle<Odbc::SQLHENV> {
public:
    SessionEnvironment() = default;
    SessionEnvironment(SessionEnvironment&&) noexcept = default;
    SessionEnvironment& operator=(SessionEnvironment&& other) noexcept;
    ~SessionEnvironment() { Free(); }

    Odbc::SQLRETURN Allocate();  // SQLAllocEnv
    Odbc::SQLRETURN Free();  // SQLFreeEnv, when allocated (else SQL_SUCCESS)
    Odbc::SQLRETURN FreeHandle();  // SQLFreeHandle of an environment, when allocated
    SessionError Error(Odbc::SQLSMALLINT messageCapacity = DefaultErrorCapacity) const;

private:
    friend class SessionConnection;
    friend std::shared_ptr<Environment> AttachEnvironment(const SessionEnvironment&, std::uint64_t);
    friend SessionError ReadSessionError(const SessionEnvironment*, const SessionConnection*, const SessionStatement*,
                                         Odbc::SQLSMALLINT);
};

class SessionConnection : public OwnedHandle<Odbc::SQLHDBC> {
public:
    SessionConnection() = default;
    SessionConnection(SessionConnection&&) noexcept = default;
    SessionConnection& operator=(SessionConnection&& other) noexcept;
    ~SessionConnection() { Close(); }

    Odbc::SQLRETURN Allocate(const SessionEnvironment& environment);  // SQLAllocConnect
    // QxOdbcConnect with the UTF-8 texts as UTF-16; the password is not kept.
    Odbc::SQLRETURN Connect(const std::string& dataSource, const std::string& user, const std::string& password,
                            std::int32_t dsnArchitecture);
    // SQLDisconnect and SQLFreeConnect, when allocated.
    void Close();
    Odbc::SQLRETURN Disconnect();  // SQLDisconnect alone
    Odbc::SQLRETURN Free();  // SQLFreeConnect alone, when allocated (else SQL_SUCCESS)
    Odbc::SQLRETURN FreeHandle();  // SQLFreeHandle of a connection, when allocated

    Odbc::SQLRETURN SetConnectOption(Odbc::SQLUSMALLINT option, Odbc::SQLULEN value);  // SQLSetConnectOptionA
    Odbc::SQLRETURN SetAutocommit(bool on);  // SQLSetConnectAttr SQL_ATTR_AUTOCOMMIT
    Odbc::SQLRETURN EndTransaction(bool commit);  // SQLEndTran on the connection
    Odbc::SQLRETURN GetInfo(Odbc::SQLUSMALLINT infoType, Odbc::SQLPOINTER buffer, Odbc::SQLSMALLINT bufferSize,
                            Odbc::SQLSMALLINT* length) const;  // SQLGetInfoA
    // QxOdbcGetMaxRowSize: the largest fetched row of that many columns the
    // connection carries; none when it sets no limit.
    std::optional<std::uint64_t> MaxRowSize(Odbc::SQLUSMALLINT columnCount) const;
    SessionError Error(Odbc::SQLSMALLINT messageCapacity = DefaultErrorCapacity) const;

private:
    friend class SessionStatement;
    friend std::shared_ptr<Connection> AttachConnection(const SessionConnection&, std::shared_ptr<Environment>);
    friend SessionError ReadSessionError(const SessionEnvironment*, const SessionConnection*, const SessionStatement*,
                                         Odbc::SQLSMALLINT);
};

// How GetData reads a value: text as UTF-8 (the driver's UTF-16,
// converted), the driver's 8-bit text as it comes (as BindColumnUnconverted
// takes it), or bytes.
enum class DataForm { Text, DriverText, Bytes };

class SessionStatement : public OwnedHandle<Odbc::SQLHSTMT> {
public:
    SessionStatement() = default;
    SessionStatement(SessionStatement&&) noexcept = default;
    SessionStatement& operator=(SessionStatement&& other) noexcept;
    ~SessionStatement() { Drop(); }

    Odbc::SQLRETURN Allocate(const SessionConnection& connection);  // SQLAllocStmt
    Odbc::SQLRETURN Drop();  // SQLFreeStmt SQL_DROP, when allocated (else SQL_SUCCESS)
    Odbc::SQLRETURN FreeHandle();  // SQLFreeHandle of a statement, when allocated

    // SQLExecDirectW with the text as UTF-16, up to its first NUL.
    Odbc::SQLRETURN ExecuteDirect(const std::string& sql);
    // SQLPrepareW with the text as UTF-16, up to its first NUL: the
    // statement's result can be described before anything runs.
    Odbc::SQLRETURN Prepare(const std::string& sql);
    Odbc::SQLRETURN BindColumn(Odbc::SQLUSMALLINT column, Odbc::SQLSMALLINT cType, Odbc::SQLPOINTER buffer,
                               Odbc::SQLLEN bufferLength, Odbc::SQLLEN* indicator);  // SQLBindCol
    // SQLBindCol with SQL_C_CHAR, the driver's 8-bit text handed over as it
    // comes, not converted: for a driver whose 8-bit text is its database's
    // own UTF-8 and whose conversion to UTF-16 drops or changes what is not
    // UTF-8 (SQLite's). The caller judges the bytes.
    Odbc::SQLRETURN BindColumnUnconverted(Odbc::SQLUSMALLINT column, Odbc::SQLPOINTER buffer, Odbc::SQLLEN bufferLength,
                                          Odbc::SQLLEN* indicator);
    Odbc::SQLRETURN BindParameter(Odbc::SQLUSMALLINT number, Odbc::SQLSMALLINT inputOutputType, Odbc::SQLSMALLINT cType,
                                  Odbc::SQLSMALLINT sqlType, Odbc::SQLULEN columnSize, Odbc::SQLSMALLINT decimalDigits,
                                  Odbc::SQLPOINTER buffer, Odbc::SQLLEN bufferLength,
                                  Odbc::SQLLEN* indicator);  // SQLBindParameter
    Odbc::SQLRETURN Fetch();  // SQLFetch
    // The whole value of an unbound column of the fetched row: SQLGetData in
    // pieces until the value ends, the space growing to the value. Into
    // `value` (its space kept for the next row) with its length in bytes,
    // or SQL_NULL_DATA. Answers the first failed call's code.
    Odbc::SQLRETURN GetData(Odbc::SQLUSMALLINT column, DataForm form, std::string& value, Odbc::SQLLEN& length);
    Odbc::SQLRETURN MoreResults();  // SQLMoreResults
    Odbc::SQLRETURN NumResultCols(Odbc::SQLSMALLINT* count);  // SQLNumResultCols
    // SQLTablesW with all four names null: every table the catalogue lists.
    Odbc::SQLRETURN Tables();
    Odbc::SQLRETURN RowCount(Odbc::SQLLEN* count);  // SQLRowCount
    Odbc::SQLRETURN NumResultColumns(Odbc::SQLSMALLINT* count);  // SQLNumResultCols
    // The column's name into the caller's buffer (cut to nameSize - 1 bytes);
    // the other descriptions are not asked for.
    Odbc::SQLRETURN DescribeColumnName(Odbc::SQLUSMALLINT column, char* name, Odbc::SQLSMALLINT nameSize,
                                       Odbc::SQLSMALLINT* nameLength);  // SQLDescribeColA
    // SQLDescribeColA with every description.
    Odbc::SQLRETURN DescribeColumn(Odbc::SQLUSMALLINT column, char* name, Odbc::SQLSMALLINT nameSize,
                                   Odbc::SQLSMALLINT* nameLength, Odbc::SQLSMALLINT* sqlType, Odbc::SQLULEN* columnSize,
                                   Odbc::SQLSMALLINT* decimalDigits, Odbc::SQLSMALLINT* nullable);
    // SQLColAttributesA for SQL_COLUMN_DISPLAY_SIZE.
    Odbc::SQLRETURN ColumnDisplaySize(Odbc::SQLUSMALLINT column, Odbc::SQLLEN* displaySize);
    // SQLColumnsA without a catalogue; the patterns are NUL-terminated.
    Odbc::SQLRETURN Columns(const std::string& schema, const std::string& table, const std::string& column);
    // SQLSetStmtAttrW with a numeric or pointer value.
    Odbc::SQLRETURN SetAttribute(Odbc::SQLINTEGER attribute, Odbc::SQLPOINTER value);
    Odbc::SQLRETURN CloseCursor();  // SQLFreeStmt SQL_CLOSE
    Odbc::SQLRETURN Unbind();  // SQLFreeStmt SQL_UNBIND
    Odbc::SQLRETURN ResetParameters();  // SQLFreeStmt SQL_RESET_PARAMS

    // The next diagnostic record, with the text of the last ExecuteDirect.
    SessionError Error(Odbc::SQLSMALLINT messageCapacity = DefaultErrorCapacity) const;
    // Every diagnostic record of the statement (in-band messages of a call).
    DiagnosticRecords AllDiagnostics() const;
    // SQLGetDiagFieldA on the statement: record 0 with SQL_DIAG_NUMBER gives
    // the count of records.
    Odbc::SQLRETURN GetDiagField(Odbc::SQLSMALLINT record, Odbc::SQLSMALLINT field, Odbc::SQLPOINTER buffer,
                                 Odbc::SQLSMALLINT bufferSize, Odbc::SQLSMALLINT* length) const;
    // SQLGetDiagRecW on the statement, the texts handed over as UTF-8 (the
    // state buffer holds six bytes; the message length is in bytes).
    Odbc::SQLRETURN GetDiagRec(Odbc::SQLSMALLINT record, Odbc::SQLCHAR* state, Odbc::SQLINTEGER* nativeError,
                               Odbc::SQLCHAR* message, Odbc::SQLSMALLINT messageSize,
                               Odbc::SQLSMALLINT* messageLength) const;
    const std::string& LastStatementText() const { return lastText_; }

private:
    friend SessionError ReadSessionError(const SessionEnvironment*, const SessionConnection*, const SessionStatement*,
                                         Odbc::SQLSMALLINT);
    std::string lastText_;
    SessionTextBindings textBindings_;
    // The UTF-16 pieces of the text GetData reads, converted one by one.
    std::vector<Odbc::SQLWCHAR> wideValue_;
};

// The rdbms objects over a session's handles, for code of this layer that
// works on them (row sets, table classes); the handles stay the session's.
std::shared_ptr<Environment> AttachEnvironment(const SessionEnvironment& environment, std::uint64_t poolCapacity);
std::shared_ptr<Connection> AttachConnection(const SessionConnection& connection,
                                             std::shared_ptr<Environment> environment);

// The data sources (name, driver description) that the driver manager of
// the DSN architecture knows, user and system ones alike, in its order
// (QxOdbcGetDataSources); empty when that driver manager cannot be reached.
// Throws std::runtime_error for an architecture without a back end.
std::vector<std::pair<std::wstring, std::wstring>> ListDataSources(std::int32_t dsnArchitecture);

// An environment with one connection in it: what a thread uses to reach one
// data source. Closing disconnects and frees the connection, then frees the
// environment.
struct Session {
    SessionEnvironment environment;
    SessionConnection connection;

    Session() = default;
    Session(Session&&) noexcept = default;
    Session& operator=(Session&& other) noexcept;
    ~Session() { Close(); }

    // SQLAllocEnv, then SQLAllocConnect when that succeeded.
    Odbc::SQLRETURN Allocate();
    void Close();
};

}  // namespace Quorix::Rdbms
