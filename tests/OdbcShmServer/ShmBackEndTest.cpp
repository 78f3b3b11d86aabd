// The bridge back end against a scripted in-process server: what it sends,
// how it hands out batched rows, and that no malformed reply or unsupported
// argument gets further than SQL_ERROR with a diagnostic.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "OdbcClientLib/ShmBackEnd.h"
#include "tests/OdbcShmServer/ScriptedBridgeServer.h"

using namespace Quorix;
using namespace Quorix::BridgeTest;
using namespace Quorix::Odbc;
using ::testing::HasSubstr;

namespace {

// Compared with RecordedRequest::code, which the scripted server takes from the word of the
// request frame.
constexpr std::uint32_t kAllocStmt = 13;
constexpr std::uint32_t kExecDirectA = 33;
constexpr std::uint32_t kFetch = 39;

Bytes ReturnCode(std::int16_t ret)
{
    Bytes payload;
    Append16(payload, ret);
    return Reply(payload);
}

// One row record: ret, then (index, indicator, bytes) values.
struct Value {
    std::uint16_t index;
    std::int32_t indicator;
    Bytes data;
};
// Writes the return code (2 bytes), the value count (4), then per value its index (2), indicator
// (4), data length (4) and data. A row with one 4-byte integer takes 20 bytes. Indicator and data
// length are separate fields, so a record can state a length of 3 and carry 4 bytes.
void AppendRow(Bytes& payload, std::int16_t ret, const std::vector<Value>& values)
{
    Append16(payload, ret);
    Append32(payload, static_cast<std::uint32_t>(values.size()));
    for (const Value& v : values) {
        payload.push_back(static_cast<std::uint8_t>(v.index));
        payload.push_back(static_cast<std::uint8_t>(v.index >> 8));
        Append32(payload, static_cast<std::uint32_t>(v.indicator));
        Append32(payload, static_cast<std::uint32_t>(v.data.size()));
        payload.insert(payload.end(), v.data.begin(), v.data.end());
    }
}

Bytes Int32Bytes(std::int32_t value)
{
    Bytes bytes;
    Append32(bytes, static_cast<std::uint32_t>(value));
    return bytes;
}

class ShmBackEndTest : public ::testing::Test {
protected:
    // The factory shares script_, so script_ has to be declared, and thus constructed, before
    // backEnd_.
    ShmBackEndTest()
        : script_(std::make_shared<BridgeScript>()), backEnd_(0, std::make_unique<ScriptedServerFactory>(script_))
    {
        // Statements are allocated as handle 3; anything else answers 0.
        Answer([](const RecordedRequest& request) {
            if (request.code == kAllocStmt) {
                Bytes payload;
                Append16(payload, 0);
                Append32(payload, 3);
                return Reply(payload);
            }
            return ReturnCode(0);
        });
    }

    // Replaces the whole script, statement allocation included. A test that calls NewStatement
    // afterwards needs an answer that still covers it.
    void Answer(std::function<Bytes(const RecordedRequest&)> answer)
    {
        std::lock_guard lock(script_->mutex);
        script_->answer = std::move(answer);
    }
    // Answers fetches with the payload, everything else as before.
    void AnswerFetch(Bytes payload)
    {
        // Copied by value: looking up script_->answer inside the new function would find that
        // function itself and recurse. Repeated calls nest one wrapper in the next.
        auto previous = script_->answer;
        Answer([previous, payload](const RecordedRequest& request) {
            return request.code == kFetch ? Reply(payload) : previous(request);
        });
    }
    std::size_t CountRequests(std::uint32_t code)
    {
        std::size_t n = 0;
        for (const auto& request : script_->Requests())
            n += request.code == code;
        return n;
    }
    // The connection handle is an arbitrary number that the script does not check. With the
    // default answer the result is handle 3.
    SQLHSTMT NewStatement()
    {
        SQLHSTMT statement = nullptr;
        EXPECT_EQ(backEnd_.SQLAllocStmt(reinterpret_cast<SQLHDBC>(2), &statement), SQL_SUCCESS);
        return statement;
    }
    // Gives state and message joined by a space. A diagnostic the back end recorded itself is read
    // without a request; with none recorded, the question goes to the server.
    std::string DiagnosticOf(SQLHANDLE statement)
    {
        SQLCHAR state[6] = {};
        SQLCHAR message[256] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        backEnd_.SQLErrorA(nullptr, nullptr, statement, state, &native, message, sizeof message, &length);
        return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
    }

