#include "scheduler/jobthread/JobThreadClock.h"

#include <thread>

std::int64_t SystemJobThreadClock::TickMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SystemJobThreadClock::Sleep(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

bool SystemJobThreadClock::WaitFor(const platform::ManualResetEvent& event, std::chrono::milliseconds duration)
{
    return event.WaitFor(duration);
}
