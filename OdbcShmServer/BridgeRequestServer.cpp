/*
 * Answers bridge requests by calling the ODBC back end and writing the reply into the buffer the
 * request came in. BridgeRequestServer::Serve reads the frame and Dispatch picks the handler by
 * code; the handler turns ids into driver handles through ServerState, makes the call and writes
 * the reply, while an escaping exception becomes an exception reply. SQLFetch sends rows in
 * batches and may leave a follow-up that reads the next batch after the reply is out. That
 * follow-up holds the statement's mutex, so ServerState's lookups wait for it, and it must run and
 * be destroyed on the thread that called Serve.
 */
#include "OdbcShmServer/BridgeRequestServer.h"

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "OdbcBridgeCommonLib/BridgeMessages.h"
#include "OdbcBridgeCommonLib/Frame.h"
#include "OdbcBridgeCommonLib/NarrowOrThrow.h"
#include "OdbcShmServer/DriverBuffers.h"
#include "OdbcShmServer/ServerValueShapes.h"

namespace Quorix {

namespace {

using Odbc::SQLCHAR;
using Odbc::SQLINTEGER;
using Odbc::SQLLEN;
using Odbc::SQLSMALLINT;
using Odbc::SQLULEN;
using Odbc::SQLWCHAR;

bool Succeeded(std::int16_t ret)
{
    return IsSuccess(ret);
}
// An id the driver no longer knows is as useless as a freed one, so both results let the caller
// forget it.
bool FreedOrGone(std::int16_t ret)
{
    return Succeeded(ret) || ret == OdbcConst::kInvalidHandle;
}

// One request being served: what it is read from, where its reply goes and
// what its handler works with.
struct ServedRequest {
    ServerState& state;
    IQxOdbcBackEnd& be;
    // Reads from the same memory that buffer points to, so whatever is needed from it has to be
    // read before a reply is begun.
    BufferView& request;
    std::uint8_t* buffer;
    std::uint32_t capacity;
    // Left empty by the handlers except SQLFetch's. It runs after this struct is gone, so it must
    // not capture the struct itself.
    BridgeRequestServer::FollowUp& followUp;
};

using C = BridgeRequestCode;
using K = ServerHandleKind;

// The handler of a code is the overload of Serve taking Code<code>; the A/W
// twins (and other codes that share a shape) share one template.
template <BridgeRequestCode code> using Code = std::integral_constant<BridgeRequestCode, code>;
// True when code equals one of the listed codes. Used as a constraint, it keeps the Serve
// templates apart, so that a code matches a single overload.
template <auto code, auto... codes>
concept OneOf = ((code == codes) || ...);

// Reads the request, runs the handler on it and writes the reply it returns
// over the request. An unknown handle gives that reply with
// SQL_INVALID_HANDLE and every other field zero.
template <typename Request, typename Handler> void Answer(ServedRequest& call, Handler&& handler)
{
    // Read before the handler runs, because the reply later overwrites these bytes.
    Request request = ReadMessage<Request>(call.request);
    using Reply = std::invoke_result_t<Handler, Request&>;
    Reply reply {};
    try {
        reply = handler(request);
    } catch (const UnknownHandleException&) {
        // Discards anything half filled. Other exceptions pass through to
        // BridgeRequestServer::Serve, which answers with the exception's text; nothing of the
        // reply has been written by then.
        reply = {};
        reply.ret = OdbcConst::kInvalidHandle;
    }
    ReplyWriter out(call.buffer, call.capacity);
    WriteMessage(out.View(), reply);
    out.Finish();
}

// A request answered with the return code of the call alone.
template <typename Request, typename Call> void AnswerReturnCode(ServedRequest& call, Call&& odbcCall)
{
    // Goes through Answer, so an unknown handle thrown inside odbcCall comes back as
    // SQL_INVALID_HANDLE here too.
    Answer<Request>(call, [&](Request& r) { return ReturnCodeReply {odbcCall(r)}; });
}

// ---- diagnostics ----

// SQLErrorA/W and SQLGetDiagRecA/W: odbcCall(state, native error, message,
// text length) fills the scratch outputs; the reply carries the message only
// when the call produced one. An unknown handle gives SQL_INVALID_HANDLE.
template <bool wide, typename Call>
void AnswerDiagnostic(ServedRequest& call, std::int16_t bufferLength, Call&& odbcCall)
{
    using Char = std::conditional_t<wide, SQLWCHAR, SQLCHAR>;
    const std::size_t cap = Capacity(bufferLength);
    // The client's length counts characters and the scratch is sized in bytes: a cap of 512 needs
    // 512 bytes for the narrow call and 1024 for the wide one.
    std::vector<std::uint8_t> message = Scratch(cap * sizeof(Char));
    // A SQLSTATE is five characters and a terminator. Six 2-byte units fill the 12 bytes in the
    // wide case; the narrow case uses the first six.
    std::array<std::uint8_t, 12> state {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // Stays the answer when the lookup inside odbcCall throws, as ret is then not assigned.
    std::int16_t ret = OdbcConst::kInvalidHandle;
    try {
        ret =
            odbcCall(reinterpret_cast<Char*>(state.data()), &native, reinterpret_cast<Char*>(message.data()), &length);
    } catch (const UnknownHandleException&) {
    }
    std::conditional_t<wide, DiagnosticReplyW, DiagnosticReplyA> reply {ret, {}, native, {}, length};
    std::memcpy(reply.sqlState.data(), state.data(), sizeof reply.sqlState);
    // Slot 5 follows the five characters, so the state is terminated whatever the driver wrote
    // there.
    reply.sqlState[5] = 0;
    // After any other result the scratch need not hold a message, so the reply's text stays empty.
    if (IsSuccess(ret)) {
        if constexpr (wide) {
            reply.message = WideOut(message, cap * 2);
        } else {
            reply.message = BytesOut(message, cap);
        }
    }
    ReplyWriter out(call.buffer, call.capacity);
    WriteMessage(out.View(), reply);
    out.Finish();
}

template <BridgeRequestCode code>
requires OneOf<code, C::SQLErrorA, C::SQLErrorW>
void Serve(Code<code>, ServedRequest& call)
{
    constexpr bool wide = code == C::SQLErrorW;
    const auto r = ReadMessage<DiagnosticsRequest>(call.request);
    // An absent id becomes a null handle, which is how SQLError is told which level is being asked
    // about. An id that is present has to be known, or the lookup throws.
    auto find = [&](const std::optional<std::int32_t>& id, K kind) {
        return id ? call.state.Handle(*id, kind) : nullptr;
    };
    AnswerDiagnostic<wide>(
        call, r.bufferLength, [&](auto* state, SQLINTEGER* native, auto* message, SQLSMALLINT* length) {
            // The lookups are made inside the callback so that AnswerDiagnostic catches an unknown
            // handle. The one for the statement also waits for a fetch ahead under way.
            void* env = find(r.environment, K::Environment);
            void* dbc = find(r.connection, K::Connection);
            void* stmt = find(r.statement, K::Statement);
            if constexpr (wide) {
                return call.be.SQLErrorW(env, dbc, stmt, state, native, message, r.bufferLength, length);
            } else {
                return call.be.SQLErrorA(env, dbc, stmt, state, native, message, r.bufferLength, length);
            }
        });
}

template <BridgeRequestCode code>
requires OneOf<code, C::SQLGetDiagRecA, C::SQLGetDiagRecW>
void Serve(Code<code>, ServedRequest& call)
{
    constexpr bool wide = code == C::SQLGetDiagRecW;
    const auto r = ReadMessage<DiagRecRequest>(call.request);
    AnswerDiagnostic<wide>(call, r.bufferLength,
                           [&](auto* state, SQLINTEGER* native, auto* message, SQLSMALLINT* length) {
                               // The request's handle type serves both the lookup and the driver
                               // call, so the two cannot disagree about the kind of handle.
                               void* h = call.state.HandleByCode(r.handle, r.handleType);
                               if constexpr (wide) {
                                   return call.be.SQLGetDiagRecW(r.handleType, h, r.recNumber, state, native, message,
                                                                 r.bufferLength, length);
                               } else {
                                   return call.be.SQLGetDiagRecA(r.handleType, h, r.recNumber, state, native, message,
                                                                 r.bufferLength, length);
                               }
                           });
}

template <BridgeRequestCode code>
requires OneOf<code, C::SQLGetDiagFieldA, C::SQLGetDiagFieldW>
void Serve(Code<code>, ServedRequest& call)
{
    constexpr bool wide = code == C::SQLGetDiagFieldW;
    Answer<DiagFieldRequest>(call, [&](const DiagFieldRequest& r) {
        // The shape decides how much room the value gets and how its bytes are put into the reply,
        // as the driver's untyped output pointer tells nothing about it.
        const ValueShape shape = DiagFieldShape(r.diagIdentifier);
        const std::size_t cap = OutputCapacity(shape, r.bufferLength);
        std::vector<std::uint8_t> value = Scratch(cap);
        SQLSMALLINT length = 0;
        void* h = call.state.HandleByCode(r.handle, r.handleType);
        // For text the driver sees the client's own length, so truncation is judged against the
        // client's buffer. Other shapes are given the size of the scratch space.
        const auto size = static_cast<SQLSMALLINT>(shape == ValueShape::Text ? r.bufferLength : cap);
        const std::int16_t ret = wide
            ? call.be.SQLGetDiagFieldW(r.handleType, h, r.recNumber, r.diagIdentifier, value.data(), size, &length)
            : call.be.SQLGetDiagFieldA(r.handleType, h, r.recNumber, r.diagIdentifier, value.data(), size, &length);
        return ValueReply16 {ret, ValueOut(shape, wide, value, cap), length};
    });
}

// ---- information and attributes ----

template <BridgeRequestCode code>
requires OneOf<code, C::SQLGetInfoA, C::SQLGetInfoW>
void Serve(Code<code>, ServedRequest& call)
{
    constexpr bool wide = code == C::SQLGetInfoW;
    Answer<HandleTwoInt16Request>(call, [&](const HandleTwoInt16Request& r) {
        // Info types are unsigned but travel as signed 16-bit numbers: a received -25536 becomes
        // 40000 again.
        const auto infoType = static_cast<std::uint16_t>(r.first);
        const ValueShape shape = InfoValueShape(infoType);
        const std::size_t cap = OutputCapacity(shape, r.second);
        std::vector<std::uint8_t> value = Scratch(cap);
        SQLSMALLINT length = 0;
        void* dbc = call.state.Handle(r.handle, K::Connection);
        // As for diagnostic fields, text keeps the client's length and other shapes use the
        // scratch size.
        const auto size = static_cast<SQLSMALLINT>(shape == ValueShape::Text ? r.second : cap);
        const std::int16_t ret = wide ? call.be.SQLGetInfoW(dbc, infoType, value.data(), size, &length)
                                      : call.be.SQLGetInfoA(dbc, infoType, value.data(), size, &length);
        return ValueReply16 {ret, ValueOut(shape, wide, value, cap), length};
    });
}

void Serve(Code<C::SQLGetConnectAttrW>, ServedRequest& call)
{
    Answer<GetConnectAttrRequest>(call, [&](const GetConnectAttrRequest& r) {
        const ValueShape shape = ConnectAttributeShape(r.attribute);
        const std::size_t cap = OutputCapacity(shape, r.bufferLength);
        std::vector<std::uint8_t> value = Scratch(cap);
        SQLINTEGER length = 0;
        // The same choice as in SQLGetInfo, but with 32-bit lengths, as this call takes and
        // returns SQLINTEGER.
        const auto size = static_cast<SQLINTEGER>(shape == ValueShape::Text ? r.bufferLength : cap);
        const std::int16_t ret = call.be.SQLGetConnectAttrW(call.state.Handle(r.handle, K::Connection), r.attribute,
                                                            value.data(), size, &length);
        return ValueReply32 {ret, ValueOut(shape, true, value, cap), length};
    });
}

void Serve(Code<C::SQLSetConnectOptionW>, ServedRequest& call)
{
    AnswerReturnCode<SetConnectOptionRequest>(call, [&](const SetConnectOptionRequest& r) {
        return call.be.SQLSetConnectOptionW(call.state.Handle(r.handle, K::Connection),
                                            static_cast<std::uint16_t>(r.option),
                                            static_cast<SQLULEN>(r.value.integer));
    });
}

void Serve(Code<C::SQLSetStmtAttrW>, ServedRequest& call)
{
    AnswerReturnCode<AttributeValueRequest>(call, [&](const AttributeValueRequest& r) {
        // ODBC passes integer attributes in the pointer argument. The number is first brought to
        // pointer width and then reinterpreted; it is not an address in the client.
        auto* value = reinterpret_cast<void*>(static_cast<std::intptr_t>(r.value.integer));
        return call.be.SQLSetStmtAttrW(call.state.Handle(r.handle, K::Statement), r.attribute, value, r.stringLength);
    });
}

void Serve(Code<C::SQLSetConnectAttrW>, ServedRequest& call)
{
    AnswerReturnCode<AttributeValueRequest>(call, [&](const AttributeValueRequest& r) {
        auto* value = reinterpret_cast<void*>(static_cast<std::intptr_t>(r.value.integer));
        return call.be.SQLSetConnectAttrW(call.state.Handle(r.handle, K::Connection), r.attribute, value,
                                          r.stringLength);
    });
}

void Serve(Code<C::SQLEndTran>, ServedRequest& call)
{
    AnswerReturnCode<EndTranRequest>(call, [&](const EndTranRequest& r) {
        // Looked up before the wait below, so that an unknown id is answered without touching any
        // statement.
        void* handle = call.state.HandleByCode(r.handle, r.handleType);
        // The transaction's end must not meet a fetch on one of its statements.
        if (r.handleType == static_cast<std::int16_t>(K::Connection))
            call.state.SettleStatementsOf(r.handle);
        return call.be.SQLEndTran(r.handleType, handle, r.completionType);
    });
}

// ---- environments and connections ----

void Serve(Code<C::SQLAllocEnv>, ServedRequest& call)
{
    Answer<NoArgumentsRequest>(call, [&](const NoArgumentsRequest&) {
        void* h = nullptr;
        const std::int16_t ret = call.be.SQLAllocEnv(&h);
        // After a failed call nothing enters the table and the client gets id 0.
        return HandleReply {ret, Succeeded(ret) ? call.state.handles.Add(h, K::Environment) : 0};
    });
}

template <BridgeRequestCode code>
requires OneOf<code, C::SQLFreeEnv, C::SQLFreeConnect>
void Serve(Code<code>, ServedRequest& call)
{
    constexpr bool environment = code == C::SQLFreeEnv;
    AnswerReturnCode<HandleRequest>(call, [&](const HandleRequest& r) {
        void* h = call.state.Handle(r.handle, environment ? K::Environment : K::Connection);
        const std::int16_t ret = environment ? call.be.SQLFreeEnv(h) : call.be.SQLFreeConnect(h);
        // A free that fails for another reason keeps the id, so the client can still ask for
        // diagnostics or try again.
        if (FreedOrGone(ret))
            call.state.handles.Remove(r.handle);
        return ret;
    });
}

void Serve(Code<C::SQLAllocConnect>, ServedRequest& call)
{
    Answer<HandleRequest>(call, [&](const HandleRequest& r) {
        void* h = nullptr;
        const std::int16_t ret = call.be.SQLAllocConnect(call.state.Handle(r.handle, K::Environment), &h);
        // The environment's id is recorded as the parent of the new connection.
        return HandleReply {ret, Succeeded(ret) ? call.state.handles.Add(h, K::Connection, r.handle) : 0};
    });
}

void Serve(Code<C::SQLConnectW>, ServedRequest& call)
{
    AnswerReturnCode<ConnectRequest>(call, [&](const ConnectRequest& r) {
        // This call takes no lengths, so the texts go as null-terminated strings.
        return call.be.SQLConnectW(call.state.Handle(r.handle, K::Connection), r.serverName.c_str(), r.userName.c_str(),
                                   r.authentication.c_str());
    });
}

void Serve(Code<C::SQLDisconnect>, ServedRequest& call)
{
    AnswerReturnCode<HandleRequest>(call, [&](const HandleRequest& r) {
        void* dbc = call.state.Handle(r.handle, K::Connection);
        // Waits until no fetch ahead is running on the connection's statements, since the
        // disconnect takes those statements away from under it.
        call.state.SettleStatementsOf(r.handle);
        const std::int16_t ret = call.be.SQLDisconnect(dbc);
        if (Succeeded(ret)) {
            // A successful disconnect also frees the connection's statements in the driver, so
            // their ids and bound buffers go as well. After a failed one they all remain usable.
            for (std::int32_t statement : call.state.handles.RemoveStatementsOf(r.handle))
                call.state.ForgetStatement(statement);
        }
        return ret;
    });
}

void Serve(Code<C::SQLDataSourcesW>, ServedRequest& call)
{
    Answer<HandleThreeInt16Request>(call, [&](const HandleThreeInt16Request& r) {
        // Both lengths count UTF-16 units, hence two bytes for each. A client length of 256 needs
        // 512 bytes.
        std::vector<std::uint8_t> name = Scratch(Capacity(r.second) * 2);
        std::vector<std::uint8_t> description = Scratch(Capacity(r.third) * 2);
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT descriptionLength = 0;
        const std::int16_t ret =
            call.be.SQLDataSourcesW(call.state.Handle(r.handle, K::Environment), static_cast<std::uint16_t>(r.first),
                                    reinterpret_cast<SQLWCHAR*>(name.data()), r.second, &nameLength,
                                    reinterpret_cast<SQLWCHAR*>(description.data()), r.third, &descriptionLength);
        // Without success the output buffers are not read; the reply has empty texts and zero
        // lengths.
        if (!Succeeded(ret))
            return DataSourcesReply {ret, {}, 0, {}, 0};
        return DataSourcesReply {ret, WideOut(name, Capacity(r.second) * 2), nameLength,
                                 WideOut(description, Capacity(r.third) * 2), descriptionLength};
    });
}

// ---- statements ----

void Serve(Code<C::SQLAllocStmt>, ServedRequest& call)
{
    Answer<HandleRequest>(call, [&](const HandleRequest& r) {
        void* h = nullptr;
        const std::int16_t ret = call.be.SQLAllocStmt(call.state.Handle(r.handle, K::Connection), &h);
        if (!Succeeded(ret))
            return HandleReply {ret, 0};
        // The connection's id is kept twice: as the parent in the handle table, which
        // RemoveStatementsOf goes by, and in the statement, where SettleStatementsOf looks for it.
        const std::int32_t id = call.state.handles.Add(h, K::Statement, r.handle);
        auto statement = std::make_shared<ServerStatement>();
        statement->connectionId = r.handle;
        call.state.AddStatement(id, std::move(statement));
        return HandleReply {ret, id};
    });
}

void Serve(Code<C::SQLFreeStmt>, ServedRequest& call)
{
    AnswerReturnCode<HandleInt16Request>(call, [&](const HandleInt16Request& r) {
        const auto option = static_cast<std::uint16_t>(r.first);
        // Closing and dropping end the cursor, and unbinding changes which columns a row record
        // holds, so a batch fetched under the old state must not go out. Resetting parameters
        // leaves the rows valid and only waits for a running fetch.
        const bool dropsRowsAhead =
            option == OdbcConst::kClose || option == OdbcConst::kDrop || option == OdbcConst::kUnbind;
        void* stmt = dropsRowsAhead ? call.state.CursorHandle(r.handle) : call.state.Handle(r.handle, K::Statement);
        const std::int16_t ret = call.be.SQLFreeStmt(stmt, option);
        // An invalid handle makes the id worthless whatever the option was; a drop also forgets it
        // on success.
        if ((option == OdbcConst::kDrop && FreedOrGone(ret)) || ret == OdbcConst::kInvalidHandle) {
            call.state.ForgetStatement(r.handle);
        } else if (Succeeded(ret) && option == OdbcConst::kUnbind) {
            // The buffers are released only after the driver has let go of them. Clearing them
            // earlier would leave the driver with pointers to freed memory.
            call.state.Statement(r.handle)->columns.clear();
        } else if (Succeeded(ret) && option == OdbcConst::kResetParams) {
            call.state.Statement(r.handle)->parameters.clear();
        }
        return ret;
    });
}

void Serve(Code<C::SQLRowCount>, ServedRequest& call)
{
    Answer<HandleRequest>(call, [&](const HandleRequest& r) {
        SQLLEN count = 0;
        // The lookup waits for a fetch ahead but keeps its rows, as asking for the count does not
        // move the cursor.
        const std::int16_t ret = call.be.SQLRowCount(call.state.Handle(r.handle, K::Statement), &count);
        return RowCountReply {ret, count};
    });
}

template <BridgeRequestCode code>
requires OneOf<code, C::SQLMoreResults, C::SQLCancel>
void Serve(Code<code>, ServedRequest& call)
{
    AnswerReturnCode<HandleRequest>(call, [&](const HandleRequest& r) {
        // Both calls drop the rows fetched ahead: after SQLMoreResults they would belong to the
        // previous result set. The lookup first waits for a fetch under way to end.
        void* stmt = call.state.CursorHandle(r.handle);
        return code == C::SQLCancel ? call.be.SQLCancel(stmt) : call.be.SQLMoreResults(stmt);
    });
}

void Serve(Code<C::SQLNumResultCols>, ServedRequest& call)
{
    Answer<HandleRequest>(call, [&](const HandleRequest& r) {
        SQLSMALLINT count = 0;
        const std::int16_t ret = call.be.SQLNumResultCols(call.state.Handle(r.handle, K::Statement), &count);
        return ColumnCountReply {ret, count};
    });
}

// SQLColumnsA/W and SQLTablesW: four texts.
template <BridgeRequestCode code>
requires OneOf<code, C::SQLColumnsA, C::SQLColumnsW, C::SQLTablesW>
void Serve(Code<code>, ServedRequest& call)
{
    using Request = std::conditional_t<code == C::SQLColumnsA, FourNarrowTextsRequest, FourWideTextsRequest>;
    AnswerReturnCode<Request>(call, [&](Request& r) {
        // A catalog call opens a new result on the statement, so rows left from an earlier one are
        // dropped first.
        void* stmt = call.state.CursorHandle(r.handle);
        // The driver takes 16-bit lengths that end at 32767, which is why the length goes through
        // NarrowOrThrow and not a plain cast.
        auto length = [](const auto& text) { return NarrowOrThrow<SQLSMALLINT>(TextLength(text)); };
        if constexpr (code == C::SQLColumnsA) {
            return call.be.SQLColumnsA(stmt, TextPointer(r.first), length(r.first), TextPointer(r.second),
                                       length(r.second), TextPointer(r.third), length(r.third), TextPointer(r.fourth),
                                       length(r.fourth));
        } else {
            // The two wide functions have the same signature, so a member pointer picks between
            // them and the argument list is written once.
            auto catalogCall = code == C::SQLTablesW ? &IQxOdbcBackEnd::SQLTablesW : &IQxOdbcBackEnd::SQLColumnsW;
            return (call.be.*catalogCall)(stmt, TextPointer(r.first), length(r.first), TextPointer(r.second),
                                          length(r.second), TextPointer(r.third), length(r.third),
                                          TextPointer(r.fourth), length(r.fourth));
        }
    });
}

void Serve(Code<C::SQLDescribeParam>, ServedRequest& call)
{
    Answer<HandleInt16Request>(call, [&](const HandleInt16Request& r) {
        DescribeParamReply reply {};
        // The driver writes through an SQLULEN pointer. A local of that type takes the value, and
        // the assignment below converts it to the type of the reply's field.
        SQLULEN size = 0;
        reply.ret =
            call.be.SQLDescribeParam(call.state.Handle(r.handle, K::Statement), static_cast<std::uint16_t>(r.first),
                                     &reply.dataType, &size, &reply.decimalDigits, &reply.nullable);
        reply.parameterSize = size;
        return reply;
    });
}

void Serve(Code<C::SQLPrepareW>, ServedRequest& call)
{
    AnswerReturnCode<WideTextRequest>(call, [&](WideTextRequest& r) {
        // Preparing new text replaces the statement's result, so rows fetched ahead are dropped
        // before the driver is called.
        return call.be.SQLPrepareW(call.state.CursorHandle(r.handle), TextPointer(r.text),
                                   NarrowOrThrow<SQLINTEGER>(TextLength(r.text)));
    });
}

void Serve(Code<C::SQLColAttributesW>, ServedRequest& call)
{
    Answer<HandleThreeInt16Request>(call, [&](const HandleThreeInt16Request& r) {
        // Here the length counts bytes, unlike in SQLDescribeColW, so it is not doubled: a length
        // of 100 has room for 50 UTF-16 units.
        std::vector<std::uint8_t> text = Scratch(Capacity(r.third));
        SQLSMALLINT length = 0;
        SQLLEN number = 0;
        const std::int16_t ret =
            call.be.SQLColAttributesW(call.state.Handle(r.handle, K::Statement), static_cast<std::uint16_t>(r.first),
                                      static_cast<std::uint16_t>(r.second), text.data(), r.third, &length, &number);
        return ColAttributesReply {ret, Succeeded(ret) ? WideOut(text, Capacity(r.third)) : u"", length, number};
    });
}

template <BridgeRequestCode code>
requires OneOf<code, C::SQLDescribeColA, C::SQLDescribeColW>
void Serve(Code<code>, ServedRequest& call)
{
    constexpr bool wide = code == C::SQLDescribeColW;
    Answer<HandleTwoInt16Request>(call, [&](const HandleTwoInt16Request& r) {
        const std::size_t cap = Capacity(r.second);
        // The length counts characters, so the wide name needs twice the bytes: a cap of 128 gives
        // 256 bytes, the narrow one 128.
        std::vector<std::uint8_t> name = Scratch(cap * (wide ? 2 : 1));
        std::conditional_t<wide, DescribeColReplyW, DescribeColReplyA> reply {};
        SQLULEN size = 0;
        void* stmt = call.state.Handle(r.handle, K::Statement);
        const auto column = static_cast<std::uint16_t>(r.first);
        if constexpr (wide) {
            reply.ret = call.be.SQLDescribeColW(stmt, column, reinterpret_cast<SQLWCHAR*>(name.data()), r.second,
                                                &reply.nameLength, &reply.dataType, &size, &reply.decimalDigits,
                                                &reply.nullable);
        } else {
            reply.ret = call.be.SQLDescribeColA(stmt, column, name.data(), r.second, &reply.nameLength, &reply.dataType,
                                                &size, &reply.decimalDigits, &reply.nullable);
        }
        reply.columnSize = size;
        // The name is taken from the scratch only after success; otherwise the reply keeps an
        // empty one beside the return code.
        if (Succeeded(reply.ret)) {
            if constexpr (wide) {
                reply.columnName = WideOut(name, cap * 2);
            } else {
                reply.columnName = BytesOut(name, cap);
            }
        }
        return reply;
    });
}

void Serve(Code<C::SQLBindCol>, ServedRequest& call)
{
    AnswerReturnCode<BindColRequest>(call, [&](const BindColRequest& r) {
        // Rows fetched ahead were written with the old set of columns, so they are dropped before
        // the binding changes.
        void* stmt = call.state.CursorHandle(r.handle);
        const std::shared_ptr<ServerStatement> statement = call.state.Statement(r.handle);
        // Makes the entry on first use and reuses it when the column is bound again. The driver
        // keeps the addresses of the buffer and the indicator beyond this call, so the entry has
        // to stay in place until the column is unbound or the statement is freed.
        ServerBinding& binding = statement->columns[static_cast<std::uint16_t>(r.columnNumber)];
        binding.Allocate(r.targetType, r.binding.bufferLength);
        return call.be.SQLBindCol(stmt, static_cast<std::uint16_t>(r.columnNumber), r.targetType, binding.buffer.data(),
                                  static_cast<SQLLEN>(binding.capacity), &binding.indicator);
    });
}

void Serve(Code<C::SQLBindParameter>, ServedRequest& call)
{
    AnswerReturnCode<BindParameterRequest>(call, [&](const BindParameterRequest& r) {
        // Refused before any lookup or allocation, so the statement's existing bindings are left
        // as they were. The client gets this as a server exception, not as an ODBC return code.
        if (r.inputOutputType != OdbcConst::kParamInput && r.inputOutputType != OdbcConst::kParamOutput)
            throw std::runtime_error("Unsupported parameter type for SQLBindParameter: " +
                                     std::to_string(r.inputOutputType));
        // Parameters do not shape the rows of an open result, so this lookup waits for a fetch
        // ahead but keeps its batch.
        void* stmt = call.state.Handle(r.handle, K::Statement);
        const std::shared_ptr<ServerStatement> statement = call.state.Statement(r.handle);
        ServerBinding& binding = statement->parameters[static_cast<std::uint16_t>(r.parameterNumber)];
        binding.Allocate(r.valueType, r.binding.bufferLength);
        // SQLExecDirect checks this direction before it copies an input value into the buffer.
        binding.inputOutputType = r.inputOutputType;
        return call.be.SQLBindParameter(stmt, static_cast<std::uint16_t>(r.parameterNumber), r.inputOutputType,
                                        r.valueType, r.parameterType, r.columnSize, r.decimalDigits,
                                        binding.buffer.data(), static_cast<SQLLEN>(binding.capacity),
                                        &binding.indicator);
    });
}

// The head, then the input values; the reply carries the output values.
template <BridgeRequestCode code>
requires OneOf<code, C::SQLExecDirectA, C::SQLExecDirectW>
void Serve(Code<code>, ServedRequest& call)
{
    constexpr bool wide = code == C::SQLExecDirectW;
    auto head = ReadMessage<std::conditional_t<wide, ExecDirectWideHead, ExecDirectNarrowHead>>(call.request);
    // The values follow the head in the same buffer, so both are read in this order and before the
    // reply is begun.
    const std::vector<BoundValue> inputs = ReadBoundValueList(call.request);

    std::int16_t ret = OdbcConst::kInvalidHandle;
    std::shared_ptr<ServerStatement> statement;
    try {
        // Waits for a fetch ahead and drops its rows, since executing replaces the result they
        // came from.
        void* stmt = call.state.CursorHandle(head.handle);
        statement = call.state.Statement(head.handle);
        for (const BoundValue& input : inputs) {
            // An input has to name a parameter bound earlier as input. A throw here leaves earlier
            // values of the list already copied, but nothing has been executed.
            const auto found = statement->parameters.find(input.index);
            if (found == statement->parameters.end() || found->second.inputOutputType != OdbcConst::kParamInput)
                throw std::runtime_error("Parameter " + std::to_string(input.index) + " is not bound for input");
            ServerBinding& binding = found->second;
            // Checked before the copy, as the length comes from the request and the buffer was
            // sized at bind time: 12 bytes for a buffer of 10 are refused.
            if (input.data.size() > binding.capacity)
                throw std::runtime_error("Parameter " + std::to_string(input.index) + " value of " +
                                         std::to_string(input.data.size()) + " bytes exceeds its buffer of " +
                                         std::to_string(binding.capacity));
            std::memcpy(binding.buffer.data(), input.data.data(), input.data.size());
            // The driver reads the indicator through the address it got at bind time, so it must
            // be set before the call even when the value has no bytes.
            binding.indicator = input.indicator;
        }
        const auto length = NarrowOrThrow<SQLINTEGER>(TextLength(head.text));
        if constexpr (wide) {
            ret = call.be.SQLExecDirectW(stmt, TextPointer(head.text), length);
        } else {
            ret = call.be.SQLExecDirectA(stmt, TextPointer(head.text), length);
        }
    } catch (const UnknownHandleException&) {
        // Leads to the branch below that writes no output values; ret still says invalid handle.
        statement.reset();
    }
    ReplyWriter out(call.buffer, call.capacity);
    out.View().WriteInt16(ret);
    // The driver has filled the bound output buffers only if the call succeeded; otherwise a 0
    // goes in place of the values.
    if (statement && Succeeded(ret))
        statement->WriteOutputParameterValues(out.View());
    else
        out.View().WriteUInt32(0);
    out.Finish();
}

// Rows go back to back until the next one might not fit; a row that is not
// plainly successful ends the batch, so that its diagnostics are still the
// driver's latest when the client asks for them. True when the batch ended
// full, so that rows may follow.
bool WriteRowBatch(IQxOdbcBackEnd& be, void* stmt, const ServerStatement& statement, BufferView& reply)
{
    // An upper bound for one row under the present bindings. It stays right for the batch because
    // the bindings do not change while the statement's lock is held.
    const std::size_t rowSize = statement.MaxRowRecordSize();
    // The first row goes in without a size check, and a further one only if the largest row still
    // fits. With 1000 bytes free and rows of 300, the space left goes 700, 400, 100, and the batch
    // ends full after three rows.
    do {
        const std::int16_t ret = be.SQLFetch(stmt);
        reply.WriteInt16(ret);
        if (Succeeded(ret))
            statement.WriteColumnValues(reply);
        else
            reply.WriteUInt32(0);
        // A row that succeeded with information is sent with its values but also ends the batch,
        // as does the end of the data.
        if (ret != OdbcConst::kSuccess)
            return false;
    } while (reply.Remaining() >= rowSize);
    return true;
}

// Fetches the batch after the one just sent into the statement's rows ahead,
// holding their lock. A failure is kept as the reply the client gets for
// that batch, as it would have had it without fetching ahead.
void FetchAhead(IQxOdbcBackEnd& be, void* stmt, ServerStatement& statement, std::uint32_t capacity)
{
    RowsAhead& ahead = statement.ahead;
    // The frame grows and is then reused for later batches until SettleRowsAhead drops it.
    if (ahead.frame.size() < capacity)
        ahead.frame.resize(capacity);
    // Cleared first, so that a batch cut short by an exception does not announce rows after it.
    ahead.more = false;
    try {
        // Goes into the statement's own frame and not the channel, which holds the reply already
        // sent and may soon hold the next request.
        ReplyWriter out(ahead.frame.data(), capacity);
        ahead.more = WriteRowBatch(be, stmt, statement, out.View());
        out.Finish();
    } catch (const std::exception& e) {
        WriteServerExceptionReply(ahead.frame.data(), capacity, e.what());
    }
    // A frame begins with a 32-bit count of the bytes after it, so a stored 96 gives 100 bytes to
    // copy. The sum is above zero even for a failure reply, which lets a length of 0 mean that no
    // batch is waiting.
    std::uint32_t length = 0;
    std::memcpy(&length, ahead.frame.data(), sizeof length);
    ahead.length = sizeof length + length;
}

// A batch already fetched ahead goes out as it is; otherwise one is fetched
// now. When it filled the channel, the next one is fetched once the reply is
// out, under the statement's lock from this moment on, so that no other
// request reaches the statement before that fetch.
void Serve(Code<C::SQLFetch>, ServedRequest& call)
{
    const auto r = ReadMessage<HandleRequest>(call.request);
    std::shared_ptr<ServerStatement> statement;
    void* stmt = nullptr;
    try {
        // Waits for a fetch ahead started by an earlier reply but keeps its rows, which are what
        // this request is after.
        stmt = call.state.Handle(r.handle, K::Statement);
        statement = call.state.Statement(r.handle);
    } catch (const UnknownHandleException&) {
        ReplyWriter out(call.buffer, call.capacity);
        out.View().WriteInt16(OdbcConst::kInvalidHandle);
        out.View().WriteUInt32(0);
        out.Finish();
        return;
    }
    // The lock sits behind a shared pointer because a unique_lock can only be moved, and the
    // follow-up's capture shares it with this function. Without a follow-up it is released on
    // return, while statement still keeps the mutex alive.
    auto hold = std::make_shared<std::unique_lock<std::mutex>>(statement->ahead.mutex);
    RowsAhead& ahead = statement->ahead;
    bool more = false;
    // Taking the length and leaving 0 makes sure that a batch goes out once; the next request must
    // not see it again.
    if (const std::size_t length = std::exchange(ahead.length, 0); length != 0) {
        // Channels are all of one size; a batch fetched for one fits another.
        if (length > call.capacity)
            throw std::runtime_error("A batch of rows fetched ahead does not fit the channel");
        // The stored frame is complete with its length prefix, so a plain copy makes it the reply,
        // be it rows or a kept failure.
        std::memcpy(call.buffer, ahead.frame.data(), length);
        more = ahead.more;
    } else {
        ReplyWriter out(call.buffer, call.capacity);
        more = WriteRowBatch(call.be, stmt, *statement, out.View());
        out.Finish();
    }
    if (more) {
        // The captured statement keeps the bound buffers alive if the id is forgotten meanwhile,
        // and the captured lock stays held until the follow-up is destroyed. The capacity is
        // copied because the request's struct no longer exists when this runs.
        call.followUp = [&be = call.be, stmt, statement, hold, capacity = call.capacity] {
            FetchAhead(be, stmt, *statement, capacity);
        };
    }
}

}  // namespace

// For a statement, waits until a running fetch ahead is done and leaves its rows in place. The
// mutex is free again on return. Calls that end or change the cursor need CursorHandle instead.
void* ServerState::Handle(std::int32_t id, ServerHandleKind kind)
{
    void* handle = handles.Find(id, kind);
    if (kind == ServerHandleKind::Statement)
        SettleRowsAhead(id, false);
    return handle;
}

void* ServerState::HandleByCode(std::int32_t id, std::int16_t kindCode)
{
    void* handle = handles.FindByCode(id, kindCode);
    // The same wait as in Handle, for requests that carry the kind as a number; other kinds have
    // no rows ahead.
    if (kindCode == static_cast<std::int16_t>(ServerHandleKind::Statement))
        SettleRowsAhead(id, false);
    return handle;
}

// For calls after which rows already fetched would be wrong, such as executing, closing or
// rebinding columns. It waits like Handle and then discards the batch, so the next SQLFetch asks
// the driver anew.
void* ServerState::CursorHandle(std::int32_t id)
{
    void* handle = handles.Find(id, ServerHandleKind::Statement);
    SettleRowsAhead(id, true);
    return handle;
}

void ServerState::SettleStatementsOf(std::int32_t connectionId)
{
    // Collected under the table's mutex but waited for without it, so that a long fetch on one
    // statement does not block lookups of others. The shared pointers keep the statements alive
    // meanwhile.
    std::vector<std::shared_ptr<ServerStatement>> owned;
    {
        std::lock_guard lock(statementsMutex_);
        for (const auto& [id, statement] : statements_)
            if (statement->connectionId == connectionId)
                owned.push_back(statement);
    }
    for (const auto& statement : owned)
        std::lock_guard wait(statement->ahead.mutex);
}

// Returns null for an unknown id, where Statement throws, so that settling can pass over ids
// without an entry.
std::shared_ptr<ServerStatement> ServerState::KnownStatement(std::int32_t id)
{
    std::lock_guard lock(statementsMutex_);
    const auto found = statements_.find(id);
    return found == statements_.end() ? nullptr : found->second;
}

void ServerState::SettleRowsAhead(std::int32_t id, bool drop)
{
    if (const auto statement = KnownStatement(id)) {
        // A follow-up holds this mutex until its fetch is done, so getting it means that no fetch
        // ahead is running on the statement.
        std::lock_guard wait(statement->ahead.mutex);
        if (drop) {
            // The cursor is done with: so is the memory of its batches.
            statement->ahead.length = 0;
            // clear() would keep the allocation; the swap hands it to a temporary that frees it at
            // once. FetchAhead allocates again when needed.
            std::vector<std::uint8_t>().swap(statement->ahead.frame);
        }
    }
}

std::shared_ptr<ServerStatement> ServerState::Statement(std::int32_t id)
{
    std::lock_guard lock(statementsMutex_);
    const auto found = statements_.find(id);
    if (found == statements_.end())
        throw UnknownHandleException();
    // The caller shares ownership, so a statement forgotten by another request stays valid until
    // the caller is done with it.
    return found->second;
}

void ServerState::AddStatement(std::int32_t id, std::shared_ptr<ServerStatement> statement)
{
    std::lock_guard lock(statementsMutex_);
    statements_[id] = std::move(statement);
}

void ServerState::ForgetStatement(std::int32_t id)
{
    // Takes the id out of both tables. Buffers still in use by a request or a follow-up live on
    // through its shared pointer.
    handles.Remove(id);
    std::lock_guard lock(statementsMutex_);
    statements_.erase(id);
}

// The back end may be null; requests are then answered with unavailableMessage as a server
// exception.
BridgeRequestServer::BridgeRequestServer(IQxOdbcBackEnd* backEnd, std::string unavailableMessage,
                                         std::int32_t firstHandleId)
    : unavailableMessage_(std::move(unavailableMessage)), state_(backEnd, firstHandleId)
{
}

// Serves the request in buffer and leaves the reply there. A follow-up that is returned must be
// run after the reply has been sent, and until it is destroyed the statement stays locked to other
// requests.
BridgeRequestServer::FollowUp BridgeRequestServer::Serve(std::uint8_t* buffer, std::uint32_t capacity)
{
    FollowUp followUp;
    try {
        ReceivedFrame frame = ReadFrame(buffer, capacity);
        if (state_.backEnd == nullptr)
            throw std::runtime_error(unavailableMessage_);
        Dispatch(static_cast<BridgeRequestCode>(frame.word), frame.body, buffer, capacity, followUp);
    } catch (const std::exception& e) {
        // An exception reply goes out without a follow-up. Discarding one also releases any
        // statement lock it holds.
        followUp = nullptr;
        WriteServerExceptionReply(buffer, capacity, e.what());
    }
    return followUp;
}

void BridgeRequestServer::Dispatch(BridgeRequestCode code, BufferView& request, std::uint8_t* buffer,
                                   std::uint32_t capacity, FollowUp& followUp)
{
    // Bundles references for the length of this call; the back end is dereferenced here, which
    // Serve's null check has made valid.
    ServedRequest served {state_, *state_.backEnd, request, buffer, capacity, followUp};
    switch (code) {
        // clang-format off
#define QX_ODBC_SERVE(name, call, backEnd, manager, bridge, result, parameters, arguments) \
        QX_ODBC_IF_BRIDGED(bridge)(case BridgeRequestCode::name: return Quorix::Serve(Code<BridgeRequestCode::name> {}, served);)
        // Expands to a case for each function the list marks as bridged. A marked function without
        // a matching Serve overload does not compile, so list and handlers cannot drift apart.
        QX_ODBC_FUNCTIONS(QX_ODBC_SERVE)
#undef QX_ODBC_SERVE
        // clang-format on
    }
    // Each case returns, so this is reached only by a code without one, and the client gets the
    // message as an exception reply.
    throw std::runtime_error("Unknown bridge request code " + std::to_string(static_cast<std::uint32_t>(code)));
}

}  // namespace Quorix
