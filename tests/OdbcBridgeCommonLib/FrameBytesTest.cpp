// Byte-exact layout of bridge frames: what one side writes is what the other
// side's tables say, with no padding and little-endian integers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "OdbcBridgeCommonLib/BridgeMessages.h"
#include "OdbcBridgeCommonLib/Frame.h"

using namespace Quorix;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Writes one request frame (code + message) and returns its bytes.
template <typename Message> Bytes RequestFrame(BridgeRequestCode code, const Message& message)
{
    // The filler byte makes gaps visible: padding that a writer skipped would show up as 0xCC in
    // the comparison.
    std::vector<std::uint8_t> buffer(1024, 0xCC);
    std::size_t used = 0;
    {
        FrameWriter frame(buffer.data(), buffer.size());
        // The code comes right after the 4-byte length field that the writer reserves at the
        // front.
        frame.View().WriteUInt32(static_cast<std::uint32_t>(code));
        WriteMessage(frame.View(), message);
        // Must be read while the writer still exists. The number includes the length field, so the
        // returned bytes are the complete frame.
        used = frame.View().Consumed();
    }
    buffer.resize(used);
    return buffer;
}

// Reads the first four bytes, which count what follows them: a frame of 8 bytes says 4. The frame
// must hold at least 4 bytes. memcpy avoids any alignment demand on the vector's data.
std::uint32_t LengthField(const Bytes& frame)
{
    std::uint32_t length;
    std::memcpy(&length, frame.data(), 4);
    return length;
}

}  // namespace

// Client and server take the codes from one list, so a renumbered or dropped
// row would pass every exchange between them and still fail a server that
// speaks the protocol.
TEST(FrameBytes, RequestCodesAreTheNumbersOfTheProtocol)
{
    using C = BridgeRequestCode;
    // The numbers are written out because they cannot be derived from the row's position: they
    // jump from 10 to 12.
    const std::vector<std::pair<C, std::uint32_t>> protocol = {
        {C::SQLErrorA, 0},
        {C::SQLErrorW, 1},
        {C::SQLGetInfoA, 2},
        {C::SQLGetInfoW, 3},
        {C::SQLFreeEnv, 4},
        {C::SQLFreeConnect, 5},
        {C::SQLAllocEnv, 6},
        {C::SQLAllocConnect, 7},
        {C::SQLConnectW, 8},
        {C::SQLDisconnect, 9},
        {C::SQLFreeStmt, 10},
        {C::SQLDataSourcesW, 12},
        {C::SQLAllocStmt, 13},
        {C::SQLBindCol, 14},
        {C::SQLRowCount, 15},
        {C::SQLMoreResults, 16},
        {C::SQLColumnsA, 17},
        {C::SQLColumnsW, 18},
        {C::SQLCancel, 19},
        {C::SQLNumResultCols, 20},
        {C::SQLDescribeParam, 21},
        {C::SQLPrepareW, 22},
        {C::SQLColAttributesW, 23},
        {C::SQLDescribeColA, 24},
        {C::SQLDescribeColW, 25},
        {C::SQLTablesW, 26},
        {C::SQLGetDiagRecA, 27},
        {C::SQLGetDiagRecW, 28},
        {C::SQLGetDiagFieldA, 29},
        {C::SQLGetDiagFieldW, 30},
        {C::SQLSetConnectOptionW, 31},
        {C::SQLSetStmtAttrW, 32},
        {C::SQLExecDirectA, 33},
        {C::SQLExecDirectW, 34},
        {C::SQLBindParameter, 35},
        {C::SQLEndTran, 36},
        {C::SQLGetConnectAttrW, 37},
        {C::SQLSetConnectAttrW, 38},
        {C::SQLFetch, 39},
    };
    for (const auto& [code, number] : protocol)
        EXPECT_EQ(static_cast<std::uint32_t>(code), number);

// Expands to +1 for a function marked as bridged and to nothing otherwise, so the function list
// becomes a sum that starts from 0.
#define QX_TEST_COUNT_BRIDGED(name, call, backEnd, manager, bridge, result, parameters, arguments)                     \
    QX_ODBC_IF_BRIDGED(bridge)(+1)
    // The loop above checks the numbers that are listed. This count catches a bridged function
    // that has no row in the table.
    EXPECT_EQ(0 QX_ODBC_FUNCTIONS(QX_TEST_COUNT_BRIDGED), protocol.size());
#undef QX_TEST_COUNT_BRIDGED
}

