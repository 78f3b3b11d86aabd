#include <system_error>
#include <thread>

#include "common/Format.h"
#include "scheduler/MainThread.h"
#include "scheduler/Scheduler.h"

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

// Until the task exchange is built, a job thread hands its slot straight
// back: it closes the slot's connection and frees the slot.
int JobThreadRun(CScheduler& scheduler, int slotIndex)
{
    const JobSlot& slot = scheduler.Slots()[slotIndex];
    const std::int32_t sequence = slot.sequence;
    const std::int32_t jobThread = slot.jobThreadNumber;
    scheduler.Log(Format("%d/%d Job thread started on slot %d for job %s", sequence, jobThread, slotIndex,
                         slot.jobName.c_str()),
                  LogLevel::ThreadStartEnd);
    scheduler.Log(Format("%d/%d Windows thread terminating...", sequence, jobThread), LogLevel::ThreadStartEnd);
    scheduler.ReleaseJobSlot(slotIndex);
    return 1;
}