    std::shared_ptr<BridgeScript> script_;
    QxOdbcShmBackEnd backEnd_;
};

TEST_F(ShmBackEndTest, OneFetchRequestServesEveryRowOfItsBatch)
{
    Bytes batch;
    for (std::int32_t row = 1; row <= 3; ++row)
        AppendRow(batch, 0, {{1, 4, Int32Bytes(row * 10)}});
    // The end of the result travels as a record of its own, so the fourth fetch is answered from
    // the batch as well and the request count stays at 1.
    AppendRow(batch, SQL_NO_DATA, {});
    AnswerFetch(batch);

    SQLHSTMT statement = NewStatement();
    SQLINTEGER value = 0;
    SQLLEN indicator = 0;
    // The buffer length may be 0 because ODBC takes the size of a fixed-length type from the type
    // itself.
    ASSERT_EQ(backEnd_.SQLBindCol(statement, 1, SQL_C_SLONG, &value, 0, &indicator), SQL_SUCCESS);
    for (std::int32_t row = 1; row <= 3; ++row) {
        ASSERT_EQ(backEnd_.SQLFetch(statement), SQL_SUCCESS);
        EXPECT_EQ(value, row * 10);
        EXPECT_EQ(indicator, 4);
    }
    EXPECT_EQ(backEnd_.SQLFetch(statement), SQL_NO_DATA);
    EXPECT_EQ(CountRequests(kFetch), 1u);

    // The script sends the same batch again, so this fetch gets its first row and leaves three
    // records unread. Without the SQL_CLOSE below, the next fetch would use one of those and the
    // count would stay at 2.
    EXPECT_EQ(backEnd_.SQLFetch(statement), SQL_SUCCESS) << "a used-up batch asks again";
    EXPECT_EQ(CountRequests(kFetch), 2u);
    ASSERT_EQ(backEnd_.SQLFreeStmt(statement, SQL_CLOSE), SQL_SUCCESS);
    EXPECT_EQ(backEnd_.SQLFetch(statement), SQL_SUCCESS) << "closing drops the rows left in the batch";
    EXPECT_EQ(CountRequests(kFetch), 3u);
}

TEST_F(ShmBackEndTest, MalformedRowBatchesFailTheFetchWithoutWritingPastBuffers)
{
    struct Case {
        const char* name;
        std::function<void(Bytes&)> build;
        const char* diagnostic;
    };
    // Only column 1 is bound, to a 4-byte integer, and each payload breaks one rule of the row
    // layout. The expected texts are matched literally, some with a file name and number, so they
    // have to follow the library when its messages change.
    const std::vector<Case> cases = {
        {"rows after the last",
         [](Bytes& b) {
             // The first record is well formed on its own, yet the first fetch must already fail:
             // the back end has to notice that something follows the end record.
             AppendRow(b, SQL_NO_DATA, {});
             AppendRow(b, 0, {});
         },
         "OdbcClientLib/QxOdbcShmBackEnd:667"},
        {"column beyond the bound ones",
         [](Bytes& b) {
             AppendRow(b, 0, {{5, 4, Int32Bytes(1)}});
         },
         "invalid vector subscript"},
        {"column without a buffer",
         [](Bytes& b) {
             AppendRow(b, 0, {{0, 4, Int32Bytes(1)}});
         },
         "OdbcBridgeCommonLib/QxOdbcTypes:77"},
        {"value longer than the buffer",
         [](Bytes& b) {
             // Eight bytes for a 4-byte target: copied whole, the last four would land in the
             // guard.
             AppendRow(b, 0, {{1, 8, Bytes(8, 0xAB)}});
         },
         "exceeds its buffer"},
        {"value cut short",
         [](Bytes& b) {
             AppendRow(b, 0, {{1, 4, Int32Bytes(1)}});
             // Leaves 18 of the 20 bytes, so the value claims 4 bytes of data and only 2 follow.
             b.resize(b.size() - 2);
         },
         "OdbcBridgeCommonLib/BufferView:149"},
        {"return code cut short", [](Bytes& b) { b.push_back(0); }, "OdbcBridgeCommonLib/BufferView:149"},
    };
    SQLHSTMT statement = NewStatement();
    // The guard directly follows the value, so a write past the integer changes it first.
    struct {
        SQLINTEGER value = 0;
        std::uint8_t guard[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    } target;
    ASSERT_EQ(backEnd_.SQLBindCol(statement, 1, SQL_C_SLONG, &target.value, 0, nullptr), SQL_SUCCESS);
    const auto plain = script_->answer;
    for (const Case& c : cases) {
        // Drops the previous case's wrapper, so the wrappers don't pile up over the loop.
        Answer(plain);
        Bytes payload;
        c.build(payload);
        AnswerFetch(payload);
        // A failed fetch must also leave no rows behind, since the next case counts on its own
        // payload being requested.
        EXPECT_EQ(backEnd_.SQLFetch(statement), SQL_ERROR) << c.name;
        EXPECT_THAT(DiagnosticOf(statement), HasSubstr(c.diagnostic)) << c.name;
        // The escapes are octal: \10 is the 8 that ends the guard.
        EXPECT_EQ(std::memcmp(target.guard, "\1\2\3\4\5\6\7\10", 8), 0) << c.name;
    }
}

TEST_F(ShmBackEndTest, MalformedReplyFramesGiveErrorsWithDiagnostics)
{
    struct Case {
        const char* name;
        Bytes frame;
        const char* diagnostic;
    };
    // Claims 4294967280 bytes, while the frame consists of its two header words.
    Bytes tooLong;
    Append32(tooLong, 0xFFFFFFF0u);
    Append32(tooLong, 0);
    // Status 1 carries an error text. The length of 12 is the status word (4), the text length (4)
    // and "boom" (4).
    Bytes serverFailure;
    Append32(serverFailure, 12);
    Append32(serverFailure, 1);
    Append32(serverFailure, 4);
    serverFailure.insert(serverFailure.end(), {'b', 'o', 'o', 'm'});
    // The length of 6 is right for a status word and a return code, so the status value 2 is the
    // only thing wrong.
    Bytes unknownStatus;
    Append32(unknownStatus, 6);
    Append32(unknownStatus, 2);
    Append16(unknownStatus, 0);
    // A valid frame reporting success, whose body ends where the row count should start.
    Bytes noCount;
    Append16(noCount, 0);
    const std::vector<Case> cases = {
        {"length beyond the channel", tooLong, "OdbcBridgeCommonLib/BufferView:182"},
        {"server failure", serverFailure, "boom"},
        {"unknown status", unknownStatus, "Unexpected response type: 2"},
        {"count missing", Reply(noCount), "OdbcBridgeCommonLib/BufferView:149"},
    };
    // Allocated before the loop, because the answers set there give the broken frame to every
    // request.
    SQLHSTMT statement = NewStatement();
    for (const Case& c : cases) {
        Answer([&](const RecordedRequest&) { return c.frame; });
        // The odd starting value shows that a failed call leaves the caller's output alone.
        SQLLEN count = -7;
        EXPECT_EQ(backEnd_.SQLRowCount(statement, &count), SQL_ERROR) << c.name;
        EXPECT_EQ(count, -7) << c.name;
        EXPECT_THAT(DiagnosticOf(statement), HasSubstr(c.diagnostic)) << c.name;
    }
}

TEST_F(ShmBackEndTest, InputParametersTravelWithTheirTerminatorWhenTheBufferHoldsIt)
{
    SQLHSTMT statement = NewStatement();
    char wide[10] = "abc";
    char narrow[3] = {'a', 'b', 'c'};
    SQLINTEGER output = 0;
    SQLINTEGER nothing = 0;
    // The indicators cover the forms under test: text up to its terminator, an explicit length, a
    // slot for the server to fill, and NULL.
    SQLLEN wideIndicator = SQL_NTS, narrowIndicator = 3, outputIndicator = 0, nullIndicator = SQL_NULL_DATA;
    backEnd_.SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, wide, 10, &wideIndicator);
    backEnd_.SQLBindParameter(statement, 2, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &output, 0,
                              &outputIndicator);
    backEnd_.SQLBindParameter(statement, 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 3, 0, narrow, 3,
                              &narrowIndicator);
    backEnd_.SQLBindParameter(statement, 4, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &nothing, 0,
                              &nullIndicator);

    const auto plain = script_->answer;
    // Only the execute request gets a special reply; allocation and the rest keep the plain
    // script.
    Answer([plain](const RecordedRequest& request) {
        if (request.code != kExecDirectA)
            return plain(request);
        Bytes payload;
        // The index 2 is the parameter's number. Its 4 data bytes reach output and its indicator
        // reaches outputIndicator.
        AppendRow(payload, 0, {{2, 4, Int32Bytes(77)}});  // ret and the output list
        return Reply(payload);
    });
    char text[] = "X";
    ASSERT_EQ(backEnd_.SQLExecDirectA(statement, reinterpret_cast<SQLCHAR*>(text), SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(output, 77);
    EXPECT_EQ(outputIndicator, 4);

    // The exact bytes of the request. Parameter 2 is output only, so it is missing here and the
    // list holds numbers 1, 3 and 4.
    Bytes expected;
    Append32(expected, 3);  // statement handle
    Append32(expected, 2);  // "X" and its NUL
    expected.insert(expected.end(), {'X', 0});
    Append32(expected, 3);  // three input parameters
    expected.insert(expected.end(), {1, 0});  // "abc" and its NUL: the buffer holds it
    // SQL_NTS has been replaced by the measured length 3, while the data length next to it is 4
    // because the NUL goes along.
    Append32(expected, 3);
    Append32(expected, 4);
    expected.insert(expected.end(), {'a', 'b', 'c', 0});
    expected.insert(expected.end(), {3, 0});  // a buffer of three: no room for the NUL
    Append32(expected, 3);
    Append32(expected, 3);
    expected.insert(expected.end(), {'a', 'b', 'c'});
    expected.insert(expected.end(), {4, 0});  // NULL: no data
    Append32(expected, static_cast<std::uint32_t>(-1));
    Append32(expected, 0);
    // The execute request is the last one sent: the output value came back in its reply, without a
    // further call.
    EXPECT_EQ(script_->Requests().back().body, expected);
}

TEST_F(ShmBackEndTest, UnsupportedArgumentsFailBeforeAnythingIsSent)
{
    SQLHSTMT statement = NewStatement();
    SQLHDBC connection = reinterpret_cast<SQLHDBC>(2);
    char value[4] = "abc";
    SQLLEN indicator = 0;
    // ODBC reads a bound indicator at execution, not at binding. The cases below therefore only
    // change the variable and execute again, without binding anew.
    ASSERT_EQ(backEnd_.SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY, 3, 0, value, 4,
                                        &indicator),
              SQL_SUCCESS);
    struct Case {
        const char* name;
        SQLHANDLE handle;
        std::function<SQLRETURN()> call;
        const char* diagnostic;
    };
    // The first case tries to rebind parameter 1 as text and must leave the binary binding in
    // place: the later SQL_NTS case still reports type -2, which is SQL_C_BINARY. The last handle,
    // 0x80000000, is 2147483648, one more than a signed 32-bit number holds.
    const std::vector<Case> cases = {
        {"input/output parameter", statement,
         [&] { return backEnd_.SQLBindParameter(statement, 1, 2, SQL_C_CHAR, SQL_VARCHAR, 3, 0, value, 4, nullptr); },
         "Unsupported parameter type for SQLBindParameter: 2"},
        {"no total", statement,
         [&] {
             indicator = -4;
             return backEnd_.SQLExecDirectA(statement, reinterpret_cast<SQLCHAR*>(value), SQL_NTS);
         },
         "SQLBindParameter: unsupported length: -4"},
        {"data at execution", statement,
         [&] {
             indicator = SQL_DATA_AT_EXEC;
             return backEnd_.SQLExecDirectA(statement, reinterpret_cast<SQLCHAR*>(value), SQL_NTS);
         },
         "SQLBindParameter: SQL_DATA_AT_EXEC not supported"},
        {"text of another type", statement,
         [&] {
             indicator = SQL_NTS;
             return backEnd_.SQLExecDirectA(statement, reinterpret_cast<SQLCHAR*>(value), SQL_NTS);
         },
         "Unsupported data type (-2) for SQL_NTS"},
        {"connection attribute", connection, [&] { return backEnd_.SQLSetConnectAttrW(connection, 5, nullptr, 0); },
         "unsupported attribute: 5"},
        {"connection option", connection, [&] { return backEnd_.SQLSetConnectOptionW(connection, 104, 1); },
         "SQLSetConnectOption: unsupported option: 104"},
        {"negative buffer length", statement,
         [&] { return backEnd_.SQLBindCol(statement, 1, SQL_C_CHAR, value, -1, nullptr); }, "-1 is out of range: < 0"},
        {"handle beyond 32 bits", reinterpret_cast<SQLHSTMT>(0x80000000LL),
         [&] { return backEnd_.SQLFreeStmt(reinterpret_cast<SQLHSTMT>(0x80000000LL), SQL_DROP); },
         "2147483648 is out of range: > 2147483647"},
    };
    for (const Case& c : cases) {
        // Taken anew for each case. The second count comes after DiagnosticOf, so it also shows
        // that reading the diagnostic sends nothing.
        const std::size_t sentBefore = script_->Requests().size();
        EXPECT_EQ(c.call(), SQL_ERROR) << c.name;
        EXPECT_THAT(DiagnosticOf(c.handle), HasSubstr(c.diagnostic)) << c.name;
        EXPECT_EQ(script_->Requests().size(), sentBefore) << c.name;
    }

    // These calls are settled in the client too: two fail outright, and the driver list is simply
    // empty.
    const std::size_t sent = script_->Requests().size();
    SQLSMALLINT count = 0;
    EXPECT_EQ(backEnd_.SQLNumParams(statement, &count), SQL_ERROR);
    EXPECT_EQ(backEnd_.SQLGetData(statement, 1, SQL_C_BINARY, nullptr, 0, &indicator), SQL_ERROR);
    EXPECT_EQ(backEnd_.SQLDriversW(nullptr, 1, nullptr, 0, nullptr, nullptr, 0, nullptr), SQL_NO_DATA);
    EXPECT_EQ(script_->Requests().size(), sent);
    // 16777216 is 16 MiB. The deduction fits the reply layout: 14 bytes for the frame header (8),
    // return code (2) and value count (4), plus 10 for each column's index, indicator and data
    // length. Ten columns make 14 + 100 = 114.
    EXPECT_EQ(backEnd_.GetMaxRowSize(10), 16777216u - 114u);
    EXPECT_EQ(backEnd_.GetMaxRowSize(0), 16777216u - 14u);
}

TEST_F(ShmBackEndTest, DiagnosticTextLongerThanTheCallersBufferIsRefused)
{
    // The reply to an error query: return code, state with its NUL, native error 7, the text with
    // its length in front, and the full text length again.
    Answer([](const RecordedRequest&) {
        Bytes payload;
        Append16(payload, 0);
        payload.insert(payload.end(), {'4', '2', 'S', '0', '2', 0});
        Append32(payload, 7);
        Append32(payload, 12);
        for (char c : std::string("twelve bytes"))
            payload.push_back(static_cast<std::uint8_t>(c));
        Append16(payload, 12);
        return Reply(payload);
    });
    // Twelve bytes copied into the 10-byte message would change the first two guard bytes.
    struct {
        SQLCHAR message[10] = {};
        SQLCHAR guard[4] = {9, 9, 9, 9};
    } out;
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // No call has failed on this handle before, so there is no diagnostic of the back end's own
    // and the query reaches the script.
    EXPECT_EQ(
        backEnd_.SQLErrorA(nullptr, nullptr, reinterpret_cast<SQLHSTMT>(3), state, &native, out.message, 10, &length),
        SQL_ERROR);
    EXPECT_EQ(std::memcmp(out.guard, "\11\11\11\11", 4), 0);
}

TEST_F(ShmBackEndTest, EndedServerFailsTwoCallsThenIsReplaced)
{
    SQLHSTMT statement = NewStatement();
    ASSERT_EQ(backEnd_.SQLMoreResults(statement), SQL_SUCCESS);
    EXPECT_EQ(script_->threadRequests, 1) << "two calls of one thread share one channel";
    EXPECT_EQ(script_->serversStarted, 1);

    // From here the first call fails with a lost connection and the second with a canceled send.
    // By then a second server has been started, and the third call works on it.
    script_->currentServerEnded->store(true);
    EXPECT_EQ(backEnd_.SQLMoreResults(statement), SQL_ERROR);
    EXPECT_THAT(DiagnosticOf(statement), HasSubstr("08S01"));
    EXPECT_EQ(backEnd_.SQLMoreResults(statement), SQL_ERROR);
    EXPECT_THAT(DiagnosticOf(statement), HasSubstr("Send canceled by handle 4242"));
    EXPECT_EQ(script_->serversStarted, 2);
    // The old handle goes on working only because the script doesn't check handles.
    EXPECT_EQ(backEnd_.SQLMoreResults(statement), SQL_SUCCESS) << DiagnosticOf(statement);
}

TEST_F(ShmBackEndTest, RefusedPartnerThreadFailsTheCallAndIsAskedForAgain)
{
    // Set before the first call, so the server starts and its management channel answers, but the
    // calling thread gets no channel of its own.
    script_->createThreadError = 5;
    // Made by a cast, since allocating a statement would need the very channel that is refused
    // here.
    const auto statement = reinterpret_cast<SQLHSTMT>(3);
    EXPECT_EQ(backEnd_.SQLMoreResults(statement), SQL_ERROR);
    EXPECT_THAT(DiagnosticOf(statement), HasSubstr("Server failed to create thread: 5"));
    script_->createThreadError = 0;
    EXPECT_EQ(backEnd_.SQLMoreResults(statement), SQL_SUCCESS);
    // The refusal isn't remembered: the second call asks again, over the same server.
    EXPECT_EQ(script_->threadRequests, 2);
    EXPECT_EQ(script_->serversStarted, 1);
}

}  // namespace

namespace {

TEST_F(ShmBackEndTest, RestartLeavesAChannelInUseByAnotherThreadIntact)
{
    constexpr std::uint32_t kCancel = 19;
    const auto plain = script_->answer;
    Answer([plain](const RecordedRequest& request) {
        if (request.code == kCancel)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a long call
        return plain(request);
    });
    const auto statement = reinterpret_cast<SQLHSTMT>(3);
    ASSERT_EQ(backEnd_.SQLMoreResults(statement), SQL_SUCCESS);  // this thread's channel
    std::atomic<bool> started {false};
    SQLRETURN slowResult = SQL_SUCCESS;
    std::thread slow([&] {
        // This first call gives the thread its own channel, so that SQLCancel below goes straight
        // into its long wait.
        EXPECT_EQ(backEnd_.SQLMoreResults(statement), SQL_SUCCESS);  // the other thread's channel
        started = true;
        slowResult = backEnd_.SQLCancel(statement);
    });
    while (!started)
        std::this_thread::yield();
    // Time for the other thread to get into SQLCancel. It has to stay well below the 300 ms
    // answer, or the call would be over before the server ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    // The server ends while the other thread waits; this thread's calls
    // restart it, which lets every channel go, the waiting one included.
    script_->currentServerEnded->store(true);
    EXPECT_EQ(backEnd_.SQLMoreResults(statement), SQL_ERROR);
    EXPECT_EQ(backEnd_.SQLMoreResults(statement), SQL_ERROR);
    // slowResult is a plain variable, so it may be read only after the join.
    slow.join();
    EXPECT_EQ(slowResult, SQL_ERROR);
    // The restart dropped this thread's channel as well; the call succeeds on a new one.
    EXPECT_EQ(backEnd_.SQLMoreResults(statement), SQL_SUCCESS);
}

}  // namespace
