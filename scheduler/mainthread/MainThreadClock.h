#pragma once
// The main thread's sense of time: calendar seconds for its hourly, daily
// and status-report schedules, plain sleeps, and waits on the wake event.
// Tests hand in a clock of their own so that hours pass in microseconds.

#include <chrono>
#include <cstdint>

#include "platform/ManualResetEvent.h"

class MainThreadClock {
public:
    virtual ~MainThreadClock() = default;
    // Seconds of calendar time.
    virtual std::int64_t Now() = 0;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
    // Returns when the event is signalled or the time has passed.
    virtual void WaitForWake(const platform::ManualResetEvent& wakeEvent, std::chrono::milliseconds timeout) = 0;
};

class SystemMainThreadClock : public MainThreadClock {
public:
    std::int64_t Now() override;
    void Sleep(std::chrono::milliseconds duration) override;
    void WaitForWake(const platform::ManualResetEvent& wakeEvent, std::chrono::milliseconds timeout) override;
};
