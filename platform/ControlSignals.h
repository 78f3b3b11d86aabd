#pragma once
// The signals through which an operator or systemd controls the scheduler:
// SIGTERM and SIGINT ask it to stop, SIGUSR1 to pause, SIGUSR2 to continue;
// SIGHUP comes when the terminal closes or the log file is rotated.

#include <functional>
#include <thread>

namespace platform {

enum class ControlSignal { Terminate, Interrupt, Pause, Continue, Hangup };

// Blocks the control signals in the calling thread and in every thread it
// starts afterwards; call it first thing in main, so that a signal that
// arrives before the watcher runs waits for it instead of ending the process.
void BlockControlSignals();

// A thread that takes the control signals one by one and hands each to a
// handler, in the order they arrive.
class ControlSignalWatcher {
public:
    using Handler = std::function<void(ControlSignal)>;

    ControlSignalWatcher() = default;
    ControlSignalWatcher(const ControlSignalWatcher&) = delete;
    ControlSignalWatcher& operator=(const ControlSignalWatcher&) = delete;
    ~ControlSignalWatcher();

    // False, with errno set, when the watcher could not be set up; the
    // signals must have been blocked before.
    bool Start(Handler handler);

    // Ends the watcher thread; signals arriving later stay pending. Must not
    // be called from the handler.
    void Stop();

private:
    void Run();

    Handler handler_;
    std::thread thread_;
    int signalDescriptor_ = -1;
    int stopPipe_[2] = {-1, -1};
};

}  // namespace platform
