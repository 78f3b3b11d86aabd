// The rows the bridge server fetches ahead, against the requests that meet
// them: the request server in process, its back end scripted, so that the
// moment a batch is fetched ahead is the test's to choose.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "OdbcBridgeCommonLib/BridgeMessages.h"
#include "OdbcBridgeCommonLib/Frame.h"
#include "OdbcShmServer/BridgeRequestServer.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"

using namespace Quorix::Odbc;
using Quorix::BoundValue;
using Quorix::BridgeRequestCode;

namespace {

constexpr int Rows = 40;
constexpr std::uint32_t ChannelSize = 8192;
constexpr std::int32_t TextWidth = 1000;  // with rows this wide, a few to a batch

// A scripted back end whose fetches can be held at a gate, and which notes
// whether a transaction ended while a fetch was under way.
class GatedBackEnd : public qxtest::ScriptedOdbcBackEnd {
public:
    SQLRETURN SQLFetch(SQLHSTMT statement) override
    {
        {
            std::unique_lock lock(mutex_);
            if (holdFetches_) {
                fetching_ = true;
                changed_.notify_all();
                // A transaction's end that does not wait for the fetch
                // arrives here at once; one that waits never does.
                changed_.wait_for(lock, std::chrono::milliseconds(500), [&] { return endedTransactions_ != 0; });
                holdFetches_ = false;
            }
        }
        const SQLRETURN rc = ScriptedOdbcBackEnd::SQLFetch(statement);
        std::lock_guard lock(mutex_);
        fetching_ = false;
        return rc;
    }
    SQLRETURN SQLEndTran(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT completion) override
    {
        {
            std::lock_guard lock(mutex_);
            ++endedTransactions_;
            endedDuringFetch_ = endedDuringFetch_ || fetching_;
            changed_.notify_all();
        }
        return ScriptedOdbcBackEnd::SQLEndTran(kind, handle, completion);
    }

    void HoldFetches()
    {
        std::lock_guard lock(mutex_);
        holdFetches_ = true;
    }
    void AwaitHeldFetch()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return fetching_; });
    }
    bool EndedDuringFetch()
    {
        std::lock_guard lock(mutex_);
        return endedDuringFetch_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holdFetches_ = false;
    bool fetching_ = false;
    int endedTransactions_ = 0;
    bool endedDuringFetch_ = false;
};

// One row record of a fetch reply.
struct FetchedRow {
    std::int16_t ret = 0;
    std::vector<BoundValue> values;
};

class RowsAhead : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<qxtest::Row> rows;
        for (int i = 1; i <= Rows; ++i)
            rows.push_back({static_cast<std::int64_t>(i), std::string(TextWidth - 100, 'x')});
        backEnd_.On("SELECT n").Columns({"n", "wide"}).Rows(rows);
        environment_ = Handle(BridgeRequestCode::SQLAllocEnv, Quorix::NoArgumentsRequest {});
        connection_ = Handle(BridgeRequestCode::SQLAllocConnect, Quorix::HandleRequest {environment_});
        ASSERT_EQ(ReturnCode(BridgeRequestCode::SQLConnectW, Quorix::ConnectRequest {connection_, u"QxRepo", u"", u""}),
                  SQL_SUCCESS);
        statement_ = Handle(BridgeRequestCode::SQLAllocStmt, Quorix::HandleRequest {connection_});
    }

    // Sends one request; the reply stays in the channel for the caller to read.
    template <typename Message> Quorix::BufferView Send(BridgeRequestCode code, const Message& message)
    {
        {
            Quorix::FrameWriter frame(channel_.data(), channel_.size());
            frame.View().WriteUInt32(static_cast<std::uint32_t>(code));
            Quorix::WriteMessage(frame.View(), message);
            if (code == BridgeRequestCode::SQLExecDirectA)
                frame.View().WriteUInt32(0);  // no input parameters
        }
        followUp_ = server_.Serve(channel_.data(), static_cast<std::uint32_t>(channel_.size()));
        Quorix::ReceivedFrame reply = Quorix::ReadFrame(channel_.data(), channel_.size());
        EXPECT_EQ(reply.word, 0u) << "the server failed the request";
        return reply.body;
    }
    template <typename Message> std::int16_t ReturnCode(BridgeRequestCode code, const Message& message)
    {
        Quorix::BufferView reply = Send(code, message);
        return reply.ReadInt16();
    }
    template <typename Message> std::int32_t Handle(BridgeRequestCode code, const Message& message)
    {
        Quorix::BufferView reply = Send(code, message);
        const auto answer = Quorix::ReadMessage<Quorix::HandleReply>(reply);
        EXPECT_EQ(answer.ret, SQL_SUCCESS);
        return answer.handle;
    }
    std::int16_t Bind(std::int16_t column, SQLSMALLINT cType, std::int32_t bufferLength)
    {
        return ReturnCode(BridgeRequestCode::SQLBindCol,
                          Quorix::BindColRequest {
                              statement_, column, cType, {static_cast<std::uint16_t>(column), bufferLength, cType}});
    }
    // Both columns as texts: the number and the wide text.
    void BindTexts()
    {
        ASSERT_EQ(Bind(1, SQL_C_CHAR, TextWidth), SQL_SUCCESS);
        ASSERT_EQ(Bind(2, SQL_C_CHAR, TextWidth), SQL_SUCCESS);
    }
    std::int16_t Execute(const std::string& sql)
    {
        return ReturnCode(BridgeRequestCode::SQLExecDirectA, Quorix::ExecDirectNarrowHead {statement_, sql});
    }
    // One fetch request; the work it leaves (fetching the next batch ahead)
    // is kept for the test to run.
    std::vector<FetchedRow> FetchBatch()
    {
        Quorix::BufferView reply = Send(BridgeRequestCode::SQLFetch, Quorix::HandleRequest {statement_});
        std::vector<FetchedRow> rows;
        while (reply.Remaining() != 0) {
            FetchedRow row;
            row.ret = reply.ReadInt16();
            row.values = Quorix::ReadBoundValueList(reply);
            rows.push_back(std::move(row));
        }
        return rows;
    }
    Quorix::BridgeRequestServer::FollowUp TakeFollowUp() { return std::exchange(followUp_, nullptr); }

    GatedBackEnd backEnd_;
    Quorix::BridgeRequestServer server_ {&backEnd_, "no back end", 1000};
    std::vector<std::uint8_t> channel_ = std::vector<std::uint8_t>(ChannelSize);
    Quorix::BridgeRequestServer::FollowUp followUp_;
    std::int32_t environment_ = 0;
    std::int32_t connection_ = 0;
    std::int32_t statement_ = 0;
};

