#pragma once
// The scheduler's main thread. What it does is handed in as a function
// object (the repository polling loop); the thread only runs it, and the
// shutdown sequences stop it cooperatively: they set the shutdown flag,
// signal the wake event and wait a bounded time for the work to return.
// A thread is never suspended or killed, so it can never be left holding
// the log lock or a driver's lock.

#include <chrono>
#include <functional>
#include <memory>
#include <new>
#include <thread>

#include "platform/ManualResetEvent.h"
#include "scheduler/process/SchedulerLog.h"

// The main thread's work: it must return soon after the shutdown flag is
// set; the wake event is signalled at that moment.
using MainThreadWork = std::function<void()>;

// How long a shutdown waits for the main thread to end.
inline constexpr std::chrono::milliseconds MainThreadStopTimeout {5000};

// Runs the work of a thread entry; a std::bad_alloc that escapes it is
// logged at level 1 and ends the thread with -1. Also for job threads.
int RunThreadEntry(SchedulerLog& log, const std::function<int()>& work);

class MainThread {
public:
    explicit MainThread(SchedulerLog& log) : log_(log) { }
    MainThread(const MainThread&) = delete;
    MainThread& operator=(const MainThread&) = delete;
    ~MainThread();

    // False, with errno set, when the thread could not be created.
    bool Start(MainThreadWork work);
    bool Exists() const { return thread_.joinable(); }

    // Waits at most the time-out for the work to return. False when it is
    // still running; the thread is then left to end with the process.
    bool StopWithin(std::chrono::milliseconds timeout);

    // True once a thread was left running by StopWithin.
    bool LeftRunning() const { return leftRunning_; }

private:
    SchedulerLog& log_;
    std::thread thread_;
    std::shared_ptr<platform::ManualResetEvent> finished_;
    bool leftRunning_ = false;
};
