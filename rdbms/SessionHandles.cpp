/*
 * Holds ODBC environment, connection and statement handles and forwards calls to them, handing
 * back the driver's return code. Handles are allocated in the order environment, connection,
 * statement and must be released in reverse. SQL text goes out as UTF-16. A statement routes
 * SQL_C_CHAR buffers through textBindings_, which acts before and after an execute and after a
 * fetch, while GetData converts long values piece by piece. Details of a failed call stay on the
 * handle until read with Error, which for a statement adds its last SQL text.
 */
#include "rdbms/SessionHandles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "OdbcClientLib/QxOdbc.h"
#include "common/Utf16Conversion.h"
#include "rdbms/Connection.h"
#include "rdbms/Environment.h"

namespace Quorix::Rdbms {

using namespace Odbc;

namespace {

// Counted in bytes: the first buffer has 65536 units of char, or 32768 of a two-byte unit.
constexpr std::size_t FirstPieceBytes = 64 * 1024;
// The UTF-16 units of text read at a time: a long text is converted piece by
// piece, so that no UTF-16 copy of it, twice its size, is held.
constexpr std::size_t WidePieceUnits = 512 * 1024;

// What one SQLGetData call gave.
struct Piece {
    SQLRETURN rc = SQL_SUCCESS;
    bool null = false;
    // The value ended with this piece.
    bool last = false;
    // The units it gave, and those still to come as the driver tells them
    // (SIZE_MAX where it cannot).
    std::size_t units = 0;
    std::size_t rest = 0;
};

// One SQLGetData call into `capacity` units at `data` as the C type. After
// the first, SQL_NO_DATA is an empty last piece.
template <typename Unit>
Piece ReadPiece(SQLHSTMT handle, SQLUSMALLINT column, SQLSMALLINT cType, Unit* data, std::size_t capacity, bool first)
{
    // Texts end with a NUL in each piece; bytes do not.
    const std::size_t terminator = cType == SQL_C_BINARY ? 0 : 1;
    Piece piece;
    SQLLEN indicator = 0;
    // The driver sets the indicator to the bytes left before this call, without the terminator, so
    // it shrinks from piece to piece.
    piece.rc = SQLGetData(handle, column, cType, data, static_cast<SQLLEN>(capacity * sizeof(Unit)), &indicator);
    // When the driver never tells a length, the end shows only by there being nothing more to
    // read. On the first call the code is passed on unchanged, and callers stop on it.
    if (piece.rc == SQL_NO_DATA && !first) {
        piece.rc = SQL_SUCCESS;
        piece.last = true;
        return piece;
    }
    if (!SQL_SUCCEEDED(piece.rc))
        return piece;
    if (indicator == SQL_NULL_DATA) {
        piece.null = true;
        return piece;
    }
    const std::size_t room = capacity - terminator;
    // SQL_NO_TOTAL becomes SIZE_MAX, which exceeds any room, so the piece counts as full and not
    // last.
    const std::size_t total = indicator == SQL_NO_TOTAL ? SIZE_MAX : static_cast<std::size_t>(indicator) / sizeof(Unit);
    // With 100 units left and room for 60, this gives 60 units, 40 to come and not last; with 60
    // left, the value ends here.
    piece.units = std::min(total, room);
    piece.last = total <= room;
    piece.rest = total == SIZE_MAX ? SIZE_MAX : total - piece.units;
    return piece;
}

// SQLGetData in pieces into `units` (grown to the value, never shrunk) as
// the C type; `filled` gets the value's length in units, or SQL_NULL_DATA.
template <typename Units>
SQLRETURN GetDataInPieces(SQLHSTMT handle, SQLUSMALLINT column, SQLSMALLINT cType, Units& units, SQLLEN& filled)
{
    using Unit = typename Units::value_type;
    const std::size_t terminator = cType == SQL_C_BINARY ? 0 : 1;
    units.resize(std::max(units.size(), FirstPieceBytes / sizeof(Unit)));
    std::size_t at = 0;
    for (bool first = true;; first = false) {
        // Each piece starts at `at`, over the NUL of the text piece before it, so the pieces join
        // without gaps.
        const Piece piece = ReadPiece(handle, column, cType, units.data() + at, units.size() - at, first);
        if (!SQL_SUCCEEDED(piece.rc))
            return piece.rc;
        if (piece.null) {
            filled = SQL_NULL_DATA;
            return piece.rc;
        }
        // For a text of 100000 chars the first piece gives 65535 and the buffer grows to 100001;
        // the second reads 34465 at offset 65535 and ends the loop.
        at += piece.units;
        if (piece.last)
            break;
        // The rest as the driver tells it, or as much again where it cannot.
        units.resize(at + (piece.rest == SIZE_MAX ? units.size() : piece.rest) + terminator);
    }
    filled = static_cast<SQLLEN>(at);
    return SQL_SUCCESS;
}

// True for the first half of a surrogate pair; the second half lies in 0xDC00 to 0xDFFF.
bool IsHighSurrogate(SQLWCHAR unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

}  // namespace

SessionEnvironment& SessionEnvironment::operator=(SessionEnvironment&& other) noexcept
{
    // Self-assignment is skipped, as Free would destroy the very handle to be kept. After Free
    // this handle is null, so the swap leaves `other` with nothing to free.
    if (this != &other) {
        Free();
        std::swap(handle_, other.handle_);
    }
    return *this;
}

// Expects no handle to be held, since an old one would be overwritten without being freed. After a
// failure the handle is null, so a later Free makes no call.
SQLRETURN SessionEnvironment::Allocate()
{
    const SQLRETURN rc = SQLAllocEnv(&handle_);
    if (!SQL_SUCCEEDED(rc))
        handle_ = nullptr;
    return rc;
}

SQLRETURN SessionEnvironment::Free()
{
    // Having no handle counts as success. The handle is forgotten whatever the driver answers, so
    // a second Free does not touch it.
    const SQLRETURN rc = handle_ ? SQLFreeEnv(handle_) : SQL_SUCCESS;
    handle_ = nullptr;
    return rc;
}

SQLRETURN SessionEnvironment::FreeHandle()
{
    const SQLRETURN rc = handle_ ? SQLFreeHandle(SQL_HANDLE_ENV, handle_) : SQL_SUCCESS;
    handle_ = nullptr;
    return rc;
}

SessionError SessionEnvironment::Error(SQLSMALLINT messageCapacity) const
{
    return ReadSessionError(this, nullptr, nullptr, messageCapacity);
}

SessionConnection& SessionConnection::operator=(SessionConnection&& other) noexcept
{
    if (this != &other) {
        // Close rather than Free, since the connection given up here may still be open.
        Close();
        std::swap(handle_, other.handle_);
    }
    return *this;
}

// The environment must be allocated first and must outlive this connection.
SQLRETURN SessionConnection::Allocate(const SessionEnvironment& environment)
{
    const SQLRETURN rc = SQLAllocConnect(environment.handle_, &handle_);
    if (!SQL_SUCCEEDED(rc))
        handle_ = nullptr;
    return rc;
}

SQLRETURN SessionConnection::Connect(const std::string& dataSource, const std::string& user,
                                     const std::string& password, std::int32_t dsnArchitecture)
{
    // The converted strings are temporaries that live until the call returns, so the pointers hold
    // throughout it.
    return QxOdbcConnect(handle_, Utf8ToUtf16(dataSource).c_str(), Utf8ToUtf16(user).c_str(),
                         Utf8ToUtf16(password).c_str(), dsnArchitecture);
}

// ODBC refuses to free a handle that is still connected, so the disconnect comes first. On a
// handle that never connected, the disconnect fails and the free goes ahead. Callers who need the
// return codes use Disconnect and then Free.
void SessionConnection::Close()
{
    if (handle_) {
        SQLDisconnect(handle_);
        SQLFreeConnect(handle_);
    }
    handle_ = nullptr;
}

// Keeps the handle, so it can connect again or be released by Free.
SQLRETURN SessionConnection::Disconnect()
{
    return SQLDisconnect(handle_);
}

// An open connection needs Disconnect before this.
SQLRETURN SessionConnection::Free()
{
    const SQLRETURN rc = handle_ ? SQLFreeConnect(handle_) : SQL_SUCCESS;
    handle_ = nullptr;
    return rc;
}

SQLRETURN SessionConnection::FreeHandle()
{
    const SQLRETURN rc = handle_ ? SQLFreeHandle(SQL_HANDLE_DBC, handle_) : SQL_SUCCESS;
    handle_ = nullptr;
    return rc;
}

SQLRETURN SessionConnection::SetConnectOption(SQLUSMALLINT option, SQLULEN value)
{
    return SQLSetConnectOptionA(handle_, option, value);
}

SQLRETURN SessionConnection::SetAutocommit(bool on)
{
    const SQLULEN value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    // The attribute is an integer carried in the pointer argument itself, not the address of one,
    // so no length is given.
    return SQLSetConnectAttr(handle_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(value)),
                             0);
}

// Ends the pending work of all statements on this connection; it matters when autocommit is off.
SQLRETURN SessionConnection::EndTransaction(bool commit)
{
    return SQLEndTran(SQL_HANDLE_DBC, handle_, commit ? SQL_COMMIT : SQL_ROLLBACK);
}

SQLRETURN SessionConnection::GetInfo(SQLUSMALLINT infoType, SQLPOINTER buffer, SQLSMALLINT bufferSize,
                                     SQLSMALLINT* length) const
{
    return SQLGetInfoA(handle_, infoType, buffer, bufferSize, length);
}

std::optional<std::uint64_t> SessionConnection::MaxRowSize(SQLUSMALLINT columnCount) const
{
    return QxOdbcGetMaxRowSize(handle_, columnCount);
}

SessionError SessionConnection::Error(SQLSMALLINT messageCapacity) const
{
    return ReadSessionError(nullptr, this, nullptr, messageCapacity);
}

SessionStatement& SessionStatement::operator=(SessionStatement&& other) noexcept
{
    if (this != &other) {
        // Drop has to run before the members are moved in, because it clears textBindings_ and
        // would wipe the new ones. wideValue_ is not moved, being scratch space for GetData.
        Drop();
        std::swap(handle_, other.handle_);
        lastText_ = std::move(other.lastText_);
        textBindings_ = std::move(other.textBindings_);
    }
    return *this;
}

SQLRETURN SessionStatement::Allocate(const SessionConnection& connection)
{
    const SQLRETURN rc = SQLAllocStmt(connection.handle_, &handle_);
    if (!SQL_SUCCEEDED(rc))
        handle_ = nullptr;
    return rc;
}

// Dropping the handle also ends the driver's bindings, so the records in textBindings_ go with it.
SQLRETURN SessionStatement::Drop()
{
    const SQLRETURN rc = handle_ ? SQLFreeStmt(handle_, SQL_DROP) : SQL_SUCCESS;
    handle_ = nullptr;
    textBindings_.ForgetColumns();
    textBindings_.ForgetParameters();
    return rc;
}

SQLRETURN SessionStatement::FreeHandle()
{
    const SQLRETURN rc = handle_ ? SQLFreeHandle(SQL_HANDLE_STMT, handle_) : SQL_SUCCESS;
    handle_ = nullptr;
    textBindings_.ForgetColumns();
    textBindings_.ForgetParameters();
    return rc;
}

SQLRETURN SessionStatement::ExecuteDirect(const std::string& sql)
{
    // Stored before anything can fail, so that Error names this statement even when BeforeExecute
    // stops it.
    lastText_ = sql;
    const SQLRETURN prepared = textBindings_.BeforeExecute(handle_);
    if (!SQL_SUCCEEDED(prepared))
        return prepared;
    // Passing c_str() ends the text at its first NUL, while lastText_ keeps the whole string.
    std::u16string text = Utf8ToUtf16(std::string_view(sql.c_str()));
    const SQLRETURN rc = SQLExecDirectW(handle_, text.data(), SQL_NTS);
    if (SQL_SUCCEEDED(rc))
        textBindings_.AfterExecute();
    return rc;
}

SQLRETURN SessionStatement::Prepare(const std::string& sql)
{
    lastText_ = sql;
    std::u16string text = Utf8ToUtf16(std::string_view(sql.c_str()));
    return SQLPrepareW(handle_, text.data(), SQL_NTS);
}

SQLRETURN SessionStatement::BindColumn(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN bufferLength,
                                       SQLLEN* indicator)
{
    if (cType == SQL_C_CHAR)
        return textBindings_.BindColumn(handle_, column, buffer, bufferLength, indicator);
    // A column bound as text earlier must leave textBindings_, or AfterFetch would still count it
    // as text.
    textBindings_.ForgetColumn(column);
    return SQLBindCol(handle_, column, cType, buffer, bufferLength, indicator);
}

// Binds SQL_C_CHAR directly with the driver, so the buffer receives the driver's bytes as they are
// and Fetch converts nothing for it.
SQLRETURN SessionStatement::BindColumnUnconverted(SQLUSMALLINT column, SQLPOINTER buffer, SQLLEN bufferLength,
                                                  SQLLEN* indicator)
{
    textBindings_.ForgetColumn(column);
    return SQLBindCol(handle_, column, SQL_C_CHAR, buffer, bufferLength, indicator);
}

SQLRETURN SessionStatement::BindParameter(SQLUSMALLINT number, SQLSMALLINT inputOutputType, SQLSMALLINT cType,
                                          SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT decimalDigits,
                                          SQLPOINTER buffer, SQLLEN bufferLength, SQLLEN* indicator)
{
    if (cType == SQL_C_CHAR)
        return textBindings_.BindParameter(handle_, number, inputOutputType, sqlType, columnSize, decimalDigits, buffer,
                                           bufferLength, indicator);
    // As in BindColumn, an earlier text binding under this number would otherwise still be handled
    // by BeforeExecute.
    textBindings_.ForgetParameter(number);
    return SQLBindParameter(handle_, number, inputOutputType, cType, sqlType, columnSize, decimalDigits, buffer,
                            bufferLength, indicator);
}

SQLRETURN SessionStatement::Fetch()
{
    const SQLRETURN rc = SQLFetch(handle_);
    // At SQL_NO_DATA no row came in, so there is nothing to convert.
    if (SQL_SUCCEEDED(rc))
        textBindings_.AfterFetch();
    return rc;
}

// Reads one column of the current row whole, however long. Text is sized exactly; the other forms
// may leave `value` larger than the data, with a meaningless tail, so callers must go by `length`.
// NULL gives SQL_NULL_DATA in `length` and a success code.
SQLRETURN SessionStatement::GetData(SQLUSMALLINT column, DataForm form, std::string& value, SQLLEN& length)
{
    if (form != DataForm::Text)
        return GetDataInPieces(handle_, column, form == DataForm::Bytes ? SQL_C_BINARY : SQL_C_CHAR, value, length);
    value.clear();
    // Takes 1 MiB and stays with the statement, so later calls can reuse it.
    wideValue_.resize(WidePieceUnits);
    // A high surrogate that ends a piece waits for its pair in the next.
    std::size_t carried = 0;
    for (bool first = true;; first = false) {
        const Piece piece =
            ReadPiece(handle_, column, SQL_C_WCHAR, wideValue_.data() + carried, wideValue_.size() - carried, first);
        if (!SQL_SUCCEEDED(piece.rc))
            return piece.rc;
        if (piece.null) {
            length = SQL_NULL_DATA;
            return piece.rc;
        }
        // Each UTF-16 unit takes at least one byte in UTF-8, so this is a lower bound; non-ASCII
        // text grows further.
        if (first && piece.rest != SIZE_MAX)
            value.reserve(piece.units + piece.rest);
        const std::size_t units = carried + piece.units;
        // If U+1F600 is split, D83D ends this piece: it is held back, moved to index 0 below, and
        // DE00 arrives at index 1. The last piece holds nothing back, since no pair can follow.
        carried = !piece.last && units > 0 && IsHighSurrogate(wideValue_[units - 1]) ? 1 : 0;
        // Must come before the move to index 0, which overwrites the start of this piece.
        AppendUtf16AsUtf8(std::u16string_view(wideValue_.data(), units - carried), value);
        if (carried > 0)
            wideValue_[0] = wideValue_[units - 1];
        if (piece.last)
            break;
    }
    // Counted in UTF-8 bytes, not in the UTF-16 units that were read.
    length = static_cast<SQLLEN>(value.size());
    return SQL_SUCCESS;
}

SQLRETURN SessionStatement::MoreResults()
{
    return SQLMoreResults(handle_);
}

SQLRETURN SessionStatement::NumResultCols(SQLSMALLINT* count)
{
    return SQLNumResultCols(handle_, count);
}

SQLRETURN SessionStatement::Tables()
{
    // Null names set no filter, so the result set covers all catalogs, schemas and table types;
    // its rows are read with Fetch.
    return SQLTablesW(handle_, nullptr, SQL_NTS, nullptr, SQL_NTS, nullptr, SQL_NTS, nullptr, SQL_NTS);
}

SQLRETURN SessionStatement::RowCount(SQLLEN* count)
{
    return SQLRowCount(handle_, count);
}

SQLRETURN SessionStatement::NumResultColumns(SQLSMALLINT* count)
{
    return SQLNumResultCols(handle_, count);
}

SQLRETURN SessionStatement::DescribeColumnName(SQLUSMALLINT column, char* name, SQLSMALLINT nameSize,
                                               SQLSMALLINT* nameLength)
{
    // These answers are not wanted here; the locals just give the driver somewhere to write.
    SQLSMALLINT sqlType = 0;
    SQLULEN columnSize = 0;
    SQLSMALLINT decimalDigits = 0;
    SQLSMALLINT nullable = 0;
    return SQLDescribeColA(handle_, column, reinterpret_cast<SQLCHAR*>(name), nameSize, nameLength, &sqlType,
                           &columnSize, &decimalDigits, &nullable);
}

SQLRETURN SessionStatement::DescribeColumn(SQLUSMALLINT column, char* name, SQLSMALLINT nameSize,
                                           SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                           SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable)
{
    return SQLDescribeColA(handle_, column, reinterpret_cast<SQLCHAR*>(name), nameSize, nameLength, sqlType, columnSize,
                           decimalDigits, nullable);
}

SQLRETURN SessionStatement::ColumnDisplaySize(SQLUSMALLINT column, SQLLEN* displaySize)
{
    // A numeric attribute comes back through the last argument, so the text buffer is left null.
    return SQLColAttributesA(handle_, column, SQL_COLUMN_DISPLAY_SIZE, nullptr, 0, nullptr, displaySize);
}

SQLRETURN SessionStatement::Columns(const std::string& schema, const std::string& table, const std::string& column)
{
    // ODBC declares these input names non-const though it does not write to them, hence the cast.
    auto text = [](const std::string& value) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(value.c_str())); };
    // No catalog is given. ODBC takes the three names as search patterns by default, with `_` and
    // `%` as wildcards: A_B also finds AXB.
    return SQLColumnsA(handle_, nullptr, 0, text(schema), SQL_NTS, text(table), SQL_NTS, text(column), SQL_NTS);
}

