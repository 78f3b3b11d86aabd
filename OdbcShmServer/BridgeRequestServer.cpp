#include "OdbcShmServer/BridgeRequestServer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "OdbcBridgeCommonLib/BridgeMessages.h"
#include "OdbcBridgeCommonLib/Frame.h"
#include "OdbcBridgeCommonLib/NarrowOrThrow.h"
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
bool FreedOrGone(std::int16_t ret)
{
    return Succeeded(ret) || ret == OdbcConst::kInvalidHandle;
}

// Output text of a driver call as it travels: the characters up to the NUL,
// and the NUL when the caller's buffer (capacity characters) has room for it.
template <typename Char> std::basic_string<Char> TextOut(const Char* buffer, std::size_t capacity)
{
    std::size_t n = 0;
    while (n < capacity && buffer[n] != Char {})
        ++n;
    return std::basic_string<Char>(buffer, n < capacity ? n + 1 : n);
}

std::string BytesOut(const std::vector<std::uint8_t>& buffer, std::size_t capacity)
{
    return TextOut(reinterpret_cast<const char*>(buffer.data()), capacity);
}

std::u16string WideOut(const std::vector<std::uint8_t>& buffer, std::size_t capacityBytes)
{
    return TextOut(reinterpret_cast<const char16_t*>(buffer.data()), capacityBytes / 2);
}

std::size_t Capacity(std::int32_t bufferLength)
{
    return static_cast<std::size_t>(std::max(bufferLength, 0));
}

// A zeroed scratch buffer for a driver output of `bytes`, with slack for a
// terminator and aligned for any number it may hold.
std::vector<std::uint8_t> Scratch(std::size_t bytes)
{
    return std::vector<std::uint8_t>(bytes + 8, 0);
}

// A text argument as the driver takes it: pointer and length without the
// NUL that the text rule adds; absent texts are null.
template <typename Text> auto TextPointer(Text& text)
{
    using Char = std::remove_cvref_t<decltype(text[0])>;
    using Out = std::conditional_t<sizeof(Char) == 1, SQLCHAR, SQLWCHAR>;
    return text.empty() ? nullptr : reinterpret_cast<Out*>(text.data());
}
template <typename Text> std::int64_t TextLength(const Text& text)
{
    if (text.empty())
        return 0;
    return static_cast<std::int64_t>(text.back() == 0 ? text.size() - 1 : text.size());
}

// A typed value read from a driver's output buffer.
BridgeValue ValueOut(ValueShape shape, bool wide, const std::vector<std::uint8_t>& buffer, std::size_t capacity)
{
    BridgeValue value;
    switch (shape) {
    case ValueShape::Text:
        if (wide) {
            value.kind = static_cast<std::uint32_t>(BridgeValueKind::WideString);
            value.text = WideOut(buffer, capacity);
        } else {
            value.kind = static_cast<std::uint32_t>(BridgeValueKind::Bytes);
            value.bytes = BytesOut(buffer, capacity);
        }
        break;
    case ValueShape::Int16: {
        std::int16_t v;
        std::memcpy(&v, buffer.data(), sizeof v);
        value.kind = static_cast<std::uint32_t>(BridgeValueKind::Int16);
        value.integer = v;
        break;
    }
    case ValueShape::Int32: {
        std::int32_t v;
        std::memcpy(&v, buffer.data(), sizeof v);
        value.kind = static_cast<std::uint32_t>(BridgeValueKind::Int32);
        value.integer = v;
        break;
    }
    case ValueShape::UInt32: {
        std::uint32_t v;
        std::memcpy(&v, buffer.data(), sizeof v);
        value.kind = static_cast<std::uint32_t>(BridgeValueKind::UInt32);
        value.integer = v;
        break;
    }
    }
    return value;
}

// Buffer length handed to the driver: the caller's for text, at least the
// width of the number otherwise.
std::size_t OutputCapacity(ValueShape shape, std::int32_t bufferLength)
{
    return shape == ValueShape::Text ? Capacity(bufferLength) : 8;
}

