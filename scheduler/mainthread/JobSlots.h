#pragma once
// The table of job slots: one entry per job thread that may run at once.
// A slot is free (thread handle 0), reserved by the main thread, then owned
// by the thread started on it, which frees it at its end. The slot lock
// guards the thread-handle field: the main thread reserves under its
// exclusive side, ending threads free their own slots under its shared side.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <shared_mutex>
#include <string>

#include "rdbms/SessionHandles.h"

inline constexpr int JobSlotCount = 128;

// Thread handles of the slot table: 0 is free; the main thread's handle
// marks a reservation; every thread started on a slot gets a handle of its
// own, above it.
using SlotThreadHandle = std::uint64_t;
inline constexpr SlotThreadHandle FreeSlotHandle = 0;
inline constexpr SlotThreadHandle MainThreadHandle = 1;

struct JobSlot {
    // Atomic, so that a release may clear it while the main thread searches
    // under the other side of the lock without a data race.
    std::atomic<SlotThreadHandle> threadHandle {FreeSlotHandle};
    // Set by its thread while it holds what a stop cannot undo and has yet
    // to finish (work kept beyond undoing and its report, a job's action):
    // the stop waits longer for such a thread. Cleared when the slot is
    // freed.
    std::atomic<bool> keptWork {false};
    // The repository connection the main thread makes for the thread.
    Quorix::Rdbms::Session session;
    std::int32_t jobKey = -1;
    std::string jobName;
    std::string taskName;
    std::string flag;
    std::int32_t sequence = -1;
    std::int32_t jobThreadNumber = -1;
    std::int32_t idleWait = -1;
    std::int32_t retryCount = -1;
};

class JobSlotTable {
public:
    explicit JobSlotTable(std::chrono::milliseconds lockTimeout = std::chrono::seconds(10)) : lockTimeout_(lockTimeout)
    {
    }
    JobSlotTable(const JobSlotTable&) = delete;
    JobSlotTable& operator=(const JobSlotTable&) = delete;

    // The index of the first free slot, now reserved by the main thread, or
    // JobSlotCount when none is free or the lock cannot be had in time.
    int Reserve();

    // Frees the slot under the shared side of the lock, waiting for it at
    // most the lock time-out; a slot is freed also when the lock was not
    // had in time.
    void Release(int index);

    // Gives the reserved slot to the thread about to start on it.
    void AssignThread(int index, SlotThreadHandle handle);

    // A new handle for a thread to be started on a slot.
    SlotThreadHandle NewThreadHandle() { return nextHandle_.fetch_add(1); }

    JobSlot& operator[](int index) { return slots_[index]; }
    const JobSlot& operator[](int index) const { return slots_[index]; }

    int BusyCount() const;
    // The busy slots whose threads hold kept work.
    int KeptWorkCount() const;

    // The lock itself, for tests that hold it.
    std::shared_timed_mutex& Lock() { return lock_; }

private:
    std::chrono::milliseconds lockTimeout_;
    mutable std::shared_timed_mutex lock_;
    std::array<JobSlot, JobSlotCount> slots_;
    std::atomic<SlotThreadHandle> nextHandle_ {MainThreadHandle + 1};
};
