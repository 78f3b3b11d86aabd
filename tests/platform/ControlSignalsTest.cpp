#include <csignal>
#include <mutex>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ControlSignals.h"
#include "platform/ManualResetEvent.h"
#include "tests/fixtures/WaitFor.h"

using platform::ControlSignal;

TEST(ControlSignalWatcher, HandsEachSignalToTheHandlerInOrder)
{
    platform::BlockControlSignals();
    std::mutex lock;
    std::vector<ControlSignal> seen;
    platform::ManualResetEvent allSeen;
    platform::ControlSignalWatcher watcher;
    ASSERT_TRUE(watcher.Start([&](ControlSignal signal) {
        std::lock_guard<std::mutex> guard(lock);
        seen.push_back(signal);
        if (seen.size() == 5)
            allSeen.Set();
    }));
    // One at a time: the same signal pending twice would be delivered once.
    for (int number : {SIGUSR1, SIGUSR2, SIGHUP, SIGINT, SIGTERM}) {
        size_t before;
        {
            std::lock_guard<std::mutex> guard(lock);
            before = seen.size();
        }
        ASSERT_EQ(0, kill(getpid(), number));
        ASSERT_TRUE(qxtest::WaitFor("signal " + std::to_string(number) + " to be seen", [&] {
            std::lock_guard<std::mutex> guard(lock);
            return seen.size() > before;
        }));
    }
    ASSERT_TRUE(allSeen.WaitFor(qxtest::Patience()));
    watcher.Stop();
    EXPECT_EQ((std::vector<ControlSignal> {ControlSignal::Pause, ControlSignal::Continue, ControlSignal::Hangup,
                                           ControlSignal::Interrupt, ControlSignal::Terminate}),
              seen);
}

TEST(ControlSignalWatcher, SignalSentBeforeTheWatcherStartsWaitsForIt)
{
    platform::BlockControlSignals();
    ASSERT_EQ(0, kill(getpid(), SIGTERM));
    platform::ManualResetEvent stopped;
    platform::ControlSignalWatcher watcher;
    ASSERT_TRUE(watcher.Start([&](ControlSignal signal) {
        if (signal == ControlSignal::Terminate)
            stopped.Set();
    }));
    EXPECT_TRUE(stopped.WaitFor(qxtest::Patience()));
}
