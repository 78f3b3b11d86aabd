/*
 * Carries out ODBC calls by sending them as messages to a bridge server and unpacking the replies
 * into the caller's buffers. Forwarded calls other than the diagnostic ones run inside Guarded,
 * which turns exceptions into SQL_ERROR plus a local diagnostic, and reach the server through Send
 * on the calling thread's channel. Caller pointers and fetched batches stay on this side, in
 * statements_ under statementMutex_: the bind calls fill a record, SQLExecDirect and SQLFetch use
 * it. Diagnostic calls run inside Quiet and, apart from the wide SQLGetDiagField, look at local
 * records before asking the server.
 */
#include "OdbcClientLib/ShmBackEnd.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "OdbcBridgeCommonLib/BridgeMessages.h"
#include "OdbcBridgeCommonLib/NarrowOrThrow.h"
#include "OdbcBridgeCommonLib/Precondition.h"

namespace Quorix {

using namespace Odbc;

namespace {

// Passed to Precondition with one of the numbers below, so that each check can be told apart. The
// numbers are constants and do not move when this file is edited.
constexpr std::string_view kSource = "OdbcClientLib/QxOdbcShmBackEnd";
constexpr int kWideCapacityLine = 75;
constexpr int kNarrowCapacityLine = 88;
constexpr int kWideValueLine = 111;
constexpr int kBytesValueLine = 120;
constexpr int kRowAfterLastLine = 667;

// The one statement attribute that SQLSetStmtAttrW forwards; it throws for any other.
constexpr SQLINTEGER kAttrMetadataId = 10014;

// A handle on this side is no address but the server's 32-bit id stored in a pointer. A pointer
// value outside that range throws, so callers convert inside Guarded or Quiet.
std::int32_t WireHandle(SQLHANDLE handle)
{
    return NarrowOrThrow<std::int32_t>(reinterpret_cast<std::intptr_t>(handle));
}
// The inverse of WireHandle: id 7 becomes the pointer value 7. Widening through intptr_t keeps the
// sign, so a negative id also survives the round trip.
SQLHANDLE BackEndHandle(std::int32_t id)
{
    return reinterpret_cast<SQLHANDLE>(static_cast<std::intptr_t>(id));
}
// Map key of a handle for statements_ and localDiagnostics_. Unlike WireHandle it does not narrow
// and so cannot throw, which matters because Guarded uses it before its try block. For a handle
// made by BackEndHandle the key equals the server's id.
std::int64_t Key(SQLHANDLE handle)
{
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(handle));
}

// Keeps an absent handle apart from id 0: SQLError may be given any of its three handles as null,
// and the request then carries no value for it.
std::optional<std::int32_t> OptionalHandle(SQLHANDLE handle)
{
    if (handle == nullptr)
        return std::nullopt;
    return WireHandle(handle);
}

// The wire text of the A (std::string) and W (std::u16string) twins.
template <typename Char>
using WireString = std::conditional_t<std::is_same_v<Char, SQLWCHAR>, std::u16string, std::string>;

// The request code of the twin of the character type.
template <typename Char> constexpr BridgeRequestCode Twin(BridgeRequestCode narrow, BridgeRequestCode wide)
{
    // Settled at compile time by the same test as WireString, so the request code and the text
    // type of a message cannot disagree.
    return std::is_same_v<Char, SQLWCHAR> ? wide : narrow;
}

// Only the pointer type changes here; a length of SQL_NTS is passed on as it is for TextArgument
// to interpret.
std::string WireText(const SQLCHAR* text, std::int64_t length)
{
    return TextArgument(reinterpret_cast<const char*>(text), length);
}

// Needs no cast because SQLWCHAR is char16_t. The two overloads let the A/W templates call
// WireText without naming the character type.
std::u16string WireText(const SQLWCHAR* text, std::int64_t length)
{
    return TextArgument(text, length);
}

// Copies a received text into a caller's buffer of `capacity` characters; the
// server was told the capacity, so a longer text is a malformed reply.
void CopyText(const std::u16string& text, SQLWCHAR* buffer, std::int64_t capacity)
{
    // The sign is tested before the cast, since -1 as an unsigned number would admit a text of any
    // size. The check also applies when buffer is null. A text that exactly fills the capacity
    // passes.
    Precondition(capacity >= 0 && text.size() <= static_cast<std::uint64_t>(capacity), kSource, kWideCapacityLine);
    // Copies just the received units, two bytes each, and appends no terminator.
    if (buffer != nullptr && !text.empty())
        std::memcpy(buffer, text.data(), text.size() * 2);
}

// The narrow twin: here a character is one byte, so capacity and byte count are the same number.
void CopyText(const std::string& text, SQLCHAR* buffer, std::int64_t capacity)
{
    Precondition(capacity >= 0 && text.size() <= static_cast<std::uint64_t>(capacity), kSource, kNarrowCapacityLine);
    if (buffer != nullptr && !text.empty())
        std::memcpy(buffer, text.data(), text.size());
}

// ODBC lets callers pass null for outputs they do not want; those are skipped. T is deduced from
// both arguments, so a reply field of another integer type needs a cast at the call.
template <typename T> void Store(T* destination, T value)
{
    if (destination != nullptr)
        *destination = value;
}

// Common end of Error and GetDiagRec for a record that came from the server. The outputs are
// written whatever reply.ret says, and that code is then returned unchanged.
template <typename Reply, typename Char>
SQLRETURN DeliverDiagnostic(const Reply& reply, Char* state, SQLINTEGER* nativeError, Char* message,
                            SQLSMALLINT messageSize, SQLSMALLINT* messageLength)
{
    // The message goes first because it is the output whose size is checked.
    CopyText(reply.message, message, messageSize);
    if (state != nullptr)
        std::memcpy(state, reply.sqlState.data(), sizeof reply.sqlState);
    // The length is the one the server reports and is not recomputed from the copied message.
    Store(nativeError, reply.nativeError);
    Store(messageLength, reply.textLength);
    return reply.ret;
}

// Writes a typed reply value into a caller's output buffer.
void SetVariantOutParam(void* destination, std::int32_t bufferLength, const BridgeValue& value)
{
    // A null destination skips everything below, including the size checks and the test for an
    // unknown kind.
    if (destination == nullptr)
        return;
    // The kind in the reply decides how many bytes are written. The integer kinds write their own
    // 2 or 4 bytes without looking at bufferLength, so the caller's variable must have the width
    // of the attribute asked for.
    switch (static_cast<BridgeValueKind>(value.kind)) {
    case BridgeValueKind::Int16: {
        // The value travels as a wider integer, so it is range-checked first: 70000 marked as
        // Int16 throws instead of being cut to 4464.
        const auto v = NarrowOrThrow<std::int16_t>(value.integer);
        // memcpy, because a caller's void pointer need not be aligned for the integer type.
        std::memcpy(destination, &v, sizeof v);
        return;
    }
    case BridgeValueKind::Int32: {
        const auto v = NarrowOrThrow<std::int32_t>(value.integer);
        std::memcpy(destination, &v, sizeof v);
        return;
    }
    case BridgeValueKind::UInt32: {
        const auto v = NarrowOrThrow<std::uint32_t>(value.integer);
        std::memcpy(destination, &v, sizeof v);
        return;
    }
    case BridgeValueKind::Bytes:
        // bufferLength counts bytes. Its sign is tested first, as -1 cast to unsigned would read
        // as a buffer of 4294967295 bytes.
        Precondition(bufferLength >= 0 && value.bytes.size() <= static_cast<std::uint32_t>(bufferLength), kSource,
                     kBytesValueLine);
        if (!value.bytes.empty())
            std::memcpy(destination, value.bytes.data(), value.bytes.size());
        return;
    case BridgeValueKind::WideString:
        // The text is measured in 16-bit units and the buffer in bytes: 5 units fit a buffer of 10
        // bytes but not one of 9.
        Precondition(bufferLength >= 0 && value.text.size() * 2 <= static_cast<std::uint32_t>(bufferLength), kSource,
                     kWideValueLine);
        if (!value.text.empty())
            std::memcpy(destination, value.text.data(), value.text.size() * 2);
        return;
    }
    // Reached only for a kind without a case above. Guarded turns the exception into a diagnostic;
    // under Quiet it becomes a bare SQL_ERROR.
    throw std::logic_error("SetVariantOutParam: unexepcted value type: " + std::to_string(value.kind));
}

// Bytes a binding's buffer holds: fixed-length C types hold their own size
// whatever length was given, the others the given length.
std::size_t BindingCapacity(SQLSMALLINT cType, std::uint32_t bufferLength)
{
    // FixedCTypeSize returns 0 for a type without a size of its own, and only then does the
    // caller's length count.
    const std::size_t fixed = FixedCTypeSize(cType);
    return fixed != 0 ? fixed : bufferLength;
}

// Counts characters up to the terminator or to limit, whichever comes first. "abc" gives 3 with a
// limit of 10 and 2 with a limit of 2.
template <typename Char> std::size_t TextLengthBefore(const Char* text, std::size_t limit)
{
    std::size_t n = 0;
    // The bound is tested before the character is read, so text[limit] is never touched.
    while (n < limit && text[n] != Char {})
        ++n;
    return n;
}

}  // namespace

