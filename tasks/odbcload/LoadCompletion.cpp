// The load's epilogue: what was read and written and how the time went, the
// statistics audit rows, the release of the source, and on success the task
// message.

#include "tasks/odbcload/OdbcLoad.h"

#include "common/Format.h"
#include "common/LogLevel.h"
#include "repository/RepositoryText.h"
#include "tasks/odbcload/OracleDirectPath.h"

namespace {

constexpr std::int32_t StatisticsLogLevel = 3;

long long Seconds(std::int64_t milliseconds)
{
    return static_cast<long long>(milliseconds / 1000);
}

}  // namespace

void OdbcLoad::Finish()
{
    const std::int32_t taskKey = task_.task.taskKey;
    const LoadStatistics& s = statistics_;
    const bool directPathUsed = directPath_ && directPath_->Used();
    if (!withoutStatistics_) {
        // Bytes went out but no row stays: the load failed and its rows were
        // undone (or never sent), so nothing of them is out.
        const std::string bytes = s.rows == 0 && s.bytesOut > 0
            ? Format("%lld bytes in, 0 bytes out: the load failed and was undone, 0 rows stay",
                     static_cast<long long>(s.bytesIn))
            : Format("%lld bytes in, %lld bytes out", static_cast<long long>(s.bytesIn),
                     static_cast<long long>(s.bytesOut));
        Log(LogLevel::Trace, "Task %d Load Complete. %s", taskKey, bytes.c_str());
        columns_.clear();
        Log(LogLevel::Trace, "Task %d Connect %lld, Select %lld, Read %lld, Process %lld, Write %lld", taskKey,
            static_cast<long long>(s.connectMs), static_cast<long long>(s.selectMs), static_cast<long long>(s.readMs),
            static_cast<long long>(s.processMs), static_cast<long long>(s.writeMs));
        if (task_.settings.logLevel >= StatisticsLogLevel) {
            if (directPathUsed)
                Log(LogLevel::Trace, "Direct Path load used");
            task_.statement.Unbind();
            task_.statement.CloseCursor();
            WriteAudit("I",
                       Format("Time Statistics. Connect %lld, Select %lld, Read %lld, Process %lld, Write %lld",
                              Seconds(s.connectMs), Seconds(s.selectMs), Seconds(s.readMs), Seconds(s.processMs),
                              Seconds(s.writeMs)),
                       "Stats QxWrkAudit write error15.");
            WriteAudit("I", "Load Statistics. " + bytes, "Stats QxWrkAudit write error16.");
        }
    }
    columns_.clear();
    source_.Release();

    if (task_.exchange.status == 1) {
        const std::string qualifier = std::string(loadStatement_.empty() ? "" : "(with statement override) ") +
            (directPathUsed ? "and Direct Path " : "");
        task_.exchange.message =
            CutTo(Format("%d rows loaded via ODBC %sinto %s", s.rows, qualifier.c_str(), task_.object.name.c_str()),
                  WorkAreaCapacity::ExchangeMessage);
        Log(LogLevel::Trace, "%s", task_.exchange.message.c_str());
    }
}
