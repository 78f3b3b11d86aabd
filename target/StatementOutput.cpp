/*
 * Gathers what the driver reports on a pool entry into result text and the error block of
 * TargetOperations, and holds small text helpers. One reader asks for message after message
 * through ReadNextMessage until none comes; the other walks a counted set of diagnostic records.
 * Only the first goes through AddStatementMessage, where a message can become a log row instead of
 * text. Both overwrite sqlState, nativeError and diagnosticMessage, so earlier values must be
 * taken before reading.
 */
#include "target/StatementOutput.h"

#include "common/Format.h"
#include "repository/CQxlMetaCom.h"
#include "repository/RepositoryText.h"
#include "target/TargetOperations.h"

#include <cstring>
#include <limits>

using namespace Quorix::Odbc;

namespace Quorix::TargetAccess {
namespace {
constexpr int32_t messageCapacity = 512;
constexpr SQLSMALLINT recordCapacity = 1024;
constexpr const char* blanks = " \t\r\n\f\v";
}  // namespace

void AddStatementMessage(TargetOperations& operations, std::string message, int32_t reportedLength, std::string& added)
{
    // Tested before the log row is tried, so a text that may have been cut at the buffer's size is
    // not written as a row; a reported length of 511 still can be.
    if (reportedLength >= messageCapacity) {
        added += Format("Message length (%d) too large (Maximum is %d)\r\n", reportedLength, messageCapacity) +
            TrimRight(message) + "\r\n";
        return;
    }
    if (operations.metaCom != nullptr && operations.metaCom->WriteLogRowFromText(message))
        return;
    added += TrimRight(message) + "\r\n";
}

Rdbms::SessionError ReadNextMessage(TargetOperations& operations, int entry)
{
    const TargetPoolEntry& source = operations.pool[entry];
    return ReadSessionError(&source.environment, &source.connection, &source.statement, messageCapacity);
}

std::string ReadInformationalMessages(TargetOperations& operations, int entry)
{
    std::string added;
    for (int read = 0; read < maxMessagesRead; ++read) {
        const Rdbms::SessionError error = ReadNextMessage(operations, entry);
        // Stored before the check, so it ends as the code of the last read, even one that gave no
        // message, while the fields below keep the last message's values.
        operations.diagnosticReturnCode = error.readCode;
        if (!error.Read())
            break;
        operations.sqlState = error.state;
        operations.nativeError = error.nativeError;
        operations.diagnosticMessage = error.message;
        operations.messageLength = error.messageLength;
        AddStatementMessage(operations, error.message, error.messageLength, added);
    }
    return added;
}

std::string ReadDiagnosticRecords(TargetOperations& operations, int entry)
{
    const Rdbms::SessionStatement& statement = operations.pool[entry].statement;
    operations.sqlState.clear();
    SQLINTEGER count = 0;
    if (!SQL_SUCCEEDED(statement.GetDiagField(0, SQL_DIAG_NUMBER, &count, 0, nullptr)))
        return {};
    std::string text;
    // Counting down lets record 1 write the error block last. A record that cannot be read is
    // skipped and leaves the values of the one read before it.
    for (SQLINTEGER record = count; record >= 1; --record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[recordCapacity] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(statement.GetDiagRec(static_cast<SQLSMALLINT>(record), state, &native, message,
                                                sizeof message, &length)))
            continue;
        operations.sqlState = reinterpret_cast<const char*>(state);
        operations.nativeError = native;
        operations.diagnosticMessage = std::string(reinterpret_cast<const char*>(message),
                                                   strnlen(reinterpret_cast<const char*>(message), sizeof message));
        text += std::string(reinterpret_cast<const char*>(message),
                            strnlen(reinterpret_cast<const char*>(message), sizeof message)) +
            "\r\n";
    }
    return text;
}

int32_t LeadingNumber(std::string_view text)
{
    size_t at = text.find_first_not_of(blanks);
    if (at == std::string_view::npos)
        return 0;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-')
        negative = text[at++] == '-';
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t {std::numeric_limits<int32_t>::max()} + 1);
    value = negative ? -value : value;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // A non-blank character is known to exist here, so the second search finds one: "  ab " gives
    // first 2, last 3 and length 2.
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(blanks) == std::string_view::npos;
}

}  // namespace Quorix::TargetAccess
