#include "platform/SystemLog.h"

#include <mutex>
#include <syslog.h>

namespace platform {

void WriteSystemLog(const std::string& identity, SystemLogSeverity severity, const std::string& text)
{
    // openlog keeps the identity pointer until closelog, and the identity is
    // process-wide: one entry at a time.
    static std::mutex guard;
    std::lock_guard<std::mutex> lock(guard);
    openlog(identity.c_str(), LOG_PID, LOG_DAEMON);
    syslog(severity == SystemLogSeverity::Error ? LOG_ERR : LOG_INFO, "%s", text.c_str());
    closelog();
}

}  // namespace platform