TEST(FrameBytes, RequestsHaveTheExactBytesOfTheProtocol)
{
    // With no arguments the length is 4, for the code alone. The next frame has 10: code 4, handle
    // 4 and one 16-bit value.
    EXPECT_EQ(RequestFrame(BridgeRequestCode::SQLAllocEnv, NoArgumentsRequest {}), (Bytes {4, 0, 0, 0, 6, 0, 0, 0}));
    EXPECT_EQ(RequestFrame(BridgeRequestCode::SQLFreeStmt, HandleInt16Request {3, 1}),
              (Bytes {0x0A, 0, 0, 0, 0x0A, 0, 0, 0, 3, 0, 0, 0, 1, 0}));
    // Only a statement handle: two absent handles, then a present one.
    EXPECT_EQ(RequestFrame(BridgeRequestCode::SQLErrorA, DiagnosticsRequest {{}, {}, 7, 512}),
              (Bytes {0x0D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 7, 0, 0, 0, 0x00, 0x02}));
    // A 16-bit field right after a 32-bit one, a 64-bit field at an odd offset.
    EXPECT_EQ(RequestFrame(BridgeRequestCode::SQLBindParameter,
                           BindParameterRequest {5, 2, 1, 1, 12, 0x0102030405060708ull, 3, {2, 10, 1}}),
              (Bytes {34, 0, 0, 0, 35, 0, 0, 0, 5, 0, 0, 0, 2, 0,  1, 0, 1, 0, 12,
                      0,  8, 7, 6, 5,  4, 3, 2, 1, 3, 0, 2, 0, 10, 0, 0, 0, 1, 0}));
    // Management: the channel name is counted without a NUL.
    EXPECT_EQ(RequestFrame(static_cast<BridgeRequestCode>(0), CreateServerThreadRequest {0x11223344, u"ab"}),
              (Bytes {16, 0, 0, 0, 0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 2, 0, 0, 0, 'a', 0, 'b', 0}));
}

TEST(FrameBytes, FixedShapeRequestsHaveTheLengthsOfTheProtocol)
{
    // The frame is made by a function so that it is built in the loop, next to the case name that
    // a failure prints.
    struct Case {
        const char* name;
        std::function<Bytes()> write;
        std::uint32_t length;
    };
    // The expected lengths include the 4-byte code but not the length field, so a request with
    // just a handle has 4 + 4 = 8.
    const std::vector<Case> cases = {
        {"handle only", [] { return RequestFrame(BridgeRequestCode::SQLFetch, HandleRequest {1}); }, 8},
        {"handle + int16",
         [] {
             return RequestFrame(BridgeRequestCode::SQLDescribeParam, HandleInt16Request {1, 2});
         },
         10},
        {"handle + 2 int16",
         [] {
             return RequestFrame(BridgeRequestCode::SQLGetInfoA, HandleTwoInt16Request {1, 2, 3});
         },
         12},
        {"end tran",
         [] {
             return RequestFrame(BridgeRequestCode::SQLEndTran, EndTranRequest {2, 1, 0});
         },
         12},
        {"handle + 3 int16",
         [] {
             return RequestFrame(BridgeRequestCode::SQLDataSourcesW, HandleThreeInt16Request {1, 2, 3, 4});
         },
         14},
        {"diag rec",
         [] {
             return RequestFrame(BridgeRequestCode::SQLGetDiagRecW, DiagRecRequest {3, 1, 1, 64});
         },
         14},
        {"diag field",
         [] {
             return RequestFrame(BridgeRequestCode::SQLGetDiagFieldA, DiagFieldRequest {3, 1, 1, 2, 4});
         },
         16},
        {"get connect attr",
         [] {
             return RequestFrame(BridgeRequestCode::SQLGetConnectAttrW, GetConnectAttrRequest {1, 102, 4});
         },
         16},
        {"bind col",
         [] {
             // Code and handle take 8 bytes, two 16-bit values 4 and the nested group 2 + 4 + 2.
             return RequestFrame(BridgeRequestCode::SQLBindCol, BindColRequest {1, 1, 1, {1, 10, 1}});
         },
         20},
        {"error, no handles",
         [] {
             // The three presence bytes are written even when no handle is there: 4 + 3 + 2 = 9.
             // With all three handles, 12 more bytes give 21.
             return RequestFrame(BridgeRequestCode::SQLErrorW, DiagnosticsRequest {{}, {}, {}, 0});
         },
         9},
        {"error, all handles",
         [] {
             return RequestFrame(BridgeRequestCode::SQLErrorW, DiagnosticsRequest {1, 2, 3, 0});
         },
         21},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LengthField(c.write()), c.length) << c.name;
}

