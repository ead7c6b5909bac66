/*
 * Runs one job at a time on a std::thread and joins it no later than destruction.
 */
#include "engine/platform/Thread.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/SignalStack.h"

namespace engine {

Thread::~Thread() {
    join();
}

bool Thread::start(std::function<void()> work) {
    // A finished thread stays joinable, so a second start needs a join first.
    if (m_thread.joinable() || !work) return false;
    m_thread = std::thread([work = std::move(work)] {
        ensureThreadSignalStack();
        {
            ThreadAutoreleasePool pool;
            work();
        }
        // The thread's pools go with it.
        PoolManager::purgePoolManager();
    });
    return true;
}

void Thread::join() {
    if (m_thread.joinable()) m_thread.join();
}

} // namespace engine