// Without a factory the server comes from a ProcessFactory; passing one replaces how the server is
// obtained.
QxOdbcShmBackEnd::QxOdbcShmBackEnd(std::int32_t architecture, std::unique_ptr<IShmServerFactory> factory)
    : state_(std::make_unique<ShmBackEndState>(architecture,
                                               factory ? std::move(factory) : std::make_unique<ProcessFactory>()))
{
}

// Drops the statement records before the state that owns the channels. No lock is taken, so no
// other thread may still be inside a call.
QxOdbcShmBackEnd::~QxOdbcShmBackEnd()
{
    statements_.clear();
    state_.reset();
}

// Room for one row in a thread channel: the channel size less 14 bytes and 10 for each column, so
// 10 columns leave 114 bytes less than the channel. The arithmetic is unsigned and relies on the
// channel being larger than that deduction.
std::optional<std::uint64_t> QxOdbcShmBackEnd::GetMaxRowSize(SQLUSMALLINT columnCount)
{
    return std::uint64_t {state_->ThreadChannelSize()} - 8 - 10 * std::uint64_t {columnCount} - 6;
}

// ---- plumbing ----

void QxOdbcShmBackEnd::Send(BridgeRequestCode code, const SharedMemoryBufferClient::RequestWriter& writeRequest,
                            const SharedMemoryBufferClient::ReplyHandler& handleReply)
{
    // The shared pointer held here keeps the channel object alive through the catch block, even
    // after DropThreadChannel has let go of it.
    const std::shared_ptr<SharedMemoryBufferClient> channel = state_->GetThreadChannel();
    try {
        channel->Send(static_cast<std::uint32_t>(code), writeRequest, handleReply);
    } catch (const SharedMemoryBufferClient::SendCanceledException&) {
        // A cancelled send makes this channel unusable for the thread, so it is dropped and the
        // exception passed on. Other exceptions, such as ServerException, leave the channel in
        // place.
        state_->DropThreadChannel();
        throw;
    }
}

// One full round trip for messages of fixed shape: writes the request, waits, and reads the reply
// as the type the caller names. SQLExecDirect and SQLFetch call Send directly because their
// payloads carry value lists.
template <typename Reply, typename Request>
Reply QxOdbcShmBackEnd::Exchange(BridgeRequestCode code, const Request& request)
{
    Reply reply {};
    // Both lambdas refer to locals of this frame, which works because Send hands them to a call
    // that has finished with them before reply is returned.
    Send(
        code, [&](BufferView& out) { WriteMessage(out, request); },
        [&](BufferView& payload) { reply = ReadMessage<Reply>(payload); });
    return reply;
}

// Wrapper for calls that own a handle's diagnostics. It returns the operation's code unchanged; an
// error reported by the server therefore leaves no local record, and its details are asked from
// the server later.
template <typename Operation> SQLRETURN QxOdbcShmBackEnd::Guarded(SQLHANDLE handle, Operation&& operation)
{
    // Diagnostics describe the latest call on a handle, so older ones go before the new call
    // starts. Otherwise GetDiagRec would keep answering from a stale record.
    ClearLocalDiagnostics(handle);
    try {
        return operation();
    } catch (const SharedMemoryBufferClient::SendCanceledException& e) {
        // Clauses are tried in order, so the two channel exceptions stand ahead of std::exception
        // to keep their own wording. Only the lost server gets 08S01, the communication link
        // failure; the rest use the general HY000.
        RecordLocalDiagnostic(handle, {"08S01", std::string("The bridge server has ended: ") + e.what(), 0});
    } catch (const SharedMemoryBufferClient::ServerException& e) {
        RecordLocalDiagnostic(handle, {"HY000", std::string("The bridge server failed: ") + e.what(), 0});
    } catch (const std::exception& e) {
        RecordLocalDiagnostic(handle, {"HY000", std::string("ODBC bridge: ") + e.what(), 0});
    }
    return SQL_ERROR;
}

// Wrapper for the diagnostic calls. It neither clears nor records anything, since reading an error
// must not erase or replace the errors being read.
template <typename Operation> SQLRETURN QxOdbcShmBackEnd::Quiet(Operation&& operation)
{
    try {
        return operation();
    } catch (const std::exception&) {
        return SQL_ERROR;
    }
}

