/*
 * Queues callbacks with a data pointer, either plain functions or methods of a retained object,
 * and checks that each call of updata runs one of them in push order. The numbers to record travel
 * inside the data pointer and end up in the fixture's vector. The queue is static, so the fixture
 * recreates it before a test and drains it afterwards. Pushing also happens from several threads
 * and from inside a running callback.
 */
#include "src/core/message/ZRNMessageManager.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class Recorder : public engine::Object {
public:
    explicit Recorder(std::vector<int>* out) : m_out(out) {}
    void record(void* data) {
        m_out->push_back(static_cast<int>(reinterpret_cast<intptr_t>(data)));
        // Taken while the message is being delivered, to show whether the queue still holds its
        // reference at that moment.
        m_countDuringCall = retainCount();
    }
    void pushAnother(void* data) {
        m_out->push_back(static_cast<int>(reinterpret_cast<intptr_t>(data)));
        ZRNMessageManager::pushMessage(this, zrnMessageSelector(&Recorder::record),
                                       reinterpret_cast<void*>(99));
    }
    unsigned m_countDuringCall = 0;

private:
    std::vector<int>* m_out;
};

// A plain function has no object to reach its output through, so the current fixture's vector is
// published here.
std::vector<int>* g_plain = nullptr;
void plainRecord(void* data) {
    g_plain->push_back(static_cast<int>(reinterpret_cast<intptr_t>(data)));
}

// Hides a small number in a pointer. The callbacks convert it back and do not dereference it.
void* tag(int v) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(v));
}

class ZRNMessageManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZRNMessageManager::purge();
        ZRNMessageManager::init();
        g_plain = &m_calls;
    }
    void TearDown() override {
        // Leftover messages are run, not dropped, so g_plain has to stay set until the queue is
        // empty.
        while (ZRNMessageManager::size())
            ZRNMessageManager::updata();
        g_plain = nullptr;
    }
    std::vector<int> m_calls;
};

TEST_F(ZRNMessageManagerTest, EmptyQueueCallsNothing) {
    ZRNMessageManager::updata();
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(ZRNMessageManagerTest, OneMessagePerUpdataInPushOrder) {
    for (int i = 1; i <= 3; ++i)
        ZRNMessageManager::pushMessage(plainRecord, tag(i));
    ZRNMessageManager::updata();
    EXPECT_EQ(m_calls, std::vector<int>({1}));
    ZRNMessageManager::updata();
    ZRNMessageManager::updata();
    EXPECT_EQ(m_calls, std::vector<int>({1, 2, 3}));
}

TEST_F(ZRNMessageManagerTest, TargetIsRetainedWhileWaitingAndReleasedAfterItsCall) {
    Recorder* target = new Recorder(&m_calls);
    ZRNMessageManager::pushMessage(target, zrnMessageSelector(&Recorder::record), tag(7));
    // One reference comes from new and one from the waiting message. It is still 2 during the
    // call, so the target cannot vanish in the middle of it, and 1 afterwards.
    EXPECT_EQ(target->retainCount(), 2u);
    ZRNMessageManager::updata();
    EXPECT_EQ(target->m_countDuringCall, 2u);
    EXPECT_EQ(target->retainCount(), 1u);
    EXPECT_EQ(m_calls, std::vector<int>({7}));
    target->release();
}

TEST_F(ZRNMessageManagerTest, MessagePushedDuringACallRunsOnTheNextUpdata) {
    Recorder* target = new Recorder(&m_calls);
    ZRNMessageManager::pushMessage(target, zrnMessageSelector(&Recorder::pushAnother), tag(1));
    ZRNMessageManager::updata();
    EXPECT_EQ(m_calls, std::vector<int>({1}));
    // The message pushed by the callback waits in the queue. Running it within the same updata
    // would let a callback that pushes itself loop without end.
    EXPECT_EQ(ZRNMessageManager::size(), 1u);
    ZRNMessageManager::updata();
    EXPECT_EQ(m_calls, std::vector<int>({1, 99}));
    target->release();
}

TEST_F(ZRNMessageManagerTest, MessagesFromManyThreadsKeepEachThreadsOrder) {
    constexpr int kThreads = 4, kPerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // Thread and position share one number: 20003 is item 3 of thread 2. This works while
            // a thread pushes fewer than 10000 items.
            for (int i = 0; i < kPerThread; ++i)
                ZRNMessageManager::pushMessage(plainRecord, tag(t * 10000 + i));
        });
    for (auto& th : threads)
        th.join();
    for (int i = 0; i < kThreads * kPerThread; ++i)
        ZRNMessageManager::updata();
    ASSERT_EQ(m_calls.size(), static_cast<size_t>(kThreads * kPerThread));
    std::vector<int> next(kThreads, 0);
    for (int v : m_calls) {
        const int t = v / 10000, i = v % 10000;
        // Threads may mix freely, but the items of one thread must arrive as 0, 1, 2 and so on,
        // with none lost or doubled.
        EXPECT_EQ(i, next[t]) << "thread " << t;
        next[t] = i + 1;
    }
}

TEST_F(ZRNMessageManagerTest, PurgeDropsWhatIsLeftWithoutRunningIt) {
    ZRNMessageManager::pushMessage(plainRecord, tag(5));
    ZRNMessageManager::purge();
    ZRNMessageManager::updata();
    EXPECT_TRUE(m_calls.empty());
    // Sets the queue up again for TearDown, which asks for its size.
    ZRNMessageManager::init();
}

} // namespace