std::string Text(const BoundValue& value)
{
    return std::string(value.data.substr(0, value.data.find('\0')));
}

// A column bound anew in the middle of a result: no row the server had
// fetched in the old shape reaches the client in the new one.
TEST_F(RowsAhead, ARebindInTheMiddleOfAResultGetsRowsInTheNewShape)
{
    ASSERT_EQ(Execute("SELECT n, wide FROM numbers"), SQL_SUCCESS);
    BindTexts();
    const std::vector<FetchedRow> first = FetchBatch();
    ASSERT_GT(first.size(), 1u);
    ASSERT_LT(first.size(), static_cast<std::size_t>(Rows) / 2) << "the result must span batches";
    ASSERT_EQ(Text(first.front().values.at(0)), "1");
    auto fetchAhead = TakeFollowUp();
    ASSERT_TRUE(fetchAhead) << "a full batch leaves the next one to fetch ahead";
    fetchAhead();
    fetchAhead = nullptr;  // it holds the statement until it is gone

    ASSERT_EQ(Bind(1, SQL_C_SLONG, 0), SQL_SUCCESS);
    const std::vector<FetchedRow> next = FetchBatch();
    ASSERT_FALSE(next.empty());
    std::int32_t previous = static_cast<std::int32_t>(first.size());
    for (const FetchedRow& row : next) {
        if (row.ret == SQL_NO_DATA)
            break;
        ASSERT_EQ(row.values.size(), 2u);
        ASSERT_EQ(row.values[0].data.size(), sizeof(std::int32_t)) << "a row in the old shape: " << Text(row.values[0]);
        std::int32_t value = 0;
        std::memcpy(&value, row.values[0].data.data(), sizeof value);
        EXPECT_GT(value, previous);
        previous = value;
    }
}

// Unbinding in the middle of a result: the rows fetched ahead, read into
// the columns that are gone, are not sent.
TEST_F(RowsAhead, AnUnbindInTheMiddleOfAResultSendsNoValuesOfTheOldColumns)
{
    ASSERT_EQ(Execute("SELECT n, wide FROM numbers"), SQL_SUCCESS);
    BindTexts();
    ASSERT_GT(FetchBatch().size(), 1u);
    auto fetchAhead = TakeFollowUp();
    ASSERT_TRUE(fetchAhead);
    fetchAhead();
    fetchAhead = nullptr;

    ASSERT_EQ(ReturnCode(BridgeRequestCode::SQLFreeStmt, Quorix::HandleInt16Request {statement_, SQL_UNBIND}),
              SQL_SUCCESS);
    for (const FetchedRow& row : FetchBatch())
        EXPECT_TRUE(row.values.empty()) << "a value of an unbound column: " << Text(row.values.at(0));
}

// A rollback while the server fetches the next batch on one of the
// connection's statements waits until that fetch is done.
TEST_F(RowsAhead, ATransactionEndsOnlyOnceTheBatchFetchedAheadIsDone)
{
    ASSERT_EQ(Execute("SELECT n, wide FROM numbers"), SQL_SUCCESS);
    BindTexts();
    const std::size_t batch = FetchBatch().size();
    auto fetchAhead = TakeFollowUp();
    ASSERT_TRUE(fetchAhead);

    backEnd_.HoldFetches();
    std::thread ahead(std::move(fetchAhead));
    backEnd_.AwaitHeldFetch();
    // The rollback goes over a channel of its own, as another client thread's would.
    std::vector<std::uint8_t> otherChannel(ChannelSize);
    {
        Quorix::FrameWriter frame(otherChannel.data(), otherChannel.size());
        frame.View().WriteUInt32(static_cast<std::uint32_t>(BridgeRequestCode::SQLEndTran));
        Quorix::WriteMessage(frame.View(), Quorix::EndTranRequest {SQL_HANDLE_DBC, connection_, SQL_ROLLBACK});
    }
    EXPECT_FALSE(server_.Serve(otherChannel.data(), ChannelSize));
    ahead.join();
    EXPECT_FALSE(backEnd_.EndedDuringFetch()) << "the rollback met the fetch of the batch ahead";

    // The batch fetched ahead is still the client's, whole and in order.
    const std::vector<FetchedRow> next = FetchBatch();
    ASSERT_EQ(next.size(), batch);
    EXPECT_EQ(Text(next.front().values.at(0)), std::to_string(batch + 1));
}

}  // namespace
