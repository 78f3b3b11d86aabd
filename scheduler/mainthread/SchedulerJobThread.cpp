#include <system_error>
#include <thread>

#include "common/Format.h"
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
