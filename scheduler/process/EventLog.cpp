/*
 * Joins the strings of an entry with single blanks and writes them as one system log record; every
 * type other than Error goes out as information.
 */
#include "scheduler/process/EventLog.h"

#include "platform/SystemLog.h"

void SystemEventLog::Report(const std::string& source, EventType type, int /*eventId*/,
                            const std::vector<std::string>& strings)
{
    std::string text;
    for (const std::string& part : strings) {
        if (!text.empty())
            text += ' ';
        text += part;
    }
    platform::WriteSystemLog(
        source,
        type == EventType::Error ? platform::SystemLogSeverity::Error : platform::SystemLogSeverity::Information, text);
}
