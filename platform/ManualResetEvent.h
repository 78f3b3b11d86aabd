#pragma once
// An event that stays signalled until it is reset, shared by the threads
// that coordinate start-up and shutdown.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

class ManualResetEvent {
public:
    ManualResetEvent() = default;
    ~ManualResetEvent();
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    void Wait() const;
    // True when the event was signalled before the time-out.
    bool WaitFor(std::chrono::milliseconds timeout) const;

    // A descriptor that polls readable exactly while the event is set, for
    // waits on the event together with other descriptors (a child's end).
    // Made on first use; owned by the event. Throws std::system_error when
    // the system gives none.
    int Descriptor() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool signalled_ = false;
    mutable int descriptor_ = -1;
};

}  // namespace platform
