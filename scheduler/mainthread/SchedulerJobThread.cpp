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

bool CScheduler::StopJobThreads(std::chrono::milliseconds childGrace, std::chrono::milliseconds timeout,
                                std::chrono::milliseconds keptWorkTimeout)
{
    const auto start = std::chrono::steady_clock::now();
    runState_.jobsStopping.Set();
    Log("Stopping the job threads and their child processes", LogLevel::Error);
    // An HTTP exchange waits for its peer, not for the stop event.
    Quorix::HttpClient::StopAllExchanges();
    platform::StopAllChildren(childGrace);
    const int keptWorkSeconds = static_cast<int>(keptWorkTimeout.count() / 1000);
    bool stopped = false;
    bool waitingForKeptWork = false;
    for (;;) {
        const int busy = slots_.BusyCount();
        if (busy == 0) {
            Log("Job threads stopped", LogLevel::Error);
            stopped = true;
            break;
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= timeout) {
            // Left behind, the work would be done again after the restart.
            const int keeping = slots_.KeptWorkCount();
            if (keeping == 0) {
                Log(Format("%d job thread(s) still busy; the process ends without them", busy), LogLevel::Error);
                break;
            }
            if (waited >= keptWorkTimeout) {
                Log(Format("%d job thread(s) still hold work the stop cannot undo after %d seconds; the process ends "
                           "without them, and the repository hands their tasks out again after the restart",
                           keeping, keptWorkSeconds),
                    LogLevel::Error);
                break;
            }
            if (!waitingForKeptWork)
                Log(Format("%d job thread(s) hold work the stop cannot undo: waiting up to %d seconds in all for them "
                           "to report it",
                           keeping, keptWorkSeconds),
                    LogLevel::Error);
            waitingForKeptWork = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // What the job threads' libraries forked was theirs to end until now.
    platform::EndLibraryChildren(childGrace);
    return stopped;
}