SQLRETURN SessionStatement::SetAttribute(SQLINTEGER attribute, SQLPOINTER value)
{
    return SQLSetStmtAttrW(handle_, attribute, value, 0);
}

SQLRETURN SessionStatement::CloseCursor()
{
    // SQL_CLOSE discards unread rows but keeps bindings and any prepared statement; it also
    // succeeds with no cursor open.
    return SQLFreeStmt(handle_, SQL_CLOSE);
}

SQLRETURN SessionStatement::Unbind()
{
    // Records and driver bindings must go together, or a later fetch would still process columns
    // the driver no longer fills.
    textBindings_.ForgetColumns();
    return SQLFreeStmt(handle_, SQL_UNBIND);
}

SQLRETURN SessionStatement::ResetParameters()
{
    // The same pairing for parameters, whose records BeforeExecute uses.
    textBindings_.ForgetParameters();
    return SQLFreeStmt(handle_, SQL_RESET_PARAMS);
}

SessionError SessionStatement::Error(SQLSMALLINT messageCapacity) const
{
    return ReadSessionError(nullptr, nullptr, this, messageCapacity);
}

DiagnosticRecords SessionStatement::AllDiagnostics() const
{
    DiagnosticRecords records;
    ReadDiagnosticRecords(records, SQL_HANDLE_STMT, handle_);
    return records;
}