// Hands out a reference into statements_, so the caller must hold statementMutex_ for as long as
// it uses the record. An unknown statement makes at() throw, which Guarded reports as HY000.
QxOdbcShmBackEnd::StatementRecord& QxOdbcShmBackEnd::Record(SQLHSTMT statement)
{
    return statements_.at(Key(statement));
}

// ---- local diagnostics ----

std::optional<QxOdbcDiagnostic> QxOdbcShmBackEnd::TakeLocalDiagnostic(SQLHANDLE handle)
{
    std::lock_guard lock(diagnosticsMutex_);
    const auto found = localDiagnostics_.find(Key(handle));
    if (found == localDiagnostics_.end())
        return std::nullopt;
    QxOdbcDiagnostic diagnostic = std::move(found->second.front());
    found->second.pop_front();
    // A map entry never stays behind empty. The front() call above and the any flag of
    // LocalDiagnostic both rely on a found entry holding at least one record.
    if (found->second.empty())
        localDiagnostics_.erase(found);
    return diagnostic;
}

// Reads a record by its 1-based number and leaves it in place. The any flag reports separately
// whether the handle has local records at all, so that the caller can tell a number past the end
// from a handle without any.
std::optional<QxOdbcDiagnostic> QxOdbcShmBackEnd::LocalDiagnostic(SQLHANDLE handle, SQLSMALLINT record, bool& any)
{
    std::lock_guard lock(diagnosticsMutex_);
    const auto found = localDiagnostics_.find(Key(handle));
    any = found != localDiagnostics_.end();
    // The range is tested before the cast and the subtraction: record 0 would otherwise index far
    // past the end. With two records, 1 and 2 succeed and 3 gives nullopt with any still true.
    if (!any || record < 1 || static_cast<std::size_t>(record) > found->second.size())
        return std::nullopt;
    return found->second[static_cast<std::size_t>(record) - 1];
}

// Appends, so records are read back in the order in which they arose. The index operator creates
// the entry for the first one.
void QxOdbcShmBackEnd::RecordLocalDiagnostic(SQLHANDLE handle, QxOdbcDiagnostic diagnostic)
{
    std::lock_guard lock(diagnosticsMutex_);
    localDiagnostics_[Key(handle)].push_back(std::move(diagnostic));
}

void QxOdbcShmBackEnd::ClearLocalDiagnostics(SQLHANDLE handle)
{
    std::lock_guard lock(diagnosticsMutex_);
    if (!localDiagnostics_.empty())
        localDiagnostics_.erase(Key(handle));
}

// ---- environments and connections ----