// The reply of SQLErrorA/W and SQLGetDiagRecA/W; the message only when the
// call produced one.
void WriteDiagnosticReply(std::uint8_t* buffer, std::uint32_t capacity, bool wide, std::int16_t ret,
                          const std::array<std::uint8_t, 12>& state, std::int32_t native,
                          const std::vector<std::uint8_t>& message, std::size_t cap, std::int16_t length)
{
    ReplyWriter out(buffer, capacity);
    const bool text = IsSuccess(ret);
    if (wide) {
        DiagnosticReplyW reply {ret, {}, native, text ? WideOut(message, cap * 2) : u"", length};
        std::memcpy(reply.sqlState.data(), state.data(), 12);
        reply.sqlState[5] = 0;
        WriteMessage(out.View(), reply);
    } else {
        DiagnosticReplyA reply {ret, {}, native, text ? BytesOut(message, cap) : "", length};
        std::memcpy(reply.sqlState.data(), state.data(), 6);
        reply.sqlState[5] = 0;
        WriteMessage(out.View(), reply);
    }
    out.Finish();
}

// Runs a handler that produces a fixed-shape reply; an unknown handle gives
// that reply with SQL_INVALID_HANDLE and every other field zero.
template <typename Reply, typename Handler> Reply Answer(Handler&& handler)
{
    try {
        return handler();
    } catch (const UnknownHandleException&) {
        Reply reply {};
        reply.ret = OdbcConst::kInvalidHandle;
        return reply;
    }
}

}  // namespace

BridgeRequestServer::BridgeRequestServer(IQxOdbcBackEnd* backEnd, std::string unavailableMessage,
                                         std::int32_t firstHandleId)
    : backEnd_(backEnd), unavailableMessage_(std::move(unavailableMessage)), handles_(firstHandleId)
{
}

void BridgeRequestServer::Serve(std::uint8_t* buffer, std::uint32_t capacity)
{
    try {
        ReceivedFrame frame = ReadFrame(buffer, capacity);
        if (backEnd_ == nullptr)
            throw std::runtime_error(unavailableMessage_);
        Dispatch(static_cast<BridgeRequestCode>(frame.word), frame.body, buffer, capacity);
    } catch (const std::exception& e) {
        WriteServerExceptionReply(buffer, capacity, e.what());
    }
}

std::shared_ptr<ServerStatement> BridgeRequestServer::Statement(std::int32_t id)
{
    std::lock_guard lock(statementsMutex_);
    const auto found = statements_.find(id);
    if (found == statements_.end())
        throw UnknownHandleException();
    return found->second;
}

void BridgeRequestServer::ForgetStatement(std::int32_t id)
{
    handles_.Remove(id);
    std::lock_guard lock(statementsMutex_);
    statements_.erase(id);
}

