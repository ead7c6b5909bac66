/*
 * Runs a runnable on a detached thread and manages the wrapper's lifetime by counting. start()
 * takes a reference for the thread, threadEntry() runs the body and gives it back, and whichever
 * side releases last deletes the object.
 */
#include "src/core/thread/qelThread.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/SignalStack.h"

namespace {
char g_szThreadDone[] = "thread all done";
}

// The runnable is not owned: nothing here deletes it, so it must outlive the run. Null gives a
// thread that does no work.
qelThread::qelThread(qelRunnable* runnable) : m_pRunnable(runnable) {}

void qelThread::start() {
    // Taken before creation, since the new thread may finish and release before createThread
    // returns.
    retain();
    // Set before creation too; set afterwards, it could overwrite the false of a thread that has
    // already ended.
    m_bAlive = true;
    pthread_t thread;
    if (createThread(&thread, &qelThread::threadEntry, this) != 0) {
        engine::log("线程启动失败");
        m_bAlive = false;
        release();
        return;
    }
    m_thread = thread;
    pthread_detach(thread);
}

void qelThread::retain() {
    m_nReference.lock();
    ++m_nReference.value();
    m_nReference.unLock();
}

void qelThread::release() {
    m_nReference.lock();
    int count = --m_nReference.value();
    // The count is copied and the mutex given back before the test, because deleting the object
    // destroys that mutex.
    m_nReference.unLock();
    if (count == 0) {
        stop();
        delete this;
    }
}

void qelThread::stop() {}

int qelThread::retainCount() {
    return m_nReference.get();
}

int qelThread::createThread(pthread_t* thread, void* (*entry)(void*), void* argument) {
    return pthread_create(thread, nullptr, entry, argument);
}

void* qelThread::threadEntry(void* argument) {
    auto* self = static_cast<qelThread*>(argument);
    engine::ensureThreadSignalStack();
    {
        // The inner scope drains this pool before the thread's pool stack is purged.
        engine::ThreadAutoreleasePool pool;
        if (self->m_pRunnable) self->m_pRunnable->run();
    }
    // The thread's pool stack goes with the thread.
    engine::PoolManager::purgePoolManager();
    // Must precede release(), which may delete self.
    self->m_bAlive = false;
    self->release();
    return g_szThreadDone;
}
