/*
 * Writes audit, error and task log rows to the repository as procedure calls, and keeps them in
 * order while they cannot be written. The row writers build the call text and hand it to
 * WriteProcedureCall, which runs it or queues it in keptRows. Queued rows go out oldest first,
 * ahead of the next new row, once rows are no longer held and the reconnect spacing has passed.
 * connectionLost is cleared before an attempt and read after it: it separates a dead connection,
 * where the row is kept, from a refusal, where it is not.
 */
#include "repository/CQxlMetaCom.h"

#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "repository/LogRowText.h"
#include "repository/RepositoryStatement.h"

using namespace odbc;

namespace {

const char* const ConnectionLost =
    "Repository connection lost: audit and error rows are kept and written once it answers again";

}  // namespace

// True means the row was written or is being held for later. False does not mean the row is gone:
// after a lost connection it is queued, if there is room, and goes out with a later call. A row
// that failed while connectionLost stayed false is not queued.
bool CQxlMetaCom::WriteProcedureCall(const std::string& procedure, const std::string& failureMessage)
{
    if (rowsHeld && rowsHeld()) {
        KeepRow(procedure, "Audit and error rows wait until the task is reported");
        return true;
    }
    if (!keptRows.empty()) {
        // Rows go in order: while older ones wait, so does this one.
        const bool spaced = std::chrono::steady_clock::now() - lastLostAttempt >= reconnectSpacing;
        // The spacing test comes first so that a burst of log rows during an outage does not try
        // to reconnect once per row. Holding rows does not touch lastLostAttempt, so a hold by
        // itself does not delay the first write after it ends.
        if (!spaced || !WriteKeptRows()) {
            KeepRow(procedure, ConnectionLost);
            return false;
        }
    }
    connectionLost = false;
    if (ExecuteProcedureCall(procedure, failureMessage))
        return true;
    if (!connectionLost)
        return false;
    // The slot's connection was dead and has been dropped: once more on a
    // new one.
    connectionLost = false;
    if (ExecuteProcedureCall(procedure, failureMessage))
        return true;
    // Only the second loss in a row starts the spacing interval. A refusal on the new connection
    // leaves the row unqueued, since repeating the same call would not help.
    if (connectionLost) {
        lastLostAttempt = std::chrono::steady_clock::now();
        KeepRow(procedure, ConnectionLost);
    }
    return false;
}

// The reason is logged only when the queue goes from empty to non-empty, so one outage gives one
// message however many rows follow.
void CQxlMetaCom::KeepRow(const std::string& procedure, const char* why)
{
    if (keptRows.empty() && logCallback)
        logCallback(why, 2);
    if (keptRows.size() >= maxKeptRows) {
        // The newest row is dropped, so the queue stays an unbroken run of the oldest rows. The
        // counter is raised before the callback is tested, so rows are counted even without a
        // callback. With three rows dropped, the warning appears once and WriteKeptRows later
        // reports 3.
        if (droppedRows++ == 0 && logCallback)
            logCallback("Too many rows kept while the repository is unreachable; later rows are lost", 1);
        return;
    }
    keptRows.push_back(procedure);
}

// Sends rows from the front and removes each one only after its outcome is known. Returns true
// only when the queue is empty, which is what lets WriteProcedureCall send its new row without
// overtaking older ones.
bool CQxlMetaCom::WriteKeptRows()
{
    std::size_t written = 0;
    while (!keptRows.empty()) {
        connectionLost = false;
        if (ExecuteProcedureCall(keptRows.front(), "Attempt to write a kept log row has failed!\n")) {
            keptRows.pop_front();
            ++written;
            continue;
        }
        if (connectionLost) {
            // One more try on a new connection, as for any row.
            connectionLost = false;
            if (ExecuteProcedureCall(keptRows.front(), "Attempt to write a kept log row has failed!\n")) {
                keptRows.pop_front();
                ++written;
                continue;
            }
        }
        // The row stays at the front, so the next round starts with it and the order holds.
        if (connectionLost) {
            lastLostAttempt = std::chrono::steady_clock::now();
            break;
        }
        // The repository answered and refused the row: it never will take it.
        keptRows.pop_front();
    }
    if (written > 0 && logCallback)
        logCallback(std::to_string(written) + " kept audit and error rows written to the repository", 3);
    // The loss is reported only after the backlog has cleared, so the count covers the whole
    // outage; resetting it lets the next outage warn again.
    if (keptRows.empty() && droppedRows > 0 && logCallback) {
        logCallback(std::to_string(droppedRows) + " rows could not be kept while the repository was unreachable", 1);
        droppedRows = 0;
    }
    return keptRows.empty();
}