void BridgeRequestServer::Dispatch(BridgeRequestCode code, BufferView& request, std::uint8_t* buffer,
                                   std::uint32_t capacity)
{
    using K = ServerHandleKind;
    IQxOdbcBackEnd& be = *backEnd_;

    // Reads the request, runs the handler, writes its reply over the request.
    auto serve = [&](auto requestTag, auto handler) {
        using Request = typename decltype(requestTag)::type;
        const Request r = ReadMessage<Request>(request);
        const auto reply = handler(r);
        ReplyWriter out(buffer, capacity);
        WriteMessage(out.View(), reply);
        out.Finish();
    };
    auto returnCode = [](auto call) { return Answer<ReturnCodeReply>([&] { return ReturnCodeReply {call()}; }); };
    using HandleReq = std::type_identity<HandleRequest>;

    switch (code) {
    case BridgeRequestCode::SQLErrorA:
    case BridgeRequestCode::SQLErrorW: {
        const bool wide = code == BridgeRequestCode::SQLErrorW;
        const auto r = ReadMessage<DiagnosticsRequest>(request);
        auto find = [&](const std::optional<std::int32_t>& id, K kind) { return id ? Handle(*id, kind) : nullptr; };
        const std::size_t cap = Capacity(r.bufferLength);
        std::vector<std::uint8_t> message = Scratch(cap * (wide ? 2 : 1));
        std::array<std::uint8_t, 12> state {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        std::int16_t ret = OdbcConst::kInvalidHandle;
        try {
            void* env = find(r.environment, K::Environment);
            void* dbc = find(r.connection, K::Connection);
            void* stmt = find(r.statement, K::Statement);
            ret = wide ? be.SQLErrorW(env, dbc, stmt, reinterpret_cast<SQLWCHAR*>(state.data()), &native,
                                      reinterpret_cast<SQLWCHAR*>(message.data()), r.bufferLength, &length)
                       : be.SQLErrorA(env, dbc, stmt, state.data(), &native, message.data(), r.bufferLength, &length);
        } catch (const UnknownHandleException&) {
        }
        WriteDiagnosticReply(buffer, capacity, wide, ret, state, native, message, cap, length);
        return;
    }
    case BridgeRequestCode::SQLGetDiagRecA:
    case BridgeRequestCode::SQLGetDiagRecW: {
        const bool wide = code == BridgeRequestCode::SQLGetDiagRecW;
        const auto r = ReadMessage<DiagRecRequest>(request);
        const std::size_t cap = Capacity(r.bufferLength);
        std::vector<std::uint8_t> message = Scratch(cap * (wide ? 2 : 1));
        std::array<std::uint8_t, 12> state {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        std::int16_t ret = OdbcConst::kInvalidHandle;
        try {
            void* h = handles_.FindByCode(r.handle, r.handleType);
            ret = wide
                ? be.SQLGetDiagRecW(r.handleType, h, r.recNumber, reinterpret_cast<SQLWCHAR*>(state.data()), &native,
                                    reinterpret_cast<SQLWCHAR*>(message.data()), r.bufferLength, &length)
                : be.SQLGetDiagRecA(r.handleType, h, r.recNumber, state.data(), &native, message.data(), r.bufferLength,
                                    &length);
        } catch (const UnknownHandleException&) {
        }
        WriteDiagnosticReply(buffer, capacity, wide, ret, state, native, message, cap, length);
        return;
    }
    case BridgeRequestCode::SQLGetInfoA:
    case BridgeRequestCode::SQLGetInfoW:
        return serve(std::type_identity<HandleTwoInt16Request> {}, [&](const HandleTwoInt16Request& r) {
            return Answer<ValueReply16>([&] {
                const bool wide = code == BridgeRequestCode::SQLGetInfoW;
                const auto infoType = static_cast<std::uint16_t>(r.first);
                const ValueShape shape = InfoValueShape(infoType);
                const std::size_t cap = OutputCapacity(shape, r.second);
                std::vector<std::uint8_t> value = Scratch(cap);
                SQLSMALLINT length = 0;
                void* dbc = Handle(r.handle, K::Connection);
                const auto size = static_cast<SQLSMALLINT>(shape == ValueShape::Text ? r.second : cap);
                const std::int16_t ret = wide ? be.SQLGetInfoW(dbc, infoType, value.data(), size, &length)
                                              : be.SQLGetInfoA(dbc, infoType, value.data(), size, &length);
                return ValueReply16 {ret, ValueOut(shape, wide, value, cap), length};
            });
        });
    case BridgeRequestCode::SQLGetDiagFieldA:
    case BridgeRequestCode::SQLGetDiagFieldW:
        return serve(std::type_identity<DiagFieldRequest> {}, [&](const DiagFieldRequest& r) {
            return Answer<ValueReply16>([&] {
                const bool wide = code == BridgeRequestCode::SQLGetDiagFieldW;
                const ValueShape shape = DiagFieldShape(r.diagIdentifier);
                const std::size_t cap = OutputCapacity(shape, r.bufferLength);
                std::vector<std::uint8_t> value = Scratch(cap);
                SQLSMALLINT length = 0;
                void* h = handles_.FindByCode(r.handle, r.handleType);
                const auto size = static_cast<SQLSMALLINT>(shape == ValueShape::Text ? r.bufferLength : cap);
                const std::int16_t ret = wide
                    ? be.SQLGetDiagFieldW(r.handleType, h, r.recNumber, r.diagIdentifier, value.data(), size, &length)
                    : be.SQLGetDiagFieldA(r.handleType, h, r.recNumber, r.diagIdentifier, value.data(), size, &length);
                return ValueReply16 {ret, ValueOut(shape, wide, value, cap), length};
            });
        });
    case BridgeRequestCode::SQLGetConnectAttrW:
        return serve(std::type_identity<GetConnectAttrRequest> {}, [&](const GetConnectAttrRequest& r) {
            return Answer<ValueReply32>([&] {
                const ValueShape shape = ConnectAttributeShape(r.attribute);
                const std::size_t cap = OutputCapacity(shape, r.bufferLength);
                std::vector<std::uint8_t> value = Scratch(cap);
                SQLINTEGER length = 0;
                const auto size = static_cast<SQLINTEGER>(shape == ValueShape::Text ? r.bufferLength : cap);
                const std::int16_t ret =
                    be.SQLGetConnectAttrW(Handle(r.handle, K::Connection), r.attribute, value.data(), size, &length);
                return ValueReply32 {ret, ValueOut(shape, true, value, cap), length};
            });
        });
    case BridgeRequestCode::SQLFreeEnv:
    case BridgeRequestCode::SQLFreeConnect:
        return serve(HandleReq {}, [&](const HandleRequest& r) {
            return returnCode([&] {
                const bool env = code == BridgeRequestCode::SQLFreeEnv;
                void* h = Handle(r.handle, env ? K::Environment : K::Connection);
                const std::int16_t ret = env ? be.SQLFreeEnv(h) : be.SQLFreeConnect(h);
                if (FreedOrGone(ret))
                    handles_.Remove(r.handle);
                return ret;
            });
        });
    case BridgeRequestCode::SQLAllocEnv:
        return serve(std::type_identity<NoArgumentsRequest> {}, [&](const NoArgumentsRequest&) {
            void* h = nullptr;
            const std::int16_t ret = be.SQLAllocEnv(&h);
            return HandleReply {ret, Succeeded(ret) ? handles_.Add(h, K::Environment) : 0};
        });
    case BridgeRequestCode::SQLAllocConnect:
        return serve(HandleReq {}, [&](const HandleRequest& r) {
            return Answer<HandleReply>([&] {
                void* h = nullptr;
                const std::int16_t ret = be.SQLAllocConnect(Handle(r.handle, K::Environment), &h);
                return HandleReply {ret, Succeeded(ret) ? handles_.Add(h, K::Connection, r.handle) : 0};
            });
        });
    case BridgeRequestCode::SQLAllocStmt:
        return serve(HandleReq {}, [&](const HandleRequest& r) {
            return Answer<HandleReply>([&] {
                void* h = nullptr;
                const std::int16_t ret = be.SQLAllocStmt(Handle(r.handle, K::Connection), &h);
                if (!Succeeded(ret))
                    return HandleReply {ret, 0};
                const std::int32_t id = handles_.Add(h, K::Statement, r.handle);
                auto statement = std::make_shared<ServerStatement>();
                statement->connectionId = r.handle;
                std::lock_guard lock(statementsMutex_);
                statements_[id] = std::move(statement);
                return HandleReply {ret, id};
            });
        });
    case BridgeRequestCode::SQLConnectW:
        return serve(std::type_identity<ConnectRequest> {}, [&](const ConnectRequest& r) {
            return returnCode([&] {
                return be.SQLConnectW(Handle(r.handle, K::Connection), r.serverName.c_str(), r.userName.c_str(),
                                      r.authentication.c_str());
            });
        });
    case BridgeRequestCode::SQLDisconnect:
        return serve(HandleReq {}, [&](const HandleRequest& r) {
            return returnCode([&] {
                const std::int16_t ret = be.SQLDisconnect(Handle(r.handle, K::Connection));
                if (Succeeded(ret)) {
                    for (std::int32_t statement : handles_.RemoveStatementsOf(r.handle))
                        ForgetStatement(statement);
                }
                return ret;
            });
        });
    case BridgeRequestCode::SQLFreeStmt:
        return serve(std::type_identity<HandleInt16Request> {}, [&](const HandleInt16Request& r) {
            return returnCode([&] {
                const auto option = static_cast<std::uint16_t>(r.first);
                const std::int16_t ret = be.SQLFreeStmt(Handle(r.handle, K::Statement), option);
                if ((option == OdbcConst::kDrop && FreedOrGone(ret)) || ret == OdbcConst::kInvalidHandle) {
                    ForgetStatement(r.handle);
                } else if (Succeeded(ret) && option == OdbcConst::kUnbind) {
                    Statement(r.handle)->columns.clear();
                } else if (Succeeded(ret) && option == OdbcConst::kResetParams) {
                    Statement(r.handle)->parameters.clear();
                }
                return ret;
            });
        });
    case BridgeRequestCode::SQLDataSourcesW:
        return serve(std::type_identity<HandleThreeInt16Request> {}, [&](const HandleThreeInt16Request& r) {
            return Answer<DataSourcesReply>([&] {
                std::vector<std::uint8_t> name = Scratch(Capacity(r.second) * 2);
                std::vector<std::uint8_t> description = Scratch(Capacity(r.third) * 2);
                SQLSMALLINT nameLength = 0;
                SQLSMALLINT descriptionLength = 0;
                const std::int16_t ret =
                    be.SQLDataSourcesW(Handle(r.handle, K::Environment), static_cast<std::uint16_t>(r.first),
                                       reinterpret_cast<SQLWCHAR*>(name.data()), r.second, &nameLength,
                                       reinterpret_cast<SQLWCHAR*>(description.data()), r.third, &descriptionLength);
                if (!Succeeded(ret))
                    return DataSourcesReply {ret, {}, 0, {}, 0};
                return DataSourcesReply {ret, WideOut(name, Capacity(r.second) * 2), nameLength,
                                         WideOut(description, Capacity(r.third) * 2), descriptionLength};
            });
        });
    case BridgeRequestCode::SQLRowCount:
        return serve(HandleReq {}, [&](const HandleRequest& r) {
            return Answer<RowCountReply>([&] {
                SQLLEN count = 0;
                const std::int16_t ret = be.SQLRowCount(Handle(r.handle, K::Statement), &count);
                return RowCountReply {ret, count};
            });
        });
    case BridgeRequestCode::SQLMoreResults:
        return serve(HandleReq {}, [&](const HandleRequest& r) {
            return returnCode([&] { return be.SQLMoreResults(Handle(r.handle, K::Statement)); });
        });
    case BridgeRequestCode::SQLCancel:
        return serve(HandleReq {}, [&](const HandleRequest& r) {
            return returnCode([&] { return be.SQLCancel(Handle(r.handle, K::Statement)); });
        });
    case BridgeRequestCode::SQLNumResultCols:
        return serve(HandleReq {}, [&](const HandleRequest& r) {
            return Answer<ColumnCountReply>([&] {
                SQLSMALLINT count = 0;
                const std::int16_t ret = be.SQLNumResultCols(Handle(r.handle, K::Statement), &count);
                return ColumnCountReply {ret, count};
            });
        });
    case BridgeRequestCode::SQLColumnsA:
        return serve(std::type_identity<FourNarrowTextsRequest> {}, [&](FourNarrowTextsRequest r) {
            return returnCode([&] {
                return be.SQLColumnsA(Handle(r.handle, K::Statement), TextPointer(r.first),
                                      NarrowOrThrow<SQLSMALLINT>(TextLength(r.first)), TextPointer(r.second),
                                      NarrowOrThrow<SQLSMALLINT>(TextLength(r.second)), TextPointer(r.third),
                                      NarrowOrThrow<SQLSMALLINT>(TextLength(r.third)), TextPointer(r.fourth),
                                      NarrowOrThrow<SQLSMALLINT>(TextLength(r.fourth)));
            });
        });
    case BridgeRequestCode::SQLColumnsW:
    case BridgeRequestCode::SQLTablesW:
        return serve(std::type_identity<FourWideTextsRequest> {}, [&](FourWideTextsRequest r) {
            return returnCode([&] {
                auto call =
                    code == BridgeRequestCode::SQLTablesW ? &IQxOdbcBackEnd::SQLTablesW : &IQxOdbcBackEnd::SQLColumnsW;
                return (be.*call)(Handle(r.handle, K::Statement), TextPointer(r.first),
                                  NarrowOrThrow<SQLSMALLINT>(TextLength(r.first)), TextPointer(r.second),
                                  NarrowOrThrow<SQLSMALLINT>(TextLength(r.second)), TextPointer(r.third),
                                  NarrowOrThrow<SQLSMALLINT>(TextLength(r.third)), TextPointer(r.fourth),
                                  NarrowOrThrow<SQLSMALLINT>(TextLength(r.fourth)));
            });
        });
    case BridgeRequestCode::SQLDescribeParam:
        return serve(std::type_identity<HandleInt16Request> {}, [&](const HandleInt16Request& r) {
            return Answer<DescribeParamReply>([&] {
                DescribeParamReply reply {};
                SQLULEN size = 0;
                reply.ret = be.SQLDescribeParam(Handle(r.handle, K::Statement), static_cast<std::uint16_t>(r.first),
                                                &reply.dataType, &size, &reply.decimalDigits, &reply.nullable);
                reply.parameterSize = size;
                return reply;
            });
        });
    case BridgeRequestCode::SQLPrepareW:
        return serve(std::type_identity<WideTextRequest> {}, [&](WideTextRequest r) {
            return returnCode([&] {
                return be.SQLPrepareW(Handle(r.handle, K::Statement), TextPointer(r.text),
                                      NarrowOrThrow<SQLINTEGER>(TextLength(r.text)));
            });
        });
    case BridgeRequestCode::SQLColAttributesW:
        return serve(std::type_identity<HandleThreeInt16Request> {}, [&](const HandleThreeInt16Request& r) {
            return Answer<ColAttributesReply>([&] {
                std::vector<std::uint8_t> text = Scratch(Capacity(r.third));
                SQLSMALLINT length = 0;
                SQLLEN number = 0;
                const std::int16_t ret =
                    be.SQLColAttributesW(Handle(r.handle, K::Statement), static_cast<std::uint16_t>(r.first),
                                         static_cast<std::uint16_t>(r.second), text.data(), r.third, &length, &number);
                return ColAttributesReply {ret, Succeeded(ret) ? WideOut(text, Capacity(r.third)) : u"", length,
                                           number};
            });
        });
    case BridgeRequestCode::SQLDescribeColA:
    case BridgeRequestCode::SQLDescribeColW: {
        const auto r = ReadMessage<HandleTwoInt16Request>(request);
        const bool wide = code == BridgeRequestCode::SQLDescribeColW;
        const std::size_t cap = Capacity(r.second);
        std::vector<std::uint8_t> name = Scratch(cap * (wide ? 2 : 1));
        DescribeColReplyW reply {};
        try {
            SQLULEN size = 0;
            void* stmt = Handle(r.handle, K::Statement);
            const auto column = static_cast<std::uint16_t>(r.first);
            reply.ret = wide
                ? be.SQLDescribeColW(stmt, column, reinterpret_cast<SQLWCHAR*>(name.data()), r.second,
                                     &reply.nameLength, &reply.dataType, &size, &reply.decimalDigits, &reply.nullable)
                : be.SQLDescribeColA(stmt, column, name.data(), r.second, &reply.nameLength, &reply.dataType, &size,
                                     &reply.decimalDigits, &reply.nullable);
            reply.columnSize = size;
        } catch (const UnknownHandleException&) {
            reply.ret = OdbcConst::kInvalidHandle;
        }
        const bool text = Succeeded(reply.ret);
        ReplyWriter out(buffer, capacity);
        if (wide) {
            reply.columnName = text ? WideOut(name, cap * 2) : u"";
            WriteMessage(out.View(), reply);
        } else {
            WriteMessage(out.View(),
                         DescribeColReplyA {reply.ret, text ? BytesOut(name, cap) : "", reply.nameLength,
                                            reply.dataType, reply.columnSize, reply.decimalDigits, reply.nullable});
        }
        out.Finish();
        return;
    }
    case BridgeRequestCode::SQLSetConnectOptionW:
        return serve(std::type_identity<SetConnectOptionRequest> {}, [&](const SetConnectOptionRequest& r) {
            return returnCode([&] {
                return be.SQLSetConnectOptionW(Handle(r.handle, K::Connection), static_cast<std::uint16_t>(r.option),
                                               static_cast<SQLULEN>(r.value.integer));
            });
        });
    case BridgeRequestCode::SQLSetStmtAttrW:
    case BridgeRequestCode::SQLSetConnectAttrW:
        return serve(std::type_identity<AttributeValueRequest> {}, [&](const AttributeValueRequest& r) {
            return returnCode([&] {
                auto* value = reinterpret_cast<void*>(static_cast<std::intptr_t>(r.value.integer));
                if (code == BridgeRequestCode::SQLSetStmtAttrW)
                    return be.SQLSetStmtAttrW(Handle(r.handle, K::Statement), r.attribute, value, r.stringLength);
                return be.SQLSetConnectAttrW(Handle(r.handle, K::Connection), r.attribute, value, r.stringLength);
            });
        });
    case BridgeRequestCode::SQLEndTran:
        return serve(std::type_identity<EndTranRequest> {}, [&](const EndTranRequest& r) {
            return returnCode([&] {
                return be.SQLEndTran(r.handleType, handles_.FindByCode(r.handle, r.handleType), r.completionType);
            });
        });
    case BridgeRequestCode::SQLBindCol:
        return serve(std::type_identity<BindColRequest> {}, [&](const BindColRequest& r) {
            return returnCode([&] {
                void* stmt = Handle(r.handle, K::Statement);
                const std::shared_ptr<ServerStatement> statement = Statement(r.handle);
                ServerBinding& binding = statement->columns[static_cast<std::uint16_t>(r.columnNumber)];
                binding.Allocate(r.targetType, r.binding.bufferLength);
                return be.SQLBindCol(stmt, static_cast<std::uint16_t>(r.columnNumber), r.targetType,
                                     binding.buffer.data(), static_cast<SQLLEN>(binding.capacity), &binding.indicator);
            });
        });
    case BridgeRequestCode::SQLBindParameter:
        return serve(std::type_identity<BindParameterRequest> {}, [&](const BindParameterRequest& r) {
            return returnCode([&] {
                if (r.inputOutputType != OdbcConst::kParamInput && r.inputOutputType != OdbcConst::kParamOutput)
                    throw std::runtime_error("Unsupported parameter type for SQLBindParameter: " +
                                             std::to_string(r.inputOutputType));
                void* stmt = Handle(r.handle, K::Statement);
                const std::shared_ptr<ServerStatement> statement = Statement(r.handle);
                ServerBinding& binding = statement->parameters[static_cast<std::uint16_t>(r.parameterNumber)];
                binding.Allocate(r.valueType, r.binding.bufferLength);
                binding.inputOutputType = r.inputOutputType;
                return be.SQLBindParameter(stmt, static_cast<std::uint16_t>(r.parameterNumber), r.inputOutputType,
                                           r.valueType, r.parameterType, r.columnSize, r.decimalDigits,
                                           binding.buffer.data(), static_cast<SQLLEN>(binding.capacity),
                                           &binding.indicator);
            });
        });
    case BridgeRequestCode::SQLExecDirectA:
    case BridgeRequestCode::SQLExecDirectW: return ExecDirect(code, request, buffer, capacity);
    case BridgeRequestCode::SQLFetch: {
        const auto r = ReadMessage<HandleRequest>(request);
        ReplyWriter out(buffer, capacity);
        Fetch(r.handle, out.View());
        out.Finish();
        return;
    }
    }
    throw std::runtime_error("Unknown bridge request code " + std::to_string(static_cast<std::uint32_t>(code)));
}

void BridgeRequestServer::ExecDirect(BridgeRequestCode code, BufferView& request, std::uint8_t* buffer,
                                     std::uint32_t capacity)
{
    const bool wide = code == BridgeRequestCode::SQLExecDirectW;
    ExecDirectNarrowHead narrow {};
    ExecDirectWideHead wideHead {};
    if (wide)
        wideHead = ReadMessage<ExecDirectWideHead>(request);
    else
        narrow = ReadMessage<ExecDirectNarrowHead>(request);
    const std::int32_t id = wide ? wideHead.handle : narrow.handle;
    const std::vector<BoundValue> inputs = ReadBoundValueList(request);

    std::int16_t ret = OdbcConst::kInvalidHandle;
    std::shared_ptr<ServerStatement> statement;
    try {
        void* stmt = Handle(id, ServerHandleKind::Statement);
        statement = Statement(id);
        for (const BoundValue& input : inputs) {
            const auto found = statement->parameters.find(input.index);
            if (found == statement->parameters.end() || found->second.inputOutputType != OdbcConst::kParamInput)
                throw std::runtime_error("Parameter " + std::to_string(input.index) + " is not bound for input");
            ServerBinding& binding = found->second;
            if (input.data.size() > binding.capacity)
                throw std::runtime_error("Parameter " + std::to_string(input.index) + " value of " +
                                         std::to_string(input.data.size()) + " bytes exceeds its buffer of " +
                                         std::to_string(binding.capacity));
            std::memcpy(binding.buffer.data(), input.data.data(), input.data.size());
            binding.indicator = input.indicator;
        }
        ret = wide ? backEnd_->SQLExecDirectW(stmt, TextPointer(wideHead.text),
                                              NarrowOrThrow<SQLINTEGER>(TextLength(wideHead.text)))
                   : backEnd_->SQLExecDirectA(stmt, TextPointer(narrow.text),
                                              NarrowOrThrow<SQLINTEGER>(TextLength(narrow.text)));
    } catch (const UnknownHandleException&) {
        statement.reset();
    }
    ReplyWriter out(buffer, capacity);
    out.View().WriteInt16(ret);
    if (statement && Succeeded(ret))
        statement->WriteOutputParameterValues(out.View());
    else
        out.View().WriteUInt32(0);
    out.Finish();
}

void BridgeRequestServer::Fetch(std::int32_t statementId, BufferView& reply)
{
    std::shared_ptr<ServerStatement> statement;
    void* stmt = nullptr;
    try {
        stmt = Handle(statementId, ServerHandleKind::Statement);
        statement = Statement(statementId);
    } catch (const UnknownHandleException&) {
        reply.WriteInt16(OdbcConst::kInvalidHandle);
        reply.WriteUInt32(0);
        return;
    }
    // Rows go back to back until the next one might not fit; a row that is
    // not plainly successful ends the batch, so that its diagnostics are still
    // the driver's latest when the client asks for them.
    const std::size_t rowSize = statement->MaxRowRecordSize();
    do {
        const std::int16_t ret = backEnd_->SQLFetch(stmt);
        reply.WriteInt16(ret);
        if (Succeeded(ret))
            statement->WriteColumnValues(reply);
        else
            reply.WriteUInt32(0);
        if (ret != OdbcConst::kSuccess)
            break;
    } while (reply.Remaining() >= rowSize);
}

}  // namespace Quorix
