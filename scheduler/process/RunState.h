#pragma once
// The run state shared by the start-up road, the service control handler,
// the main thread, the job threads and the log writer. Each flag is written
// by one side and read by the others; the events carry the signalling.

#include <atomic>

#include "platform/ManualResetEvent.h"

struct RunState {
    // Set by a stop request, by the repository's stop answer and by a
    // failed service status report; the service main waits on it.
    platform::ManualResetEvent stopEvent;
    // Set by the shutdown sequences; the main thread waits on it between
    // polls, always with a time-out.
    platform::ManualResetEvent wakeEvent;
    // Set when the main thread has been started; cleared by a stop request.
    std::atomic<bool> running {false};
    std::atomic<bool> paused {false};
    // Set by the shutdown sequences: the main thread ends its work and the
    // log stops echoing.
    std::atomic<bool> shutdown {false};
    // Set by the shutdown sequences before the main thread's last report:
    // job threads end at their next safe point and report nothing more, so
    // that the repository hands their job out again after a restart.
    platform::ManualResetEvent jobsStopping;
};

RunState& ProcessRunState();