SQLRETURN SessionStatement::GetDiagField(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER buffer,
                                         SQLSMALLINT bufferSize, SQLSMALLINT* length) const
{
    return SQLGetDiagFieldA(SQL_HANDLE_STMT, handle_, record, field, buffer, bufferSize, length);
}

SQLRETURN SessionStatement::GetDiagRec(SQLSMALLINT record, SQLCHAR* state, SQLINTEGER* nativeError, SQLCHAR* message,
                                       SQLSMALLINT messageSize, SQLSMALLINT* messageLength) const
{
    SQLWCHAR wideState[6] = {};
    // At least one unit, so the driver gets a real buffer even when messageSize is 0.
    std::vector<SQLWCHAR> wideMessage(static_cast<std::size_t>(std::max<SQLSMALLINT>(messageSize, 1)), 0);
    SQLSMALLINT wideLength = 0;
    const SQLRETURN rc = SQLGetDiagRecW(SQL_HANDLE_STMT, handle_, record, wideState, nativeError, wideMessage.data(),
                                        static_cast<SQLSMALLINT>(wideMessage.size()), &wideLength);
    if (!SQL_SUCCEEDED(rc))
        return rc;
    // `state` needs room for six bytes: five characters and the NUL.
    if (state != nullptr)
        CopyUtf8(Utf16ToUtf8(std::u16string_view(wideState)), reinterpret_cast<char*>(state), 6);
    const std::string text = Utf16ToUtf8(std::u16string_view(wideMessage.data()));
    if (message != nullptr && messageSize > 0)
        CopyUtf8(text, reinterpret_cast<char*>(message), static_cast<std::size_t>(messageSize));
    // Counts the UTF-8 bytes of the text read, which may exceed what was copied: nine é with a
    // messageSize of 10 give 18. The cap is the largest SQLSMALLINT.
    if (messageLength != nullptr)
        *messageLength = static_cast<SQLSMALLINT>(std::min<std::size_t>(text.size(), 32767));
    return rc;
}

