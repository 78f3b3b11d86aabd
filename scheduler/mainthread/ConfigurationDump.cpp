#include "scheduler/mainthread/ConfigurationDump.h"

#include "common/DsnArchitecture.h"
#include "common/Format.h"

std::string MaskedSecret(const std::string& secret)
{
    return secret.empty() ? std::string() : std::string("********");
}

void LogConfiguration(const SchedulerSettings& s, SchedulerLog& log)
{
    auto trace = [&log](const std::string& line) { log.WriteLog(line, LogLevel::Trace); };
    std::string architecture = s.dsnArchitecture == DsnArchitecture64 ? "64" : "32";
    trace(Format("Service path %s\n", s.programDirectory.c_str()));
    trace(Format("Hostname %s\n", s.hostName.c_str()));
    trace(Format("IP Service %s\n", s.ipService.c_str()));
    trace(Format("Service Name %s\n", s.serviceName.c_str()));
    trace(Format("Scheduler Name %s\n", s.schedulerName.c_str()));
    trace(Format("Local User %s\n", s.localUser.c_str()));
    trace(Format("Local Pass %s\n", MaskedSecret(s.localPassword).c_str()));
    trace(Format("Service Display %s\n", s.displayName.c_str()));
    trace(Format("Work Directory %s\n", s.workDirectory.c_str()));
    trace(Format("Service Log %s\n", s.logFile.c_str()));
    trace(Format("Log Generations %d\n", s.logGenerations));
    trace(Format("Max Jobs %d\n", s.maxJobs));
    trace(Format("Refresh Interval %d\n", s.refreshInterval));
    trace(Format("CleanHour %d\n", s.cleanHour));
    trace(Format("TNS Service %s\n", s.tnsService.c_str()));
    trace(Format("Load Type %s\n", s.loadType.c_str()));
    trace(Format("ODBC DB %s\n", s.dataSource.c_str()));
    trace(Format("DSN Architecture %s\n", architecture.c_str()));
    trace(Format("ODBC User %s\n", s.user.c_str()));
    trace(Format("Tzo Schema %s\n", s.tzoSchema.c_str()));
    trace(Format("Log Level %d\n", s.logLevel));
    trace(Format("Meta Schema %s\n", s.metadataQualifier.c_str()));
    trace(Format("Meta Database (DB2 / Teradata only) %s\n", s.metadataDatabase.c_str()));
}
