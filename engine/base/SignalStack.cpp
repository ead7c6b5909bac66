/*
 * Maps a private block of memory for a thread and registers it with sigaltstack, using a
 * thread_local object that is built on the thread's first call and destroyed at thread exit.
 */
#include "engine/base/SignalStack.h"

#include <csignal>
#include <sys/mman.h>

namespace engine {

namespace {

// The thread's own alternate stack, removed when the thread ends.
class ThreadSignalStack {
public:
    ThreadSignalStack() {
        stack_t current{};
        // A stack registered by other code stays in use, and m_memory stays null so that the
        // destructor leaves it alone.
        if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
        void* memory =
            mmap(nullptr, kThreadSignalStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return;
        stack_t stack{};
        stack.ss_sp = memory;
        stack.ss_size = kThreadSignalStackSize;
        if (sigaltstack(&stack, nullptr) != 0) {
            munmap(memory, kThreadSignalStackSize);
            return;
        }
        m_memory = memory;
    }
    ~ThreadSignalStack() {
        if (!m_memory) return;
        stack_t disable{};
        disable.ss_flags = SS_DISABLE;
        // Unregister before unmapping, or a signal could be delivered onto memory that is gone.
        sigaltstack(&disable, nullptr);
        munmap(m_memory, kThreadSignalStackSize);
    }
    ThreadSignalStack(const ThreadSignalStack&) = delete;
    ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

private:
    void* m_memory = nullptr;
};

} // namespace

void ensureThreadSignalStack() {
    thread_local ThreadSignalStack stack;
    (void)stack;
}

} // namespace engine