SQLRETURN QxOdbcShmBackEnd::SQLFreeEnv(SQLHENV environment)
{
    // The handle is converted inside the lambda, so a value that does not fit an id becomes a
    // diagnostic and does not escape to the caller.
    return Guarded(environment, [&] {
        return Exchange<ReturnCodeReply>(BridgeRequestCode::SQLFreeEnv, HandleRequest {WireHandle(environment)}).ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLFreeConnect(SQLHDBC connection)
{
    return Guarded(connection, [&] {
        return Exchange<ReturnCodeReply>(BridgeRequestCode::SQLFreeConnect, HandleRequest {WireHandle(connection)}).ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLAllocEnv(SQLHENV* environment)
{
    // No handle exists yet, so a failure is filed under null. SQLError with three null handles
    // looks under the same key and finds it.
    return Guarded(nullptr, [&] {
        const auto reply = Exchange<HandleReply>(BridgeRequestCode::SQLAllocEnv, NoArgumentsRequest {});
        // Stored whatever the return code is, so the caller has to test the result before using
        // the handle.
        Store(environment, BackEndHandle(reply.handle));
        return reply.ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLAllocConnect(SQLHENV environment, SQLHDBC* connection)
{
    // Failures are recorded on the parent environment, since the connection that would carry them
    // has not come into being.
    return Guarded(environment, [&] {
        const auto reply =
            Exchange<HandleReply>(BridgeRequestCode::SQLAllocConnect, HandleRequest {WireHandle(environment)});
        Store(connection, BackEndHandle(reply.handle));
        return reply.ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLConnectW(SQLHDBC connection, const SQLWCHAR* dataSourceName, const SQLWCHAR* user,
                                        const SQLWCHAR* password)
{
    return Guarded(connection, [&] {
        // The three texts are taken as NUL-terminated, as this call has no length arguments. The
        // request is a named, non-const object so that it can be changed after the exchange.
        ConnectRequest request {WireHandle(connection), WireText(dataSourceName, SQL_NTS), WireText(user, SQL_NTS),
                                WireText(password, SQL_NTS)};
        const auto reply = Exchange<ReturnCodeReply>(BridgeRequestCode::SQLConnectW, request);
        // Overwrites the authentication text held in this request once the reply has arrived.
        std::fill(request.authentication.begin(), request.authentication.end(), u'\0');
        return reply.ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLDisconnect(SQLHDBC connection)
{
    return Guarded(connection, [&] {
        const auto ret =
            Exchange<ReturnCodeReply>(BridgeRequestCode::SQLDisconnect, HandleRequest {WireHandle(connection)}).ret;
        // The statements of a connection end with it, so their records go too. This waits for
        // success: after a refused disconnect the statements still exist and need their bindings.
        if (IsSuccess(ret)) {
            std::lock_guard lock(statementMutex_);
            // Each record remembers its connection's key from SQLAllocStmt, which is what this
            // comparison uses.
            std::erase_if(statements_, [&](const auto& entry) { return entry.second.connection == Key(connection); });
        }
        return ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLDataSourcesW(SQLHENV environment, SQLUSMALLINT direction, SQLWCHAR* name,
                                            SQLSMALLINT nameSize, SQLSMALLINT* nameLength, SQLWCHAR* description,
                                            SQLSMALLINT descriptionSize, SQLSMALLINT* descriptionLength)
{
    return Guarded(environment, [&] {
        // The buffer sizes are sent along so that the server can fit its texts to them; CopyText
        // then holds the reply to the same sizes.
        const auto reply = Exchange<DataSourcesReply>(BridgeRequestCode::SQLDataSourcesW,
                                                      HandleThreeInt16Request {WireHandle(environment),
                                                                               static_cast<std::int16_t>(direction),
                                                                               nameSize, descriptionSize});
        // At the end of the list the code is SQL_NO_DATA, and the caller's buffers and lengths
        // stay as they were.
        if (IsSuccess(reply.ret)) {
            CopyText(reply.serverName, name, nameSize);
            CopyText(reply.description, description, descriptionSize);
            Store(nameLength, reply.nameLength1);
            Store(descriptionLength, reply.nameLength2);
        }
        return reply.ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLSetConnectOptionW(SQLHDBC connection, SQLUSMALLINT option, SQLULEN value)
{
    // Only the login timeout is bridged. Other options throw before anything is sent and so come
    // back as SQL_ERROR with an HY000 record naming the option.
    return Guarded(connection, [&] {
        if (option != SQL_LOGIN_TIMEOUT)
            throw std::runtime_error("SQLSetConnectOption: unsupported option: " + std::to_string(option));
        const auto timeout = NarrowOrThrow<std::int64_t>(value);
        // The factory call fixes the kind tag as UInt32, and the number is then put into the
        // integer field directly.
        BridgeValue bridged = BridgeValue::UInt32(0);
        bridged.integer = timeout;
        return Exchange<ReturnCodeReply>(
                   BridgeRequestCode::SQLSetConnectOptionW,
                   SetConnectOptionRequest {WireHandle(connection), static_cast<std::int16_t>(option), bridged})
            .ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLEndTran(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT completion)
{
    // kind tells the server whether the handle is an environment or a connection; here the handle
    // serves only as a key and an id.
    return Guarded(handle, [&] {
        return Exchange<ReturnCodeReply>(BridgeRequestCode::SQLEndTran,
                                         EndTranRequest {kind, WireHandle(handle), completion})
            .ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLGetConnectAttrW(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                               SQLINTEGER bufferLength, SQLINTEGER* length)
{
    return Guarded(connection, [&] {
        const auto reply =
            Exchange<ValueReply32>(BridgeRequestCode::SQLGetConnectAttrW,
                                   GetConnectAttrRequest {WireHandle(connection), attribute, bufferLength});
        // On failure neither the value nor the length is touched. The attribute's width comes from
        // the kind in the reply, not from bufferLength.
        if (IsSuccess(reply.ret)) {
            SetVariantOutParam(value, bufferLength, reply.value);
            Store(length, reply.stringLength);
        }
        return reply.ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLSetConnectAttrW(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                               SQLINTEGER length)
{
    // Autocommit is the only attribute passed on; others throw before the server is contacted.
    return Guarded(connection, [&] {
        if (attribute != SQL_ATTR_AUTOCOMMIT)
            throw std::logic_error("SQLSetConnectAttr: unsupported attribute: " + std::to_string(attribute));
        BridgeValue bridged = BridgeValue::UInt32(0);
        // The pointer argument carries the number itself, not an address, so it is converted and
        // never dereferenced.
        bridged.integer = NarrowOrThrow<std::int32_t>(reinterpret_cast<std::intptr_t>(value));
        return Exchange<ReturnCodeReply>(BridgeRequestCode::SQLSetConnectAttrW,
                                         AttributeValueRequest {WireHandle(connection), attribute, bridged, length})
            .ret;
    });
}

// ---- statements ----

SQLRETURN QxOdbcShmBackEnd::SQLAllocStmt(SQLHDBC connection, SQLHSTMT* statement)
{
    return Guarded(connection, [&] {
        const auto reply =
            Exchange<HandleReply>(BridgeRequestCode::SQLAllocStmt, HandleRequest {WireHandle(connection)});
        Store(statement, BackEndHandle(reply.handle));
        if (IsSuccess(reply.ret)) {
            std::lock_guard lock(statementMutex_);
            // Creates the record that binding, execution and fetching look up later; without it
            // Record would throw for this statement. The connection key lets SQLDisconnect find it
            // again.
            statements_.try_emplace(reply.handle).first->second.connection = Key(connection);
        }
        return reply.ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLFreeStmt(SQLHSTMT statement, SQLUSMALLINT option)
{
    return Guarded(statement, [&] {
        // The server goes first, and the local record follows only what the server accepted. The
        // lock is taken after the exchange, so other statements are not held up by the round trip.
        const auto ret =
            Exchange<ReturnCodeReply>(BridgeRequestCode::SQLFreeStmt,
                                      HandleInt16Request {WireHandle(statement), static_cast<std::int16_t>(option)})
                .ret;
        std::lock_guard lock(statementMutex_);
        // The server does not know the handle, so its record is dropped whatever option was asked
        // for. After any other failure the record stays unchanged.
        if (ret == SQL_INVALID_HANDLE) {
            statements_.erase(Key(statement));
            return ret;
        }
        if (!IsSuccess(ret))
            return ret;
        switch (option) {
        case SQL_CLOSE: {
            StatementRecord& record = Record(statement);
            // The position is a view into the batch, so both are reset together. Unread rows of
            // the closed cursor are discarded, and column and parameter bindings survive.
            record.batch.clear();
            record.position = {};
            break;
        }
        case SQL_DROP: statements_.erase(Key(statement)); break;
        case SQL_UNBIND: {
            StatementRecord& record = Record(statement);
            // These two vectors run parallel, one slot per column number, and must be emptied
            // together.
            record.columns.clear();
            record.columnTargets.clear();
            break;
        }
        case SQL_RESET_PARAMS: Record(statement).parameters.clear(); break;
        default: break;
        }
        return ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLBindCol(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                                       SQLLEN bufferLength, SQLLEN* indicator)
{
    return Guarded(statement, [&] {
        // A negative length or one beyond 32 bits throws before the record changes.
        const auto length = NarrowOrThrow<std::uint32_t>(bufferLength);
        {
            std::lock_guard lock(statementMutex_);
            StatementRecord& record = Record(statement);
            // Slots are indexed by column number itself, so binding column 3 first gives a size of
            // 4 with slots 0 to 2 left at their defaults. Both vectors grow by the same step.
            if (record.columns.size() <= column) {
                record.columns.resize(column + 1u);
                record.columnTargets.resize(column + 1u);
            }
            record.columns[column] = {cType, buffer, length, indicator};
            // Kept ready in the form ApplyBoundValueList takes, so SQLFetch need not rebuild the
            // targets for every row.
            record.columnTargets[column] = {buffer, BindingCapacity(cType, length), indicator};
        }
        // The server learns the column, type and length but gets no pointer, because the caller's
        // addresses are used only on this side.
        const BindingDescriptor binding {column, SaturateBufferLength(bufferLength), cType};
        return Exchange<ReturnCodeReply>(
                   BridgeRequestCode::SQLBindCol,
                   BindColRequest {WireHandle(statement), static_cast<std::int16_t>(column), cType, binding})
            .ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLBindParameter(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT inputOutputType,
                                             SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize,
                                             SQLSMALLINT decimalDigits, SQLPOINTER buffer, SQLLEN bufferLength,
                                             SQLLEN* indicator)
{
    return Guarded(statement, [&] {
        // Combined input/output parameters are refused too: a slot is either read by
        // WriteParameterList or meant for a value from the reply.
        if (inputOutputType != SQL_PARAM_INPUT && inputOutputType != SQL_PARAM_OUTPUT)
            throw std::logic_error("Unsupported parameter type for SQLBindParameter: " +
                                   std::to_string(inputOutputType));
        const auto length = NarrowOrThrow<std::uint32_t>(bufferLength);
        {
            std::lock_guard lock(statementMutex_);
            StatementRecord& record = Record(statement);
            if (record.parameters.size() <= number)
                record.parameters.resize(number + 1u);
            // Only addresses are stored. The value is read when SQLExecDirect runs, so buffer and
            // indicator must stay valid until then. The slot index is the parameter number.
            record.parameters[number] = {inputOutputType, cType, buffer, length, indicator};
        }
        const BindingDescriptor binding {number, SaturateBufferLength(bufferLength), cType};
        return Exchange<ReturnCodeReply>(BridgeRequestCode::SQLBindParameter,
                                         BindParameterRequest {WireHandle(statement), static_cast<std::int16_t>(number),
                                                               inputOutputType, cType, sqlType, columnSize,
                                                               decimalDigits, binding})
            .ret;
    });
}

void QxOdbcShmBackEnd::WriteParameterList(BufferView& request, const StatementRecord& record) const
{
    // Every value is checked before the first entry is written.
    std::vector<BoundValue> values;
    // Output slots are skipped, yet each value carries its own number, so gaps in the list do no
    // harm. The caller holds statementMutex_, which keeps the record steady during the loop.
    for (std::size_t number = 0; number < record.parameters.size(); ++number) {
        const ParameterBinding& binding = record.parameters[number];
        if (binding.inputOutputType != SQL_PARAM_INPUT)
            continue;
        // Null is allowed at this point; it becomes an error only where bytes have to be read.
        const auto* data = static_cast<const char*>(binding.buffer);
        const std::size_t fixed = FixedCTypeSize(binding.cType);
        // No indicator: a non-NULL value, NUL-terminated when it is text.
        const SQLLEN given = binding.indicator != nullptr ? *binding.indicator : (fixed != 0 ? 0 : SQL_NTS);
        // A buffer length of 0 sets no limit: the value's own length holds.
        const std::size_t limit = binding.bufferLength != 0 ? binding.bufferLength : SIZE_MAX;
        SQLLEN indicator = given;
        std::size_t bytes = 0;
        // NULL and the default marker travel as an indicator with zero bytes, so they need no
        // buffer. They are tested before the general check for negative lengths.
        if (given == SQL_NULL_DATA || given == OdbcConst::kDefaultParam) {
            bytes = 0;
        } else if (given == SQL_DATA_AT_EXEC) {
            throw std::logic_error("SQLBindParameter: SQL_DATA_AT_EXEC not supported");
        } else if (given == SQL_NTS) {
            if (data == nullptr)
                throw std::logic_error("SQLBindParameter: parameter " + std::to_string(number) +
                                       " has no value buffer");
            // With no limit "ab" has 2 units: the indicator is 4 and 6 bytes go out, terminator
            // included. A buffer length of 4 stops the scan after 2 units and sends 4 bytes,
            // without a terminator.
            if (binding.cType == SQL_C_WCHAR) {
                const std::size_t units = TextLengthBefore(reinterpret_cast<const char16_t*>(data), limit / 2);
                indicator = static_cast<SQLLEN>(units * 2);
                bytes = std::min(limit, units * 2 + 2);
            } else if (binding.cType == SQL_C_CHAR) {
                // "abc" in a buffer of 10 gives an indicator of 3 and 4 bytes with the terminator;
                // in a buffer of 3 the terminator is left out. The indicator never counts it.
                const std::size_t length = TextLengthBefore(data, limit);
                indicator = static_cast<SQLLEN>(length);
                bytes = std::min(limit, length + 1);
            } else {
                // Only text can be NUL-terminated, so this also refuses a fixed-size type whose
                // indicator is SQL_NTS.
                throw std::logic_error("Unsupported data type (" + std::to_string(binding.cType) + ") for SQL_NTS");
            }
        } else if (given < 0) {
            // The accepted negative markers have been dealt with above, so whatever is still
            // negative here has no meaning for this bridge.
            throw std::logic_error("SQLBindParameter: unsupported length: " + std::to_string(given));
        } else if (fixed != 0) {
            // A fixed-size type sends its full size and the given length is ignored, which is why
            // a missing indicator can stand as 0 for it.
            bytes = fixed;
        } else {
            // Text with an explicit length also takes its terminator along where the limit leaves
            // room: length 5 sends 6 narrow bytes from a buffer of 10, but 5 from a buffer of 5.
            // Binary data has none.
            const std::size_t terminator = binding.cType == SQL_C_WCHAR ? 2 : (binding.cType == SQL_C_CHAR ? 1 : 0);
            bytes = std::min(limit, static_cast<std::size_t>(given) + terminator);
        }
        if (bytes != 0 && data == nullptr)
            throw std::logic_error("SQLBindParameter: parameter " + std::to_string(number) + " has no value buffer");
        // The view points into the caller's buffer; the bytes are passed to WriteBoundValue below,
        // within this same call.
        values.push_back({NarrowOrThrow<std::uint16_t>(number), NarrowOrThrow<std::int32_t>(indicator),
                          std::string_view(data, bytes)});
    }
    // The count precedes the entries and covers the input values only, so it can be smaller than
    // the number of slots.
    request.WriteUInt32(NarrowOrThrow<std::uint32_t>(values.size()));
    for (const BoundValue& value : values)
        WriteBoundValue(request, value);
}

// Called from the reply handler of ExecDirect, after the return code has been read. It takes
// statementMutex_ itself, so the caller must not be holding it.
void QxOdbcShmBackEnd::ApplyOutputParameters(SQLHSTMT statement, BufferView& reply)
{
    std::lock_guard lock(statementMutex_);
    const StatementRecord& record = Record(statement);
    std::vector<ValueTarget> targets;
    targets.reserve(record.parameters.size());
    // Every slot gets a target, input ones and slot 0 included, so that a position in targets
    // remains the parameter number.
    for (const ParameterBinding& binding : record.parameters)
        targets.push_back({binding.buffer, BindingCapacity(binding.cType, binding.bufferLength), binding.indicator});
    ApplyBoundValueList(reply, targets);
}

SQLRETURN QxOdbcShmBackEnd::SQLFetch(SQLHSTMT statement)
{
    return Guarded(statement, [&] {
        // Held across the exchange: fetches of all statements are serialised.
        std::lock_guard lock(statementMutex_);
        // The reference stays in use during the exchange. The lock prevents another thread from
        // dropping the statement or changing its bindings meanwhile.
        StatementRecord& record = Record(statement);
        try {
            // The server sends several rows at once and each call consumes one. With three rows in
            // a batch, the first fetch makes the round trip, the next two are answered from memory
            // and the fourth asks again.
            if (record.position.Remaining() == 0) {
                record.batch.clear();
                record.position = {};
                Send(
                    BridgeRequestCode::SQLFetch,
                    [&](BufferView& request) { WriteMessage(request, HandleRequest {WireHandle(statement)}); },
                    [&](BufferView& reply) { record.batch = reply.ReadRemaining(); });
                record.position = BufferView(record.batch.data(), record.batch.size());
            }
            // A row is its return code followed by its column values. Both reads advance the
            // position, which is what marks the row as consumed.
            const SQLRETURN ret = record.position.ReadInt16();
            ApplyBoundValueList(record.position, record.columnTargets);
            // A row without success, such as the one reporting the end of the data, has to be the
            // last of its batch. Bytes after it mean that the reply was misread.
            Precondition(IsSuccess(ret) || record.position.Remaining() == 0, kSource, kRowAfterLastLine);
            return ret;
        } catch (...) {
            // A broken batch is not read on: the next fetch asks the server again.
            record.batch.clear();
            // The batch and the view into it are reset together, so Remaining() is 0 at the next
            // call.
            record.position = {};
            throw;
        }
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLRowCount(SQLHSTMT statement, SQLLEN* count)
{
    return Guarded(statement, [&] {
        const auto reply =
            Exchange<RowCountReply>(BridgeRequestCode::SQLRowCount, HandleRequest {WireHandle(statement)});
        // The count is written only on success, unlike SQLNumResultCols, which stores its output
        // in every case.
        if (IsSuccess(reply.ret))
            Store(count, static_cast<SQLLEN>(reply.rowCount));
        return reply.ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLMoreResults(SQLHSTMT statement)
{
    return Guarded(statement, [&] {
        return Exchange<ReturnCodeReply>(BridgeRequestCode::SQLMoreResults, HandleRequest {WireHandle(statement)}).ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLCancel(SQLHSTMT statement)
{
    // Takes no statementMutex_, so it is not blocked by a fetch that holds the lock while it
    // waits. Each thread has its own channel, which lets the request go out beside the waiting
    // one.
    return Guarded(statement, [&] {
        return Exchange<ReturnCodeReply>(BridgeRequestCode::SQLCancel, HandleRequest {WireHandle(statement)}).ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLNumResultCols(SQLHSTMT statement, SQLSMALLINT* count)
{
    return Guarded(statement, [&] {
        const auto reply =
            Exchange<ColumnCountReply>(BridgeRequestCode::SQLNumResultCols, HandleRequest {WireHandle(statement)});
        // Stored whatever the return code is; the caller must look at the code before trusting the
        // number.
        Store(count, reply.columnCount);
        return reply.ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLDescribeParam(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT* sqlType,
                                             SQLULEN* size, SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable)
{
    // The parameter number is unsigned and the message field signed. The cast keeps the 16 bits,
    // so 40000 travels as -25536.
    return Guarded(statement, [&] {
        const auto reply =
            Exchange<DescribeParamReply>(BridgeRequestCode::SQLDescribeParam,
                                         HandleInt16Request {WireHandle(statement), static_cast<std::int16_t>(number)});
        Store(sqlType, reply.dataType);
        Store(size, static_cast<SQLULEN>(reply.parameterSize));
        Store(decimalDigits, reply.decimalDigits);
        Store(nullable, reply.nullable);
        return reply.ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLPrepareW(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length)
{
    // Sends the text alone. Parameter values are not part of this request; ExecDirect is where
    // WriteParameterList adds them.
    return Guarded(statement, [&] {
        return Exchange<ReturnCodeReply>(BridgeRequestCode::SQLPrepareW,
                                         WideTextRequest {WireHandle(statement), WireText(text, length)})
            .ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLColAttributesW(SQLHSTMT statement, SQLUSMALLINT column, SQLUSMALLINT field,
                                              SQLPOINTER text, SQLSMALLINT textSize, SQLSMALLINT* textLength,
                                              SQLLEN* number)
{
    return Guarded(statement, [&] {
        const auto reply = Exchange<ColAttributesReply>(
            BridgeRequestCode::SQLColAttributesW,
            HandleThreeInt16Request {WireHandle(statement), static_cast<std::int16_t>(column),
                                     static_cast<std::int16_t>(field), textSize});
        // The buffer length is in bytes; a negative one is refused here.
        const std::uint64_t characters = static_cast<std::uint64_t>(static_cast<std::int64_t>(textSize)) >> 1;
        // A size of 256 bytes gives 128 characters and 7 bytes give 3. A size of -2 turns into a
        // huge unsigned number, still about 9.2e18 after the shift, and fails the range.
        CheckRangeOrThrow(characters, 0, 32767);
        if (text != nullptr)
            CopyText(reply.characterAttribute, static_cast<SQLWCHAR*>(text), static_cast<std::int64_t>(characters));
        // Both results are stored, since the field asked for decides whether the text or the
        // number is the meaningful one.
        Store(textLength, reply.stringLength);
        Store(number, static_cast<SQLLEN>(reply.numericAttribute));
        return reply.ret;
    });
}

SQLRETURN QxOdbcShmBackEnd::SQLSetStmtAttrW(SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value,
                                            SQLINTEGER length)
{
    return Guarded(statement, [&] {
        if (attribute != kAttrMetadataId)
            throw std::runtime_error("SQLSetStmtAttr: unsupported attribute: " + std::to_string(attribute));
        // The pointer argument holds a number and not an address. One that needs more than 32 bits
        // throws.
        const auto bridged = BridgeValue::UInt32(NarrowOrThrow<std::uint32_t>(reinterpret_cast<std::uintptr_t>(value)));
        return Exchange<ReturnCodeReply>(BridgeRequestCode::SQLSetStmtAttrW,
                                         AttributeValueRequest {WireHandle(statement), attribute, bridged, length})
            .ret;
    });
}

// Answered here without asking the server. The output is not written and no diagnostic is
// recorded.
SQLRETURN QxOdbcShmBackEnd::SQLNumParams(SQLHSTMT, SQLSMALLINT*)
{
    return SQL_ERROR;
}

// Column data is delivered through SQLBindCol and SQLFetch; this call returns SQL_ERROR at once
// and touches none of its outputs.
SQLRETURN QxOdbcShmBackEnd::SQLGetData(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    return SQL_ERROR;
}

// ---- the A/W twins: one template each, by character type ----

template <typename Char>
SQLRETURN QxOdbcShmBackEnd::GetInfo(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer,
                                    SQLSMALLINT bufferSize, SQLSMALLINT* length)
{
    return Guarded(connection, [&] {
        // The character type selects only the request code. What is written depends on the kind of
        // the returned value, as with connection attributes, and bufferSize is therefore in bytes.
        const auto reply = Exchange<ValueReply16>(
            Twin<Char>(BridgeRequestCode::SQLGetInfoA, BridgeRequestCode::SQLGetInfoW),
            HandleTwoInt16Request {WireHandle(connection), static_cast<std::int16_t>(infoType), bufferSize});
        if (IsSuccess(reply.ret)) {
            SetVariantOutParam(buffer, bufferSize, reply.value);
            Store(length, reply.stringLength);
        }
        return reply.ret;
    });
}

template <typename Char> SQLRETURN QxOdbcShmBackEnd::ExecDirect(SQLHSTMT statement, Char* text, SQLINTEGER length)
{
    return Guarded(statement, [&] {
        // Assigned by the reply handler, because Send itself returns nothing.
        SQLRETURN ret = SQL_ERROR;
        Send(
            Twin<Char>(BridgeRequestCode::SQLExecDirectA, BridgeRequestCode::SQLExecDirectW),
            [&](BufferView& request) {
                WriteMessage(request, ExecDirectHead<WireString<Char>> {WireHandle(statement), WireText(text, length)});
                // The lock ends with this lambda, before the server's answer is handled. The reply
                // handler locks again in ApplyOutputParameters, and other threads can use their
                // statements while this one runs.
                std::lock_guard lock(statementMutex_);
                WriteParameterList(request, Record(statement));
            },
            [&](BufferView& reply) {
                ret = reply.ReadInt16();
                // Output values follow the return code in the same payload, so the code has to be
                // read first.
                ApplyOutputParameters(statement, reply);
            });
        return ret;
    });
}

// Shared by the column and table listings; last is the column name for one and the table type for
// the other. The request code is an argument and not a Twin pair, so the caller must pass the code
// that matches Char.
template <typename Char>
SQLRETURN QxOdbcShmBackEnd::Catalog(BridgeRequestCode code, SQLHSTMT statement, Char* catalog,
                                    SQLSMALLINT catalogLength, Char* schema, SQLSMALLINT schemaLength, Char* table,
                                    SQLSMALLINT tableLength, Char* last, SQLSMALLINT lastLength)
{
    return Guarded(statement, [&] {
        return Exchange<ReturnCodeReply>(
                   code,
                   FourTextsRequest<WireString<Char>> {WireHandle(statement), WireText(catalog, catalogLength),
                                                       WireText(schema, schemaLength), WireText(table, tableLength),
                                                       WireText(last, lastLength)})
            .ret;
    });
}

template <typename Char>
SQLRETURN QxOdbcShmBackEnd::DescribeCol(SQLHSTMT statement, SQLUSMALLINT column, Char* name, SQLSMALLINT nameSize,
                                        SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                        SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable)
{
    return Guarded(statement, [&] {
        const auto reply = Exchange<DescribeColReply<WireString<Char>>>(
            Twin<Char>(BridgeRequestCode::SQLDescribeColA, BridgeRequestCode::SQLDescribeColW),
            HandleTwoInt16Request {WireHandle(statement), static_cast<std::int16_t>(column), nameSize});
        // The outputs are filled for every return code. The name comes first, being the one output
        // whose size is checked, and nameSize counts characters.
        CopyText(reply.columnName, name, nameSize);
        Store(nameLength, reply.nameLength);
        Store(sqlType, reply.dataType);
        Store(columnSize, static_cast<SQLULEN>(reply.columnSize));
        Store(decimalDigits, reply.decimalDigits);
        Store(nullable, reply.nullable);
        return reply.ret;
    });
}

template <typename Char>
SQLRETURN QxOdbcShmBackEnd::Error(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, Char* state,
                                  SQLINTEGER* nativeError, Char* message, SQLSMALLINT messageSize,
                                  SQLSMALLINT* messageLength)
{
    // The most specific handle wins: statement, then connection, then environment. Local records
    // are looked up for that one only, while the server receives all the handles given.
    SQLHANDLE chosen = statement != nullptr ? statement : (connection != nullptr ? connection : environment);
    // Taking a record removes it. After a failure recorded by Guarded the first call returns that
    // record, and the next one, finding none left, goes to the server.
    if (const auto local = TakeLocalDiagnostic(chosen))
        return WriteDiagnosticRecord(*local, state, nativeError, message, messageSize, messageLength);
    return Quiet([&] {
        const auto reply = Exchange<DiagnosticReply<WireString<Char>>>(
            Twin<Char>(BridgeRequestCode::SQLErrorA, BridgeRequestCode::SQLErrorW),
            DiagnosticsRequest {OptionalHandle(environment), OptionalHandle(connection), OptionalHandle(statement),
                                messageSize});
        return DeliverDiagnostic(reply, state, nativeError, message, messageSize, messageLength);
    });
}

template <typename Char>
SQLRETURN QxOdbcShmBackEnd::GetDiagRec(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, Char* state,
                                       SQLINTEGER* nativeError, Char* message, SQLSMALLINT messageSize,
                                       SQLSMALLINT* messageLength)
{
    bool anyLocal = false;
    // The record stays in place, so asking twice for the same number gives the same answer. The
    // handle alone selects it; kind matters only to the server.
    if (const auto local = LocalDiagnostic(handle, record, anyLocal))
        return WriteDiagnosticRecord(*local, state, nativeError, message, messageSize, messageLength);
    // Local records hide the server's completely. With one local record, number 1 is delivered and
    // number 2 ends the list here, so the two sources are never mixed in one enumeration.
    if (anyLocal)
        return SQL_NO_DATA;
    return Quiet([&] {
        const auto reply = Exchange<DiagnosticReply<WireString<Char>>>(
            Twin<Char>(BridgeRequestCode::SQLGetDiagRecA, BridgeRequestCode::SQLGetDiagRecW),
            DiagRecRequest {kind, WireHandle(handle), record, messageSize});
        return DeliverDiagnostic(reply, state, nativeError, message, messageSize, messageLength);
    });
}

template <typename Char>
SQLRETURN QxOdbcShmBackEnd::GetDiagField(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field,
                                         SQLPOINTER buffer, SQLSMALLINT bufferSize, SQLSMALLINT* length)
{
    // The bridge's own records are written in narrow characters: only the
    // narrow twin answers them.
    if constexpr (std::is_same_v<Char, SQLCHAR>) {
        // This lock lasts to the end of the block and is released before the exchange below.
        std::lock_guard lock(diagnosticsMutex_);
        const auto found = localDiagnostics_.find(Key(handle));
        if (found != localDiagnostics_.end()) {
            // Copied because WriteDiagnosticField takes a vector; it gets all records of the
            // handle and picks the one asked for.
            const std::vector<QxOdbcDiagnostic> records(found->second.begin(), found->second.end());
            return WriteDiagnosticField(records, record, field, buffer, bufferSize, length);
        }
    }
    return Quiet([&] {
        const auto reply =
            Exchange<ValueReply16>(Twin<Char>(BridgeRequestCode::SQLGetDiagFieldA, BridgeRequestCode::SQLGetDiagFieldW),
                                   DiagFieldRequest {kind, WireHandle(handle), record, field, bufferSize});
        // Written whatever the return code is, in contrast to GetInfo, which waits for success.
        SetVariantOutParam(buffer, bufferSize, reply.value);
        Store(length, reply.stringLength);
        return reply.ret;
    });
}

// The buffer is a void pointer, so the character type cannot be deduced and is named explicitly. A
// and W must differ here in this one argument.
SQLRETURN QxOdbcShmBackEnd::SQLGetInfoA(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer,
                                        SQLSMALLINT bufferSize, SQLSMALLINT* length)
{
    return GetInfo<SQLCHAR>(connection, infoType, buffer, bufferSize, length);
}

SQLRETURN QxOdbcShmBackEnd::SQLGetInfoW(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer,
                                        SQLSMALLINT bufferSize, SQLSMALLINT* length)
{
    return GetInfo<SQLWCHAR>(connection, infoType, buffer, bufferSize, length);
}

// The type of text selects the instantiation and, through Twin, the request code; the forwarding
// calls that pass typed text pointers work in the same way.
SQLRETURN QxOdbcShmBackEnd::SQLExecDirectA(SQLHSTMT statement, SQLCHAR* text, SQLINTEGER length)
{
    return ExecDirect(statement, text, length);
}

SQLRETURN QxOdbcShmBackEnd::SQLExecDirectW(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length)
{
    return ExecDirect(statement, text, length);
}

SQLRETURN QxOdbcShmBackEnd::SQLColumnsA(SQLHSTMT statement, SQLCHAR* catalog, SQLSMALLINT catalogLength,
                                        SQLCHAR* schema, SQLSMALLINT schemaLength, SQLCHAR* table,
                                        SQLSMALLINT tableLength, SQLCHAR* column, SQLSMALLINT columnLength)
{
    return Catalog(BridgeRequestCode::SQLColumnsA, statement, catalog, catalogLength, schema, schemaLength, table,
                   tableLength, column, columnLength);
}

SQLRETURN QxOdbcShmBackEnd::SQLColumnsW(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                                        SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* table,
                                        SQLSMALLINT tableLength, SQLWCHAR* column, SQLSMALLINT columnLength)
{
    return Catalog(BridgeRequestCode::SQLColumnsW, statement, catalog, catalogLength, schema, schemaLength, table,
                   tableLength, column, columnLength);
}

// The fourth text is the table type. This listing exists only in the wide form, and wide buffers
// match the wide request code.
SQLRETURN QxOdbcShmBackEnd::SQLTablesW(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                                       SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* table,
                                       SQLSMALLINT tableLength, SQLWCHAR* tableType, SQLSMALLINT tableTypeLength)
{
    return Catalog(BridgeRequestCode::SQLTablesW, statement, catalog, catalogLength, schema, schemaLength, table,
                   tableLength, tableType, tableTypeLength);
}

SQLRETURN QxOdbcShmBackEnd::SQLDescribeColA(SQLHSTMT statement, SQLUSMALLINT column, SQLCHAR* name,
                                            SQLSMALLINT nameSize, SQLSMALLINT* nameLength, SQLSMALLINT* sqlType,
                                            SQLULEN* columnSize, SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable)
{
    return DescribeCol(statement, column, name, nameSize, nameLength, sqlType, columnSize, decimalDigits, nullable);
}

SQLRETURN QxOdbcShmBackEnd::SQLDescribeColW(SQLHSTMT statement, SQLUSMALLINT column, SQLWCHAR* name,
                                            SQLSMALLINT nameSize, SQLSMALLINT* nameLength, SQLSMALLINT* sqlType,
                                            SQLULEN* columnSize, SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable)
{
    return DescribeCol(statement, column, name, nameSize, nameLength, sqlType, columnSize, decimalDigits, nullable);
}

SQLRETURN QxOdbcShmBackEnd::SQLErrorA(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLCHAR* state,
                                      SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageSize,
                                      SQLSMALLINT* messageLength)
{
    return Error(environment, connection, statement, state, nativeError, message, messageSize, messageLength);
}

SQLRETURN QxOdbcShmBackEnd::SQLErrorW(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLWCHAR* state,
                                      SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT messageSize,
                                      SQLSMALLINT* messageLength)
{
    return Error(environment, connection, statement, state, nativeError, message, messageSize, messageLength);
}

SQLRETURN QxOdbcShmBackEnd::SQLGetDiagRecA(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                                           SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageSize,
                                           SQLSMALLINT* messageLength)
{
    return GetDiagRec(kind, handle, record, state, nativeError, message, messageSize, messageLength);
}

SQLRETURN QxOdbcShmBackEnd::SQLGetDiagRecW(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state,
                                           SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT messageSize,
                                           SQLSMALLINT* messageLength)
{
    return GetDiagRec(kind, handle, record, state, nativeError, message, messageSize, messageLength);
}

// As with SQLGetInfoA, the type is spelled out; SQLCHAR also compiles in the lookup of local
// records.
SQLRETURN QxOdbcShmBackEnd::SQLGetDiagFieldA(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field,
                                             SQLPOINTER buffer, SQLSMALLINT bufferSize, SQLSMALLINT* length)
{
    return GetDiagField<SQLCHAR>(kind, handle, record, field, buffer, bufferSize, length);
}

SQLRETURN QxOdbcShmBackEnd::SQLGetDiagFieldW(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field,
                                             SQLPOINTER buffer, SQLSMALLINT bufferSize, SQLSMALLINT* length)
{
    return GetDiagField<SQLWCHAR>(kind, handle, record, field, buffer, bufferSize, length);
}

// ---- not bridged ----

SQLRETURN QxOdbcShmBackEnd::SQLDriversW(SQLHENV, SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLWCHAR*,
                                        SQLSMALLINT, SQLSMALLINT*)
{
    return SQL_NO_DATA;
}

// 0 is the installer interface's FALSE: data sources cannot be changed through this back end.
IQxOdbcBackEnd::BOOL QxOdbcShmBackEnd::SQLConfigDataSourceW(SQLHWND, WORD, const SQLWCHAR*, const SQLWCHAR*)
{
    return 0;
}

// No installer error is kept for a refused SQLConfigDataSourceW, so there is no record to return.
SQLRETURN QxOdbcShmBackEnd::SQLInstallerErrorW(WORD, DWORD*, SQLWCHAR*, WORD, WORD*)
{
    return SQL_NO_DATA;
}

}  // namespace Quorix
