#pragma once
// A job thread's sense of time: a millisecond tick for its waits and the
// sleeps between its repository calls. Tests hand in a clock of their own
// so that minutes and days pass at once.

#include <chrono>
#include <cstdint>

#include "platform/ManualResetEvent.h"

class JobThreadClock {
public:
    virtual ~JobThreadClock() = default;
    // Milliseconds of a monotonic clock.
    virtual std::int64_t TickMs() = 0;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
    // Sleeps, but returns as soon as the event is set; true when it is.
    virtual bool WaitFor(const platform::ManualResetEvent& event, std::chrono::milliseconds duration)
    {
        if (!event.IsSet())
            Sleep(duration);
        return event.IsSet();
    }
};

class SystemJobThreadClock : public JobThreadClock {
public:
    std::int64_t TickMs() override;
    void Sleep(std::chrono::milliseconds duration) override;
    bool WaitFor(const platform::ManualResetEvent& event, std::chrono::milliseconds duration) override;
};
