// The job-slot table and its lock.

#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "scheduler/mainthread/JobSlots.h"

namespace {

using namespace std::chrono_literals;

TEST(JobSlots, ReservationTakesTheFirstFreeSlotAndReleaseGivesItBack)
{
    JobSlotTable slots(50ms);
    EXPECT_EQ(slots.Reserve(), 0);
    EXPECT_EQ(slots.Reserve(), 1);
    EXPECT_EQ(slots.Reserve(), 2);
    slots.Release(1);
    EXPECT_EQ(slots.Reserve(), 1);
    EXPECT_EQ(slots[1].threadHandle.load(), MainThreadHandle);
    EXPECT_EQ(slots.BusyCount(), 3);
}

TEST(JobSlots, AllSlotsBusyReturns128AndChangesNothing)
{
    JobSlotTable slots(50ms);
    for (int i = 0; i < JobSlotCount; ++i)
        slots.AssignThread(slots.Reserve(), slots.NewThreadHandle());
    EXPECT_EQ(slots.Reserve(), JobSlotCount);
    EXPECT_EQ(slots.BusyCount(), JobSlotCount);
    for (int i = 0; i < JobSlotCount; ++i)
        EXPECT_GT(slots[i].threadHandle.load(), MainThreadHandle);
}

TEST(JobSlots, LockNotHadInTimeMeansNoSlotAndNoWrite)
{
    JobSlotTable slots(30ms);
    std::unique_lock<std::shared_timed_mutex> held(slots.Lock());
    auto reserved = std::async(std::launch::async, [&] { return slots.Reserve(); });
    EXPECT_EQ(reserved.get(), JobSlotCount);
    held.unlock();
    EXPECT_EQ(slots.BusyCount(), 0);
}

TEST(JobSlots, ReleaseWaitsForTheLockAtMostItsTimeOutThenFreesTheSlotAnyway)
{
    JobSlotTable slots(50ms);
    ASSERT_EQ(slots.Reserve(), 0);
    std::unique_lock<std::shared_timed_mutex> held(slots.Lock());
    const auto start = std::chrono::steady_clock::now();
    auto released = std::async(std::launch::async, [&] { slots.Release(0); });
    const bool returned = released.wait_for(5s) == std::future_status::ready;
    held.unlock();  // lets a release that waits without limit end the test
    released.get();
    ASSERT_TRUE(returned) << "the release waited for the lock without limit";
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    EXPECT_EQ(slots[0].threadHandle.load(), FreeSlotHandle);
}

TEST(JobSlots, ManyThreadsReleaseTogether)
{
    JobSlotTable slots;
    for (int i = 0; i < JobSlotCount; ++i)
        slots.Reserve();
    std::vector<std::thread> threads;
    for (int i = 0; i < JobSlotCount; ++i)
        threads.emplace_back([&slots, i] { slots.Release(i); });
    for (int i = 0; i < 20; ++i)
        slots.Reserve();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_LE(slots.BusyCount(), 20);
}

}  // namespace