bool CQxlMetaCom::ExecuteProcedureCall(const std::string& procedure, const std::string& failureMessage)
{
    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;

    const auto settings = GetMetaSettings();
    SQLINTEGER returnValue = 0;
    SQLLEN returnIndicator = 0;
    // ODBC keeps the address of a bound parameter and the driver writes to it during execution, so
    // both locals must outlive Execute. The return value takes parameter 1, so the call text needs
    // its marker in first place for these database types.
    if (ProcedureCallHasReturnValue(settings->MetaDatabaseType))
        statement.Statement().BindParameter(1, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &returnValue,
                                            sizeof returnValue, &returnIndicator);
    return statement.Execute(RepositoryProcedureCall(settings->MetaDatabaseType, settings->MetaSchema, procedure),
                             failureMessage);
}

bool CQxlMetaCom::WriteAuditRow(std::string status, std::string jobName, std::string taskName, int32_t sequence,
                                std::string message, std::string databaseCode, std::string databaseMessage,
                                int32_t taskKey, int32_t jobKey)
{
    const AuditRow row {.status = std::move(status),
                        .jobName = std::move(jobName),
                        .taskName = std::move(taskName),
                        .sequence = sequence,
                        .message = std::move(message),
                        .databaseCode = std::move(databaseCode),
                        .databaseMessage = std::move(databaseMessage),
                        .taskKey = taskKey,
                        .jobKey = jobKey};
    return WriteProcedureCall(AuditProcedureCall(row, GetMetaSettings()->MetaDatabaseType),
                              "Attempt to insert audit log has failed!\n");
}

bool CQxlMetaCom::WriteErrorRow(std::string status, std::string jobName, std::string taskName, int32_t sequence,
                                std::string message, std::string databaseCode, std::string databaseMessage,
                                int32_t taskKey, int32_t jobKey, std::string messageType)
{
    // The inner braces fill the fields shared with an audit row; messageType is the one field an
    // error row adds.
    const ErrorRow row {{.status = std::move(status),
                         .jobName = std::move(jobName),
                         .taskName = std::move(taskName),
                         .sequence = sequence,
                         .message = std::move(message),
                         .databaseCode = std::move(databaseCode),
                         .databaseMessage = std::move(databaseMessage),
                         .taskKey = taskKey,
                         .jobKey = jobKey},
                        std::move(messageType)};
    return WriteProcedureCall(ErrorProcedureCall(row, GetMetaSettings()->MetaDatabaseType),
                              "Attempt to insert error log has failed!\n");
}

bool CQxlMetaCom::WriteTaskRow(int32_t value1, int32_t value2, int32_t value3, int32_t value4, int32_t value5,
                               int32_t value6, int32_t value7, int32_t value8, int32_t value9, int32_t value10)
{
    const TaskRow row {value1, value2, value3, value4, value5, value6, value7, value8, value9, value10};
    return WriteProcedureCall(TaskProcedureCall(row), "Attempt to insert QxWrkTask log for job has failed!\n");
}

// Parses one line of log text and sends it down the same path as a row built in memory. A line
// that is not a log row returns false and is left unchanged.
bool CQxlMetaCom::WriteLogRowFromText(std::string& line)
{
    auto parsed = ParseLogLine(line);
    bool written = false;
    switch (parsed.kind) {
    case LogLine::Kind::None: return false;
    case LogLine::Kind::Task: {
        const auto& v = parsed.taskValues;
        written = WriteTaskRow(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
        break;
    }
    case LogLine::Kind::Audit:
    case LogLine::Kind::Error: {
        // The row is the one the line names, job, task and keys included.
        const auto& row = parsed.row;
        if (parsed.kind == LogLine::Kind::Audit)
            written = WriteProcedureCall(AuditProcedureCall(row, GetMetaSettings()->MetaDatabaseType),
                                         "Attempt to insert audit log has failed!\n");
        else
            written = WriteProcedureCall(ErrorProcedureCall(row, GetMetaSettings()->MetaDatabaseType),
                                         "Attempt to insert error log has failed!\n");
        break;
    }
    }
    // An emptied line tells the caller that the row has been taken over. That includes a row that
    // is only held, because WriteProcedureCall returns true for it.
    if (written)
        line.clear();
    return written;
}
