#include <system_error>
#include <thread>

#include "platform/ChildSpawn.h"

#include "common/Format.h"
#include "http/ExchangeStop.h"
#include "scheduler/mainthread/MainThread.h"
#include "scheduler/mainthread/Scheduler.h"

bool StartJobThread(CScheduler& scheduler, int slotIndex)
{
    JobSlotTable& slots = scheduler.Slots();
    // The slot carries the thread's handle before the thread runs, so that
    // a thread that ends at once frees a slot that is already its own.
    slots.AssignThread(slotIndex, slots.NewThreadHandle());
    try {
        std::thread([&scheduler, slotIndex] {
            RunThreadEntry(scheduler.LogWriter(), [&] { return JobThreadRun(scheduler, slotIndex); });
        }).detach();
        return true;
    } catch (const std::system_error&) {
        slots.AssignThread(slotIndex, MainThreadHandle);
        return false;
    }
}

bool CScheduler::StopJobThreads(std::chrono::milliseconds childGrace, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    runState_.jobsStopping.Set();
    Log("Stopping the job threads and their child processes", LogLevel::Error);
    // An HTTP exchange waits for its peer, not for the stop event.
    Quorix::HttpClient::StopAllExchanges();
    platform::StopAllChildren(childGrace);
    bool stopped = false;
    for (;;) {
        const int busy = slots_.BusyCount();
        if (busy == 0) {
            Log("Job threads stopped", LogLevel::Error);
            stopped = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            Log(Format("%d job thread(s) still busy; the process ends without them", busy), LogLevel::Error);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // What the job threads' libraries forked was theirs to end until now.
    platform::EndLibraryChildren(childGrace);
    return stopped;
}
