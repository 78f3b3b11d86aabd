/*
 * Turns plain structs into wire bytes and back without code for each message: Tie() returns a
 * tuple of references, std::apply unpacks it, and the type of each field picks its Put or Get
 * overload. Tie is a template over S so that one list serves const objects when writing and
 * mutable ones when reading. No type tag or struct padding is sent, so the reader must already
 * know which struct to expect. Only the strings and optionals vary in size; the other fields have
 * a width fixed by their type.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include "OdbcBridgeCommonLib/BufferView.h"
#include "OdbcBridgeCommonLib/QxOdbcTypes.h"

// The fixed-shape requests and replies of the bridge. Each message lists its
// fields in wire order in Tie(); WriteMessage and ReadMessage walk that list,
// so the order written by one side is the order read by the other.
namespace Quorix {

namespace Wire {

// The field's own type sets its width on the wire: an int16_t takes 2 bytes, a uint64_t takes 8.
// Changing a field's type therefore changes the layout for both sides.
template <std::integral T> void Put(BufferView& view, T value)
{
    view.Write(value);
}
// One presence byte, then the value only if there is one: 1 byte when absent, 5 when present.
inline void Put(BufferView& view, const std::optional<std::int32_t>& value)
{
    view.WriteOptionalInt32(value);
}
// Counted rather than terminated, so embedded NULs survive and an empty string is just a zero
// count of 4 bytes.
inline void Put(BufferView& view, const std::string& value)
{
    view.WriteCountedBytes(value);
}
// The count is in UTF-16 units, not bytes: u"ab" takes 4 bytes of count and 4 of text.
inline void Put(BufferView& view, const std::u16string& value)
{
    view.WriteCountedUtf16(value);
}
// No count is written, because N is part of the type on both sides. The elements are copied as raw
// memory, so T must be trivially copyable.
template <typename T, std::size_t N> void Put(BufferView& view, const std::array<T, N>& block)
{
    view.WriteBlock(block.data(), sizeof block);
}
// These must be declared before WriteMessage: its call is qualified as Wire::Put, so it finds only
// the overloads visible there, with no argument-dependent lookup. The Get overloads and
// ReadMessage have the same tie.
void Put(BufferView& view, const BridgeValue& value);
void Put(BufferView& view, const BindingDescriptor& binding);

// T is deduced from the destination field, so the width read matches the one Put wrote for the
// same struct.
template <std::integral T> void Get(BufferView& view, T& value)
{
    value = view.Read<T>();
}
inline void Get(BufferView& view, std::optional<std::int32_t>& value)
{
    value = view.ReadOptionalInt32();
}
inline void Get(BufferView& view, std::string& value)
{
    value = view.ReadCountedBytes();
}
inline void Get(BufferView& view, std::u16string& value)
{
    value = view.ReadCountedUtf16();
}
template <typename T, std::size_t N> void Get(BufferView& view, std::array<T, N>& block)
{
    // ReadBlock checks the bounds and moves the view before memcpy touches the bytes.
    std::memcpy(block.data(), view.ReadBlock(sizeof block), sizeof block);
}
void Get(BufferView& view, BridgeValue& value);
void Get(BufferView& view, BindingDescriptor& binding);

}  // namespace Wire

// A comma fold runs left to right, which is what makes the order in Tie the order on the wire. If
// the view runs out of room the exception leaves the earlier fields already written.
template <typename Message> void WriteMessage(BufferView& view, const Message& message)
{
    std::apply([&](const auto&... field) { (Wire::Put(view, field), ...); }, Message::Tie(message));
}

// The message starts zeroed, then each field listed in Tie is overwritten; a field missing from
// Tie would never be sent and would arrive as zero or empty. Bytes after the last field stay
// unread in the view, so a message can be followed by more data.
template <typename Message> Message ReadMessage(BufferView& view)
{
    Message message {};
    std::apply([&](auto&... field) { (Wire::Get(view, field), ...); }, Message::Tie(message));
    return message;
}

// ---- Requests on a thread's channel (after the request code) ----

struct NoArgumentsRequest {  // SQLAllocEnv
    // An empty tuple makes both folds do nothing, so this request adds no bytes.
    template <typename S> static auto Tie(S&) { return std::tie(); }
};

struct HandleRequest {  // SQLFreeEnv, SQLFreeConnect, SQLAllocConnect, SQLDisconnect, SQLAllocStmt, SQLRowCount,
                        // SQLMoreResults, SQLCancel, SQLNumResultCols, SQLFetch
    std::int32_t handle;
    template <typename S> static auto Tie(S& s) { return std::tie(s.handle); }
};

// Each handle has its own presence byte, so a handle of 0 differs from an absent one. The size
// runs from 3 + 2 = 5 bytes with none set to 15 + 2 = 17 with all three.
struct DiagnosticsRequest {  // SQLErrorA, SQLErrorW
    std::optional<std::int32_t> environment, connection, statement;
    std::int16_t bufferLength;
    template <typename S> static auto Tie(S& s)
    {
        return std::tie(s.environment, s.connection, s.statement, s.bufferLength);
    }
};

// Takes 6 bytes on the wire, although alignment usually makes the struct 8 in memory.
struct HandleInt16Request {  // SQLFreeStmt (Option), SQLDescribeParam (ParameterNumber)
    std::int32_t handle;
    std::int16_t first;
    template <typename S> static auto Tie(S& s) { return std::tie(s.handle, s.first); }
};

struct HandleTwoInt16Request {  // SQLGetInfoA/W (InfoType, BufferLength), SQLDescribeColA/W (ColumnNumber,
                                // BufferLength)
    std::int32_t handle;
    // What these two mean depends on the request code sent before them; the struct itself does not
    // tell.
    std::int16_t first, second;
    template <typename S> static auto Tie(S& s) { return std::tie(s.handle, s.first, s.second); }
};

struct HandleThreeInt16Request {  // SQLDataSourcesW (Direction, BufferLength1, BufferLength2), SQLColAttributesW
                                  // (ColumnNumber, FieldIdentifier, BufferLength)
    std::int32_t handle;
    std::int16_t first, second, third;
    template <typename S> static auto Tie(S& s) { return std::tie(s.handle, s.first, s.second, s.third); }
};

// There is no marker for an absent text: it can only travel as an empty one, so the smallest
// request is 4 + 3 * 4 = 16 bytes.
struct ConnectRequest {  // SQLConnectW
    std::int32_t handle;
    std::u16string serverName, userName, authentication;
    template <typename S> static auto Tie(S& s)
    {
        return std::tie(s.handle, s.serverName, s.userName, s.authentication);
    }
};

// SQLColumnsA (std::string), SQLColumnsW and SQLTablesW (std::u16string): catalog,
// schema, table and column or table type.
template <typename Text> struct FourTextsRequest {
    std::int32_t handle;
    // Text selects the encoding through the Put overload: "ab" costs 6 bytes as std::string and 8
    // as std::u16string, so both sides must use the same instantiation.
    Text first, second, third, fourth;
    template <typename S> static auto Tie(S& s) { return std::tie(s.handle, s.first, s.second, s.third, s.fourth); }
};
using FourNarrowTextsRequest = FourTextsRequest<std::string>;
using FourWideTextsRequest = FourTextsRequest<std::u16string>;

struct WideTextRequest {  // SQLPrepareW
    std::int32_t handle;
    std::u16string text;
    template <typename S> static auto Tie(S& s) { return std::tie(s.handle, s.text); }
};

// The binding adds 2 + 4 + 2 bytes, for a fixed total of 16.
struct BindColRequest {  // SQLBindCol
    std::int32_t handle;
    std::int16_t columnNumber, targetType;
    BindingDescriptor binding;
    template <typename S> static auto Tie(S& s) { return std::tie(s.handle, s.columnNumber, s.targetType, s.binding); }
};

struct BindParameterRequest {  // SQLBindParameter
    std::int32_t handle;
    std::int16_t parameterNumber, inputOutputType, valueType, parameterType;
    // Lies 12 bytes into the message, not on an 8-byte boundary; that works because the view
    // copies with memcpy instead of casting pointers.
    std::uint64_t columnSize;
    std::int16_t decimalDigits;
    BindingDescriptor binding;
    template <typename S> static auto Tie(S& s)
    {
        return std::tie(s.handle, s.parameterNumber, s.inputOutputType, s.valueType, s.parameterType, s.columnSize,
                        s.decimalDigits, s.binding);
    }
};

// Here the handle type comes before the handle, unlike the requests that begin with the handle.
struct DiagRecRequest {  // SQLGetDiagRecA/W
    std::int16_t handleType;
    std::int32_t handle;
    std::int16_t recNumber, bufferLength;
    template <typename S> static auto Tie(S& s)
    {
        return std::tie(s.handleType, s.handle, s.recNumber, s.bufferLength);
    }
};

struct DiagFieldRequest {  // SQLGetDiagFieldA/W
    std::int16_t handleType;
    std::int32_t handle;
    std::int16_t recNumber, diagIdentifier, bufferLength;
    template <typename S> static auto Tie(S& s)
    {
        return std::tie(s.handleType, s.handle, s.recNumber, s.diagIdentifier, s.bufferLength);
    }
};

struct SetConnectOptionRequest {  // SQLSetConnectOptionW
    std::int32_t handle;
    std::int16_t option;
    // All four parts of a BridgeValue travel whatever its kind, so even with empty bytes and text
    // it takes 4 + 8 + 4 + 4 = 20 bytes.
    BridgeValue value;
    template <typename S> static auto Tie(S& s) { return std::tie(s.handle, s.option, s.value); }
};

// The attribute is 32 bits wide here, while SetConnectOptionRequest has a 16-bit option, so the
// two layouts cannot stand in for each other. stringLength travels apart from the counts inside
// value.
struct AttributeValueRequest {  // SQLSetStmtAttrW, SQLSetConnectAttrW
    std::int32_t handle;
    std::int32_t attribute;
    BridgeValue value;
    std::int32_t stringLength;
    template <typename S> static auto Tie(S& s) { return std::tie(s.handle, s.attribute, s.value, s.stringLength); }
};

struct EndTranRequest {  // SQLEndTran
    std::int16_t handleType;
    std::int32_t handle;
    std::int16_t completionType;
    template <typename S> static auto Tie(S& s) { return std::tie(s.handleType, s.handle, s.completionType); }
};

struct GetConnectAttrRequest {  // SQLGetConnectAttrW
    std::int32_t handle;
    std::int32_t attribute, bufferLength;
    template <typename S> static auto Tie(S& s) { return std::tie(s.handle, s.attribute, s.bufferLength); }
};

// SQLExecDirectA (std::string), SQLExecDirectW (std::u16string): the handle
// and the text, then a bound-value list of input parameters (written from the
// bindings, read with ReadBoundValueList).
template <typename Text> struct ExecDirectHead {
    std::int32_t handle;
    Text text;
    // Tie stops at the text, so ReadMessage leaves the view at the first byte of the bound-value
    // list.
    template <typename S> static auto Tie(S& s) { return std::tie(s.handle, s.text); }
};
using ExecDirectNarrowHead = ExecDirectHead<std::string>;
using ExecDirectWideHead = ExecDirectHead<std::u16string>;

// ---- Status-0 reply payloads ----

struct ReturnCodeReply {
    // The return code also leads each of the other status-0 payloads below.
    std::int16_t ret;
    template <typename S> static auto Tie(S& s) { return std::tie(s.ret); }
};

struct HandleReply {  // SQLAllocEnv, SQLAllocConnect, SQLAllocStmt
    std::int16_t ret;
    std::int32_t handle;
    template <typename S> static auto Tie(S& s) { return std::tie(s.ret, s.handle); }
};

struct RowCountReply {
    std::int16_t ret;
    // Signed, so that the -1 ODBC uses for an unknown row count survives.
    std::int64_t rowCount;
    template <typename S> static auto Tie(S& s) { return std::tie(s.ret, s.rowCount); }
};

struct ColumnCountReply {
    std::int16_t ret;
    std::int16_t columnCount;
    template <typename S> static auto Tie(S& s) { return std::tie(s.ret, s.columnCount); }
};

// Differs from ValueReply32 only in the width of the last field; reading this reply as the 32-bit
// form would need two bytes more than were written.
struct ValueReply16 {  // SQLGetInfoA/W, SQLGetDiagFieldA/W
    std::int16_t ret;
    BridgeValue value;
    std::int16_t stringLength;
    template <typename S> static auto Tie(S& s) { return std::tie(s.ret, s.value, s.stringLength); }
};

struct ValueReply32 {  // SQLGetConnectAttrW
    std::int16_t ret;
    BridgeValue value;
    std::int32_t stringLength;
    template <typename S> static auto Tie(S& s) { return std::tie(s.ret, s.value, s.stringLength); }
};

// SQLErrorA and SQLGetDiagRecA (std::string, a state of 6 bytes), SQLErrorW
// and SQLGetDiagRecW (std::u16string, a state of 6 UTF-16 units).
template <typename Text> struct DiagnosticReply {
    std::int16_t ret;
    // The width of the text's character picks the element type, so the state always matches its
    // message. All six elements are sent as one block with no count.
    std::array<std::conditional_t<sizeof(typename Text::value_type) == 1, std::uint8_t, char16_t>, 6> sqlState;
    std::int32_t nativeError;
    Text message;
    // Separate from the count inside message, so the two may differ, as when ODBC reports the full
    // length of a text cut to fit.
    std::int16_t textLength;
    template <typename S> static auto Tie(S& s)
    {
        return std::tie(s.ret, s.sqlState, s.nativeError, s.message, s.textLength);
    }
};
using DiagnosticReplyA = DiagnosticReply<std::string>;
using DiagnosticReplyW = DiagnosticReply<std::u16string>;

struct DataSourcesReply {
    std::int16_t ret;
    std::u16string serverName;
    std::int16_t nameLength1;
    std::u16string description;
    std::int16_t nameLength2;
    template <typename S> static auto Tie(S& s)
    {
        return std::tie(s.ret, s.serverName, s.nameLength1, s.description, s.nameLength2);
    }
};

struct DescribeParamReply {
    std::int16_t ret;
    std::int16_t dataType;
    std::uint64_t parameterSize;
    std::int16_t decimalDigits, nullable;
    template <typename S> static auto Tie(S& s)
    {
        return std::tie(s.ret, s.dataType, s.parameterSize, s.decimalDigits, s.nullable);
    }
};

// The text and the number are both sent each time; nothing in the reply marks which of them
// applies.
struct ColAttributesReply {
    std::int16_t ret;
    std::u16string characterAttribute;
    std::int16_t stringLength;
    std::int64_t numericAttribute;
    template <typename S> static auto Tie(S& s)
    {
        return std::tie(s.ret, s.characterAttribute, s.stringLength, s.numericAttribute);
    }
};

template <typename Text> struct DescribeColReply {  // SQLDescribeColA (std::string), SQLDescribeColW (std::u16string)
    std::int16_t ret;
    Text columnName;
    std::int16_t nameLength, dataType;
    std::uint64_t columnSize;
    std::int16_t decimalDigits, nullable;
    template <typename S> static auto Tie(S& s)
    {
        return std::tie(s.ret, s.columnName, s.nameLength, s.dataType, s.columnSize, s.decimalDigits, s.nullable);
    }
};
using DescribeColReplyA = DescribeColReply<std::string>;
using DescribeColReplyW = DescribeColReply<std::u16string>;

// ---- Management channel ----

// The channel name travels without a NUL.
struct CreateServerThreadRequest {
    // A name of the form ChannelMemory::NewName makes has 11 + 32 = 43 characters, so the request
    // takes 4 + 4 + 86 = 94 bytes.
    std::uint32_t clientThreadId;
    std::u16string channelName;
    template <typename S> static auto Tie(S& s) { return std::tie(s.clientThreadId, s.channelName); }
};

// Variant index 0: the partner thread's id; index 1: the server's error code.
struct CreateServerThreadReply {
    // Must be examined before value, since a thread id and an error code share that field.
    std::uint32_t index;
    std::uint32_t value;
    template <typename S> static auto Tie(S& s) { return std::tie(s.index, s.value); }
};

}  // namespace Quorix
