#pragma once
// Where the scheduler reports start, stop and set-up failures, and failures
// to write its log file: the system log, under the service name.

#include <string>
#include <vector>

enum class EventType { Information, Error };

class EventLog {
public:
    virtual ~EventLog() = default;
    // One entry made of the given strings, under the source name.
    virtual void Report(const std::string& source, EventType type, int eventId,
                        const std::vector<std::string>& strings) = 0;
};

// The system log: the strings of an entry joined by blanks.
class SystemEventLog : public EventLog {
public:
    void Report(const std::string& source, EventType type, int eventId,
                const std::vector<std::string>& strings) override;
};

// Event ids of the start and stop entries.
inline constexpr int StartingSchedulerEventId = 3;
inline constexpr int ClosedSchedulerEventId = 5;
