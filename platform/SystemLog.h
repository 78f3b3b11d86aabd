#pragma once
// The system log (syslog), where the scheduler reports its start, stop and
// set-up failures, and failures to write its own log file.

#include <string>

namespace platform {

enum class SystemLogSeverity { Information, Error };

// Writes one entry under the given identity (the service name).
void WriteSystemLog(const std::string& identity, SystemLogSeverity severity, const std::string& text);

}  // namespace platform
