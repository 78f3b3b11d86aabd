#include "scheduler/mainthread/MainThreadClock.h"

#include <thread>

std::int64_t SystemMainThreadClock::Now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void SystemMainThreadClock::Sleep(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

void SystemMainThreadClock::WaitForWake(const platform::ManualResetEvent& wakeEvent, std::chrono::milliseconds timeout)
{
    wakeEvent.WaitFor(timeout);
}
