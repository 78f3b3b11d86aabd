/*
 * Builds the call texts for the scheduling procedures without running them. The repository type
 * picks the form, and where a return value is used it is the first marker, which moves the output
 * markers behind it up by one. Text values are quoted here, so callers pass them raw and bind as
 * many markers as the chosen form holds.
 */
#include "repository/SchedulingProcedureCalls.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/SqlQuoting.h"
#include "repository/RepositoryText.h"

namespace {

// A procedure in the metadata database; without one it is named alone, as a
// bare leading dot is refused by DB2 and Teradata alike.
std::string InMetadataDatabase(const std::string& metadataDatabase, const std::string& procedure)
{
    return metadataDatabase.empty() ? procedure : metadataDatabase + "." + procedure;
}

}  // namespace

std::string JobWaitCall(std::int32_t repositoryType, const std::string& metadataDatabase,
                        const std::string& schedulerName)
{
    // The name is qualified together with its first arguments. On DB2, database META and scheduler
    // S1 give {call META.Qx_Job_Wait('WIN','S1',?,?,?,?,?,?)}.
    const std::string arguments = "Qx_Job_Wait('WIN'," + QuoteSqlLiteral(schedulerName);
    switch (repositoryType) {
    case DatabaseType::SqlServer: return "{call " + arguments + ",?,?,?,?,?,?)}";
    case DatabaseType::Teradata: return "call " + InMetadataDatabase(metadataDatabase, arguments) + ",?,?,?,?,?,?)";
    case DatabaseType::Db2: return "{call " + InMetadataDatabase(metadataDatabase, arguments) + ",?,?,?,?,?,?)}";
    // Still six markers to bind, but number 1 is the return value and the outputs start at 2.
    default: return "{? = call " + arguments + ",?,?,?,?,?)}";
    }
}

std::string SchedulerStatusCall(std::int32_t repositoryType, const std::string& metadataDatabase,
                                const SchedulerStatusValues& values)
{
    std::string call;
    if (repositoryType == DatabaseType::Teradata)
        call = "call " + InMetadataDatabase(metadataDatabase, "Qx_Sched_Status(");
    else if (repositoryType == DatabaseType::Db2)
        call = "{call " + InMetadataDatabase(metadataDatabase, "Qx_Sched_Status(");
    else
        call = "{? = call Qx_Sched_Status(";
    // A stop differs from a status call only in the first argument and the message text. The
    // numbers close the list: interval 30 and version 8000 read 30,8000,0.
    call += QuoteSqlLiteral(values.stop ? "STOP" : "STATUS") + ",'WIN'," + QuoteSqlLiteral(values.schedulerName) + "," +
        QuoteSqlLiteral(values.hostName) + "," + QuoteSqlLiteral(values.stop ? "Scheduler serviced closed" : "") + "," +
        QuoteSqlLiteral(values.user) + "," + Format("%d,%d,%d", values.refreshInterval, values.versionCode, 0);
    if (repositoryType == DatabaseType::Teradata)
        call += ",?)";
    else if (repositoryType == DatabaseType::Db2)
        call += ",?)}";
    else
        call += ")}";
    return call;
}

std::string SentExchangeMessage(const std::string& message, std::int32_t repositoryType)
{
    return QuoteUnicodeText(CutTo(message, SentExchangeMessageLength), repositoryType);
}

std::string JobExecCall(std::int32_t repositoryType, const std::string& qualifier, const TaskExchangeState& exchange)
{
    // The qualifier stands directly before the name with no dot added, so it must bring its own.
    // The message has no apostrophes around it in the pattern because QuoteUnicodeText supplies
    // the quoting. Job name and job key go in twice, the second time just before the two echo
    // values.
    return "{call " + qualifier + "Qx_Job_Exec_411('" + EscapeSqlQuotes(exchange.jobName) + "','" +
        EscapeSqlQuotes(exchange.taskName) + "','" + EscapeSqlQuotes(exchange.flag) +
        Format("',%d,%d,%d,%d,%d,%s,", exchange.jobThread, exchange.sequence, exchange.jobKey, exchange.taskKey,
               exchange.status, SentExchangeMessage(exchange.message, repositoryType).c_str()) +
        Format("'%s',%d,'%s','%s',", EscapeSqlQuotes(exchange.jobName).c_str(), exchange.jobKey,
               EscapeSqlQuotes(exchange.echo1).c_str(), EscapeSqlQuotes(exchange.echo2).c_str()) +
        "?,?,?,?,?,?,?,?,?,?)}";
}

std::string JobAbortCall(std::int32_t repositoryType, const std::string& qualifier, const std::string& jobName,
                         std::int32_t sequence, const std::string& failureText)
{
    // Only Oracle gets a marker here, for the return value, so on the other types there is nothing
    // to bind.
    return std::string("{") + (repositoryType == DatabaseType::Oracle ? "?=" : "") + "Call " + qualifier +
        "Qx_Job_Abort(" + QuoteSqlLiteral(jobName) + "," + std::to_string(sequence) + "," +
        QuoteUnicodeText(failureText, repositoryType) + ")}";
}