TEST(FrameBytes, BridgeValueCarriesAllFourParts)
{
    // The parts follow each other without gaps: a 4-byte number, an 8-byte number, a counted
    // narrow text and a counted UTF-16 text, 24 bytes in all. The -1 fills all eight bytes of its
    // field with 0xFF.
    std::vector<std::uint8_t> buffer(64);
    BufferView view(buffer.data(), buffer.size());
    Wire::Put(view, BridgeValue {3, -1, "xy", u"z"});
    const Bytes expected {3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                          2, 0, 0, 0, 'x',  'y',  1,    0,    0,    0,    'z',  0};
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + view.Consumed()), expected);

    // The view ends where the writing ended, so a reader that wants more than was written fails
    // instead of running into the unused rest.
    BufferView read(buffer.data(), view.Consumed());
    BridgeValue back;
    Wire::Get(read, back);
    EXPECT_EQ(back, (BridgeValue {3, -1, "xy", u"z"}));
}

TEST(FrameBytes, DiagnosticReplyRoundTripsInBothForms)
{
    std::vector<std::uint8_t> buffer(256);
    BufferView out(buffer.data(), buffer.size());
    // The SQL state is a fixed array of five characters and a NUL, so it is written without a
    // count. The last number is a field of its own, separate from the count that goes with the
    // message.
    const DiagnosticReplyA narrow {-1, {'4', '2', 'S', '0', '2', 0}, 7, "no table", 8};
    const DiagnosticReplyW wide {1, {u'0', u'1', u'0', u'0', u'4', 0}, -3, u"cut", 3};
    WriteMessage(out, narrow);
    WriteMessage(out, wide);
    // The terms are return code, state, native error, text count, text and text length: 26 bytes
    // for the narrow form and 30 for the wide one. The state and the text double in size there,
    // while the counts stay as wide as before.
    EXPECT_EQ(out.Consumed(), (2 + 6 + 4 + 4 + 8 + 2) + (2 + 12 + 4 + 4 + 6 + 2u));

    BufferView in(buffer.data(), out.Consumed());
    // The two replies lie back to back with nothing to tell them apart, so they must be read in
    // the order written.
    const auto narrowBack = ReadMessage<DiagnosticReplyA>(in);
    const auto wideBack = ReadMessage<DiagnosticReplyW>(in);
    EXPECT_EQ(narrowBack.message, "no table");
    EXPECT_EQ(narrowBack.sqlState, narrow.sqlState);
    EXPECT_EQ(wideBack.message, u"cut");
    EXPECT_EQ(wideBack.sqlState, wide.sqlState);
    EXPECT_EQ(wideBack.nativeError, -3);
    // Nothing left over shows that each reader took exactly what its writer produced.
    EXPECT_EQ(in.Remaining(), 0u);
}
