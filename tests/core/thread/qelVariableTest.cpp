/*
 * Shows that qelVariable guards a value shared by threads when built with locking on, and that
 * lock and unLock do not block when it is built with locking off.
 */
#include "src/core/thread/qelVariable.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(qelVariable, LockedCountsSurviveConcurrentChanges) {
    qelVariable<int> count(0, true);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                count.lock();
                // This is a read, an add and a write. Without the lock two workers could both turn
                // 5 into 6, and the total would end below 40000.
                ++count.value();
                count.unLock();
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(count.get(), 40000);
}

TEST(qelVariable, UnlockedValueNeverTakesTheMutex) {
    qelVariable<bool> flag(false, false);
    flag.lock();
    flag.lock(); // would deadlock if locking were on
    flag.set(true);
    flag.unLock();
    EXPECT_TRUE(flag.get());
    EXPECT_FALSE(flag.isLockEnabled());
}