SessionError ReadSessionError(const SessionEnvironment* environment, const SessionConnection* connection,
                              const SessionStatement* statement, SQLSMALLINT messageCapacity)
{
    SessionError error =
        ReadSessionError(environment ? environment->handle_ : nullptr, connection ? connection->handle_ : nullptr,
                         statement ? statement->handle_ : nullptr, messageCapacity);
    // Added even when no diagnostic could be read, so the failing text is still reported.
    if (statement)
        error.statement = statement->lastText_;
    return error;
}

std::shared_ptr<Environment> AttachEnvironment(const SessionEnvironment& environment, std::uint64_t poolCapacity)
{
    // `environment` keeps holding this handle and its own Free still releases it, so it must not
    // be freed while the result is in use.
    return Environment::Attach(environment.handle_, poolCapacity);
}

std::shared_ptr<Connection> AttachConnection(const SessionConnection& connection,
                                             std::shared_ptr<Environment> environment)
{
    return Connection::Attach(connection.handle_, std::move(environment));
}

std::vector<std::pair<std::wstring, std::wstring>> ListDataSources(std::int32_t dsnArchitecture)
{
    return QxOdbcGetDataSources(dsnArchitecture);
}

Session& Session::operator=(Session&& other) noexcept
{
    if (this != &other) {
        // The moves below assign the environment first; without this Close, the old environment
        // would be freed while the old connection still depends on it.
        Close();
        environment = std::move(other.environment);
        connection = std::move(other.connection);
    }
    return *this;
}

SQLRETURN Session::Allocate()
{
    const SQLRETURN rc = environment.Allocate();
    // If allocating the connection fails, the environment stays allocated until Close.
    return SQL_SUCCEEDED(rc) ? connection.Allocate(environment) : rc;
}

void Session::Close()
{
    // ODBC refuses to free an environment that still has a connection, so the connection goes
    // first.
    connection.Close();
    environment.Free();
}

}  // namespace Quorix::Rdbms
