// libFuzzer target: every decoder the bridge runs over bytes that came from
// the other process must end in a result or a standard exception, never in a
// crash, an overrun or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "OdbcBridgeCommonLib/BridgeMessages.h"
#include "OdbcBridgeCommonLib/Frame.h"

using namespace Quorix;

namespace {

// Tries the same bytes as each message type in turn. Every attempt gets its own copy of the body
// view, so it starts at the beginning, and its own catch, so a rejected type does not stop the
// next.
template <typename... Messages> void DecodeAs(const ReceivedFrame& frame)
{
    // The tag carries the type without constructing a message.
    auto one = [&](auto tag) {
        BufferView body = frame.body;
        try {
            ReadMessage<typename decltype(tag)::type>(body);
        } catch (const std::exception&) {
        }
    };
    (one(std::type_identity<Messages> {}), ...);
}

void DecodeLists(const ReceivedFrame& frame)
{
    char a[16];
    char b[4];
    std::int64_t indicator = 0;
    // The slots cover a target without a buffer, a roomy one and a tiny one without an indicator.
    const std::vector<ValueTarget> targets {{}, {a, sizeof a, &indicator}, {b, sizeof b, nullptr}};
    try {
        BufferView body = frame.body;
        // The list is tried after a leading 16-bit value, which has to be consumed first.
        body.ReadInt16();
        ApplyBoundValueList(body, targets);
    } catch (const std::exception&) {
    }
    try {
        // Starts again from the whole body, this time with a message head before the list.
        BufferView body = frame.body;
        ExecDirectWideHead head = ReadMessage<ExecDirectWideHead>(body);
        ReadBoundValueList(body);
        (void)head;
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An allocation of exactly the input's size lets a sanitizer notice a read even one byte past
    // the end.
    std::vector<std::uint8_t> buffer(data, data + size);
    try {
        // A rejected header throws here and skips the decoders.
        const ReceivedFrame frame = ReadFrame(buffer.data(), buffer.size());
        DecodeAs<HandleRequest, DiagnosticsRequest, HandleInt16Request, HandleTwoInt16Request, HandleThreeInt16Request,
                 ConnectRequest, FourNarrowTextsRequest, FourWideTextsRequest, WideTextRequest, BindColRequest,
                 BindParameterRequest, DiagRecRequest, DiagFieldRequest, SetConnectOptionRequest, AttributeValueRequest,
                 EndTranRequest, GetConnectAttrRequest, ExecDirectNarrowHead, CreateServerThreadRequest>(frame);
        DecodeAs<ReturnCodeReply, HandleReply, RowCountReply, ColumnCountReply, ValueReply16, ValueReply32,
                 DiagnosticReplyA, DiagnosticReplyW, DataSourcesReply, DescribeParamReply, ColAttributesReply,
                 DescribeColReplyA, DescribeColReplyW, CreateServerThreadReply>(frame);
        DecodeLists(frame);
    } catch (const std::exception&) {
    }
    return 0;
}
