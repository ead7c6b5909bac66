/*
 * Checks the reference counting and start-up of qelThread on real worker threads. A Job records in
 * its own members what happened on the worker, and an ObservedThread sets a flag from its
 * destructor, so a test can tell the end of run from the end of the wrapper. The creator holds one
 * reference, and a started thread holds another until it ends. The worker gives that one up at a
 * moment of its own, so the tests poll with eventually instead of checking at once.
 */
#include "src/core/thread/qelThread.h"

#include "engine/base/Log.h"
#include "engine/base/Object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// Waits (bounded) until the condition holds; answers whether it did.
template <class Condition> bool eventually(Condition condition) {
    // 20000 rounds of at least 1 ms give a slow machine some 20 seconds, while a condition that
    // comes true early ends the wait within about one sleep.
    for (int i = 0; i < 20000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Looks once more, since the condition may have come true during the last sleep.
    return condition();
}

// Counts its destructions in a counter owned by someone else, which must outlive the object.
class Tracked : public engine::Object {
public:
    explicit Tracked(std::atomic<int>* destroyed) : m_pDestroyed(destroyed) {}
    ~Tracked() override { ++*m_pDestroyed; }

private:
    std::atomic<int>* m_pDestroyed;
};

// Records its thread and can be held inside run until released.
class Job : public qelRunnable {
public:
    void run() override {
        runThread = std::this_thread::get_id();
        (new Tracked(&autoreleasedDestroyed))->autorelease();
        // A promise hands out its future only once, so a held Job can be run only once.
        if (hold) proceed.get_future().wait();
        ++runs;
        finished = true;
    }

    // Not atomic: set it before start, as the worker reads it without a lock.
    bool hold = false;
    std::promise<void> proceed;
    std::atomic<int> runs{0};
    std::atomic<bool> finished{false};
    std::atomic<int> autoreleasedDestroyed{0};
    // Also not atomic. It is written before runs and finished are stored, so read it only after
    // one of those has been seen to change.
    std::thread::id runThread;
};

// Tells when the wrapper is freed.
class ObservedThread : public qelThread {
public:
    ObservedThread(qelRunnable* runnable, std::atomic<bool>* freed) : qelThread(runnable), m_pFreed(freed) {}
    ~ObservedThread() override { *m_pFreed = true; }

private:
    std::atomic<bool>* m_pFreed;
};

// A thread that cannot be created.
class UnstartableThread : public ObservedThread {
public:
    using ObservedThread::ObservedThread;

protected:
    // Answers as pthread_create does when it fails, with a nonzero error number and no thread, so
    // start has to take its failure path.
    int createThread(pthread_t*, void* (*)(void*), void*) override { return EAGAIN; }
};

} // namespace

TEST(qelThread, QuickRunnableLeavesOnlyTheOwnersReference) {
    Job job;
    std::atomic<bool> freed{false};
    auto* thread = new ObservedThread(&job, &freed);
    EXPECT_EQ(thread->retainCount(), 1);
    EXPECT_FALSE(thread->isAlive()) << "it does not start by itself";
    thread->start();
    // The job lives on this stack, so the test must not go on while the worker may still use it.
    ASSERT_TRUE(eventually([&] { return thread->retainCount() == 1 && !thread->isAlive(); }));
    EXPECT_EQ(job.runs, 1);
    EXPECT_NE(job.runThread, std::this_thread::get_id());
    EXPECT_EQ(job.autoreleasedDestroyed, 1) << "the worker's own pool is drained when run returns";
    EXPECT_FALSE(freed);
    thread->stop();
    thread->release();
    EXPECT_TRUE(freed);
}

TEST(qelThread, OwnerReleasingFirstFreesTheWrapperWhenTheThreadEnds) {
    Job job;
    job.hold = true;
    std::atomic<bool> freed{false};
    auto* thread = new ObservedThread(&job, &freed);
    thread->start();
    EXPECT_TRUE(thread->isAlive());
    thread->stop();
    thread->release();
    EXPECT_FALSE(freed) << "the running thread keeps its reference";
    // From here the worker can end and free the wrapper, so thread must not be used again.
    job.proceed.set_value();
    EXPECT_TRUE(eventually([&] { return freed.load(); }));
    EXPECT_TRUE(job.finished);
}

TEST(qelThread, FailedCreationRunsNothing) {
    std::vector<std::string> lines;
    // The hook writes into a local vector, so the previous hook goes back before the test can
    // return.
    engine::LogHook previous = engine::setLogHook([&](const char* text) { lines.emplace_back(text); });
    Job job;
    std::atomic<bool> freed{false};
    auto* thread = new UnstartableThread(&job, &freed);
    thread->start();
    engine::setLogHook(previous);

    EXPECT_FALSE(thread->isAlive());
    // A reference taken for the worker must be given back when no thread comes to life, or the
    // count would stay at 2.
    EXPECT_EQ(thread->retainCount(), 1);
    EXPECT_EQ(job.runs, 0);
    EXPECT_FALSE(freed);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "线程启动失败");
    thread->release();
    EXPECT_TRUE(freed);
}

TEST(qelThread, ExtraReferencesKeepTheWrapper) {
    std::atomic<bool> freed{false};
    auto* thread = new ObservedThread(nullptr, &freed);
    thread->retain();
    EXPECT_EQ(thread->retainCount(), 2);
    thread->release();
    EXPECT_FALSE(freed);
    thread->start(); // no runnable: the thread ends at once
    // If the worker still held its reference, the release below would not be the last and freed
    // would still be false.
    ASSERT_TRUE(eventually([&] { return thread->retainCount() == 1; }));
    thread->release();
    EXPECT_TRUE(freed);
}

namespace {

// Whether the thread it runs on has an alternate signal stack.
class SignalStackProbe : public qelRunnable {
public:
    void run() override {
        stack_t current{};
        // With a null first argument sigaltstack only queries. SS_DISABLE in the answer means that
        // the thread has no alternate stack.
        hasStack = sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE);
        // Stored last, so whoever sees done also sees the final hasStack.
        done = true;
    }
    std::atomic<bool> hasStack{false};
    std::atomic<bool> done{false};
};

TEST(qelThreadSignalStack, TheWorkerHasAnAlternateSignalStack) {
    SignalStackProbe probe;
    auto* thread = new qelThread(&probe);
    thread->start();
    ASSERT_TRUE(eventually([&probe] { return probe.done.load(); }));
    EXPECT_TRUE(probe.hasStack);
    thread->release();
}

} // namespace
