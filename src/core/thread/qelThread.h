#pragma once

#include "src/core/thread/qelRunnable.h"
#include "src/core/thread/qelVariable.h"

#include <pthread.h>

#include <atomic>

// Runs one runnable on a detached POSIX thread, inside an autorelease pool
// of that thread. The wrapper counts its references under a mutex: one for
// its owner from construction, one for the running thread. When the last
// reference goes (so the thread, if any, has ended) the wrapper is freed.
// Create it with new; the owner lets go with stop() and release() and then
// forgets the pointer.
class qelThread {
public:
    explicit qelThread(qelRunnable* runnable);
    qelThread(const qelThread&) = delete;
    qelThread& operator=(const qelThread&) = delete;

    // Takes the thread's reference and starts the runnable. A thread that
    // cannot be created is logged; nothing runs and the reference is given
    // back.
    void start();
    void retain();
    void release();
    // Does not end a running thread.
    void stop();

    bool isAlive() const { return m_bAlive.load(); }
    int retainCount();

protected:
    virtual ~qelThread() = default;
    // Creates the thread running entry(argument); answers 0 or an error.
    virtual int createThread(pthread_t* thread, void* (*entry)(void*), void* argument);

private:
    static void* threadEntry(void* argument);

    qelRunnable* m_pRunnable;
    std::atomic<bool> m_bAlive{false};
    pthread_t m_thread{};
    qelVariable<int> m_nReference{1, true};
};
